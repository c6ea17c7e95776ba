/*
 * Turns a JSON scenario into checked options and steps, then plays those steps on a simulated
 * session and collects snapshots as JSON. Loading reads the text and passes it to the parser with
 * the scenario's folder, which converts members and steps one by one and gives up at the first
 * problem. Running opens a session, dispatches the steps in order and adds a last snapshot after
 * them. Failures travel as a false or empty result plus an error text, to which the outer level
 * adds the step number. Conditions that depend on the live screen are left to the moment a step is
 * played.
 */
#include "hosts/sim/Scenario.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <sstream>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/FileUtils.h"
#include "engine/content/settings/Base64.h"
#include "engine/ui/Button.h"
#include "game/board/GameScene.h"
#include "game/level/LevelManager.h"
#include "game/shell/Popup.h"
#include "hosts/sim/Snapshot.h"

namespace pebbleton::sim {
namespace {

using Kind = ScenarioStep::Kind;
using Allocator = pe::JsonDocument::AllocatorType;

constexpr double kLongestStep = 86400.0;  // a day of virtual time is more than any scenario needs

struct StepName {
    Kind kind;
    const char* name;
};
// Read in both directions: parseStep looks up a kind by name and nameOf a name by kind. A new kind
// needs a row here, an entry in kStepList and a case in both parseStep and play.
constexpr StepName kStepNames[] = {
    {Kind::Settle, "settle"}, {Kind::Wait, "wait"}, {Kind::Swap, "swap"}, {Kind::Touch, "touch"},
    {Kind::Drag, "drag"},     {Kind::Key, "key"},   {Kind::Press, "press"}, {Kind::Dump, "dump"},
};
constexpr const char* kStepList = "settle, wait, swap, touch, drag, key, press, dump";
// Used for the error text alone; Scenario::parse spells the accepted names out again in its
// condition, so the two change together.
constexpr const char* kMemberList = "level, levels, seed, moves, devResolution, profile, host, steps";

std::string formatPoint(pe::Vec2 p) {
    std::ostringstream out;
    out << "(" << p.x << ", " << p.y << ")";
    return out.str();
}

// Accepts exactly two JSON numbers, whole or fractional, and returns nothing for any other shape.
// The caller words the error, since it knows which step or point is meant.
std::optional<pe::Vec2> readPoint(const pe::JsonValue& value) {
    // Design points lie within a few thousand units; far beyond, a float cannot hold the value.
    constexpr double kFarthest = 1e6;
    if (!value.IsArray() || value.Size() != 2 || !value[0].IsNumber() || !value[1].IsNumber()) return std::nullopt;
    const double x = value[0].GetDouble(), y = value[1].GetDouble();
    // The negated form also refuses a NaN, for which both comparisons are false. The bounds
    // themselves, such as 1000000, are accepted.
    if (!(std::abs(x) <= kFarthest && std::abs(y) <= kFarthest)) return std::nullopt;
    return pe::Vec2(static_cast<float>(x), static_cast<float>(y));
}

/// One step object; `error` without the step number.
std::optional<ScenarioStep> parseStep(const pe::JsonValue& value, std::string& error) {
    // The member's name selects the kind and its value is the argument. An object such as {"wait":
    // 1, "dump": "a"} is refused, because a step stands for a single action.
    if (!value.IsObject() || value.MemberCount() != 1) {
        error = std::string("a step is an object with one member, one of ") + kStepList;
        return std::nullopt;
    }
    const auto& member = *value.MemberBegin();
    const std::string name = member.name.GetString();
    const pe::JsonValue& arg = member.value;
    ScenarioStep step;
    const StepName* found = nullptr;
    for (const StepName& entry : kStepNames)
        if (name == entry.name) found = &entry;
    if (!found) {
        error = "unknown step '" + name + "' (" + kStepList + ")";
        return std::nullopt;
    }
    step.kind = found->kind;
    // Sets the error and yields nullopt, so a case can report and leave in one return. A malformed
    // swap gives "swap: two cell numbers [a, b] expected".
    const auto bad = [&](const std::string& expected) {
        error = name + ": " + expected + " expected";
        return std::nullopt;
    };
    switch (step.kind) {
        case Kind::Settle:
        case Kind::Wait:
            // Both ends are inclusive: 0 and 86400 pass, -1 and 86401 do not.
            if (!arg.IsNumber() || !(arg.GetDouble() >= 0.0) || arg.GetDouble() > kLongestStep)
                return bad("a number of virtual seconds from 0 to 86400");
            step.seconds = arg.GetDouble();
            break;
        case Kind::Swap:
            // The board is unknown while parsing, so [-1, 500] passes here and is refused by play
            // once the board's cells can be counted.
            if (!arg.IsArray() || arg.Size() != 2 || !arg[0].IsInt() || !arg[1].IsInt())
                return bad("two cell numbers [a, b]");
            step.from = arg[0].GetInt();
            step.to = arg[1].GetInt();
            break;
        case Kind::Touch: {
            const std::optional<pe::Vec2> point = readPoint(arg);
            if (!point) return bad("a design point [x, y]");
            step.points.push_back(*point);
            break;
        }
        case Kind::Drag:
            if (!arg.IsArray() || arg.Empty()) return bad("a list of design points [[x, y], ...]");
            // Points are numbered from 1 in the message: a bad second entry is reported as point
            // 2. A list with a single point is accepted.
            for (rapidjson::SizeType i = 0; i < arg.Size(); ++i) {
                const std::optional<pe::Vec2> point = readPoint(arg[i]);
                if (!point) return bad("a design point [x, y] at point " + std::to_string(i + 1));
                step.points.push_back(*point);
            }
            break;
        case Kind::Key:
            if (!arg.IsString()) return bad("\"back\" or \"backspace\"");
            if (std::string(arg.GetString()) == "back") {
                step.key = pe::KeyCode::Back;
            } else if (std::string(arg.GetString()) == "backspace") {
                step.key = pe::KeyCode::Backspace;
            } else {
                error = std::string("key: unknown key '") + arg.GetString() + "' (back, backspace)";
                return std::nullopt;
            }
            break;
        case Kind::Press:
            // An empty name is refused here, whereas an empty dump label is allowed.
            if (!arg.IsString() || arg.GetStringLength() == 0) return bad("the name of a button");
            step.text = arg.GetString();
            break;
        case Kind::Dump:
            if (!arg.IsString()) return bad("a label (a string)");
            step.text = arg.GetString();
            break;
    }
    return step;
}

// The JSON type of a value decides the type stored under its key. A key that occurs twice keeps
// its later value. On failure the map may already hold earlier entries; Scenario::parse then
// discards the whole scenario with it.
bool parseProfile(const pe::JsonValue& value, std::map<std::string, pe::SettingsValue>& profile, std::string& error) {
    if (!value.IsObject()) {
        error = "profile: an object of settings keys and values expected";
        return false;
    }
    for (const auto& member : value.GetObject()) {
        const std::string key = member.name.GetString();
        const pe::JsonValue& v = member.value;
        // IsInt holds for whole numbers in the 32-bit signed range, so 1.5 and 3000000000 both
        // fall through to the final error.
        if (v.IsInt()) {
            profile[key] = v.GetInt();
        } else if (v.IsBool()) {
            profile[key] = v.GetBool();
        } else if (v.IsString()) {
            // Strings stand for bytes, not text, so what reaches the profile is the decoded
            // content.
            std::optional<std::vector<std::uint8_t>> bytes = pe::decodeBase64(v.GetString());
            if (!bytes) {
                error = "profile." + key + ": '" + v.GetString() + "' is not base64 (byte values are written in base64)";
                return false;
            }
            profile[key] = std::move(*bytes);
        } else {
            error = "profile." + key + ": a whole number, true or false, or base64 bytes expected";
            return false;
        }
    }
    return true;
}

}  // namespace

// Falls back to "?" instead of a null pointer, so the result can be joined to a string even for a
// value without a row in the table.
const char* ScenarioStep::nameOf(Kind kind) {
    for (const StepName& entry : kStepNames)
        if (entry.kind == kind) return entry.name;
    return "?";
}

// Checks run from the outside in: syntax, unknown members, options, then steps. The first failure
// sets error and returns nothing, so a caller does not see a half-filled scenario.
std::optional<Scenario> Scenario::parse(std::string_view text, const std::string& folder, std::string& error) {
    const pe::JsonParseResult parsed = pe::parseJson(text);
    if (!parsed.ok()) {
        error = "not valid JSON: " + parsed.error;
        return std::nullopt;
    }
    const pe::JsonValue& root = parsed.document;
    if (!root.IsObject()) {
        error = "the scenario is an object with \"level\" and \"steps\"";
        return std::nullopt;
    }
    // Done before any member is read. A misspelt optional member such as "sede" would otherwise be
    // ignored and the scenario would run with the default seed.
    for (const auto& member : root.GetObject()) {
        const std::string key = member.name.GetString();
        if (key != "level" && key != "levels" && key != "seed" && key != "moves" && key != "devResolution" && key != "profile" &&
            key != "host" && key != "steps") {
            error = "unknown member '" + key + "' (" + kMemberList + ")";
            return std::nullopt;
        }
    }

    Scenario scenario;
    // A missing level and an unusable one get separate messages. Both spell the upper limit as
    // text, so they have to follow LevelManager::kLastLevel if it changes.
    const auto level = root.FindMember("level");
    if (level == root.MemberEnd()) {
        error = "level: missing (the level to open, 1 to 2000)";
        return std::nullopt;
    }
    if (!level->value.IsInt() || level->value.GetInt() < 1 || level->value.GetInt() > LevelManager::kLastLevel) {
        error = "level: a whole number from 1 to 2000 expected";
        return std::nullopt;
    }
    scenario.options.level = level->value.GetInt();

    if (const auto levels = root.FindMember("levels"); levels != root.MemberEnd()) {
        if (!levels->value.IsString()) {
            error = "levels: the path of a level file expected";
            return std::nullopt;
        }
        std::filesystem::path path(levels->value.GetString());
        // Relative to the scenario, not to the working directory: with the folder "tests/a",
        // "../levels.json" becomes "tests/levels.json" after normalising.
        if (path.is_relative()) path = std::filesystem::path(folder) / path;
        path = path.lexically_normal();
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(path, ignored) || !pe::readWholeFile(path.string())) {
            error = std::string("levels: '") + levels->value.GetString() + "' (" + path.string() + ") cannot be read";
            return std::nullopt;
        }
        // The folder may itself be relative, so the joined path is made absolute as a last step.
        scenario.options.levelsFile = std::filesystem::absolute(path).string();
    }
    if (const auto seed = root.FindMember("seed"); seed != root.MemberEnd()) {
        // IsUint refuses negative numbers, fractions and values above 4294967295, so the seed is
        // taken over without wrapping.
        if (!seed->value.IsUint()) {
            error = "seed: a whole number from 0 to 4294967295 expected";
            return std::nullopt;
        }
        scenario.options.seed = seed->value.GetUint();
    }
    if (const auto moves = root.FindMember("moves"); moves != root.MemberEnd()) {
        if (!moves->value.IsInt() || moves->value.GetInt() < 1 || moves->value.GetInt() > kMostMoves) {
            error = "moves: a whole number from 1 to " + std::to_string(kMostMoves) + " expected";
            return std::nullopt;
        }
        scenario.options.moves = moves->value.GetInt();
    }
    if (const auto screen = root.FindMember("devResolution"); screen != root.MemberEnd()) {
        if (!screen->value.IsInt() || (screen->value.GetInt() != 1280 && screen->value.GetInt() != 2160)) {
            error = "devResolution: 1280 or 2160 (a tall screen) expected";
            return std::nullopt;
        }
        scenario.options.devResolution = screen->value.GetInt();
    }
    if (const auto profile = root.FindMember("profile"); profile != root.MemberEnd()) {
        // The error is passed on unchanged, since parseProfile already begins it with "profile".
        if (!parseProfile(profile->value, scenario.options.profile, error)) return std::nullopt;
    }
    if (const auto host = root.FindMember("host"); host != root.MemberEnd()) {
        std::optional<ScriptedHost::Script> script = ScriptedHost::parseScript(host->value, error);
        if (!script) return std::nullopt;
        scenario.options.host = std::move(*script);
    }

