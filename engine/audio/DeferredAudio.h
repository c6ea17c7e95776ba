#pragma once
// An audio engine whose real engine comes later: the desktop game starts its sound only after
// the first frame is on screen, and the game talks to this one from the start. Until start()
// gives it the real engine it keeps what the game asked for: the volumes, the effects and tunes
// to preload, the tune to play and whether it is paused. start() brings the real engine to that
// state (the tune then starts, a few frames late) and from then on every call goes straight to
// it. Effects played before start() are dropped (a sound that came late would be out of step
// with what the screen shows). Main thread only, like any engine.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace pe {

class DeferredAudio final : public AudioEngine {
public:
    DeferredAudio() = default;
    ~DeferredAudio() override;
    DeferredAudio(const DeferredAudio&) = delete;
    DeferredAudio& operator=(const DeferredAudio&) = delete;

    /// The real engine once started, else null.
    AudioEngine* engine() const { return engine_.get(); }

    /// The effects asked to be preloaded so far, in the order asked: what the real engine's
    /// maker may preload before start() (on its own thread, before handing the engine over).
    const std::vector<std::string>& effectsToPreload() const { return effects_; }

    /// Hands over the real engine (null: ignored) and brings it to the state asked for so
    /// far. `preloaded`: the effects the engine was given to preload already; those unloaded
    /// since are unloaded from it. Once only: a later call is ignored.
    void start(std::unique_ptr<AudioEngine> engine, const std::vector<std::string>& preloaded = {});

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    /// Before start(): whether a tune is asked for and not paused (it sounds once started).
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override;

    void preloadEffect(const std::string& path) override;
    /// Before start(): plays nothing and returns kNoEffect.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.f,
                        float pan = 0.f, float gain = 1.f) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override;
    void unloadEffect(const std::string& path) override;

private:
    std::unique_ptr<AudioEngine> engine_;
    // What was asked for before start().
    std::vector<std::string> tunes_;    // preloaded tunes
    std::vector<std::string> effects_;  // preloaded effects, each once
    std::string music_;                 // the tune to play; empty: none
    bool loop_ = false;
    bool paused_ = false;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
};

}  // namespace pe
