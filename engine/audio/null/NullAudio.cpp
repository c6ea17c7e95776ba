/*
 * Each call is first written to the record and then applied to the simulated state, so the record
 * shows the arguments as given while the getters show their effect. Paths are turned into numbers
 * that index paths_, and the map finds the number from the text. Reading the record turns the
 * numbers back into strings. Clearing it leaves the paths, loaded flags, music state and effect
 * ids as they are.
 */
#include "engine/audio/null/NullAudio.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace pe {
namespace {

/// The names of NullAudio::Method, in its order.
constexpr const char* kMethodNames[] = {
    "preloadBackgroundMusic", "playBackgroundMusic", "pauseBackgroundMusic", "resumeBackgroundMusic",
    "stopBackgroundMusic",    "setBackgroundMusicVolume", "preloadEffect",  "playEffect",
    "stopEffect",             "stopAllEffects",      "setEffectsVolume",     "unloadEffect",
};

}  // namespace

NullAudio::NullAudio() {
    // Room for a game's sounds, so that the first play of each grows nothing.
    paths_.reserve(64);
    pathNumbers_.reserve(64);
    paths_.push_back(Path{});  // number 0, the empty path of the calls without one
    // Seeding the empty text also means that an empty path given by a caller is found as number 0
    // and never stored again.
    pathNumbers_.emplace(std::string_view(), 0);
}

std::uint32_t NullAudio::pathNumber(const std::string& path) {
    // The slot comes from the address counted in whole strings, so neighbours in an array land in
    // neighbouring slots. Two strings sharing a slot merely replace each other's entry.
    Recent& recent = recent_[(reinterpret_cast<std::uintptr_t>(&path) / sizeof(std::string)) % recent_.size()];
    if (recent.given == &path && paths_[recent.number].text == path) return recent.number;
    auto it = pathNumbers_.find(std::string_view(path));
    if (it == pathNumbers_.end()) {
        // The map key and the Path both view this copy, since the caller's string may change or go
        // away. The buffer releases nothing until the engine is destroyed, so the views stay valid
        // even when paths_ grows.
        auto* kept = static_cast<char*>(texts_.allocate(path.size(), 1));
        std::memcpy(kept, path.data(), path.size());
        const std::string_view text(kept, path.size());
        // The new number is the index the path gets in the push_back below, so the size must be
        // read before it.
        it = pathNumbers_.emplace(text, static_cast<std::uint32_t>(paths_.size())).first;
        paths_.push_back(Path{text});
    }
    recent = Recent{&path, it->second};
    return it->second;
}

void NullAudio::record(Method method, std::uint32_t path, std::initializer_list<float> numbers) {
    Record& added = records_.emplace_back(Record{method, static_cast<std::uint8_t>(numbers.size()), path, {}});
    // A record has room for four numbers, which playEffect fills completely; a method with more
    // would need a larger array.
    std::copy(numbers.begin(), numbers.end(), added.numbers.begin());
}

AudioCall NullAudio::callOf(const Record& record) const {
    // Ties the name table to the enumeration, which works as long as UnloadEffect stays the last
    // enumerator.
    static_assert(std::size(kMethodNames) == static_cast<std::size_t>(Method::UnloadEffect) + 1);
    return AudioCall{kMethodNames[static_cast<std::size_t>(record.method)], std::string(paths_[record.path].text),
                     std::vector<float>(record.numbers.begin(), record.numbers.begin() + record.count)};
}

void NullAudio::preloadBackgroundMusic(const std::string& path) { record(Method::PreloadBackgroundMusic, pathNumber(path)); }

void NullAudio::playBackgroundMusic(const std::string& path, bool loop) {
    record(Method::PlayBackgroundMusic, pathNumber(path), {loop ? 1.f : 0.f});
    music_ = path;
    musicPaused_ = false;
}

void NullAudio::pauseBackgroundMusic() {
    record(Method::PauseBackgroundMusic);
    if (!music_.empty()) musicPaused_ = true;
}

void NullAudio::resumeBackgroundMusic() {
    record(Method::ResumeBackgroundMusic);
    musicPaused_ = false;
}

void NullAudio::stopBackgroundMusic() {
    record(Method::StopBackgroundMusic);
    music_.clear();
    musicPaused_ = false;
}

bool NullAudio::isBackgroundMusicPlaying() const { return !music_.empty() && !musicPaused_; }

void NullAudio::setBackgroundMusicVolume(float volume) {
    // Recorded before clamping: a volume of 1.5 appears as 1.5 in the record, while the getter
    // returns 1.
    record(Method::SetBackgroundMusicVolume, 0, {volume});
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
}

void NullAudio::preloadEffect(const std::string& path) {
    const std::uint32_t number = pathNumber(path);
    record(Method::PreloadEffect, number);
    paths_[number].loaded = true;
}

unsigned NullAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    const std::uint32_t number = pathNumber(path);
    record(Method::PlayEffect, number, {loop ? 1.f : 0.f, pitch, pan, gain});
    // Playing loads the effect implicitly, so isEffectLoaded holds afterwards even without a
    // preload.
    paths_[number].loaded = true;
    // Ids start at 1, which keeps the first ones distinct from kNoEffect.
    return nextEffectId_++;
}

void NullAudio::stopEffect(unsigned id) { record(Method::StopEffect, 0, {static_cast<float>(id)}); }

void NullAudio::stopAllEffects() { record(Method::StopAllEffects); }

void NullAudio::setEffectsVolume(float volume) {
    record(Method::SetEffectsVolume, 0, {volume});
    effectsVolume_ = std::clamp(volume, 0.f, 1.f);
}

void NullAudio::unloadEffect(const std::string& path) {
    const std::uint32_t number = pathNumber(path);
    record(Method::UnloadEffect, number);
    paths_[number].loaded = false;
}

bool NullAudio::isEffectLoaded(const std::string& path) const {
    const auto it = pathNumbers_.find(std::string_view(path));
    // A path never seen is not loaded; the lookup does not store it, so asking leaves no trace.
    return it != pathNumbers_.end() && paths_[it->second].loaded;
}

std::vector<AudioCall> NullAudio::calls() const {
    std::vector<AudioCall> made;
    made.reserve(records_.size());
    for (const Record& record : records_) made.push_back(callOf(record));
    return made;
}

std::vector<AudioCall> NullAudio::takeCalls() {
    std::vector<AudioCall> taken = calls();
    records_.clear();
    return taken;
}

std::vector<std::string> NullAudio::filesOf(const std::string& method) const {
    std::vector<std::string> files;
    for (const Record& record : records_)
        if (kMethodNames[static_cast<std::size_t>(record.method)] == method) files.emplace_back(paths_[record.path].text);
    return files;
}

}  // namespace pe
