#pragma once
// A layout's timeline as an action: run it on the layout's root node (node->runAction) and it
// animates the tracks of the layout file on the nodes they name. Tracks find their nodes by
// name in the target's subtree (the target itself first, then depth first; "" is the target)
// when the timeline starts on a target; a track whose node is missing does nothing.
//
// Playback: a range of frames [start, end] plays once or looped at fps x time speed frames per
// second. At 60 fps and dt 1/60 a range of N frames (end - start = N) reaches its last frame in
// the N-th step; the last-frame callback runs then, once per pass (each loop). A looped range
// goes on from its start; a range played once stays paused on its last frame.
//
// As an action a timeline never finishes (isDone is always false): it stays on its node,
// playing or paused, until it is stopped or the node is cleaned up, and it counts in
// getNumberOfRunningActions all that time. Until a frame is chosen (gotoFrameAndPlay,
// gotoFrameAndPause, play) a timeline changes nothing on its nodes.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/content/TimelineData.h"
#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

namespace pe {

class Timeline : public Action {
public:
    using LastFrameCallback = std::function<void()>;
    using FrameEventCallback = std::function<void(const std::string& event, int frame)>;

    /// A fresh, paused timeline over `data` (null when `data` is null); autoreleased.
    static Timeline* create(std::shared_ptr<const TimelineData> data);
    /// A fresh timeline over the same data (paused, speed 1, no callbacks).
    Timeline* clone() const override;

    /// Plays from `startFrame` to the timeline's last frame.
    void gotoFrameAndPlay(int startFrame, bool loop = true);
    /// Plays the range [startFrame, endFrame] (clamped to the timeline; an end before the start
    /// is taken as the start).
    void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);
    /// Shows `frame` and pauses there.
    void gotoFrameAndPause(int frame);
    /// Plays the named animation's range; false (logged) when the timeline has no such name.
    bool play(const std::string& animationName, bool loop);
    void pause() { playing_ = false; }
    /// Goes on playing the current range from the current frame.
    void resume();
    bool isPlaying() const { return playing_; }

    /// The frame shown last (whole frames).
    int getCurrentFrame() const { return currentFrame_; }
    int getStartFrame() const { return startFrame_; }
    int getEndFrame() const { return endFrame_; }
    /// The timeline's last frame.
    int getDuration() const { return data_->duration; }
    float getFps() const { return data_->fps; }
    /// 1 is normal speed; 0.5 takes twice as many frames. Negative values count as 0.
    void setTimeSpeed(float speed);
    float getTimeSpeed() const { return speed_; }

    bool hasAnimation(const std::string& name) const { return data_->findAnimation(name) != nullptr; }
    std::optional<TimelineAnimation> getAnimationInfo(const std::string& name) const;
    const TimelineData& getData() const { return *data_; }

    /// Called each time playback reaches the last frame of its range. The callback may change
    /// the playback or remove the node.
    void setLastFrameCallFunc(LastFrameCallback callback) { lastFrameCallback_ = std::move(callback); }
    void clearLastFrameCallFunc() { lastFrameCallback_ = nullptr; }
    /// Called when playback passes a frame that carries a named event.
    void setFrameEventCallFunc(FrameEventCallback callback) { frameEventCallback_ = std::move(callback); }

    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;

protected:
    Timeline() = default;

private:
    struct Binding {
        RefPtr<Node> node;  // null for the target itself (not retained: it holds the timeline)
        bool isTarget = false;
        bool found = false;
        std::string picture;  // the picture applied last (pictures load only on change)
    };

    void bindTracks();
    /// Applies `frame` at once when the timeline runs on its target, else at its next step.
    void showFrame(float frame);
    void applyFrame(float frame);
    bool isRunningOnTarget() const;
    void fireEvents(float after, float upTo);

    std::shared_ptr<const TimelineData> data_;
    std::vector<Binding> bindings_;
    int startFrame_ = 0;
    int endFrame_ = 0;
    float time_ = 0.f;  // in frames
    int currentFrame_ = 0;
    float speed_ = 1.f;
    bool loop_ = false;
    bool playing_ = false;
    bool positioned_ = false;    // a frame has been chosen
    bool pendingApply_ = false;  // the chosen frame waits for the next step
    unsigned generation_ = 0;    // bumped by every playback change (callbacks may make them)
    LastFrameCallback lastFrameCallback_;
    FrameEventCallback frameEventCallback_;
};

}  // namespace pe