    // The list must be present but may be empty; run then produces no labelled snapshots and just
    // the final one.
    const auto steps = root.FindMember("steps");
    if (steps == root.MemberEnd() || !steps->value.IsArray()) {
        error = "steps: a list of steps expected";
        return std::nullopt;
    }
    // parseStep does not know its position, so the number is put in front here, counted from 1:
    // "step 2: wait: a number of virtual seconds from 0 to 86400 expected".
    for (rapidjson::SizeType i = 0; i < steps->value.Size(); ++i) {
        std::string why;
        std::optional<ScenarioStep> step = parseStep(steps->value[i], why);
        if (!step) {
            error = "step " + std::to_string(i + 1) + ": " + why;
            return std::nullopt;
        }
        scenario.steps.push_back(std::move(*step));
    }
    return scenario;
}

// The error leaves out the path, which the caller is expected to put in front of it.
std::optional<Scenario> Scenario::load(const std::string& path, std::string& error) {
    std::error_code ignored;
    const std::optional<std::string> text =
        std::filesystem::is_regular_file(path, ignored) ? pe::readWholeFile(path) : std::nullopt;
    if (!text) {
        error = "cannot be read (missing or not a file)";
        return std::nullopt;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare name such as "a.json" has an empty parent path, so "." stands in for the folder;
    // "tests/a.json" gives "tests".
    return parse(*text, folder.empty() ? std::string(".") : folder.string(), error);
}

// Checks what depends on the live screen before acting, so a refused step sends no input to the
// session. It relies on steps shaped as parseStep makes them: a touch must hold at least one
// point, because front() on an empty vector is undefined. The allocator must be that of the
// document that will own snapshots.
bool ScenarioRunner::play(SimSession& session, const ScenarioStep& step, pe::JsonValue& snapshots,
                          Allocator& allocator, std::string& error) {
    const auto pointOnScreen = [&](pe::Vec2 point) {
        if (session.isOnScreen(point)) return true;
        error = "the point " + formatPoint(point) + " is off the screen";
        return false;
    };
    switch (step.kind) {
        case Kind::Settle: session.settle(step.seconds); return true;
        case Kind::Wait: session.wait(step.seconds); return true;
        case Kind::Swap: {
            // Cells exist just in the game scene, so the pointer is tested before the board is
            // read.
            const GameScene* game = session.game();
            if (!game) {
                error = "no game scene on screen (the screen is " + session.sceneName() + ")";
                return false;
            }
            // The list's length sets the valid range: with 81 entries, cell 80 passes and 81 is
            // refused.
            const int cells = static_cast<int>(game->coinList.size());
            for (const int cell : {step.from, step.to}) {
                if (cell < 0 || cell >= cells) {
                    error = "cell " + std::to_string(cell) + " is outside the " + std::to_string(game->boardWidth) +
                            " x " + std::to_string(game->boardHeight) + " board (cells 0 to " +
                            std::to_string(cells - 1) + ")";
                    return false;
                }
            }
            session.swap(step.from, step.to);
            return true;
        }
        case Kind::Touch:
            if (!pointOnScreen(step.points.front())) return false;
            session.tap(step.points.front());
            return true;
        case Kind::Drag:
            // All points are tested before the drag begins, so a bad last point cannot leave a
            // touch half done.
            for (const pe::Vec2 point : step.points)
                if (!pointOnScreen(point)) return false;
            session.drag(step.points);
            return true;
        case Kind::Key: session.key(step.key); return true;
        case Kind::Press: {
            pe::Button* button = session.findButton(step.text);
            if (!button) {
                // The dialogs are fetched for the message alone. back() needs a non-empty list,
                // hence the test before the dialog's name is added.
                const std::vector<Popup*> dialogs = session.dialogs();
                error = "no visible button '" + step.text + "' in the " +
                        (dialogs.empty() ? std::string() : "top-most dialog (" + SimSession::className(*dialogs.back()) + ") or the ") +
                        "scene (" + session.sceneName() + ")";
                return false;
            }
            const pe::Size size = button->getContentSize();
            // The middle is worked out in the button's own coordinates and then converted, so its
            // parents' position and scale count. A 100 x 40 button gives (50, 20) before
            // conversion.
            const pe::Vec2 centre = button->convertToWorldSpace(pe::Vec2(size.width / 2.f, size.height / 2.f));
            if (!session.isOnScreen(centre)) {
                error = "the button '" + step.text + "' is off the screen, at " + formatPoint(centre);
                return false;
            }
            session.click(*button);
            return true;
        }
        // The snapshot is built with the document's allocator because PushBack moves the value in
        // without copying it.
        case Kind::Dump: snapshots.PushBack(Snapshot::take(session, step.text, allocator), allocator); return true;
    }
    return true;
}

// Opens a fresh session per call and closes it on return through the unique_ptr. When a step
// fails, the snapshots taken so far are dropped and output stays an empty object.
bool ScenarioRunner::run(const Scenario& scenario, pe::JsonDocument& output, std::string& error) {
    // An error from open is returned as it is, with no step number, since no step has been played
    // yet.
    std::unique_ptr<SimSession> session = SimSession::open(scenario.options, error);
    if (!session) return false;
    output.SetObject();
    Allocator& allocator = output.GetAllocator();
    pe::JsonValue snapshots(rapidjson::kArrayType);
    for (std::size_t k = 0; k < scenario.steps.size(); ++k) {
        const ScenarioStep& step = scenario.steps[k];
        std::string why;
        if (!play(*session, step, snapshots, allocator, why)) {
            error = "step " + std::to_string(k + 1) + " (" + ScenarioStep::nameOf(step.kind) + "): " + why;
            return false;
        }
    }
    // AddMember moves the array into output and leaves snapshots null, so nothing may be appended
    // afterwards.
    output.AddMember("snapshots", snapshots, allocator);
    output.AddMember("final", Snapshot::take(*session, "final", allocator), allocator);
    return true;
}

// The plain Writer adds no line breaks or indentation, and line breaks inside strings are escaped,
// which keeps the result on one line. The text is copied out before the buffer goes away.
std::string toJsonText(const pe::JsonValue& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace pebbleton::sim
