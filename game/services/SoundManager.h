#pragma once
// Background music and sound effects through the engine's audio engine, with the player's two
// switches kept in the settings store. Static members only.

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
    static constexpr int kEffectCount = 13;
    static const char* const szMusicFiles[2];
    static const char* const szEffectFiles[kEffectCount];

    static void readSettings();
    static void saveSettings();
    static void preloadSounds();
    /// Starts `kind` in a loop, replacing the current tune; paused at once when music is off.
    static void playBgMusic(MusicKind kind);
    static void pauseBgMusic();
    static void resumeBgMusic();
    /// Plays effect `effect` once when effects are on and the number is known.
    static void playEffectSound(int effect);
    static void toggleBgMusicOn();
    static void toggleEffectsOn();
    static const char* getEffectFileName(int effect);

    static bool _bgMusicOn;
    static bool _effectsOn;
};
