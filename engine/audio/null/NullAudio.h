#pragma once
// A silent audio engine that records every call, so tests and the simulator can see what the
// game asked for. It tracks the music state (tune, paused) and the volumes as a real engine
// would, but never touches files: a missing file is recorded like any other.
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace pe {

/// One call to the engine: the method's name as declared in AudioEngine, the path it was
/// given (empty for calls without one) and its numeric arguments in declaration order
/// (bools as 0 or 1).
struct AudioCall {
    std::string method;
    std::string file;
    std::vector<float> numbers;

    bool operator==(const AudioCall&) const = default;
};

class NullAudio final : public AudioEngine {
public:
    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }

    void preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.f,
                        float pan = 0.f, float gain = 1.f) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }
    void unloadEffect(const std::string& path) override;

    /// Every call since construction or the last clear, oldest first.
    const std::vector<AudioCall>& calls() const { return calls_; }
    /// Returns the record and clears it.
    std::vector<AudioCall> takeCalls();
    void clearCalls() { calls_.clear(); }
    /// The paths of the recorded calls to `method`, oldest first.
    std::vector<std::string> filesOf(const std::string& method) const;

    /// The tune last started (empty when none or stopped), and whether it is paused.
    const std::string& currentMusic() const { return music_; }
    bool isMusicPaused() const { return musicPaused_; }
    bool isEffectLoaded(const std::string& path) const { return loaded_.count(path) != 0; }

private:
    void record(const char* method, const std::string& file = {}, std::vector<float> numbers = {});

    std::vector<AudioCall> calls_;
    std::string music_;
    bool musicPaused_ = false;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    std::set<std::string> loaded_;
    unsigned nextEffectId_ = 1;
};

}  // namespace pe
