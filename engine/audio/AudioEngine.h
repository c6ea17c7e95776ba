#pragma once
// The process-wide audio engine: one background tune and any number of short effects.
// Paths are asset paths resolved with FileUtils. Main thread only.
#include <memory>
#include <string>

namespace pe {

class AudioEngine {
public:
    /// Returned by playEffect when nothing plays (missing file, no device).
    static constexpr unsigned kNoEffect = 0;

    virtual ~AudioEngine() = default;

    /// The current engine; a NullAudio until the application installs another.
    static AudioEngine& getInstance();
    /// Installs `engine` as the current one (null installs a fresh NullAudio) and returns the
    /// previous one. References taken from getInstance() before the call then refer to the
    /// returned engine.
    static std::unique_ptr<AudioEngine> setInstance(std::unique_ptr<AudioEngine> engine);

    // Background music: one tune at a time; playing a new one replaces the old one.
    /// Prepares a tune so that playing it later starts without delay. Engines that stream
    /// their music from the file need nothing here.
    virtual void preloadBackgroundMusic(const std::string& path) { (void)path; }
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    /// Keeps the position; resume continues from there. No effect when nothing plays.
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual void stopBackgroundMusic() = 0;
    /// True while a tune is sounding: started, not paused, not stopped, not run out.
    virtual bool isBackgroundMusicPlaying() const = 0;
    /// 0 (silent) to 1 (full); values outside are clamped. Default 1.
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;

    // Effects: decoded once (preload, or at the first play) and kept until unloaded.
    virtual void preloadEffect(const std::string& path) = 0;
    /// Plays the effect once (or looped until stopped). `pitch` 1 is the recorded speed;
    /// `pan` -1 (left) to 1 (right); `gain` 0 to 1 scales the effects volume. Returns an id
    /// for stopEffect, or kNoEffect when nothing plays.
    virtual unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.f,
                                float pan = 0.f, float gain = 1.f) = 0;
    /// Stops one effect; ids of effects that have ended are ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    /// 0 to 1, clamped; applies to playing effects too. Default 1.
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;
    /// Stops the effect wherever it plays and frees its samples.
    virtual void unloadEffect(const std::string& path) = 0;
};

}  // namespace pe
