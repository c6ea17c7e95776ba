#pragma once
// A silent audio engine that records every call, so tests and the simulator can see what the
// game asked for. It tracks the music state (tune, paused) and the volumes as a real engine
// would, but never touches files: a missing file is recorded like any other.
//
// Recording is cheap enough for the frame loop: a call is kept as a small fixed-size record
// naming its path by number (each distinct path is stored once), and the AudioCall values are
// made only when the record is read.
#include <array>
#include <cstdint>
#include <deque>
#include <memory_resource>
#include <string>
#include <string_view>
#include <unordered_map>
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
    NullAudio();
    // Its paths' texts and map entries live in its own buffer (texts_): a copy would point into
    // the original's.
    NullAudio(const NullAudio&) = delete;
    NullAudio& operator=(const NullAudio&) = delete;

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
    std::vector<AudioCall> calls() const;
    /// Returns the record and clears it.
    std::vector<AudioCall> takeCalls();
    void clearCalls() { records_.clear(); }
    /// The paths of the recorded calls to `method`, oldest first.
    std::vector<std::string> filesOf(const std::string& method) const;

    /// The tune last started (empty when none or stopped), and whether it is paused.
    const std::string& currentMusic() const { return music_; }
    bool isMusicPaused() const { return musicPaused_; }
    bool isEffectLoaded(const std::string& path) const;

private:
    enum class Method : std::uint8_t {
        PreloadBackgroundMusic,
        PlayBackgroundMusic,
        PauseBackgroundMusic,
        ResumeBackgroundMusic,
        StopBackgroundMusic,
        SetBackgroundMusicVolume,
        PreloadEffect,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        SetEffectsVolume,
        UnloadEffect,
    };
    /// A recorded call: its method, the number of its path (0, the empty path, for calls
    /// without one) and its first `count` numbers.
    struct Record {
        Method method;
        std::uint8_t count = 0;
        std::uint32_t path = 0;
        std::array<float, 4> numbers{};
    };
    struct Path {
        std::string_view text;  // kept by texts_
        bool loaded = false;
    };

    /// The number of `path`, stored on first sight.
    std::uint32_t pathNumber(const std::string& path);
    void record(Method method, std::uint32_t path = 0) { records_.push_back(Record{method, 0, path, {}}); }
    void record(Method method, std::uint32_t path, std::initializer_list<float> numbers);
    AudioCall callOf(const Record& record) const;

    // A deque: growing never moves the records already kept, so no call pays for the others.
    std::deque<Record> records_;
    // The paths' texts and the entries of their map, carved from blocks that never move: the
    // first play of a sound (in every play of a level, each with a fresh recording) copies its
    // path without an allocation of its own.
    std::pmr::monotonic_buffer_resource texts_{4096};
    std::vector<Path> paths_;
    std::pmr::unordered_map<std::string_view, std::uint32_t> pathNumbers_{&texts_};
    /// Paths found lately, by the address of the string they were given in: the game passes
    /// the same few strings again and again, and a hit costs one comparison instead of a
    /// hash. The text is compared too, so a string changed or made anew is simply looked up.
    struct Recent {
        const std::string* given = nullptr;
        std::uint32_t number = 0;
    };
    std::array<Recent, 32> recent_{};
    std::string music_;
    bool musicPaused_ = false;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
    unsigned nextEffectId_ = 1;
};

}  // namespace pe
