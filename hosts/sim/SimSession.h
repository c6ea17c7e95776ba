#pragma once
// One run of the game in the simulator: the library started as on a phone (the application's
// start-up on the headless driver, a fresh in-memory profile, the recording audio engine, the
// scripted host, a wall clock that follows the virtual one), the level map as the running scene
// and the game scene of one level pushed over it with the fade the level-start dialog uses.
// Input goes through the engine's event queue, a frame per touch phase, exactly as a finger's
// would; nothing in the game is called directly. The same options give the same run.
//
// The session owns the process-wide engine state while it lives (director, settings store,
// audio engine, host runtime, level file override, log sink) and puts it back when it ends;
// one session at a time.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/app/HeadlessDriver.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/base/Geometry.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/content/SettingsStore.h"
#include "engine/scene/Event.h"
#include "hosts/common/ScriptedHost.h"

class AppDelegate;
class GameScene;
class Popup;
namespace pe {
class Button;
class Node;
class Scene;
}  // namespace pe

namespace pebbleton::sim {

struct SessionOptions {
    int level = 1;
    /// A level file used in place of the shipped ones (its full path); empty: the shipped files.
    std::string levelsFile;
    /// The level's object as already read (and checked) from its file: the session makes the
    /// level from it instead of reading the file again. Null: the file is read.
    std::shared_ptr<const pe::JsonDocument> levelObject;
    unsigned seed = 1;
    /// The level's move count in place of its file's (0: the file's).
    int moves = 0;
    /// The screen class: 1280, or 2160 for a tall screen (a frame higher than 2000 pixels).
    int devResolution = 1280;
    /// Settings-store values set on the fresh store before start.
    std::map<std::string, pe::SettingsValue> profile;
    ScriptedHost::Script host;
    /// Keep an offscreen renderer so that pictures can be taken.
    bool offscreen = false;
    /// Pass the game's informational log lines to stderr (warnings and errors always go).
    bool verbose = false;
};

class SimSession {
public:
    /// Virtual seconds a settle waits at most when nobody says otherwise (a play's stuck limit).
    static constexpr double kStuckSeconds = 120.0;
    /// The wall clock the game sees at virtual time 0 (2026-01-01 00:00:00 UTC).
    static constexpr long long kClockEpoch = 1767225600;

    /// Starts the game and opens the level. Null, with `error` saying why (the level cannot be
    /// read, the game scene cannot be set up), when it cannot.
    static std::unique_ptr<SimSession> open(const SessionOptions& options, std::string& error);
    ~SimSession();
    SimSession(const SimSession&) = delete;
    SimSession& operator=(const SimSession&) = delete;

    const SessionOptions& options() const { return options_; }
    pe::HeadlessDriver& driver() { return *driver_; }
    /// Virtual seconds since start.
    double time() const;

    // --- what is on screen ---------------------------------------------------------------------
    /// The running scene, or the scene a transition brings in while it plays.
    pe::Scene* currentScene() const;
    /// The game scene on screen (also while it fades in), or null.
    GameScene* game() const;
    /// The dialogs on screen, bottom to top.
    std::vector<Popup*> dialogs() const;
    /// The class name of a node ("GameScene", "OutOfMovesDialog").
    static std::string className(const pe::Node& node);
    /// The class of the screen: the scene's own layer ("GameScene", "LevelMapScene"), else the
    /// scene's name.
    std::string sceneName() const;
    /// The game waits for the player: no scene change or dialog animation under way, and either
    /// a dialog waits over a quiet board or the board itself is at rest with input unlocked. The
    /// shuffle notice, which closes by itself, never waits for the player.
    bool waitsForPlayer() const;
    /// Nothing on the board moves, fires, flies, fills, cascades or reshuffles.
    static bool isBoardQuiet(const GameScene& game);

    // --- time ----------------------------------------------------------------------------------
    /// Frames until the game waits for the player or `maxSeconds` pass; whether it came to rest.
    /// `beforeEveryFrame`, when given, looks at the game before each frame (and once at the end);
    /// it must change nothing.
    bool settle(double maxSeconds, const std::function<void()>& beforeEveryFrame = {});
    void wait(double seconds);
    void runFrames(int frames);

    // --- input (design points of the screen, y up) ----------------------------------------------
    void touchBegan(pe::Vec2 point);
    void touchMoved(pe::Vec2 point);
    void touchEnded(pe::Vec2 point);
    void tap(pe::Vec2 point);
    /// A touch along `points`: began at the first, moved through the others, ended at the last.
    void drag(const std::vector<pe::Vec2>& points);
    void key(pe::KeyCode code);
    /// Where cell i's piece is drawn (its centre, screen points); needs game().
    pe::Vec2 cellCentre(int cell) const;
    /// Touches the centre of cell a's piece, moves into cell b's centre, ends there.
    void swap(int a, int b);
    /// The first visible button named `name` in the top-most dialog, else in the scene; null.
    pe::Button* findButton(const std::string& name) const;
    /// Taps the centre of `button`.
    void click(pe::Button& button);
    /// Whether a screen point lies on the visible part of the screen.
    bool isOnScreen(pe::Vec2 point) const;

    // --- what the game did ---------------------------------------------------------------------
    pe::NullAudio& audio() const { return *audio_; }
    ScriptedHost& host() const { return *host_; }
    pe::SettingsStore& settings() const;

private:
    explicit SimSession(const SessionOptions& options);
    bool start(std::string& error);
    /// Makes the session's level the current one; false when it cannot be read.
    bool openLevel();
    void queue(const pe::InputEvent& input);
    bool isPopup(const pe::Node& node) const;
    void collectDialogs(pe::Node* node, std::vector<Popup*>& found) const;

    SessionOptions options_;
    std::unique_ptr<pe::HeadlessDriver> driver_;
    std::unique_ptr<AppDelegate> app_;
    pe::NullAudio* audio_ = nullptr;  // owned by the audio engine slot while the session lives
    ScriptedHost* host_ = nullptr;    // owned by the host runtime slot
    pe::LogSink previousSink_;
    std::vector<std::string> startErrors_;  // error lines logged while starting
    void growPopupClasses() const;
    /// Classes met on screen and whether each is a dialog (a Popup): an open-addressed table by
    /// class, its size a power of two, at most half full.
    mutable std::vector<std::pair<const std::type_info*, bool>> popupClasses_ =
        std::vector<std::pair<const std::type_info*, bool>>(64);
    mutable std::size_t popupClassCount_ = 0;
};

}  // namespace pebbleton::sim
