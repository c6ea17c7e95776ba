/*
 * Plays named animations on a skeleton's tracks and draws its slots as textured quads placed by
 * the bones. Time and pose are kept apart: update moves the track times and marks the pose dirty,
 * and computePose rebuilds bones and slot colours from those times when draw or a getter needs
 * them. Changes to the tracks raise generation_, which is how endPass notices that a listener has
 * altered them under it. The clock half keeps raw pointers to ticking nodes in a list, with each
 * node remembering its own slot, so starting and stopping need no search.
 */
#include "engine/content/SkeletonNode.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/content/skeleton/SkeletonData.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/FrameTime.h"
#include "engine/scene/Renderer.h"

namespace pe {
namespace {

/// Completions one update reports at most for a looped animation.
constexpr int kMostPassesReported = 1000;

/// translate(x, y) * rotate(clockwise) * scale, the same convention as nodes.
AffineTransform localTransform(const SkeletonBonePose& pose) {
    // Scale is applied first, then rotation, then the offset. With rotation 90 and scale 2 by 1,
    // the first pair of values becomes (0, -2) and the second (1, 0).
    const float radians = degreesToRadians(pose.rotation);
    const float cosR = std::cos(radians), sinR = std::sin(radians);
    return {cosR * pose.scaleX, -sinR * pose.scaleX, sinR * pose.scaleY, cosR * pose.scaleY, pose.x, pose.y};
}

// Rounds before clamping, so 254.6 gives 255 and a sampled value below 0 or above 255 cannot wrap
// round in the narrowing cast.
std::uint8_t toChannel(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Treats 255 as one and rounds to nearest: 255 times 255 stays 255, and 128 times 128 gives 16511
// / 255 = 64. The product is computed as int, so it does not overflow.
std::uint8_t multiply(std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>((a * b + 127) / 255); }

}  // namespace

SkeletonNode* SkeletonNode::createWithFile(const std::string& skeletonPath, const std::string& atlasPath,
                                           float scale) {
    auto* node = new SkeletonNode();
    if (!node->initWithFile(skeletonPath, atlasPath, scale)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

SkeletonNode::~SkeletonNode() {
    // The clock holds a plain pointer to this node, so a node destroyed while it has a slot must
    // take itself out. A slot is only given by clock_, hence clock_ is not null here.
    if (clockSlot_ != kNotTicking) clock_->remove(*this);
}

bool SkeletonNode::initWithFile(const std::string& skeletonPath, const std::string& atlasPath, float scale) {
    if (!Node::init()) return false;
    binding_ = loadSkeletonBinding(skeletonPath, atlasPath);  // logs what is missing or malformed
    if (!binding_) return false;
    texture_ = TextureCache::getInstance().addImage(binding_->atlas->picture);  // logs a missing picture
    scale_ = scale;
    // Sized once to match the skeleton; computePose and draw index these arrays by bone and slot
    // number without checking.
    bones_.resize(binding_->skeleton->bones.size());
    slotColors_.resize(binding_->skeleton->slots.size());
    tracks_.reserve(1);  // most skeletons play on one track: its room is made with the node
    poseDirty_ = true;
    return true;
}

void SkeletonNode::onEnter() {
    Node::onEnter();
    // Ticking starts even when there is nothing to play; the first update that finds no track to
    // advance stops it again.
    startTicking();
}

void SkeletonNode::onExit() {
    stopTicking();
    Node::onExit();
}

void SkeletonNode::setClock(SkeletonClock* clock) {
    if (clock == clock_.get()) return;
    const bool running = isRunning();
    // Must come before clock_ changes, because the slot number belongs to the old clock's list.
    if (running) stopTicking();
    clock_ = clock;
    if (running) startTicking();
}

void SkeletonNode::startTicking() {
    if (clock_) clock_->add(*this);
    else scheduleUpdate();
}

void SkeletonNode::stopTicking() {
    // Tests the slot, not clock_: a node that has a clock may already have stopped, and remove
    // would then index the list with kNotTicking.
    if (clockSlot_ != kNotTicking) clock_->remove(*this);
    else unscheduleUpdate();
}

// --- tracks -------------------------------------------------------------------------------------

const SkeletonAnimation* SkeletonNode::findAnimationOrLog(std::string_view name) const {
    const SkeletonAnimation* animation = binding_->skeleton->findAnimation(name);
    if (!animation)
        logAt(LogLevel::Warning, "skeleton: no animation named '%.*s'", static_cast<int>(name.size()), name.data());
    return animation;
}

SkeletonNode::Track& SkeletonNode::trackAt(int number) {
    // Keeps tracks_ in ascending number, the order computePose applies them in: with tracks 0 and
    // 5 present, asking for 2 inserts at index 1. An insertion can move the other tracks, so
    // references to them taken earlier must not be used afterwards.
    if (Track* found = findTrack(number)) return *found;
    auto it = tracks_.begin();
    while (it != tracks_.end() && it->number < number) ++it;
    return tracks_.insert(it, NumberedTrack{number, Track{}})->track;
}

bool SkeletonNode::setAnimation(int track, std::string_view name, bool loop) {
    // Looked up before trackAt, so an unknown name does not leave an empty track behind.
    const SkeletonAnimation* animation = findAnimationOrLog(name);
    if (!animation) return false;
    start(trackAt(track), *animation, loop);
    return true;
}

bool SkeletonNode::restartAnimation(int track, bool loop) {
    Track* entry = findTrack(track);
    if (!entry || !entry->animation) return false;
    start(*entry, *entry->animation, loop);
    return true;
}

void SkeletonNode::start(Track& track, const SkeletonAnimation& animation, bool loop) {
    // Tracks keep plain pointers to animations and rely on binding_ to keep the skeleton data
    // alive.
    track.animation = &animation;
    track.time = 0.f;
    track.loop = loop;
    track.complete = false;
    track.queue.clear();
    // Tells an endPass that may be further up the call stack, inside its listener, that its track
    // has changed.
    ++generation_;
    poseDirty_ = true;
    resumeUpdates();
}

bool SkeletonNode::addAnimation(int track, std::string_view name, bool loop, float delay) {
    const SkeletonAnimation* animation = findAnimationOrLog(name);
    if (!animation) return false;
    Track& entry = trackAt(track);
    ++generation_;
    // With nothing left to wait for, the animation takes over the track directly. A looping track
    // never becomes complete, so there the new animation is queued and starts when the current
    // pass ends.
    if (!entry.animation || (entry.complete && entry.queue.empty())) {
        entry = Track{};
        entry.animation = animation;
        entry.loop = loop;
        // The delay is counted as negative time: 0.5 starts at -0.5, and two updates of 0.3 bring
        // it to -0.2 and then 0.1. A negative delay counts as 0.
        entry.time = -std::max(0.f, delay);
        poseDirty_ = true;
        resumeUpdates();
        return true;
    }
    entry.queue.push_back(Queued{animation, loop, std::max(0.f, delay)});
    resumeUpdates();
    return true;
}

void SkeletonNode::clearTrack(int track) {
    // Erasing moves the later tracks down, so a Track reference held across this call is stale;
    // the generation bump below makes endPass let go of its own.
    std::erase_if(tracks_, [track](const NumberedTrack& entry) { return entry.number == track; });
    ++generation_;
    poseDirty_ = true;
}

void SkeletonNode::clearTracks() {
    tracks_.clear();
    ++generation_;
    poseDirty_ = true;
}

void SkeletonNode::setToSetupPose() {
    // Computed at once and marked as not dirty, so that a draw before the next update does not
    // replace it with the tracks' pose. setupPoseShown_ then makes that update mark the pose dirty
    // even if every track is finished.
    computePose(false);
    poseDirty_ = false;
    setupPoseShown_ = true;
    resumeUpdates();  // the next update shows the tracks' pose again
}

void SkeletonNode::resumeUpdates() {
    if (isRunning()) startTicking();  // onEnter starts it otherwise
}

bool SkeletonNode::isComplete(int track) const {
    const Track* entry = findTrack(track);
    if (!entry || !entry->animation) return true;
    return entry->complete && entry->queue.empty();
}

float SkeletonNode::getCurrentTime(int track) const {
    const Track* entry = findTrack(track);
    // Hides the negative time of an animation still waiting for its delay.
    return entry ? std::max(0.f, entry->time) : 0.f;
}

std::string SkeletonNode::getCurrentAnimationName(int track) const {
    const Track* entry = findTrack(track);
    return entry && entry->animation ? entry->animation->name : std::string();
}

bool SkeletonNode::hasAnimation(const std::string& name) const {
    return binding_->skeleton->findAnimation(name) != nullptr;
}

float SkeletonNode::getAnimationDuration(const std::string& name) const {
    const SkeletonAnimation* animation = binding_->skeleton->findAnimation(name);
    return animation ? animation->duration : 0.f;
}

std::vector<std::string> SkeletonNode::getAnimationNames() const {
    std::vector<std::string> names;
    for (const SkeletonAnimation& animation : binding_->skeleton->animations) names.push_back(animation.name);
    return names;
}

// --- time ---------------------------------------------------------------------------------------

void SkeletonNode::update(float dt) {
    const float delta = dt * timeScale_;
    // A zero or negative step leaves everything as it is: times never run backwards, and a node
    // paused by a time scale of 0 goes on ticking, ready to resume.
    if (delta <= 0.f) return;
    // Only a listener may remove this node while it updates.
    const RefPtr<SkeletonNode> guard(completeListener_ ? this : nullptr);
    bool advanced = false;
    // endPass reports any change a listener made to the tracks, and the update stops there:
    // while it goes on, the list is as it was.
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        Track& track = tracks_[i].track;
        if (!track.animation || (track.complete && track.queue.empty())) continue;
        advanced = true;
        track.time += delta;
        if (track.time < 0.f || !timeReached(track.time, track.animation->duration)) continue;
        // advanced is already true here, so the code after the loop marks the pose dirty and keeps
        // the node ticking, which an animation just started by the listener needs.
        if (!endPass(tracks_[i].number, track)) break;
    }
    if (!advanced) {
        // A finished effect stays in the scene until its piece is reused: with every track
        // complete (or empty) its pose is the one already computed, and there is nothing to
        // advance until a new animation starts, which schedules the update again: the finished
        // effects a board keeps cost the frame nothing.
        if (setupPoseShown_) poseDirty_ = true;
        setupPoseShown_ = false;
        stopTicking();
        return;
    }
    setupPoseShown_ = false;
    poseDirty_ = true;
}

bool SkeletonNode::endPass(int index, Track& track) {
    const float duration = track.animation->duration;
    // Compared after each listener call. If it differs, track may refer to a moved or erased
    // element, so it must not be touched again.
    const unsigned generation = generation_;
    const std::string name = track.animation->name;
    if (track.loop) {
        // One pass per update at most is reported for an empty animation; long steps may end
        // several passes of a real one.
        int passes = 1;
        if (duration > 0.f) {
            // The clamp covers a time accepted as reached while still just short of the duration,
            // which would otherwise give a negative overshoot.
            const float overshoot = std::max(0.f, track.time - duration);
            // A very short animation in a long step would count more passes than an int holds.
            const double whole = std::floor(double(overshoot) / double(duration));
            passes += whole < double(kMostPassesReported) ? static_cast<int>(whole) : kMostPassesReported;
            // Set before the listener runs, so it sees the time inside the new pass. With duration
            // 0.5 and time 1.7 the overshoot is 1.2: two whole passes on top of the first make
            // three, and the time becomes 0.2.
            track.time = std::fmod(overshoot, duration);
        } else {
            track.time = 0.f;
        }
        for (int pass = 0; pass < passes; ++pass) {
            notifyComplete(index, name);
            if (generation != generation_) return false;
        }
        // What was queued replaces the loop here, and the remainder of the last pass counts
        // towards its delay.
        if (!track.queue.empty()) startNext(track, track.time);
        return true;
    }
    const float overshoot = track.time - duration;
    // Holds the last pose, since computePose samples at this time; the overshoot was taken first
    // so that a queued animation can inherit it.
    track.time = duration;
    track.complete = true;
    notifyComplete(index, name);
    if (generation != generation_) return false;
    if (!track.queue.empty()) startNext(track, std::max(0.f, overshoot));
    return true;
}

void SkeletonNode::startNext(Track& track, float overshoot) {
    // Copied because the erase below destroys the queue's front element.
    const Queued next = track.queue.front();
    track.queue.erase(track.queue.begin());
    track.animation = next.animation;
    track.loop = next.loop;
    track.complete = false;
    // An overshoot of 0.2 with a delay of 0.5 gives -0.3, leaving 0.3 seconds to wait; with no
    // delay the animation starts 0.2 seconds in.
    track.time = overshoot - next.delay;
}

void SkeletonNode::notifyComplete(int track, const std::string& name) {
    if (!completeListener_) return;
    // Called through a copy, because the listener may call setCompleteListener and would otherwise
    // destroy the function that is running.
    const CompleteListener listener = completeListener_;
    listener(track, name);
}

// --- pose ---------------------------------------------------------------------------------------

void SkeletonNode::ensurePose() const {
    // However many updates pass between two draws, the pose is computed once, and a node that is
    // neither drawn nor queried skips the work.
    if (!poseDirty_) return;
    poseDirty_ = false;
    computePose(true);
}

void SkeletonNode::computePose(bool withTracks) const {
    // Starts every bone and slot from the setup pose, so a channel that no track keys any longer
    // falls back to its setup value.
    const SkeletonData& skeleton = *binding_->skeleton;
    for (std::size_t i = 0; i < skeleton.bones.size(); ++i) {
        const SkeletonBone& bone = skeleton.bones[i];
        bones_[i].local = {bone.x, bone.y, bone.rotation, bone.scaleX, bone.scaleY};
    }
    for (std::size_t i = 0; i < skeleton.slots.size(); ++i) slotColors_[i] = skeleton.slots[i].color;

    for (const NumberedTrack& numbered : tracks_) {
        if (!withTracks) break;
        const Track& track = numbered.track;
        if (!track.animation) continue;
        const SkeletonAnimation& animation = *track.animation;
        // A waiting animation has negative time and is shown at its first moment, not hidden until
        // the delay ends.
        const float time = std::clamp(track.time, 0.f, animation.duration);
        for (std::size_t i = 0; i < skeleton.bones.size(); ++i) {
            // Maps a bone to its entry in animation.bones; a negative number means this animation
            // does not key the bone.
            const int channel = animation.boneChannels[i];
            if (channel < 0) continue;
            const SkeletonBoneChannels& keys = animation.bones[channel];
            const SkeletonBone& setup = skeleton.bones[i];
            SkeletonBonePose& pose = bones_[i].local;
            if (!keys.translate.empty()) {
                const auto v = sampleSkeletonKeys(keys.translate, time);
                // Keys are offsets from the setup pose, not from what an earlier track left, which
                // is why a later track overrides and does not add up. With setup x 10, a track
                // giving 5 makes 15, and a later one giving 2 makes 12.
                pose.x = setup.x + v[0];
                pose.y = setup.y + v[1];
            }
            if (!keys.rotate.empty()) pose.rotation = setup.rotation + sampleSkeletonKeys(keys.rotate, time)[0];
            if (!keys.scale.empty()) {
                const auto v = sampleSkeletonKeys(keys.scale, time);
                // Scale keys are factors of the setup scale: setup 2 with key 0.5 gives 1.
                pose.scaleX = setup.scaleX * v[0];
                pose.scaleY = setup.scaleY * v[1];
            }
        }
        for (std::size_t i = 0; i < skeleton.slots.size(); ++i) {
            const int channel = animation.slotChannels[i];
            if (channel < 0 || animation.slots[channel].color.empty()) continue;
            const auto c = sampleSkeletonKeys(animation.slots[channel].color, time);
            // Colour keys replace the setup colour outright, unlike the bone channels.
            slotColors_[i] = Color4B(toChannel(c[0]), toChannel(c[1]), toChannel(c[2]), toChannel(c[3]));
        }
    }

    const AffineTransform rootScale{scale_, 0.f, 0.f, scale_, 0.f, 0.f};
    // boneOrder must list each parent before its children, because a child multiplies by the
    // toNode its parent was given in this same loop.
    for (const int i : skeleton.boneOrder) {
        const int parent = skeleton.bones[i].parent;
        // The scale sits under the roots: scaling the whole pose scales every length once.
        bones_[i].toNode = (parent < 0 ? rootScale : bones_[parent].toNode) * localTransform(bones_[i].local);
    }
}

std::optional<SkeletonBonePose> SkeletonNode::getBonePose(const std::string& bone) const {
    const int index = binding_->skeleton->findBone(bone);
    if (index < 0) return std::nullopt;
    ensurePose();
    return bones_[index].local;
}

std::optional<AffineTransform> SkeletonNode::getBoneToNodeTransform(const std::string& bone) const {
    const int index = binding_->skeleton->findBone(bone);
    if (index < 0) return std::nullopt;
    ensurePose();
    return bones_[index].toNode;
}

std::optional<Color4B> SkeletonNode::getSlotColor(const std::string& slot) const {
    const int index = binding_->skeleton->findSlot(slot);
    if (index < 0) return std::nullopt;
    ensurePose();
    return slotColors_[index];
}

void SkeletonNode::draw(Renderer& renderer, const RenderState& state) {
    // Returns before ensurePose, so an invisible node leaves its pose dirty and does not pay for
    // computing it.
    if (!texture_ || state.opacity == 0) return;
    ensurePose();
    const SkeletonData& skeleton = *binding_->skeleton;
    // Takes the renderer to be in normal blending on entry. Only changes of mode are sent, and the
    // mode is put back after the loop so that whatever is drawn next finds it normal.
    BlendMode blend = BlendMode::Normal;
    for (std::size_t i = 0; i < skeleton.slots.size(); ++i) {
        const std::optional<Rect>& region = binding_->slotRegions[i];
        if (!region || region->size.width <= 0.f || region->size.height <= 0.f) continue;
        const Color4B color = slotColors_[i];
        // Alpha is scaled by the node's opacity, not by the alpha of its colour.
        const Color4B tint(multiply(color.r, state.color.r), multiply(color.g, state.color.g),
                           multiply(color.b, state.color.b), multiply(color.a, state.opacity));
        if (tint.a == 0) continue;
        const SkeletonSlot& slot = skeleton.slots[i];
        const BlendMode wanted = slot.additive ? BlendMode::Additive : BlendMode::Normal;
        if (wanted != blend) {
            renderer.setBlendMode(wanted);
            blend = wanted;
        }
        const Size size = region->size;
        // Read from right to left: the quad is shifted by half its size, so a 40 by 20 region
        // moves by (-20, -10) and its centre lands on the bone's origin, then the bone and the
        // node place it.
        const AffineTransform quadToWorld = state.nodeToWorld * bones_[slot.bone].toNode *
                                            AffineTransform::translation(-size.width / 2.f, -size.height / 2.f);
        renderer.drawTexture(*texture_, *region, size, quadToWorld, tint);
    }
    if (blend != BlendMode::Normal) renderer.setBlendMode(BlendMode::Normal);
}

// --- clock --------------------------------------------------------------------------------------

SkeletonClock* SkeletonClock::create() {
    auto* clock = new SkeletonClock();
    clock->init();
    clock->autorelease();
    return clock;
}

bool SkeletonClock::init() {
    scheduleUpdate();  // for good: its place among the scheduler's updates is what keeps the times
    return true;
}

void SkeletonClock::add(SkeletonNode& node) {
    // Starting twice is harmless, which lets resumeUpdates call this for a node that already
    // ticks.
    if (node.clockSlot_ != SkeletonNode::kNotTicking) return;
    if (used_ == nodes_.size()) makeRoom();
    node.clockSlot_ = used_;
    nodes_[used_++] = &node;
}

void SkeletonClock::makeRoom() {
    // Must not compact during update, whose loop counts by index and would miss nodes moved below
    // it. Otherwise, with 16 used and 9 gaps, compacting leaves 7 and the list need not grow; with
    // 8 gaps it doubles to 32.
    if (!ticking_ && gaps_ > used_ / 2) compact();  // out of the scene, the clock does not tick to compact
    if (used_ == nodes_.size()) nodes_.resize(std::max<std::size_t>(16, 2 * nodes_.size()));
}

void SkeletonClock::remove(SkeletonNode& node) {
    // Leaves a hole instead of closing up, so a node may stop itself or another during update
    // without shifting the rest. The node must hold a slot.
    nodes_[node.clockSlot_] = nullptr;
    node.clockSlot_ = SkeletonNode::kNotTicking;
    ++gaps_;
}

void SkeletonClock::update(float dt) {
    ticking_ = true;
    // Skeletons that start meanwhile are added after `count`: they tick from the next frame.
    const std::size_t count = used_;
    // Indexes nodes_ afresh each time because a node's update can add others and make the list
    // reallocate. A node stopped earlier in this pass reads as null and is skipped.
    for (std::size_t i = 0; i < count; ++i)
        if (SkeletonNode* node = nodes_[i]) node->update(dt);
    ticking_ = false;
    if (gaps_ != 0) compact();
}

void SkeletonClock::compact() {
    // Moves survivors down in place and keeps their order; kept never passes i, so no unread entry
    // is overwritten. With slots 0, 2 and 4 of five filled, the nodes end up in 0, 1 and 2 and
    // used_ becomes 3.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < used_; ++i) {
        SkeletonNode* node = nodes_[i];
        if (!node) continue;
        node->clockSlot_ = kept;
        nodes_[kept++] = node;
    }
    used_ = kept;  // what lies beyond is never read: add stores over it
    gaps_ = 0;
}

}  // namespace pe
