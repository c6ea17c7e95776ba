#pragma once
// A skeletal animation (our JSON skeleton and atlas formats, see assets/README.md): bones
// posed by named animations, slots drawing atlas regions centred on their bones. Parsed files
// are cached by path, so creating a node costs a few look-ups and two small arrays.
//
// Animations play on numbered tracks; a later track overrides the channels it keys. Time
// advances in update(dt) (every frame while the node is in the running scene, by its own
// per-frame update or by its clock's, or called directly) times the time scale. Once no track
// has anything left to play the node stops ticking; starting or queueing an animation starts
// it again. A pass of an animation ends in the first update where its time reaches its
// duration: a looping animation starts over (keeping the overshoot) and a single one stays on
// its last pose, complete. The complete listener is told at the end of every pass. Bone and
// slot colours are posed lazily, when drawn or asked for.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace pe {

struct SkeletonBinding;
struct SkeletonAnimation;
class SkeletonClock;

/// A bone's animated local values (setup pose plus animation; unscaled design units).
struct SkeletonBonePose {
    float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f;
};

class SkeletonNode : public Node {
public:
    using CompleteListener = std::function<void(int track, const std::string& animation)>;

    /// From a skeleton file and its atlas (asset paths); `scale` multiplies every length.
    /// Null, with one log line naming the file (and the place for a malformed file), when
    /// either cannot be loaded. A missing atlas picture is logged and the node draws nothing.
    static SkeletonNode* createWithFile(const std::string& skeletonPath, const std::string& atlasPath,
                                        float scale = 1.f);
    bool initWithFile(const std::string& skeletonPath, const std::string& atlasPath, float scale = 1.f);

    /// Starts `name` on `track` from its beginning, replacing what the track played and what
    /// was queued on it. False (logged) when the skeleton has no such animation.
    bool setAnimation(int track, std::string_view name, bool loop);
    /// Starts the track's animation again from its beginning, as setAnimation with its name
    /// would (a pooled skeleton shown again). False, changing nothing, on an empty track.
    bool restartAnimation(int track, bool loop);
    /// Queues `name` to start `delay` seconds after the track's current pass ends (at once on
    /// an empty or complete track). False (logged) for an unknown name.
    bool addAnimation(int track, std::string_view name, bool loop, float delay = 0.f);
    void clearTrack(int track);
    void clearTracks();
    /// Shows the setup pose until the next update poses the tracks again.
    void setToSetupPose();

    void setCompleteListener(CompleteListener listener) { completeListener_ = std::move(listener); }
    /// Advanced by `clock` from now on instead of by a per-frame update of its own (null: by
    /// its own again). The times and completions are the same either way.
    void setClock(SkeletonClock* clock);
    /// 1 is normal speed.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    /// The track's single animation has reached its end (true for an empty track, never for
    /// a looping animation).
    bool isComplete(int track) const;
    /// Seconds into the current pass of the track's animation (0 for an empty track).
    float getCurrentTime(int track) const;
    /// The animation on the track, or "" when none.
    std::string getCurrentAnimationName(int track) const;
    bool hasAnimation(const std::string& name) const;
    /// Seconds; 0 for an unknown name.
    float getAnimationDuration(const std::string& name) const;
    std::vector<std::string> getAnimationNames() const;

    /// The bone's posed local values, or nothing for an unknown bone.
    std::optional<SkeletonBonePose> getBonePose(const std::string& bone) const;
    /// The bone's transform into this node's space (scale included), or nothing.
    std::optional<AffineTransform> getBoneToNodeTransform(const std::string& bone) const;
    /// The slot's posed colour, or nothing for an unknown slot.
    std::optional<Color4B> getSlotColor(const std::string& slot) const;

