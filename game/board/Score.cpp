// Score: the points pop-up over a piece, the score, the star bar and its three stars.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/render/Label.h"
#include "engine/scene/Action.h"
#include "engine/scene/ActionMath.h"
#include "engine/scene/StepSequence.h"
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

/// A points pop-up's rise, as one action: it shows (0.01 s), rises by `rise` (0.5 s) and fades
/// out (0.5 s). The steps, times and values are those of
///   Sequence(FadeIn(0.01), MoveBy(0.5, rise), FadeOut(0.5))
/// computed the same way, made as one object because a busy clear leaves dozens of pop-ups
/// rising together, each stepped every frame.
class PointsRise final : public pe::StepSequence<PointsRise, 3> {
public:
    static PointsRise* create(const pe::Vec2& rise) {
        auto* action = new PointsRise();
        action->initWithSteps(kTimes);
        action->rise_ = rise;
        action->autorelease();
        return action;
    }

    PointsRise* clone() const override { return create(rise_); }

private:
    friend class pe::StepSequence<PointsRise, 3>;
    static constexpr std::size_t kShow = 0, kRise = 1;  // then the fade out
    static constexpr pe::StepTimes<kSteps> kTimes{{0.01f, 0.5f, 0.5f}};

    const pe::StepTimes<kSteps>& stepTimes() const { return kTimes; }

    void startStep(std::size_t step) {
        if (step == kRise) start_ = previous_ = target_->getPosition();
        else fadeFrom_ = target_->getOpacity();
    }

    /// The current step at progress u: a fade to full or no opacity, or the rise (a move of the
    /// label by someone else carries the rise along).
    void applyStep(std::size_t step, float u) {
        if (step == kRise) pe::moveStep(*target_, start_, previous_, rise_, u);
        else target_->setOpacity(pe::fadeStep(fadeFrom_, step == kShow ? 255 : 0, u));
    }

    pe::Vec2 rise_, start_, previous_;
    std::uint8_t fadeFrom_ = 0;
};

}  // namespace

/// Makes the rises again for the labels and cell size there are now (out of line: every award
/// but the first after a change finds its rise made).
[[gnu::cold]] void GameScene::makeLabelRises() {
    markLabelRises.assign(markLabelList.size(), nullptr);
    markLabelRiseCell = cellSize;
    for (pe::RefPtr<pe::ActionInterval>& rise : markLabelRises)
        rise = PointsRise::create(pe::Vec2(0.f, float(cellSize - 15)));
}

pe::ActionInterval* GameScene::markLabelRise(std::size_t label) {
    if (markLabelRiseCell != cellSize || markLabelRises.size() != markLabelList.size()) makeLabelRises();
    // A finished or stopped rise starts over from its beginning when run again.
    return markLabelRises[label].get();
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
