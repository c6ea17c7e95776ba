/*
 * Plays parsed keyframe tracks on a node and its subtree. Starting on a target resolves each
 * track's node name to a binding; from then on each step moves a clock counted in frames, samples
 * the tracks at that time, writes the values to the bound nodes and then runs the event and
 * last-frame callbacks. Callbacks may restart or move playback, so changes that choose a frame
 * bump a generation counter, which the running step compares before it touches the clock again.
 */
#include "engine/content/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/content/LayoutLoader.h"
#include "engine/scene/Director.h"

namespace pe {
namespace {

// Frames count as reached within this much (sums of float steps drift by a few ulps).
constexpr float kFrameTolerance = 1e-3f;

}  // namespace

Timeline* Timeline::create(std::shared_ptr<const TimelineData> data) {
    if (!data) return nullptr;
    auto* timeline = new Timeline();
    timeline->data_ = std::move(data);
    // The whole timeline is the range until one is chosen. After gotoFrameAndPause on a fresh
    // timeline, resume can therefore play on to the last frame; with an end of 0 it would count as
    // finished.
    timeline->endFrame_ = timeline->data_->duration;
    timeline->autorelease();
    return timeline;
}

Timeline* Timeline::clone() const { return create(data_); }

std::optional<TimelineAnimation> Timeline::getAnimationInfo(const std::string& name) const {
    if (const TimelineAnimation* animation = data_->findAnimation(name)) return *animation;
    return std::nullopt;
}

void Timeline::setTimeSpeed(float speed) { speed_ = std::max(0.f, speed); }

void Timeline::gotoFrameAndPlay(int startFrame, bool loop) { gotoFrameAndPlay(startFrame, data_->duration, loop); }

void Timeline::gotoFrameAndPlay(int startFrame, int endFrame, bool loop) {
    startFrame_ = std::clamp(startFrame, 0, data_->duration);
    // Clamping against the already clamped start keeps start <= end, which std::clamp needs of its
    // bounds. With a duration of 60, a request for 50 to 20 becomes 50 to 50.
    endFrame_ = std::clamp(endFrame, startFrame_, data_->duration);
    loop_ = loop;
    playing_ = true;
    ++generation_;
    showFrame(float(startFrame_));
}

void Timeline::gotoFrameAndPause(int frame) {
    playing_ = false;
    ++generation_;
    showFrame(float(std::clamp(frame, 0, data_->duration)));
}

bool Timeline::play(const std::string& animationName, bool loop) {
    const TimelineAnimation* animation = data_->findAnimation(animationName);
    if (!animation) {
        logAt(LogLevel::Warning, "timeline: no animation named '%s'", animationName.c_str());
        return false;
    }
    gotoFrameAndPlay(animation->from, animation->to, loop);
    return true;
}

void Timeline::resume() {
    if (!positioned_) return;
    if (!loop_ && time_ + kFrameTolerance >= float(endFrame_)) return;  // a finished single pass
    playing_ = true;
}

void Timeline::showFrame(float frame) {
    time_ = frame;
    // The tolerance goes in before the floor, so a clock that drifted to 11.9995 reports frame 12,
    // not 11.
    currentFrame_ = static_cast<int>(std::floor(frame + kFrameTolerance));
    positioned_ = true;
    if (isRunningOnTarget()) {
        pendingApply_ = false;
        applyFrame(frame);
    } else {
        pendingApply_ = true;
    }
}

bool Timeline::isRunningOnTarget() const {
    // Compares addresses only: the target may have gone since this timeline was removed.
    return target_ && Director::getInstance().getActionManager().getActionByTag(getTag(), target_) == this;
}

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Binding comes first because applyFrame walks the bindings. A frame chosen before the start
    // is shown right here, so nothing is left pending.
    bindTracks();
    pendingApply_ = false;
    if (positioned_) applyFrame(time_);
}

void Timeline::stop() {
    // Releases the nodes the bindings retain and forgets the last pictures; a later start binds
    // afresh.
    bindings_.clear();
    Action::stop();
}

void Timeline::bindTracks() {
    bindings_.assign(data_->tracks.size(), Binding{});
    for (std::size_t i = 0; i < data_->tracks.size(); ++i) {
        const std::string& name = data_->tracks[i].node;
        Binding& binding = bindings_[i];
        if (name.empty()) {
            binding.isTarget = binding.found = true;
            continue;
        }
        Node* node = findNodeByName(target_, name);
        if (node == target_) binding.isTarget = true;
        else binding.node = node;
        binding.found = node != nullptr;
        if (!node) logAt(LogLevel::Debug, "timeline: no node named '%s' for a track", name.c_str());
    }
}

void Timeline::applyFrame(float frame) {
    if (!target_) return;
    for (std::size_t i = 0; i < bindings_.size(); ++i) {
        Binding& binding = bindings_[i];
        if (!binding.found) continue;
        Node* node = binding.isTarget ? target_ : binding.node.get();
        const TimelineTrack& track = data_->tracks[i];
        const TimelineValue value = sampleTimelineTrack(track, frame);
        if (track.property == TimelineProperty::Picture) {
            if (value.text == binding.picture) continue;
            binding.picture = value.text;
        }
        applyTimelineValue(*node, track.property, value);
    }
}

void Timeline::fireEvents(float after, float upTo) {
    if (!frameEventCallback_ || data_->events.empty()) return;
    const unsigned generation = generation_;
    for (const TimelineFrameEvent& event : data_->events) {
        const float frame = float(event.frame);
        // The window excludes its start and includes its end: a step from 5 to 6 fires an event on
        // 6 but not one on 5, which belongs to the step that arrived there.
        if (frame <= after + kFrameTolerance || frame > upTo + kFrameTolerance) continue;
        // Runs a copy, so the callback may replace or clear frameEventCallback_ without destroying
        // the function being executed.
        const FrameEventCallback callback = frameEventCallback_;
        callback(event.name, event.frame);
        if (generation != generation_) return;  // the callback changed the playback
    }
}

void Timeline::step(float dt) {
    if (!target_) return;
    // Handled before the playing check, so a paused timeline still shows the frame chosen for it.
    if (pendingApply_) {
        pendingApply_ = false;
        applyFrame(time_);
    }
    if (!playing_) return;
    const float previous = time_;
    time_ += dt * data_->fps * speed_;
    const float end = float(endFrame_);
    const unsigned generation = generation_;
    if (time_ + kFrameTolerance < end) {
        currentFrame_ = static_cast<int>(std::floor(time_ + kFrameTolerance));
        applyFrame(time_);
        fireEvents(previous, time_);
        return;
    }

    // The last frame of the range.
    const float overshoot = std::max(0.f, time_ - end);
    // Shows the exact end even when the clock ran past it, so the final keys are not missed after
    // a long dt.
    currentFrame_ = endFrame_;
    applyFrame(end);
    fireEvents(previous, end);
    if (generation != generation_) return;  // an event handler changed the playback
    if (loop_) {
        const float length = end - float(startFrame_);
        // The overshoot carries into the next pass. For the range 10 to 30, a clock of 31.5 goes
        // on from 11.5, and one of 75 from 15, as fmod drops whole passes. An empty range stays on
        // its start, since fmod by 0 gives NaN.
        time_ = float(startFrame_) + (length > 0.f ? std::fmod(overshoot, length) : 0.f);
    } else {
        time_ = end;
        playing_ = false;
    }
    // Comes last, with clock and playing flag settled, so a new range started by the callback is
    // not overwritten.
    if (lastFrameCallback_) {
        const LastFrameCallback callback = lastFrameCallback_;
        callback();
    }
}

}  // namespace pe
