#pragma once
// A scripted scenario: the level to open, how the run starts (seed, level file, screen class,
// profile, host script) and the steps to play —
//   {"settle": S}       frames until the game waits for the player, at most S virtual seconds
//   {"wait": S}         S virtual seconds
//   {"swap": [a, b]}    a touch from the centre of cell a's piece into the centre of cell b's
//   {"touch": [x, y]}   a tap at a design point
//   {"drag": [[x, y], ...]}  a touch along the points
//   {"key": "back"}     the back key ("backspace" too)
//   {"press": "name"}   a tap on the first visible button of that name in the top-most dialog,
//                       else in the scene
//   {"dump": "label"}   a snapshot
// Parsing checks everything that can be checked without playing; what depends on the screen
// (a cell outside the board, a button that is not there) is checked when the step runs. Every
// message names the member or the step ("step 4 (swap): ...").
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Json.h"
#include "engine/scene/Event.h"
#include "hosts/sim/SimSession.h"

namespace pebbleton::sim {

struct ScenarioStep {
    enum class Kind { Settle, Wait, Swap, Touch, Drag, Key, Press, Dump };
    Kind kind = Kind::Settle;
    double seconds = 0.0;           // settle, wait
    int from = -1, to = -1;         // swap
    std::vector<pe::Vec2> points;   // touch (one), drag
    pe::KeyCode key = pe::KeyCode::None;
    std::string text;               // press: the button's name; dump: the label

    /// "settle", "swap" ...
    static const char* nameOf(Kind kind);
};

struct Scenario {
    /// The largest move count a scenario (or a play) may give a level in place of its file's.
    static constexpr int kMostMoves = 999;

    SessionOptions options;
    std::vector<ScenarioStep> steps;

    /// The scenario in `text`; relative paths resolve against `folder`. Nothing, with `error`
    /// naming the member or step and the problem, when it cannot be used.
    static std::optional<Scenario> parse(std::string_view text, const std::string& folder, std::string& error);
    /// The scenario in the file at `path`.
    static std::optional<Scenario> load(const std::string& path, std::string& error);
};

class ScenarioRunner {
public:
    /// Plays the steps on a session opened from the scenario's options and fills `output` with
    /// {"snapshots": [...], "final": {...}}. False, with `error` naming the step and the problem,
    /// when a step cannot be played (or the session cannot start: no step named then).
    static bool run(const Scenario& scenario, pe::JsonDocument& output, std::string& error);
    /// Plays one step; false with `error` (without the step number) when it cannot be played.
    static bool play(SimSession& session, const ScenarioStep& step, pe::JsonValue& snapshots,
                     pe::JsonDocument::AllocatorType& allocator, std::string& error);
};

/// A JSON document as one line of text.
std::string toJsonText(const pe::JsonValue& value);

}  // namespace pebbleton::sim
