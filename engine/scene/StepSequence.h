#pragma once
// An action of a fixed number of steps run one after another on one timeline, walked as Sequence
// walks its actions: for an action that stands for a fixed Sequence and is made or stepped so
// often that one object per step would cost too much. The derived action D does the steps:
//   const StepTimes<N>& stepTimes() const;  the steps' times (constant or per object)
//   void startStep(std::size_t i);          as step i's action's startWithTarget
//   void applyStep(std::size_t i, float u); as its update(u); applying the last step at 1 may
//                                           stop this action (but not run it again)
// Each step is started once, applied at 1 in the update where its end is reached, and the step
// under the current time gets its partial progress, exactly as in a Sequence of those actions.
#include <array>
#include <cstddef>
#include <utility>

#include "engine/scene/Action.h"
#include "engine/scene/FrameTime.h"

namespace pe {

/// The steps' lengths and where each begins and ends on the timeline, summed as Sequence sums its
/// actions' lengths.
template <std::size_t N>
struct StepTimes {
    static_assert(N > 0);
    std::array<float, N> lengths{};
    std::array<float, N + 1> bounds{};  // step i runs from bounds[i] to bounds[i + 1]

    constexpr StepTimes() = default;
    constexpr explicit StepTimes(const std::array<float, N>& stepLengths) {
        for (std::size_t i = 0; i < N; ++i) lengths[i] = nonNegative(stepLengths[i]);
        sumBounds();
    }
    /// Gives step i another length (the timeline is summed again).
    constexpr void setLength(std::size_t i, float length) {
        lengths[i] = nonNegative(length);
        sumBounds();
    }
    constexpr float begin(std::size_t i) const { return bounds[i]; }
    constexpr float end(std::size_t i) const { return bounds[i + 1]; }
    constexpr float total() const { return bounds[N]; }

private:
    // Written out step by step: a kept action's timeline is summed again whenever one of its
    // steps gets another length, and a loop would cost more than the additions themselves.
    constexpr void sumBounds() {
        [this]<std::size_t... I>(std::index_sequence<I...>) {
            float end = 0.f;
            ((bounds[I + 1] = end += lengths[I]), ...);
        }(std::make_index_sequence<N>{});
    }
};

/// The walk over the steps, for an action D of N steps (see the top of this file).
template <class D, std::size_t N>
class StepSequence : public ActionInterval {
public:
    static constexpr std::size_t kSteps = N;

    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        step_ = 0;
        stepStarted_ = false;
    }
    void stop() override {
        stepStarted_ = false;
        ActionInterval::stop();
    }
    bool isDone() const override { return !firstTick_ && step_ >= N; }
    void step(float dt) final { walk(advance(dt)); }  // one virtual call a frame
    void update(float t) final { walk(t); }

protected:
    /// Takes the duration of the steps' timeline (call whenever the times change).
    void initWithSteps(const StepTimes<N>& times) { duration_ = times.total(); }  // a sum of lengths >= 0

private:
    void walk(float t) {
        D& self = static_cast<D&>(*this);
        const StepTimes<N>& times = self.stepTimes();
        const float now = t * duration_;
        while (step_ < N && target_) {  // a step's end may have stopped the action
            if (!stepStarted_) {
                self.startStep(step_);
                stepStarted_ = true;
            }
            if (timeReached(now, times.end(step_)) || t >= 1.f) {
                self.applyStep(step_, 1.f);
                stepStarted_ = false;
                ++step_;
                continue;
            }
            const float d = times.lengths[step_];
            self.applyStep(step_, d > 0.f ? clamp01((now - times.begin(step_)) / d) : 1.f);
            break;
        }
    }

    std::size_t step_ = 0;
    bool stepStarted_ = false;
};

}  // namespace pe
