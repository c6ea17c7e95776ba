#include "engine/audio/null/NullAudio.h"

#include <algorithm>

namespace pe {

void NullAudio::record(const char* method, const std::string& file, std::vector<float> numbers) {
    calls_.push_back({method, file, std::move(numbers)});
}

void NullAudio::preloadBackgroundMusic(const std::string& path) { record("preloadBackgroundMusic", path); }

void NullAudio::playBackgroundMusic(const std::string& path, bool loop) {
    record("playBackgroundMusic", path, {loop ? 1.f : 0.f});
    music_ = path;
    musicPaused_ = false;
}

void NullAudio::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    if (!music_.empty()) musicPaused_ = true;
}

void NullAudio::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    musicPaused_ = false;
}

void NullAudio::stopBackgroundMusic() {
    record("stopBackgroundMusic");
    music_.clear();
    musicPaused_ = false;
}

bool NullAudio::isBackgroundMusicPlaying() const { return !music_.empty() && !musicPaused_; }

void NullAudio::setBackgroundMusicVolume(float volume) {
    record("setBackgroundMusicVolume", {}, {volume});
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
}

void NullAudio::preloadEffect(const std::string& path) {
    record("preloadEffect", path);
    loaded_.insert(path);
}

unsigned NullAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    record("playEffect", path, {loop ? 1.f : 0.f, pitch, pan, gain});
    loaded_.insert(path);
    return nextEffectId_++;
}

void NullAudio::stopEffect(unsigned id) { record("stopEffect", {}, {static_cast<float>(id)}); }

void NullAudio::stopAllEffects() { record("stopAllEffects"); }

void NullAudio::setEffectsVolume(float volume) {
    record("setEffectsVolume", {}, {volume});
    effectsVolume_ = std::clamp(volume, 0.f, 1.f);
}

void NullAudio::unloadEffect(const std::string& path) {
    record("unloadEffect", path);
    loaded_.erase(path);
}

std::vector<AudioCall> NullAudio::takeCalls() {
    std::vector<AudioCall> taken;
    taken.swap(calls_);
    return taken;
}

std::vector<std::string> NullAudio::filesOf(const std::string& method) const {
    std::vector<std::string> files;
    for (const AudioCall& call : calls_)
        if (call.method == method) files.push_back(call.file);
    return files;
}

}  // namespace pe
