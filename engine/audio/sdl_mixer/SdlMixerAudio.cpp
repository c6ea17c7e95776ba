/*
 * Plays one streamed tune and a fixed set of effect channels through SDL_mixer, whose functions
 * are reached through a table of pointers filled at run time. The constructor goes through
 * library, audio subsystem and device in turn, and a failure at one of them leaves a silent but
 * usable object. Effects are decoded into a cache by path, with resampled copies made on demand
 * for other pitches. A play picks a chunk, starts it on a free channel, then sets that channel's
 * volume and pan. Memory is released only after the channels using it are halted.
 */
#include "engine/audio/sdl_mixer/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_loadso.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace pe {
namespace {

// The SDL_mixer functions the engine calls, found in the library when the engine is made: the
// program does not link it, so its libraries (decoders, synthesiser, their own dependencies)
// load only when sound starts, not with the program.
#define PE_MIXER_FUNCTIONS(X) \
    X(Init) X(Quit) X(OpenAudio) X(CloseAudio) X(QuerySpec) X(AllocateChannels) X(LoadWAV_RW) \
    X(FreeChunk) X(LoadMUS) X(FreeMusic) X(PlayMusic) X(VolumeMusic) X(PauseMusic) X(ResumeMusic) \
    X(HaltMusic) X(PlayingMusic) X(PausedMusic) X(PlayChannelTimed) X(Playing) X(GetChunk) X(Volume) \
    X(HaltChannel) X(SetPanning)

struct Mixer {
// The type of each pointer is taken from the library's header. decltype does not evaluate its
// operand, so naming the function here creates no link dependency.
#define PE_MIXER_MEMBER(name) decltype(&::Mix_##name) name = nullptr;
    PE_MIXER_FUNCTIONS(PE_MIXER_MEMBER)
#undef PE_MIXER_MEMBER

