/*
 * Works in two phases split by whether the real engine is held. Before that, calls only edit the
 * remembered requests, with later ones overriding or undoing earlier ones; afterwards they are
 * forwarded and the remembered values are no longer consulted. start() is the one crossing point
 * and replays the requests in a fixed order.
 */
#include "engine/audio/DeferredAudio.h"

#include <algorithm>
#include <utility>

namespace pe {
namespace {

void addOnce(std::vector<std::string>& paths, const std::string& path) {
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) paths.push_back(path);
}

}  // namespace

DeferredAudio::~DeferredAudio() = default;

void DeferredAudio::start(std::unique_ptr<AudioEngine> engine, const std::vector<std::string>& preloaded) {
    if (engine_ || !engine) return;
    engine_ = std::move(engine);
    // The volumes go first, so that the tune below starts at the level asked for.
    engine_->setBackgroundMusicVolume(musicVolume_);
    engine_->setEffectsVolume(effectsVolume_);
    // The given list may be older than the current requests. If it holds a and b, and b was
    // unloaded since, only a is still in effects_, so b is unloaded here.
    for (const std::string& path : preloaded)
        if (std::find(effects_.begin(), effects_.end(), path) == effects_.end()) engine_->unloadEffect(path);
    for (const std::string& path : tunes_) engine_->preloadBackgroundMusic(path);
    // Effects preloaded already are found at once.
    for (const std::string& path : effects_) engine_->preloadEffect(path);
    if (!music_.empty()) {
        engine_->playBackgroundMusic(music_, loop_);
        // A pause needs a tune to act on, so a paused tune is started first and then paused; a
        // later resume finds it ready.
        if (paused_) engine_->pauseBackgroundMusic();
    }
    tunes_.clear();
    effects_.clear();
    music_.clear();
}

void DeferredAudio::preloadBackgroundMusic(const std::string& path) {
    if (engine_) return engine_->preloadBackgroundMusic(path);
    addOnce(tunes_, path);
}

void DeferredAudio::playBackgroundMusic(const std::string& path, bool loop) {
    if (engine_) return engine_->playBackgroundMusic(path, loop);
    music_ = path;
    loop_ = loop;
    paused_ = false;
}

void DeferredAudio::pauseBackgroundMusic() {
    if (engine_) return engine_->pauseBackgroundMusic();
    // With no tune asked for there is nothing to pause, and the flag stays clear.
    if (!music_.empty()) paused_ = true;
}

void DeferredAudio::resumeBackgroundMusic() {
    if (engine_) return engine_->resumeBackgroundMusic();
    paused_ = false;
}

void DeferredAudio::stopBackgroundMusic() {
    if (engine_) return engine_->stopBackgroundMusic();
    music_.clear();
    paused_ = false;
}

bool DeferredAudio::isBackgroundMusicPlaying() const {
    if (engine_) return engine_->isBackgroundMusicPlaying();
    return !music_.empty() && !paused_;
}

void DeferredAudio::setBackgroundMusicVolume(float volume) {
    if (engine_) return engine_->setBackgroundMusicVolume(volume);
    // Clamped here as a real engine would, so the getter gives the same answer before and after
    // start().
    musicVolume_ = std::clamp(volume, 0.f, 1.f);
}

float DeferredAudio::getBackgroundMusicVolume() const {
    return engine_ ? engine_->getBackgroundMusicVolume() : musicVolume_;
}

void DeferredAudio::preloadEffect(const std::string& path) {
    if (engine_) return engine_->preloadEffect(path);
    addOnce(effects_, path);
}

unsigned DeferredAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    return engine_ ? engine_->playEffect(path, loop, pitch, pan, gain) : kNoEffect;
}

void DeferredAudio::stopEffect(unsigned id) {
    if (engine_) engine_->stopEffect(id);
}

void DeferredAudio::stopAllEffects() {
    if (engine_) engine_->stopAllEffects();
}

void DeferredAudio::setEffectsVolume(float volume) {
    if (engine_) return engine_->setEffectsVolume(volume);
    effectsVolume_ = std::clamp(volume, 0.f, 1.f);
}

float DeferredAudio::getEffectsVolume() const { return engine_ ? engine_->getEffectsVolume() : effectsVolume_; }

void DeferredAudio::unloadEffect(const std::string& path) {
    if (engine_) return engine_->unloadEffect(path);
    // Forgets the request, so start() neither preloads this effect nor keeps it if the engine
    // already has it.
    effects_.erase(std::remove(effects_.begin(), effects_.end(), path), effects_.end());
}

}  // namespace pe