    void update(float dt) override;
    void onEnter() override;
    /// Drops the per-frame update rather than pausing it (onEnter schedules it again): a node
    /// leaving the scene keeps its tracks' times and has nothing to advance until it is back,
    /// and an effect let go by its piece costs the scheduler no pause and resume.
    void onExit() override;
    void draw(Renderer& renderer, const RenderState& state) override;

protected:
    SkeletonNode() = default;
    ~SkeletonNode() override;

private:
    struct Queued {
        const SkeletonAnimation* animation = nullptr;
        bool loop = false;
        float delay = 0.f;
    };
    struct Track {
        const SkeletonAnimation* animation = nullptr;
        float time = 0.f;  // negative while a queued animation waits for its delay
        bool loop = false;
        bool complete = false;
        std::vector<Queued> queue;  // short: a vector (a deque allocates even when empty)
    };
    // Few tracks are ever used (effects use one): a flat list in order of track number.
    struct NumberedTrack {
        int number;
        Track track;
    };
    struct BoneState {
        SkeletonBonePose local;
        AffineTransform toNode;
    };

    const SkeletonAnimation* findAnimationOrLog(std::string_view name) const;
    const Track* findTrack(int number) const {
        for (const NumberedTrack& entry : tracks_)
            if (entry.number == number) return &entry.track;
        return nullptr;
    }
    Track* findTrack(int number) {
        return const_cast<Track*>(static_cast<const SkeletonNode*>(this)->findTrack(number));
    }
    /// The track numbered `number`, added (empty) when there is none.
    Track& trackAt(int number);
    /// Starts `animation` on `track` from its beginning, dropping what was queued.
    void start(Track& track, const SkeletonAnimation& animation, bool loop);
    /// Ends the pass of the track numbered `index` whose time has reached its animation's end:
    /// loops or completes it, tells the listener, starts what was queued. False when a listener
    /// changed the tracks (stop this update: `track` may be gone).
    bool endPass(int index, Track& track);
    void startNext(Track& track, float overshoot);
    void notifyComplete(int track, const std::string& name);
    /// Starts ticking again while the node is in the running scene.
    void resumeUpdates();
    /// Starts / stops being advanced every frame: by the clock when it has one, else by the
    /// scheduler.
    void startTicking();
    void stopTicking();
    void ensurePose() const;
    void computePose(bool withTracks) const;

    std::shared_ptr<const SkeletonBinding> binding_;
    RefPtr<Texture> texture_;
    float scale_ = 1.f;
    float timeScale_ = 1.f;
    std::vector<NumberedTrack> tracks_;
    CompleteListener completeListener_;
    unsigned generation_ = 0;  // bumped by every change of the tracks
    mutable std::vector<BoneState> bones_;
    mutable std::vector<Color4B> slotColors_;
    mutable bool poseDirty_ = true;
    bool setupPoseShown_ = false;  // setToSetupPose showed the setup pose since the last update
    friend class SkeletonClock;
    RefPtr<SkeletonClock> clock_;
    static constexpr std::size_t kNotTicking = static_cast<std::size_t>(-1);
    std::size_t clockSlot_ = kNotTicking;  // its place in the clock's list while it ticks
};

/// Advances many skeletons from one per-frame update, in place of one update each: a board
/// shows dozens of effects at once, each entering and leaving the scene, and with a clock that
/// costs a place in a list instead of an entry with the scheduler. A skeleton that starts
/// ticking while the clock ticks waits for the next frame, as a newly scheduled update does, so
/// a clock whose own update comes before those of the nodes that start effects gives each
/// skeleton the times it would have on its own. It ticks while it is in the running scene.
class SkeletonClock : public Node {
public:
    static SkeletonClock* create();
    bool init() override;
    void update(float dt) override;
    /// The skeletons it advances now (tests).
    std::size_t tickingCount() const { return used_ - gaps_; }

protected:
    SkeletonClock() = default;
    ~SkeletonClock() override = default;  // a ticking skeleton holds its clock

private:
    friend class SkeletonNode;
    void add(SkeletonNode& node);
    void remove(SkeletonNode& node);
    /// Room for one more at the end (out of line: the list soon has all the room it needs).
    [[gnu::noinline]] void makeRoom();
    /// Closes the gaps left by skeletons that stopped.
    void compact();

    // The first used_ are the ticking skeletons in order of starting, null where one has stopped;
    // the list is kept at its full size (what lies beyond used_ is stale) so that adding one is
    // a store.
    std::vector<SkeletonNode*> nodes_;
    std::size_t used_ = 0;
    std::size_t gaps_ = 0;
    bool ticking_ = false;
};

}  // namespace pe
