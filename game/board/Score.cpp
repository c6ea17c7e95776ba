// Score: the points pop-up over a piece, the score, the star bar and its three stars.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/render/Label.h"
#include "engine/scene/Action.h"
#include "engine/scene/FrameTime.h"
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
class PointsRise final : public pe::ActionInterval {
public:
    static PointsRise* create(const pe::Vec2& rise) {
        auto* action = new PointsRise();
        action->initWithDuration(kEnds[kSteps - 1]);
        action->rise_ = rise;
        action->autorelease();
        return action;
    }

    PointsRise* clone() const override { return create(rise_); }

    void startWithTarget(pe::Node* target) override {
        ActionInterval::startWithTarget(target);
        step_ = 0;
        stepStarted_ = false;
    }

    bool isDone() const override { return !firstTick_ && step_ >= kSteps; }
    void step(float dt) override { update(advance(dt)); }  // the class is final: no second virtual call

    void update(float t) override {
        if (!target_) return;
        // One timeline, moving forward only, as a sequence runs its steps.
        const float now = t * duration_;
        while (step_ < kSteps) {
            if (!stepStarted_) {
                startStep();
                stepStarted_ = true;
            }
            if (pe::timeReached(now, kEnds[step_]) || t >= 1.f) {
                stepAt(1.f);
                ++step_;
                stepStarted_ = false;
                continue;
            }
            stepAt(pe::clamp01((now - kBegins[step_]) / kLengths[step_]));
            break;
        }
    }

private:
    static constexpr std::size_t kSteps = 3;  // show, rise, fade
    static constexpr std::array<float, kSteps> kLengths{0.01f, 0.5f, 0.5f};
    // Where each step begins and ends on the rise's timeline, summed as a sequence sums its steps.
    static constexpr std::array<float, kSteps> kBegins{0.f, kLengths[0], kLengths[0] + kLengths[1]};
    static constexpr std::array<float, kSteps> kEnds{kBegins[1], kBegins[2], kBegins[2] + kLengths[2]};
    // Every step takes time, so a step's progress is always its time over its length.
    static_assert(kLengths[0] > 0.f && kLengths[1] > 0.f && kLengths[2] > 0.f);

    void startStep() {
        if (step_ == 1) start_ = previous_ = target_->getPosition();
        else fadeFrom_ = target_->getOpacity();
    }

    /// The current step at progress u: a fade to full or no opacity, or the rise (a move of the
    /// label by someone else carries the rise along).
    void stepAt(float u) {
        if (step_ == 1) {
            start_ += target_->getPosition() - previous_;
            const pe::Vec2 position = start_ + rise_ * u;
            target_->setPosition(position);
            previous_ = position;
            return;
        }
        const float to = step_ == 0 ? 255.f : 0.f;
        const float value = static_cast<float>(fadeFrom_) + (to - static_cast<float>(fadeFrom_)) * u;
        target_->setOpacity(static_cast<std::uint8_t>(std::clamp(value, 0.f, 255.f)));
    }

    pe::Vec2 rise_, start_, previous_;
    std::uint8_t fadeFrom_ = 0;
    std::size_t step_ = 0;
    bool stepStarted_ = false;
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