    /// Loads `library` and finds every function; on failure says why in `error`. The library
    /// stays loaded for the rest of the process: among its dependencies are some (GLib) that
    /// cannot be unloaded safely, and loading it again costs nothing.
    static std::optional<Mixer> load(const char* library, std::string& error) {
        void* handle = SDL_LoadObject(library);
        if (!handle) {
            error = SDL_GetError();
            return std::nullopt;
        }
        Mixer mixer;
        bool complete = true;
// Once one function is missing the rest are skipped, so `error` names the first one that could not
// be found.
#define PE_MIXER_FIND(name)                                                                       \
    if (complete) {                                                                               \
        mixer.name = reinterpret_cast<decltype(&::Mix_##name)>(SDL_LoadFunction(handle, "Mix_" #name)); \
        if (!mixer.name) {                                                                        \
            error = std::string(library) + " has no Mix_" #name;                                  \
            complete = false;                                                                     \
        }                                                                                         \
    }
        PE_MIXER_FUNCTIONS(PE_MIXER_FIND)
#undef PE_MIXER_FIND
        if (!complete) return std::nullopt;
        return mixer;
    }
};

#undef PE_MIXER_FUNCTIONS

// The free function is known only at run time, so each pointer carries it along. An empty
// unique_ptr never calls its deleter, which makes the null default harmless.
struct ChunkFree {
    decltype(&::Mix_FreeChunk) free = nullptr;
    void operator()(Mix_Chunk* chunk) const { free(chunk); }
};
struct MusicFree {
    decltype(&::Mix_FreeMusic) free = nullptr;
    void operator()(Mix_Music* music) const { free(music); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkFree>;
using MusicPtr = std::unique_ptr<Mix_Music, MusicFree>;

/// A copy of an effect's samples for playing at another speed; the chunk points into samples.
struct PitchedChunk {
    // The chunk holds a raw pointer to this buffer, so the vector must not be resized once the
    // chunk is set up.
    std::vector<Sint16> samples;
    Mix_Chunk chunk{};
};

struct Effect {
    ChunkPtr chunk;
    // Each copy is allocated separately, so its chunk keeps its address while a channel plays it.
    // A pitch of 1.5 is stored under 150. An entry may be null when there was nothing to resample.
    std::map<long, std::unique_ptr<PitchedChunk>> pitched;  // by pitch in hundredths
};

// Maps 0 to 1 onto the mixer's integer range: with a maximum of 128, a volume of 0.5 becomes 64.
int mixVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

/// Linear resampling of interleaved 16-bit frames: `pitch` 2 plays twice as fast.
std::unique_ptr<PitchedChunk> resample(const Mix_Chunk& source, int channels, float pitch) {
    const auto* in = reinterpret_cast<const Sint16*>(source.abuf);
    // A frame is one sample for every channel: 4000 bytes of 16-bit stereo are 1000 frames.
    const std::size_t inFrames = source.alen / (sizeof(Sint16) * channels);
    if (inFrames == 0) return nullptr;
    // 1000 frames at pitch 2 become 500. A very short sound still keeps one frame, so the chunk is
    // never empty.
    const std::size_t outFrames = std::max<std::size_t>(1, static_cast<std::size_t>(inFrames / pitch));
    auto out = std::make_unique<PitchedChunk>();
    out->samples.resize(outFrames * channels);
    for (std::size_t frame = 0; frame < outFrames; ++frame) {
        // At pitch 1.5, output frame 1 reads position 1.5 and so gets the average of input frames
        // 1 and 2.
        const double position = static_cast<double>(frame) * pitch;
        const std::size_t first = std::min(static_cast<std::size_t>(position), inFrames - 1);
        // Past the last frame there is nothing to blend with, so the last frame is used for both
        // ends.
        const std::size_t second = std::min(first + 1, inFrames - 1);
        const double t = position - std::floor(position);
        for (int c = 0; c < channels; ++c) {
            const double value = in[first * channels + c] * (1.0 - t) + in[second * channels + c] * t;
            // The blend lies between two 16-bit samples, so the rounded value fits in 16 bits.
            out->samples[frame * channels + c] = static_cast<Sint16>(std::lround(value));
        }
    }
    // Marks the buffer as not owned by the chunk; the vector frees it.
    out->chunk.allocated = 0;
    out->chunk.abuf = reinterpret_cast<Uint8*>(out->samples.data());
    out->chunk.alen = static_cast<Uint32>(out->samples.size() * sizeof(Sint16));
    out->chunk.volume = MIX_MAX_VOLUME;
    return out;
}

}  // namespace

struct SdlMixerAudio::State {
    Mixer mix;  // its functions are set once the library is loaded
    // True only once the device is open and the channels are allocated; the other methods test it
    // before calling the mixer.
    bool device = false;
    // Kept apart from `device`, because the mixer and the audio subsystem need shutting down even
    // when opening the device failed.
    bool mixerInitialised = false;
    int deviceChannels = 2;
    Uint16 deviceFormat = AUDIO_S16SYS;
    float musicVolume = 1.f;
    float effectsVolume = 1.f;
    MusicPtr music;
    std::map<std::string, Effect> effects;
    // An id stays here after its effect has ended, so a match alone does not mean that the effect
    // still sounds.
    std::array<unsigned, kEffectChannels> channelIds{};  // the effect id last started on each channel
    std::array<float, kEffectChannels> channelGains{};
    unsigned nextId = 1;
    std::set<std::string> reported;  // paths already logged as unusable: one line each

    /// The full path of an asset that exists, else nothing (logged once per path).
    std::optional<std::string> resolve(const std::string& path) {
        FileUtils& files = FileUtils::getInstance();
        if (files.isFileExist(path)) return files.fullPathFor(path);
        if (reported.insert(path).second)
            logAt(LogLevel::Warning, "audio: sound file not found: %s (looked at %s)", path.c_str(),
                  files.fullPathFor(path).c_str());
        return std::nullopt;
    }

    // Returns the cached effect or decodes it now, and null when that is impossible. The pointer
    // stays valid until the effect is unloaded, since a map does not move its entries. Failures
    // are not cached, so a file that appears later is picked up by the next call.
    Effect* load(const std::string& path) {
        if (auto found = effects.find(path); found != effects.end()) return &found->second;
        const auto fullPath = resolve(path);
        // The path is resolved before the device is checked, so missing files are reported on
        // machines without sound too.
        if (!fullPath || !device) return nullptr;
        // The 1 makes the mixer close the file handle itself. The samples come out converted to
        // the device's format, which is what resample relies on.
        ChunkPtr chunk(mix.LoadWAV_RW(SDL_RWFromFile(fullPath->c_str(), "rb"), 1), ChunkFree{mix.FreeChunk});
        if (!chunk) {
            if (reported.insert(path).second)
                logAt(LogLevel::Warning, "audio: cannot decode sound %s: %s", fullPath->c_str(), SDL_GetError());
            return nullptr;
        }
        return &effects.emplace(path, Effect{std::move(chunk), {}}).first->second;
    }

