#pragma once
// The real audio engine on SDL_mixer (MP3, OGG and WAV). When no audio device can be opened
// (a machine without sound, a server) it logs one line and goes on silently: every call is
// accepted, volumes are kept, nothing sounds and playEffect returns kNoEffect. The same when
// the SDL_mixer library cannot be loaded: the program does not link it but loads it when the
// engine is made, so the library and its own dependencies are not loaded with the program.
// One instance at a time: SDL_mixer's channels are process-wide.
#include <memory>

#include "engine/audio/AudioEngine.h"

namespace pe {

class SdlMixerAudio final : public AudioEngine {
public:
    /// Number of effects that can sound at once; a play beyond that is dropped.
    static constexpr int kEffectChannels = 32;

    /// The SDL_mixer library the engine loads.
#if defined(_WIN32)
    static constexpr const char* kLibrary = "SDL2_mixer.dll";
#elif defined(__APPLE__)
    static constexpr const char* kLibrary = "libSDL2_mixer-2.0.0.dylib";
#else
    static constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";
#endif

    /// Loads `library` (SDL_mixer) and opens the default audio device (SDL_AUDIODRIVER chooses
    /// the driver). May be made on another thread than the one that uses it afterwards.
    explicit SdlMixerAudio(const char* library = kLibrary);
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    /// False when the device could not be opened and the engine is silent.
    bool hasDevice() const;

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    void stopBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override;

    void preloadEffect(const std::string& path) override;
    /// Pitch is applied by resampling a copy of the effect (cached per pitch, to 1/100).
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.f,
                        float pan = 0.f, float gain = 1.f) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override;
    void unloadEffect(const std::string& path) override;

    /// Whether the effect's samples are in memory (preloaded or played, not unloaded).
    bool isEffectLoaded(const std::string& path) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace pe
