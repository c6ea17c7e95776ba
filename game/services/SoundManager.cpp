/*
 * Maps the numbers of tunes, effects and feel sounds to file paths and hands those to the shared
 * audio engine. Two static switches decide what is heard: readSettings loads them, the toggles
 * flip them and store them at once. The enum values in the header index the path tables here, so
 * numbers and tables have to change together. Numbers are checked against the table size before a
 * path is looked up, which lets callers pass a plain int.
 */
#include "game/services/SoundManager.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/content/SettingsStore.h"

const char* const SoundManager::szMusicFiles[kMusicCount] = {"sound/MenuMusic.mp3", "sound/GamePlay.mp3"};

// The position is the SoundEffect number: entry 11, mismatch, is played by Mismatch = 11.
// Inserting a path in the middle would shift the sounds after it.
const char* const SoundManager::szEffectFiles[kEffectCount] = {
    "sound/level_ok.mp3",  "sound/level_end.mp3", "sound/bomb_bomb.mp3", "sound/bomb_arr.mp3",
    "sound/match_but.mp3", "sound/match_arr.mp3", "sound/match_bomb.mp3", "sound/match_cir.mp3",
    "sound/bonus_fly.mp3", "sound/collision.mp3", "sound/al_go.mp3",     "sound/mismatch.mp3",
    "sound/bomb_1.mp3",
};

// The cascade notes have to stay together and in rising order, because playCascadeSound computes
// their index from FirstCascadeStep.
const char* const SoundManager::szFeelFiles[kFeelSoundCount] = {
    "sound/click.mp3",     "sound/goal_chime.mp3", "sound/cascade_1.mp3", "sound/cascade_2.mp3",
    "sound/cascade_3.mp3", "sound/cascade_4.mp3",  "sound/cascade_5.mp3", "sound/cascade_6.mp3",
};

bool SoundManager::_bgMusicOn = true;
bool SoundManager::_effectsOn = true;

namespace {

constexpr const char* kMusicKey = "bgMusicOn";
constexpr const char* kEffectsKey = "soundEffectsOn";

pe::AudioEngine& audio() { return pe::AudioEngine::getInstance(); }

/// The paths of `Files` as strings, made once: a clear plays several sounds a frame, and each
/// call would otherwise build (and allocate) its path again.
template <const auto& Files>
const auto& pathStrings() {
    // Each table gets its own instance of this template and so its own static array, filled on the
    // first call and kept until the program ends.
    static const auto paths = [] {
        std::array<std::string, std::size(Files)> made;
        for (std::size_t i = 0; i < made.size(); ++i) made[i] = Files[i];
        return made;
    }();
    return paths;
}

}  // namespace

void SoundManager::readSettings() {
    const pe::SettingsStore& settings = pe::SettingsStore::getInstance();
    _bgMusicOn = settings.getBoolForKey(kMusicKey, true);
    _effectsOn = settings.getBoolForKey(kEffectsKey, true);
    audio().setBackgroundMusicVolume(kVolume);
    audio().setEffectsVolume(kVolume);
}

void SoundManager::saveSettings() {
    pe::SettingsStore& settings = pe::SettingsStore::getInstance();
    settings.setBoolForKey(kMusicKey, _bgMusicOn);
    settings.setBoolForKey(kEffectsKey, _effectsOn);
    settings.flush();
}

void SoundManager::preloadSounds() {
    for (const char* music : szMusicFiles) audio().preloadBackgroundMusic(music);
    for (const char* effect : szEffectFiles) audio().preloadEffect(effect);
}

void SoundManager::playBgMusic(MusicKind kind) {
    if (kind < 0 || kind >= kMusicCount) return;
    audio().playBackgroundMusic(szMusicFiles[kind], true);
    // The tune is started even with music off, so the engine already holds the right one when the
    // switch is turned on later.
    if (!_bgMusicOn) audio().pauseBackgroundMusic();
}

void SoundManager::pauseBgMusic() { audio().pauseBackgroundMusic(); }

void SoundManager::resumeBgMusic() {
    if (_bgMusicOn) audio().resumeBackgroundMusic();
}

void SoundManager::playEffectSound(int effect) {
    if (!_effectsOn || effect < 0 || effect >= kEffectCount) return;
    audio().playEffect(pathStrings<szEffectFiles>()[static_cast<std::size_t>(effect)], false, 1.f, 0.f, 1.f);
}

void SoundManager::preloadFeelSounds() {
    for (const char* sound : szFeelFiles) audio().preloadEffect(sound);
}

void SoundManager::playFeelSound(int sound) {
    if (!_effectsOn || sound < 0 || sound >= kFeelSoundCount) return;
    audio().playEffect(pathStrings<szFeelFiles>()[static_cast<std::size_t>(sound)], false, 1.f, 0.f, 1.f);
}

void SoundManager::playCascadeSound(int step) {
    if (step < 1) return;
    // Step 1 gives index 2 + 1 - 1 = 2, the first note; step 6 gives 7, the last; step 9 is cut to
    // 6 and gives 7 again. Without the cut, playFeelSound would reject the number and long
    // cascades would fall silent.
    playFeelSound(FirstCascadeStep + std::min(step, kCascadeSteps) - 1);
}

void SoundManager::toggleBgMusicOn() {
    const bool wasOn = _bgMusicOn;
    _bgMusicOn = !wasOn;
    if (wasOn) audio().pauseBackgroundMusic();
    else audio().resumeBackgroundMusic();
    saveSettings();
}

void SoundManager::toggleEffectsOn() {
    const bool wasOn = _effectsOn;
    _effectsOn = !wasOn;
    // Switching on needs no counterpart: stopped effects are not restarted, the next one simply
    // plays.
    if (wasOn) audio().stopAllEffects();
    saveSettings();
}

const char* SoundManager::getEffectFileName(int effect) {
    return effect >= 0 && effect < kEffectCount ? szEffectFiles[effect] : "";
}