    Mix_Chunk* chunkAtPitch(Effect& effect, float pitch) {
        // Rounding to hundredths limits the copies kept per effect: 1.256 shares the copy for
        // 1.26, and 10 is clamped to 4 and stored under 400.
        const long hundredths = std::lround(std::clamp(pitch, 0.25f, 4.f) * 100.f);
        // Only signed 16-bit samples can be resampled; with another device format the effect plays
        // at its recorded speed.
        if (hundredths == 100 || deviceFormat != AUDIO_S16SYS) return effect.chunk.get();
        auto& copy = effect.pitched[hundredths];
        if (!copy) copy = resample(*effect.chunk, deviceChannels, static_cast<float>(hundredths) / 100.f);
        // An effect without a whole frame gives no copy, and the recorded chunk stands in.
        return copy ? &copy->chunk : effect.chunk.get();
    }

    bool channelPlays(int channel, const Effect& effect) const {
        // The mixer still reports the last chunk of a channel that has finished, so the channel
        // must be checked for activity first.
        if (!mix.Playing(channel)) return false;
        const Mix_Chunk* playing = mix.GetChunk(channel);
        if (playing == effect.chunk.get()) return true;
        return std::any_of(effect.pitched.begin(), effect.pitched.end(),
                           [playing](const auto& entry) { return entry.second && &entry.second->chunk == playing; });
    }

    void applyChannelVolume(int channel) {
        // An effects volume of 0.5 and a gain of 0.5 give 0.25, which is 32 of 128.
        mix.Volume(channel, mixVolume(effectsVolume * channelGains[channel]));
    }
};

SdlMixerAudio::SdlMixerAudio(const char* library) : state_(std::make_unique<State>()) {
    std::string error;
    std::optional<Mixer> mixer = Mixer::load(library, error);
    if (!mixer) {
        logAt(LogLevel::Warning, "audio: cannot load SDL_mixer (%s); sound is off", error.c_str());
        return;
    }
    state_->mix = *mixer;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logAt(LogLevel::Warning, "audio: no audio device (%s); sound is off", SDL_GetError());
        return;
    }
    // Init returns the decoders that are ready. Lacking MP3 is not fatal, since other formats may
    // still play.
    if ((state_->mix.Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0)
        logAt(LogLevel::Warning, "audio: MP3 decoding is not available (%s)", SDL_GetError());
    state_->mixerInitialised = true;
    if (state_->mix.OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logAt(LogLevel::Warning, "audio: cannot open the audio device (%s); sound is off", SDL_GetError());
        return;
    }
    int frequency = 0;
    // The device may have opened with another format or channel count than requested; resampling
    // must use the actual ones.
    state_->mix.QuerySpec(&frequency, &state_->deviceFormat, &state_->deviceChannels);
    // The per-channel arrays have this same size, so a channel number indexes them directly.
    state_->mix.AllocateChannels(kEffectChannels);
    state_->device = true;
}

SdlMixerAudio::~SdlMixerAudio() {
    if (state_->device) {
        // Nothing may sound from memory that is about to be freed.
        state_->mix.HaltChannel(-1);
        state_->mix.HaltMusic();
        state_->effects.clear();
        state_->music.reset();
        state_->mix.CloseAudio();
    }
    // Also runs when the device could not be opened, undoing the steps that had succeeded by then.
    if (state_->mixerInitialised) {
        state_->mix.Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlMixerAudio::hasDevice() const { return state_->device; }

void SdlMixerAudio::playBackgroundMusic(const std::string& path, bool loop) {
    // The new tune replaces the old one even when it cannot be played.
    stopBackgroundMusic();
    const auto fullPath = state_->resolve(path);
    if (!fullPath || !state_->device) return;
    MusicPtr music(state_->mix.LoadMUS(fullPath->c_str()), MusicFree{state_->mix.FreeMusic});
    if (!music) {
        if (state_->reported.insert(path).second)
            logAt(LogLevel::Warning, "audio: cannot decode music %s: %s", fullPath->c_str(), SDL_GetError());
        return;
    }
    // For music the count is the number of times to play, so 1 means once and -1 forever.
    if (state_->mix.PlayMusic(music.get(), loop ? -1 : 1) != 0) {
        logAt(LogLevel::Warning, "audio: cannot play music %s: %s", fullPath->c_str(), SDL_GetError());
        // The tune is still owned by the local pointer here and is freed on return, leaving no
        // current music.
        return;
    }
    state_->mix.VolumeMusic(mixVolume(state_->musicVolume));
    state_->music = std::move(music);
}

void SdlMixerAudio::pauseBackgroundMusic() {
    if (state_->device && state_->music) state_->mix.PauseMusic();
}

void SdlMixerAudio::resumeBackgroundMusic() {
    if (state_->device && state_->music) state_->mix.ResumeMusic();
}

void SdlMixerAudio::stopBackgroundMusic() {
    if (!state_->device) return;
    // Playback stops before the tune it reads from is freed.
    state_->mix.HaltMusic();
    state_->music.reset();
}

bool SdlMixerAudio::isBackgroundMusicPlaying() const {
    // A paused tune still counts as playing for the mixer, hence the second test. A tune that ran
    // out remains in `music` but no longer plays.
    return state_->device && state_->music && state_->mix.PlayingMusic() && !state_->mix.PausedMusic();
}

void SdlMixerAudio::setBackgroundMusicVolume(float volume) {
    state_->musicVolume = std::clamp(volume, 0.f, 1.f);
    if (state_->device) state_->mix.VolumeMusic(mixVolume(state_->musicVolume));
}

float SdlMixerAudio::getBackgroundMusicVolume() const { return state_->musicVolume; }

void SdlMixerAudio::preloadEffect(const std::string& path) { state_->load(path); }

unsigned SdlMixerAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    Effect* effect = state_->load(path);
    if (!effect) return kNoEffect;
    // The first -1 asks for a free channel and the last sets no time limit. Unlike for music, the
    // loop count here means extra repeats, so 0 plays once.
    const int channel = state_->mix.PlayChannelTimed(-1, state_->chunkAtPitch(*effect, pitch), loop ? -1 : 0, -1);
    if (channel < 0 || channel >= kEffectChannels) {
        logAt(LogLevel::Debug, "audio: no free channel for %s", path.c_str());
        return kNoEffect;
    }
    // The gain is remembered so that a later change of the effects volume can recompute this
    // channel's level.
    state_->channelGains[channel] = std::clamp(gain, 0.f, 1.f);
    state_->applyChannelVolume(channel);
    // 255 on both sides removes the panning effect left by an earlier play on this channel.
    const float p = std::clamp(pan, -1.f, 1.f);
    // Panning only lowers the far side: 0.5 gives 128 on the left and 255 on the right, and -1
    // gives 255 and 0.
    state_->mix.SetPanning(channel, static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f - p))),
                           static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f + p))));
    const unsigned id = state_->nextId++;
    // When the counter wraps round to 0 it skips on to 1, since 0 means that nothing plays.
    if (state_->nextId == kNoEffect) state_->nextId = 1;
    state_->channelIds[channel] = id;
    return id;
}

