// Score: the points pop-up over a piece, the score, the star bar and its three stars.
#include <algorithm>
#include <limits>
#include <string>

#include "engine/render/Label.h"
#include "engine/scene/Action.h"
#include "game/board/GameScene.h"

namespace {

constexpr int kLabelZ = 35;
constexpr int kFullBar = 6000;
constexpr int kFirstStar = 300;
constexpr int kSecondStar = 2500;
constexpr const char* kLitStar = "resources/common/markstar_1.png";

/// The pop-up colour of the five random colours; other colours keep the label's last colour.
bool labelColour(int colour, pe::Color3B& out) {
    switch (colour) {
    case 1101: out = pe::Color3B(255, 0, 0); return true;
    case 1102: out = pe::Color3B(255, 255, 0); return true;
    case 1103: out = pe::Color3B(0, 255, 0); return true;
    case 1104: out = pe::Color3B(0, 0, 255); return true;
    case 1105: out = pe::Color3B(166, 166, 166); return true;
    default: return false;
    }
}

}  // namespace

pe::Sequence* GameScene::markLabelRise(std::size_t label) {
    if (markLabelRiseCell != cellSize || markLabelRises.size() != markLabelList.size()) {
        markLabelRises.assign(markLabelList.size(), nullptr);
        markLabelRiseCell = cellSize;
    }
    // A finished or stopped sequence starts over from its beginning when run again.
    pe::RefPtr<pe::Sequence>& rise = markLabelRises[label];
    if (!rise)
        rise = pe::Sequence::create(pe::FadeIn::create(0.01f), pe::MoveBy::create(0.5f, pe::Vec2(0.f, float(cellSize - 15))),
                                    pe::FadeOut::create(0.5f));
    return rise.get();
}

void GameScene::AddMark(GameCoin* piece, int points) {
    if (piece && !markLabelList.empty()) {
        markLabelCursor = (markLabelCursor + 1) % static_cast<int>(markLabelList.size());
        pe::Label* label = markLabelList[static_cast<std::size_t>(markLabelCursor)];
        pe::Color3B colour;
        if (labelColour(remarkType(piece->getType()), colour)) label->setColor(colour);
        if (markLabelPoints.size() != markLabelList.size())
            markLabelPoints.assign(markLabelList.size(), std::numeric_limits<int>::min());
        // Most awards are of a few usual values: a label often shows them already.
        int& shown = markLabelPoints[static_cast<std::size_t>(markLabelCursor)];
        if (shown != points) {
            label->setString(std::to_string(points));
            shown = points;
        }
        label->stopAllActions();
        label->setLocalZOrder(kLabelZ);
        label->setPosition(piece->getPosition() + pe::Vec2(0.f, 15.f));
        label->setOpacity(0);
        label->setVisible(true);
        label->runAction(markLabelRise(static_cast<std::size_t>(markLabelCursor)));
    }

    const int score = addScoreLater(points);
    const int shown = std::min(score, kFullBar);
    if (starBar) starBar->setScaleX(float(shown) / float(kFullBar));

    // At most one star per award; an award that jumps over a star's band leaves it unlit.
    int star = -1;
    if (shown >= kFirstStar && shown < kSecondStar) {
        if (!starShown[0]) star = 0;
    } else if (shown >= kSecondStar && shown < kFullBar) {
        if (!starShown[1]) star = 1;
    } else if (score >= kFullBar) {
        if (!starShown[2]) star = 2;
    }
    if (star >= 0) {
        const auto k = static_cast<std::size_t>(star);
        if (starMarks[k]) starMarks[k]->setTexture(kLitStar);
        starShown[k] = 1;
    }
}
