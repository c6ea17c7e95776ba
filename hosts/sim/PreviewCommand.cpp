// preview: a level's board with its heads-up display, rendered offscreen to a PNG.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/base/FileUtils.h"
#include "game/level/LevelManager.h"
#include "hosts/sim/BotRun.h"
#include "hosts/sim/Subcommands.h"

namespace pebbleton::sim {
namespace {

// Printed verbatim by --help. The defaults and accepted values named in it are repeated from the
// parsing code below, so a change to either has to be made in both places.
constexpr const char* kHelp = R"(usage: pebbleton-sim preview --level N --out FILE.png [OPTIONS]

Opens level N as a player would and, once its start goals have gone and the board rests, writes
the screen (board and heads-up display) to FILE.png. With --after-moves K the bot first plays K
moves (see 'pebbleton-sim play --help'); when the level ends sooner the picture shows the end.

options:
  --level N            the level (required)
  --out FILE.png       where to write the picture (required)
  --after-moves K      let the bot play K moves first (default 0)
  --seed S             seed of the random generator (default 1)
  --dev-resolution R   the screen class: 1280 (720 x 1280 pixels, default) or 2160 (1080 x 2160)
  --levels FILE        a level file in place of the shipped ones
  --assets DIR         read the content from DIR
  --verbose            pass the game's informational log lines to stderr
)";

}  // namespace

// Fills a BotRunOptions from the arguments and hands it to playLevelOnce, which calls back into
// this function through atEnd to take the picture. Returns 0 for help or a written picture and 1
// when the run or the write fails; unusable arguments leave through a UsageError.
int runPreview(ArgCursor& args) {
    BotRunOptions options;
    // Set before parsing, so without --after-moves the run stops with no move played and the
    // picture shows the opening board.
    options.stopAfterMoves = 0;
    std::string out;
    // A separate flag keeps the check for a missing --level independent of whatever value
    // options.level starts with.
    bool levelGiven = false;
    while (!args.empty()) {
        const std::string arg = args.take();
        if (arg == "-h" || arg == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (arg == "--level") {
            options.level = int(args.integerOf(arg, 1, LevelManager::kLastLevel));
            levelGiven = true;
        } else if (arg == "--out") {
            out = args.valueOf(arg);
        } else if (arg == "--after-moves") {
            options.stopAfterMoves = int(args.integerOf(arg, 0, 10000));
        } else if (arg == "--seed") {
            options.seed = unsigned(args.integerOf(arg, 0, 4294967295L));
        } else if (arg == "--dev-resolution") {
            const long resolution = args.integerOf(arg, 0, 100000);
            if (resolution != 1280 && resolution != 2160) throw UsageError("--dev-resolution: 1280 or 2160 expected");
            options.devResolution = int(resolution);
        } else if (arg == "--levels") {
            const std::string file = args.valueOf(arg);
            std::error_code ignored;
            // The error_code overload reports failure by returning false instead of throwing, so a
            // missing path or a folder ends in the usage error below.
            if (!std::filesystem::is_regular_file(file, ignored) || !pe::readWholeFile(file))
                throw UsageError("--levels: '" + file + "' cannot be read");
            // Made absolute so that the path no longer depends on the working directory. From
            // /work, "../sets/./a.json" becomes "/sets/a.json".
            options.levelsFile = std::filesystem::absolute(file).lexically_normal().string();
        } else if (arg == "--assets") {
            useAssetFolder(args.valueOf(arg));
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else {
            throw UsageError("unknown option '" + arg + "'");
        }
    }
    // Checked after the loop, so options may come in any order and --help works without the
    // required ones.
    if (!levelGiven) throw UsageError("--level N is required");
    if (out.empty()) throw UsageError("--out FILE.png is required");

    bool written = false;
    options.offscreen = true;
    // The lambda holds references to the locals written and out, so options must not outlive this
    // call.
    options.atEnd = [&](SimSession& session) { written = session.driver().screenshot(out); };
    const BotRunResult result = playLevelOnce(options);
    // Tested before written: a failed run may have produced no picture, and its own detail is the
    // more useful message.
    if (result.outcome == BotRunResult::Outcome::Failed) {
        std::fprintf(stderr, "pebbleton-sim preview: level %d: %s\n", options.level, result.detail.c_str());
        return 1;
    }
    if (!written) {
        std::fprintf(stderr, "pebbleton-sim preview: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("wrote %s (level %d, after %d move%s", out.c_str(), options.level, result.movesUsed,
                result.movesUsed == 1 ? "" : "s");
    // Any outcome but Stopped means the run ended by itself, possibly before the requested number
    // of moves.
    if (result.outcome != BotRunResult::Outcome::Stopped) std::printf(", the run %s", BotRunResult::nameOf(result.outcome));
    std::printf(")\n");
    return 0;
}

}  // namespace pebbleton::sim
