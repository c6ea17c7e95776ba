#pragma once
// One play of a level by the bot, in the calling process: the session opened with the run's
// seed, then, as often as the game waits for the player, the board checked and one swap made
// through the touch handlers, until the success or the out-of-moves dialog waits (the bot never
// buys moves). A run that does not come back to rest within the stuck limit after a move is
// stuck; a board that breaks its invariant at rest is broken. Each run can be written as a
// scenario whose steps are the bot's settles and swaps, which `scenario` replays frame for frame.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "hosts/sim/SimSession.h"

namespace pebbleton::sim {

struct BotRunOptions {
    int level = 1;
    unsigned seed = 1;
    /// The level's move count in place of its file's (0: the file's).
    int moves = 0;
    /// A level file in place of the shipped ones (full path), or empty.
    std::string levelsFile;
    /// The level's object already read from its file (see SessionOptions), or null.
    std::shared_ptr<const pe::JsonDocument> levelObject;
    int devResolution = 1280;
    double stuckSeconds = SimSession::kStuckSeconds;
    bool verbose = false;
    /// Keep an offscreen renderer (for a picture at the end).
    bool offscreen = false;
    /// Take a snapshot of the end ("end") into BotRunResult::endSnapshot.
    bool snapshotAtEnd = false;
    /// Stop at the first rest after this many counted moves (-1: play to the end).
    int stopAfterMoves = -1;
    /// Called with the session when the run ends, before it closes (a picture of the board).
    std::function<void(SimSession&)> atEnd;
};

struct BotRunResult {
    /// Stopped: the run reached stopAfterMoves. TimedOut: a batch stopped the run when it had
    /// not ended within its real-time limit (a loop inside one frame, say).
    enum class Outcome { Won, Lost, Stuck, Broken, Failed, Stopped, TimedOut };

    int level = 0;
    unsigned seed = 0;
    Outcome outcome = Outcome::Failed;
    int movesUsed = 0;   // swaps that counted as moves
    /// The counted move during whose play the goals were met (1 for the first move; 0 when the
    /// board met them before any move), or -1 when they never were.
    int goalsMetOnMove = -1;
    int score = 0;
    int stars = 0;       // stored for the level when won, else 0
    double virtualSeconds = 0.0;
    long long frames = 0;
    /// Stuck: the move after which the game did not come back to rest (0: before the first).
    int stuckAfterMove = 0;
    /// Stuck, broken, failed: what happened.
    std::string detail;
    /// Every swap the bot made, counted or not, in order.
    std::vector<std::pair<int, int>> swaps;
    /// With snapshotAtEnd: the end's snapshot as JSON text.
    std::string endSnapshot;

    static const char* nameOf(Outcome outcome);
    /// {"level", "seed", "outcome", "moves", "score", "stars", "time", "frames", "goalsMetOnMove"
    /// (null when not met), ["stuckAfterMove"], ["detail"]}
    std::string toJsonLine() const;
    /// The result back from its JSON line (between processes); false when it is not one.
    static bool fromJsonLine(const std::string& line, BotRunResult& result);
};

/// Plays the level once.
BotRunResult playLevelOnce(const BotRunOptions& options);

/// The scenario that replays `result`: the run's level, seed, move count, level file and screen class, a
/// settle of the stuck limit, then each swap followed by such a settle, and a dump "end".
std::string scenarioOfRun(const BotRunOptions& options, const BotRunResult& result);

}  // namespace pebbleton::sim