void SdlMixerAudio::stopEffect(unsigned id) {
    if (!state_->device || id == kNoEffect) return;
    // A channel that was reused carries the newer id, so an old id cannot stop the effect now
    // playing there.
    for (int channel = 0; channel < kEffectChannels; ++channel)
        if (state_->channelIds[channel] == id && state_->mix.Playing(channel)) state_->mix.HaltChannel(channel);
}

void SdlMixerAudio::stopAllEffects() {
    if (state_->device) state_->mix.HaltChannel(-1);
}

void SdlMixerAudio::setEffectsVolume(float volume) {
    state_->effectsVolume = std::clamp(volume, 0.f, 1.f);
    if (!state_->device) return;
    // Each channel is rescaled with its own gain, so the balance between playing effects is kept.
    for (int channel = 0; channel < kEffectChannels; ++channel) state_->applyChannelVolume(channel);
}

float SdlMixerAudio::getEffectsVolume() const { return state_->effectsVolume; }

void SdlMixerAudio::unloadEffect(const std::string& path) {
    const auto found = state_->effects.find(path);
    if (found == state_->effects.end()) return;
    // Erasing the entry also frees its resampled copies, so channels playing either the recorded
    // chunk or a copy are halted first.
    for (int channel = 0; channel < kEffectChannels; ++channel)
        if (state_->channelPlays(channel, found->second)) state_->mix.HaltChannel(channel);
    state_->effects.erase(found);
}

// True only for effects that were decoded; a failed load leaves no entry.
bool SdlMixerAudio::isEffectLoaded(const std::string& path) const { return state_->effects.count(path) != 0; }

}  // namespace pe
