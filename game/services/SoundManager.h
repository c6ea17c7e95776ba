#pragma once
// Background music and sound effects through the engine's audio engine, with the player's two
// switches kept in the settings store ("bgMusicOn", "soundEffectsOn"; both true when absent).
// Static members only; game thread only. The tune keeps playing (or paused) across scene
// changes until another playBgMusic replaces it.

class SoundManager {
public:
    enum MusicKind : int { MenuMusic = 0, GamePlayMusic = 1 };
    enum SoundEffect : int {
        LevelOk = 0,
        LevelEnd = 1,
        BombBomb = 2,
        BombArrow = 3,
        MatchButterfly = 4,
        MatchArrow = 5,
        MatchBomb = 6,
        MatchCircle = 7,
        BonusFly = 8,
        Collision = 9,
        AlGo = 10,
        Mismatch = 11,
        Bomb1 = 12,
    };
    static constexpr int kMusicCount = 2;
    static constexpr int kEffectCount = 13;
    /// Music and effects volume set by readSettings.
    static constexpr float kVolume = 0.7f;
    static const char* const szMusicFiles[kMusicCount];
    static const char* const szEffectFiles[kEffectCount];

    /// Start-up: reads both switches from the store and sets both volumes to 0.7.
    static void readSettings();
    /// Writes both switches and flushes the store.
    static void saveSettings();
    /// Start-up, after readSettings: both tunes (menu, then game), then the 13 effects in order.
    static void preloadSounds();
    /// Starts `kind` in a loop, replacing the current tune; paused at once when music is off, so
    /// switching music on later resumes this tune. Unknown kinds are ignored.
    static void playBgMusic(MusicKind kind);
    /// Pauses the tune whatever the switch (the application goes to the background).
    static void pauseBgMusic();
    /// Resumes the tune only when music is on (the application comes back).
    static void resumeBgMusic();
    /// Plays effect `effect` once (no loop, pitch 1, pan 0, gain 1) when effects are on and the
    /// number is 0..12; otherwise nothing.
    static void playEffectSound(int effect);
    /// Flips the music switch: pauses the tune when it was on, resumes it when it was off; saves.
    static void toggleBgMusicOn();
    /// Flips the effects switch: stops every playing effect when it was on; saves.
    static void toggleEffectsOn();
    /// The effect's file, or "" for a number outside 0..12.
    static const char* getEffectFileName(int effect);

    /// Sounds of the game's feel, beyond the effects above: a soft click on every button, a chime
    /// when a goal piece reaches its counter, and one note per cascade step, each higher.
    enum FeelSound : int {
        ButtonClick = 0,
        GoalChime = 1,
        FirstCascadeStep = 2,  // the notes of steps 1..kCascadeSteps follow in order
    };
    static constexpr int kCascadeSteps = 6;
    static constexpr int kFeelSoundCount = FirstCascadeStep + kCascadeSteps;
    static const char* const szFeelFiles[kFeelSoundCount];
    /// Preloads the feel sounds (start-up, after preloadSounds).
    static void preloadFeelSounds();
    /// Plays feel sound `sound` once when effects are on; nothing for an unknown number.
    static void playFeelSound(int sound);
    /// The note of cascade step `step` (1 the first cascade after a move; steps past the last
    /// repeat the highest note).
    static void playCascadeSound(int step);

    /// The switches; both true until readSettings.
    static bool _bgMusicOn;
    static bool _effectsOn;
};
