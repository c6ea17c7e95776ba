/*
 * Turns skeleton and atlas JSON into shared read-only data and joins the two into a binding that
 * gives each slot its region. The load functions look in a cache first and store what they parse.
 * Parsing takes bones, then slots, then animations, since the later ones refer to the earlier by
 * index. A broken bone or slot structure throws Malformed and loses the whole file, while a bad
 * animation, key or atlas region costs a warning and only that part. Cached objects are shared, so
 * nothing may change them after parsing.
 */
#include "engine/content/skeleton/SkeletonData.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/content/layout/ContentJson.h"

namespace pe {
namespace {

using content::ContentReport;

/// Thrown inside the parser for a problem that makes the whole file unusable.
struct Malformed {
    std::string place;
    std::string message;
};

// Returns a pointer into the document, good only while the document lives, or null when the key is
// absent. object must be a JSON object, which the callers check first.
const JsonValue* memberOf(const JsonValue& object, const char* key) {
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

/// Parses a JSON document and checks its "format"; null (logged) when either is wrong.
std::optional<JsonDocument> parseDocument(const std::string& text, const std::string& file, const char* format) {
    JsonParseResult parsed = parseJson(text);
    const ContentReport report(file);
    if (!parsed.ok()) {
        report.error("", parsed.error);
        return std::nullopt;
    }
    if (!parsed.document.IsObject()) {
        report.error("", "the document must be a JSON object");
        return std::nullopt;
    }
    // A file without a 'format' is accepted; one that names another format is refused, such as an
    // atlas given where a skeleton is expected.
    if (const auto found = jsonString(parsed.document, "format"); found && *found != format) {
        report.error("", "'format' is '" + *found + "', not '" + format + "'");
        return std::nullopt;
    }
    return std::move(parsed.document);
}

std::optional<std::array<float, 1>> keyValue1(const JsonValue& v) {
    if (const auto n = content::asNumber(v)) return std::array<float, 1>{*n};
    return std::nullopt;
}

// With scalarAllowed a single number fills both parts: a scale of 2 becomes {2, 2}. Translation
// passes false, so a lone number there is refused.
std::optional<std::array<float, 2>> keyValue2(const JsonValue& v, bool scalarAllowed) {
    if (const auto p = content::asVec2(v, scalarAllowed)) return std::array<float, 2>{p->x, p->y};
    return std::nullopt;
}

// Components stay in the range 0 to 255 as floats: [255, 128, 0] becomes {255, 128, 0, 255}, the
// alpha coming from asColor's default.
std::optional<std::array<float, 4>> keyValue4(const JsonValue& v) {
    if (const auto c = content::asColor(v)) return std::array<float, 4>{float(c->r), float(c->g), float(c->b), float(c->a)};
    return std::nullopt;
}

/// Reads a key list; malformed keys are logged and skipped. Returns the latest key time.
template <std::size_t N, class ReadValue>
float readKeys(const JsonValue& list, const std::string& place, const ContentReport& report, const char* shape,
               ReadValue readValue, std::vector<SkeletonKey<N>>& out) {
    if (!list.IsArray()) {
        report.warn(place, "must be an array of keys; ignored");
        return 0.f;
    }
    float latest = 0.f;
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        const JsonValue& key = list[i];
        const std::string keyPlace = place + "[" + std::to_string(i) + "]";
        if (!key.IsObject()) {
            report.warn(keyPlace, "a key must be an object; skipped");
            continue;
        }
        const auto time = content::readNumber(key, "time", report, keyPlace);
        const JsonValue* value = memberOf(key, "value");
        if (!time || *time < 0.f || !value) {
            report.warn(keyPlace, "a key needs a 'time' (not negative) and a 'value'; skipped");
            continue;
        }
        const auto parsed = readValue(*value);
        if (!parsed) {
            report.warn(keyPlace, std::string("'value' must be ") + shape + "; key skipped");
            continue;
        }
        SkeletonKey<N> k;
        k.time = *time;
        k.value = *parsed;
        if (const auto ease = content::readString(key, "ease", report, keyPlace)) {
            if (const auto known = timelineEaseFromName(*ease)) k.ease = *known;
            else report.warn(keyPlace, "unknown ease '" + *ease + "'; linear used");
        }
        // Counts only keys that are kept, so a skipped key at a late time does not lengthen the
        // animation.
        latest = std::max(latest, k.time);
        out.push_back(k);
    }
    // The file may list keys in any order; the result is in time order. The sort is stable, so two
    // keys at the same time stay in the order of the file.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
    return latest;
}

// Works in three passes. The first reads the bones and only notes parent names, as a parent may be
// listed after its child; the second turns the names into indices; the third fills boneOrder.
// data.bones keeps the file's order, because slots and animation channel tables refer to bones by
// their index in it.
void parseBones(const JsonValue& document, const ContentReport& report, SkeletonData& data) {
    const JsonValue* bones = memberOf(document, "bones");
    if (!bones || !bones->IsArray() || bones->Empty()) throw Malformed{"", "'bones' must be a non-empty array"};
    std::vector<std::string> parentNames;
    for (rapidjson::SizeType i = 0; i < bones->Size(); ++i) {
        const JsonValue& source = (*bones)[i];
        const std::string place = "bones[" + std::to_string(i) + "]";
        if (!source.IsObject()) throw Malformed{place, "a bone must be an object"};
        SkeletonBone bone;
        bone.name = content::readString(source, "name", report, place).value_or("");
        if (bone.name.empty()) throw Malformed{place, "a bone needs a 'name'"};
        // Bones are found by name, so a second one of the same name could not be reached by a
        // parent, slot or animation.
        if (data.findBone(bone.name) >= 0) throw Malformed{place, "a second bone named '" + bone.name + "'"};
        bone.x = content::readNumber(source, "x", report, place).value_or(0.f);
        bone.y = content::readNumber(source, "y", report, place).value_or(0.f);
        bone.rotation = content::readNumber(source, "rotation", report, place).value_or(0.f);
        bone.scaleX = content::readNumber(source, "scaleX", report, place).value_or(1.f);
        bone.scaleY = content::readNumber(source, "scaleY", report, place).value_or(1.f);
        parentNames.push_back(content::readString(source, "parent", report, place).value_or(""));
        data.bones.push_back(std::move(bone));
    }
    for (std::size_t i = 0; i < data.bones.size(); ++i) {
        if (parentNames[i].empty()) continue;
        data.bones[i].parent = data.findBone(parentNames[i]);
        if (data.bones[i].parent < 0)
            throw Malformed{"bones[" + std::to_string(i) + "]", "unknown parent '" + parentNames[i] + "'"};
    }
    // Parents before children, whatever the order of the list; a loop of parents is an error.
    std::vector<int> state(data.bones.size(), 0);  // 0 new, 1 visiting, 2 placed
    // Places a bone after its parent by following parents upwards first. With hand (0, parent
    // arm), arm (1, parent root) and root (2), place(0) goes on to 1 and 2, and boneOrder becomes
    // 2, 1, 0. The later calls for 1 and 2 find state 2 and return. std::function lets the lambda
    // call itself.
    const std::function<void(int)> place = [&](int bone) {
        if (state[bone] == 2) return;
        // A bone met again while still being visited closes a loop: if a's parent is b and b's
        // parent is a, placing a reaches b and then a in state 1.
        if (state[bone] == 1) throw Malformed{"bones", "bone '" + data.bones[bone].name + "' is its own ancestor"};
        state[bone] = 1;
        if (data.bones[bone].parent >= 0) place(data.bones[bone].parent);
        state[bone] = 2;
        data.boneOrder.push_back(bone);
    };
    for (std::size_t i = 0; i < data.bones.size(); ++i) place(static_cast<int>(i));
}

// Needs the bones in place, since each slot stores the index of its bone. Having no 'slots' is
// fine; 'slots' of the wrong shape makes the file unusable.
void parseSlots(const JsonValue& document, const ContentReport& report, SkeletonData& data) {
    const JsonValue* slots = memberOf(document, "slots");
    if (!slots) return;
    if (!slots->IsArray()) throw Malformed{"slots", "must be an array"};
    for (rapidjson::SizeType i = 0; i < slots->Size(); ++i) {
        const JsonValue& source = (*slots)[i];
        const std::string place = "slots[" + std::to_string(i) + "]";
        if (!source.IsObject()) throw Malformed{place, "a slot must be an object"};
        SkeletonSlot slot;
        slot.name = content::readString(source, "name", report, place).value_or("");
        if (slot.name.empty()) throw Malformed{place, "a slot needs a 'name'"};
        const std::string bone = content::readString(source, "bone", report, place).value_or("");
        slot.bone = data.findBone(bone);
        // A slot with no 'bone' ends here too: the empty name matches nothing, because parseBones
        // refuses bones without a name.
        if (slot.bone < 0) throw Malformed{place, "unknown bone '" + bone + "'"};
        slot.region = content::readString(source, "region", report, place).value_or(slot.name);
        slot.color = content::readColor(source, "color", report, place).value_or(Color4B(255, 255, 255, 255));
        const std::string blend = content::readString(source, "blend", report, place).value_or("normal");
        if (blend == "additive") slot.additive = true;
        else if (blend != "normal") report.warn(place, "unknown blend '" + blend + "'; normal used");
        data.slots.push_back(std::move(slot));
    }
}

// Adds one animation to data, reporting bad parts and leaving them out. Bones and slots must be
// complete by now, because the channel tables are sized from them.
void parseAnimation(const std::string& name, const JsonValue& source, const std::string& place,
                    const ContentReport& report, SkeletonData& data) {
    SkeletonAnimation animation;
    animation.name = name;
    // One entry per bone, holding an index into animation.bones, or -1 for a bone this animation
    // leaves alone. With three bones of which only the last is animated, the table is {-1, -1, 0}.
    // slotChannels works alike for slots.
    animation.boneChannels.assign(data.bones.size(), -1);
    animation.slotChannels.assign(data.slots.size(), -1);
    float latest = 0.f;
    if (!source.IsObject()) {
        report.warn(place, "an animation must be an object; skipped");
        return;
    }
    if (const JsonValue* bones = memberOf(source, "bones"); bones && bones->IsObject()) {
        for (auto it = bones->MemberBegin(); it != bones->MemberEnd(); ++it) {
            const std::string boneName = it->name.GetString();
            const std::string bonePlace = place + ".bones." + boneName;
            const int bone = data.findBone(boneName);
            if (bone < 0 || !it->value.IsObject()) {
                report.warn(bonePlace, bone < 0 ? "no such bone; skipped" : "must be an object; skipped");
                continue;
            }
            SkeletonBoneChannels channels;
            const JsonValue& channelSpec = it->value;
            // Each channel is optional and stays empty when its key list is absent. latest gathers
            // the greatest key time over the channels of bones and slots alike.
            if (const JsonValue* keys = memberOf(channelSpec, "translate"))
                latest = std::max(latest, readKeys<2>(*keys, bonePlace + ".translate", report, "[x, y]",
                                                      [](const JsonValue& v) { return keyValue2(v, false); },
                                                      channels.translate));
            if (const JsonValue* keys = memberOf(channelSpec, "rotate"))
                latest = std::max(latest, readKeys<1>(*keys, bonePlace + ".rotate", report, "a number", keyValue1,
                                                      channels.rotate));
            if (const JsonValue* keys = memberOf(channelSpec, "scale"))
                latest = std::max(latest, readKeys<2>(*keys, bonePlace + ".scale", report, "a number or [sx, sy]",
                                                      [](const JsonValue& v) { return keyValue2(v, true); },
                                                      channels.scale));
            animation.boneChannels[bone] = static_cast<int>(animation.bones.size());
            animation.bones.push_back(std::move(channels));
        }
    }
    if (const JsonValue* slots = memberOf(source, "slots"); slots && slots->IsObject()) {
        for (auto it = slots->MemberBegin(); it != slots->MemberEnd(); ++it) {
            const std::string slotName = it->name.GetString();
            const std::string slotPlace = place + ".slots." + slotName;
            const int slot = data.findSlot(slotName);
            if (slot < 0 || !it->value.IsObject()) {
                report.warn(slotPlace, slot < 0 ? "no such slot; skipped" : "must be an object; skipped");
                continue;
            }
            SkeletonSlotChannels channels;
            if (const JsonValue* keys = memberOf(it->value, "color"))
                latest = std::max(latest, readKeys<4>(*keys, slotPlace + ".color", report, "[r, g, b] or [r, g, b, a]",
                                                      keyValue4, channels.color));
            animation.slotChannels[slot] = static_cast<int>(animation.slots.size());
            animation.slots.push_back(std::move(channels));
        }
    }
    animation.duration = latest;
    // An explicit duration wins over the latest key, even when it is shorter: with the last key at
    // 1.5, a duration of 2 gives 2, while a duration of -1 is refused and leaves 1.5.
    if (const auto duration = content::readNumber(source, "duration", report, place)) {
        if (*duration >= 0.f) animation.duration = *duration;
        else report.warn(place, "'duration' must not be negative; the latest key used");
    }
    data.animations.push_back(std::move(animation));
}

// Keeps the closing slash so a file name can be appended directly: "fx/hero.json" gives "fx/", and
// a path with no slash gives an empty string.
std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

template <class T>
using Cache = std::unordered_map<std::string, std::shared_ptr<const T>>;

// Each T gets its own map, made at first use and returned by reference, so the loaders and
// purgeSkeletonCaches work on the same one. The map has no lock, so calls that use it must not
// overlap on two threads.
template <class T>
Cache<T>& cacheOf() {
    static Cache<T> cache;
    return cache;
}

std::optional<std::string> readAsset(const std::string& path, const char* what) {
    const std::string fullPath = FileUtils::getInstance().fullPathFor(path);
    std::optional<std::string> text = path.empty() ? std::nullopt : readWholeFile(fullPath);
    if (!text) logAt(LogLevel::Warning, "%s not found: %s (looked for %s)", what, path.c_str(), fullPath.c_str());
    return text;
}

}  // namespace

const SkeletonAnimation* SkeletonData::findAnimation(std::string_view name) const {
    // A plain walk: skeletons have one animation or a few, and effects start theirs by the dozen.
    for (const SkeletonAnimation& animation : animations)
        if (animation.name == name) return &animation;
    return nullptr;
}

int SkeletonData::findBone(const std::string& name) const {
    const auto it = std::find_if(bones.begin(), bones.end(), [&](const auto& b) { return b.name == name; });
    return it == bones.end() ? -1 : static_cast<int>(it - bones.begin());
}

int SkeletonData::findSlot(const std::string& name) const {
    const auto it = std::find_if(slots.begin(), slots.end(), [&](const auto& s) { return s.name == name; });
    return it == slots.end() ? -1 : static_cast<int>(it - slots.begin());
}

std::shared_ptr<const SkeletonData> parseSkeletonData(const std::string& text, const std::string& file) {
    const std::optional<JsonDocument> document = parseDocument(text, file, "pebbleton-skeleton");
    if (!document) return nullptr;
    const ContentReport report(file);
    auto data = std::make_shared<SkeletonData>();
    try {
        parseBones(*document, report, *data);
        parseSlots(*document, report, *data);
    } catch (const Malformed& problem) {
        report.error(problem.place, problem.message);
        return nullptr;
    }
    // Read last, when the bone and slot lists are final, and outside the try: a bad animation is
    // left out while the skeleton is still returned. A skeleton without 'animations' is valid.
    if (const JsonValue* animations = memberOf(*document, "animations")) {
        if (!animations->IsObject()) {
            report.warn("animations", "must be an object of named animations; ignored");
        } else {
            for (auto it = animations->MemberBegin(); it != animations->MemberEnd(); ++it)
                parseAnimation(it->name.GetString(), it->value, std::string("animations.") + it->name.GetString(),
                               report, *data);
        }
    }
    return data;
}

std::shared_ptr<const SkeletonAtlas> parseSkeletonAtlas(const std::string& text, const std::string& file) {
    const std::optional<JsonDocument> document = parseDocument(text, file, "pebbleton-atlas");
    if (!document) return nullptr;
    const ContentReport report(file);
    auto atlas = std::make_shared<SkeletonAtlas>();
    const auto picture = content::readString(*document, "picture", report, "");
    if (!picture || picture->empty()) {
        report.error("", "'picture' is missing");
        return nullptr;
    }
    // A bare file name is taken to lie beside the atlas: "hero.png" in "fx/hero.json" becomes
    // "fx/hero.png". A name with a slash, such as "art/hero.png", is used as it is.
    atlas->picture = picture->find('/') == std::string::npos ? folderOf(file) + *picture : *picture;
    const JsonValue* regions = memberOf(*document, "regions");
    if (!regions || !regions->IsObject()) {
        report.error("", "'regions' must be an object of named rectangles");
        return nullptr;
    }
    for (auto it = regions->MemberBegin(); it != regions->MemberEnd(); ++it) {
        const std::string name = it->name.GetString();
        if (const auto rect = content::asRect(it->value)) atlas->regions[name] = *rect;
        else report.warn("regions." + name, "must be [x, y, width, height]; skipped");
    }
    return atlas;
}

// Cached under the path as given, so two spellings of one file are loaded twice. Failures are not
// cached: a missing or broken file is tried and logged again on the next call.
std::shared_ptr<const SkeletonData> loadSkeletonData(const std::string& path) {
    auto& cache = cacheOf<SkeletonData>();
    if (const auto it = cache.find(path); it != cache.end()) return it->second;
    const auto text = readAsset(path, "skeleton");
    if (!text) return nullptr;
    auto data = parseSkeletonData(*text, path);
    if (data) cache.emplace(path, data);
    return data;
}

std::shared_ptr<const SkeletonAtlas> loadSkeletonAtlas(const std::string& path) {
    auto& cache = cacheOf<SkeletonAtlas>();
    if (const auto it = cache.find(path); it != cache.end()) return it->second;
    const auto text = readAsset(path, "skeleton atlas");
    if (!text) return nullptr;
    auto atlas = parseSkeletonAtlas(*text, path);
    if (atlas) cache.emplace(path, atlas);
    return atlas;
}

// Looks up each slot's region by name once per pair of paths and keeps the result. When either
// file cannot be loaded it returns null and caches no binding, though a skeleton that did load
// stays in its own cache.
std::shared_ptr<const SkeletonBinding> loadSkeletonBinding(const std::string& skeletonPath,
                                                           const std::string& atlasPath) {
    auto& cache = cacheOf<SkeletonBinding>();
    // The separator keeps pairs apart that would otherwise join to the same text, such as "a" with
    // "bc" and "ab" with "c".
    const std::string key = skeletonPath + '\n' + atlasPath;
    if (const auto it = cache.find(key); it != cache.end()) return it->second;
    auto skeleton = loadSkeletonData(skeletonPath);
    if (!skeleton) return nullptr;
    auto atlas = loadSkeletonAtlas(atlasPath);
    if (!atlas) return nullptr;
    auto binding = std::make_shared<SkeletonBinding>();
    binding->slotRegions.reserve(skeleton->slots.size());
    for (const SkeletonSlot& slot : skeleton->slots) {
        const auto region = atlas->regions.find(slot.region);
        if (region == atlas->regions.end()) {
            logAt(LogLevel::Warning, "%s: slot '%s' draws region '%s', which %s lacks", skeletonPath.c_str(),
                  slot.name.c_str(), slot.region.c_str(), atlasPath.c_str());
            // A default entry holds the slot's place, so slotRegions[i] still belongs to slots[i]
            // for the slots after it.
            binding->slotRegions.emplace_back();
        } else {
            binding->slotRegions.emplace_back(region->second);
        }
    }
    // Moved only after the loop, which still reads both. The binding shares ownership, so it keeps
    // its skeleton and atlas alive after a purge.
    binding->skeleton = std::move(skeleton);
    binding->atlas = std::move(atlas);
    cache.emplace(key, binding);
    return binding;
}

// Drops only the caches' own references: objects still held elsewhere stay valid, and the next
// load reads the files again.
void purgeSkeletonCaches() {
    cacheOf<SkeletonBinding>().clear();
    cacheOf<SkeletonData>().clear();
    cacheOf<SkeletonAtlas>().clear();
}

}  // namespace pe
