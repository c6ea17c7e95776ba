#pragma once
// Parsed skeletal animations (our JSON "pebbleton-skeleton" and "pebbleton-atlas" formats, see
// assets/README.md), immutable and cached by path so that making a SkeletonNode costs a few
// look-ups and two small arrays.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/content/TimelineEase.h"

namespace pe {

template <std::size_t N>
struct SkeletonKey {
    float time = 0.f;  // seconds
    std::array<float, N> value{};
    TimelineEase ease = TimelineEase::Linear;  // towards the next key
};

/// The keyed channels of one bone in one animation (empty channels keep the setup value).
struct SkeletonBoneChannels {
    std::vector<SkeletonKey<2>> translate;  // added to the setup position
    std::vector<SkeletonKey<1>> rotate;     // added to the setup rotation (degrees, clockwise)
    std::vector<SkeletonKey<2>> scale;      // multiplies the setup scale
};

struct SkeletonSlotChannels {
    std::vector<SkeletonKey<4>> color;  // r, g, b, a (0-255), replaces the setup colour
};

struct SkeletonAnimation {
    std::string name;
    float duration = 0.f;  // seconds
    std::vector<int> boneChannels;  // per bone: index into `bones`, or -1
    std::vector<SkeletonBoneChannels> bones;
    std::vector<int> slotChannels;  // per slot: index into `slots`, or -1
    std::vector<SkeletonSlotChannels> slots;
};

struct SkeletonBone {
    std::string name;
    int parent = -1;
    float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f;
};

struct SkeletonSlot {
    std::string name;
    int bone = 0;
    std::string region;
    Color4B color;
    bool additive = false;
};

struct SkeletonData {
    std::vector<SkeletonBone> bones;
    std::vector<int> boneOrder;  // every bone after its parent
    std::vector<SkeletonSlot> slots;  // in drawing order
    std::vector<SkeletonAnimation> animations;

    const SkeletonAnimation* findAnimation(std::string_view name) const;
    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
};

struct SkeletonAtlas {
    std::string picture;  // asset path of the picture
    std::unordered_map<std::string, Rect> regions;  // pixels from the picture's top-left
};

/// A skeleton together with the atlas it draws from: the region of every slot.
struct SkeletonBinding {
    std::shared_ptr<const SkeletonData> skeleton;
    std::shared_ptr<const SkeletonAtlas> atlas;
    std::vector<std::optional<Rect>> slotRegions;  // per slot; none when the atlas lacks it
};

/// Parses a skeleton document; null with one log line naming the file and the place when it
/// is malformed (values of the wrong shape are logged and fall back to their default).
std::shared_ptr<const SkeletonData> parseSkeletonData(const std::string& text, const std::string& file);
/// Parses an atlas document (the picture's bare file name is taken from the atlas's folder).
std::shared_ptr<const SkeletonAtlas> parseSkeletonAtlas(const std::string& text, const std::string& file);

/// Cached by asset path; null (logged once per call) when missing or malformed.
std::shared_ptr<const SkeletonData> loadSkeletonData(const std::string& path);
std::shared_ptr<const SkeletonAtlas> loadSkeletonAtlas(const std::string& path);
/// The pair, cached; a slot region missing from the atlas is logged once per pair.
std::shared_ptr<const SkeletonBinding> loadSkeletonBinding(const std::string& skeletonPath,
                                                           const std::string& atlasPath);
/// Forgets every cached skeleton, atlas and pair (tests; content reloads).
void purgeSkeletonCaches();

/// The channel's value at `time`: the first key's before it, the last key's after it, else
/// eased between the two keys around it.
template <std::size_t N>
std::array<float, N> sampleSkeletonKeys(const std::vector<SkeletonKey<N>>& keys, float time) {
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    std::size_t next = 1;
    while (keys[next].time <= time) ++next;
    const SkeletonKey<N>& a = keys[next - 1];
    const SkeletonKey<N>& b = keys[next];
    if (a.ease == TimelineEase::Step || b.time <= a.time) return a.value;
    const float t = applyTimelineEase(a.ease, (time - a.time) / (b.time - a.time));
    std::array<float, N> out;
    for (std::size_t i = 0; i < N; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * t;
    return out;
}

}  // namespace pe
