// pebbleton: the desktop game. Opens a window (mouse = finger, Esc = back) or, when there is no
// display, plays a few moves of a level headless and writes a screenshot.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include "engine/app/DesktopDriver.h"
#include "engine/app/HeadlessDriver.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/content/settings/JsonFileSettingsStore.h"
#include "engine/content/settings/MemorySettingsStore.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/board/GameScene.h"
#include "game/board/TurnBot.h"
#include "game/level/LevelManager.h"
#include "game/shell/AppDelegate.h"
#include "hosts/common/CommandLine.h"
#include "hosts/common/ScriptedHost.h"
#include "hosts/desktop/DesktopServices.h"

namespace {

constexpr const char* kUsage = R"(usage: pebbleton [OPTIONS]

Plays Pebbleton in a window: the mouse is the finger, Esc is the back key.

options:
  --assets DIR        read the game's content from DIR (default: the assets beside the program)
  --seed N            seed the random generator with N (default: from the clock)
  --level N           open level N (1 to 2000) over the level map; exit 1 when it cannot be
                      opened
  --profile DIR       keep the profile (settings.json: coins, boosters, stars, sound switches)
                      and the analytics log (analytics.jsonl) in DIR, made when missing
  --fresh-profile     play on a new profile held in memory: nothing is read or saved, so
                      trying levels spends none of the real profile's coins and boosters
  --headless          no window: play a few moves of a level (level 1 unless --level) on a
                      virtual clock, on a fresh profile, and write a screenshot
  --screenshot FILE   where --headless writes its picture (default: pebbleton-demo.png)
  -h, --help          show this help

The profile lives in $XDG_DATA_HOME/pebbleton/ (default ~/.local/share/pebbleton/) unless
--profile or --fresh-profile says otherwise.
Without a display ($DISPLAY / $WAYLAND_DISPLAY) pebbleton runs as with --headless.
For measurements (scripts/measure-desktop), in a window: PEBBLETON_FIRST_FRAME=1 prints when
the first frame was presented, and where the time to it went, and exits;
PEBBLETON_RSS_AFTER=SECONDS prints the resident memory after that long and exits; PEBBLETON_BLANK=1 shows one small square instead of the game
(the window, its renderer having drawn, and the audio engine: the baseline of the game's memory).
SDL_RENDER_DRIVER=software draws without OpenGL.
)";

constexpr double kHeadlessSeconds = 3.0;
constexpr int kHeadlessMoves = 3;
constexpr double kSettleSeconds = 30.0;
constexpr int kHeadlessDefaultLevel = 1;

struct Options {
    std::optional<unsigned> seed;
    std::optional<int> level;
    bool headless = false;
    std::string screenshot = "pebbleton-demo.png";
    std::optional<std::filesystem::path> profile;
    bool freshProfile = false;
    bool help = false;
};

Options parseOptions(int argc, char** argv) {
    Options options;
    pebbleton::ArgCursor args(argc, argv);
    while (!args.empty()) {
        const std::string arg = args.take();
        if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--assets") {
            pebbleton::useAssetFolder(args.valueOf(arg));
        } else if (arg == "--seed") {
            options.seed = unsigned(args.integerOf(arg, 0, 4294967295L));
        } else if (arg == "--level") {
            options.level = int(args.integerOf(arg, 1, LevelManager::kLastLevel));
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--screenshot") {
            options.screenshot = args.valueOf(arg);
        } else if (arg == "--profile") {
            const std::string folder = args.valueOf(arg);
            std::error_code error;
            if (folder.empty() || (std::filesystem::exists(folder, error) && !std::filesystem::is_directory(folder, error)))
                throw pebbleton::UsageError("--profile: '" + folder + "' is not a folder");
            options.profile = folder;
        } else if (arg == "--fresh-profile") {
            options.freshProfile = true;
        } else {
            throw pebbleton::UsageError("unknown option '" + arg + "'");
        }
    }
    if (options.profile && options.freshProfile)
        throw pebbleton::UsageError("--profile and --fresh-profile cannot be used together");
    return options;
}

/// Passes log lines on as the default sink does and keeps the last error line: the reason a
/// start failed. Lines may come from two threads at once (a launch beside the renderer).
class StartErrors {
public:
    StartErrors()
        : previous_(pe::setLogSink([this](pe::LogLevel level, const std::string& line) {
              const std::lock_guard lock(mutex_);
              if (level == pe::LogLevel::Error) last_ = line;
              if (level != pe::LogLevel::Debug || std::getenv("PEBBLETON_DEBUG"))
                  std::fprintf(stderr, "%s\n", line.c_str());
          })) {}
    ~StartErrors() { pe::setLogSink(std::move(previous_)); }
    StartErrors(const StartErrors&) = delete;
    StartErrors& operator=(const StartErrors&) = delete;

    /// "" or " (the last error line)".
    std::string reason() const {
        const std::lock_guard lock(mutex_);
        return last_.empty() ? std::string() : " (" + last_ + ")";
    }

private:
    mutable std::mutex mutex_;
    pe::LogSink previous_;
    std::string last_;
};

/// What a failed start says: the level that cannot be opened, or that the game did not start.
void reportFailedStart(const std::optional<int>& level, const std::string& reason) {
    if (level)
        std::fprintf(stderr, "pebbleton: level %d cannot be opened%s\n", *level, reason.c_str());
    else
        std::fprintf(stderr, "pebbleton: the game did not start%s\n", reason.c_str());
}

/// Launches the game on `driver`; on failure says why (the last error logged while launching,
/// else the driver's own error) and returns false.
template <class Driver>
bool launchOrReport(Driver& driver, pe::Application& app, const std::optional<int>& level) {
    bool launched;
    std::string reason;
    {
        const StartErrors errors;
        launched = driver.launch(app);
        reason = errors.reason();
    }
    if (!launched) {
        if constexpr (requires { driver.error(); }) {
            if (reason.empty() && !driver.error().empty()) reason = " (" + driver.error() + ")";
        }
        reportFailedStart(level, reason);
    }
    return launched;
}

/// The game layer of the running scene, when a level is on screen.
GameScene* runningGame() {
    pe::Scene* scene = pe::Director::getInstance().getRunningScene();
    if (!scene) return nullptr;
    for (pe::Node* child : scene->getChildren())
        if (auto* game = dynamic_cast<GameScene*>(child)) return game;
    return nullptr;
}

/// Plays up to `moves` swaps the way a finger would: touch a piece, move into its neighbour, let
/// go, then wait for the board to come back to rest. Returns the number of swaps made.
int playMoves(pe::HeadlessDriver& driver, int moves) {
    int played = 0;
    for (; played < moves; ++played) {
        GameScene* game = runningGame();
        if (!game || !driver.runUntil([game] { return game->isWaitingForPlayer(); }, kSettleSeconds)) break;
        const auto [from, to] = findTurnMove(*game);
        if (from < 0) break;
        auto& input = pe::Director::getInstance().getEventDispatcher();
        using Phase = pe::TouchInput::Phase;
        input.queueInput(pe::TouchInput{Phase::Began, 0, game->convertToWorldSpace(game->getCoinPos(from))});
        driver.runFrames(1);
        input.queueInput(pe::TouchInput{Phase::Moved, 0, game->convertToWorldSpace(game->getCoinPos(to))});
        driver.runFrames(1);
        input.queueInput(pe::TouchInput{Phase::Ended, 0, game->convertToWorldSpace(game->getCoinPos(to))});
        driver.runFrames(1);
    }
    if (GameScene* game = runningGame()) driver.runUntil([game] { return game->isWaitingForPlayer(); }, kSettleSeconds);
    return played;
}

int runHeadless(pe::Application& app, const Options& options) {
    const std::string& screenshot = options.screenshot;
    pebbleton::ScriptedHost::install();  // a host that answers and keeps no files
    pe::HeadlessDriver driver(pe::HeadlessOptions{.offscreen = true});
    if (!launchOrReport(driver, app, options.level)) return 1;
    driver.runFor(kHeadlessSeconds);
    const int moves = playMoves(driver, kHeadlessMoves);
    if (!driver.screenshot(screenshot)) {
        std::fprintf(stderr, "pebbleton: cannot write the screenshot %s\n", screenshot.c_str());
        return 1;
    }
    std::error_code error;
    const std::filesystem::path written = std::filesystem::absolute(screenshot, error);
    std::printf("pebbleton: played %d moves headless; screenshot written to %s\n", moves,
                (error ? screenshot : written.string()).c_str());
    return 0;
}

/// Timing and memory reports for the performance table, asked for through the environment:
/// PEBBLETON_FIRST_FRAME=1 prints when the first frame was presented and exits;
/// PEBBLETON_RSS_AFTER=SECONDS prints the resident memory after that long in the window and exits.
struct MeasureRequest {
    bool firstFrame = false;
    double rssAfterSeconds = 0.0;
    bool blank = false;  // PEBBLETON_BLANK: one small square instead of the game
};

bool flagSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value && std::string(value) != "0";
}

MeasureRequest measureRequest() {
    MeasureRequest request;
    request.firstFrame = flagSet("PEBBLETON_FIRST_FRAME");
    request.blank = flagSet("PEBBLETON_BLANK");
    if (const char* rss = std::getenv("PEBBLETON_RSS_AFTER")) {
        char* end = nullptr;
        const double seconds = std::strtod(rss, &end);
        if (end != rss && *end == '\0' && seconds > 0.0 && seconds <= 3600.0)
            request.rssAfterSeconds = seconds;
        else
            std::fprintf(stderr, "pebbleton: PEBBLETON_RSS_AFTER='%s' is not a number of seconds (0 to 3600); ignored\n", rss);
    }
    return request;
}

/// Milliseconds since the process started: the kernel's start time of this process (clock
/// ticks since boot) against the boot-time clock; -1 when unknown.
double millisecondsSinceProcessStart() {
    std::FILE* stat = std::fopen("/proc/self/stat", "r");
    if (!stat) return -1.0;
    char line[1024] = {};
    const bool read = std::fgets(line, sizeof line, stat) != nullptr;
    std::fclose(stat);
    const char* fields = read ? std::strrchr(line, ')') : nullptr;  // the name may hold spaces
    if (!fields) return -1.0;
    unsigned long long startTicks = 0;
    // Fields after the name: state (3) ... starttime (22).
    if (std::sscanf(fields + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
                    &startTicks) != 1)
        return -1.0;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticksPerSecond = double(sysconf(_SC_CLK_TCK));
    return (double(now.tv_sec) + double(now.tv_nsec) * 1e-9 - double(startTicks) / ticksPerSecond) * 1000.0;
}

/// The first frame's report, then the driver's start-up phases on a second line (those of the
/// launch's helper thread marked "beside").
void reportFirstFrame(const pe::DesktopDriver& driver) {
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpuMs = (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
                          double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec)) / 1000.0;
    std::printf("pebbleton: first frame presented at %lld.%09ld (%.0f ms after the process started, %.0f ms of CPU)\n",
                static_cast<long long>(wall.tv_sec), wall.tv_nsec, millisecondsSinceProcessStart(), cpuMs);
    std::string phases;
    for (const pe::DesktopDriver::StartPhase& phase : driver.getStartPhases()) {
        char item[64];
        std::snprintf(item, sizeof item, "%s%s%s %.1f", phases.empty() ? "" : ", ", phase.name,
                      phase.beside ? " beside" : "", phase.milliseconds);
        phases += item;
    }
    std::printf("pebbleton: start phases (ms): %s\n", phases.c_str());
    std::fflush(stdout);
}

/// VmRSS and VmHWM lines of /proc/self/status.
void reportMemory() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return;
    char line[256];
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmRSS:", 6) == 0 || std::strncmp(line, "VmHWM:", 6) == 0) std::printf("pebbleton: %s", line);
    std::fclose(status);
    std::fflush(stdout);
}

/// The desktop host and the settings store of the profile the options choose.
std::unique_ptr<pebbleton::DesktopServices> installServices(const Options& options, std::function<void()> requestExit) {
    pebbleton::DesktopHostOptions host;
    host.requestExit = std::move(requestExit);
    std::unique_ptr<pe::SettingsStore> store;
    if (options.freshProfile) {
        host.appendAnalytics = false;
        store = std::make_unique<pe::MemorySettingsStore>();
        pe::log("pebbleton: a fresh profile in memory; nothing is saved");
    } else {
        std::filesystem::path settings;
        if (options.profile) {
            settings = *options.profile / "settings.json";
            host.analyticsLog = *options.profile / "analytics.jsonl";
        }
        auto file = std::make_unique<pe::JsonFileSettingsStore>(settings);
        pe::log("pebbleton: profile in %s (--profile DIR or --fresh-profile to play on another)", file->path().c_str());
        store = std::move(file);
    }
    return std::make_unique<pebbleton::DesktopServices>(std::move(host), std::move(store));
}

/// What the window shows for the memory baseline: one small half-transparent square made in
/// memory, no game content loaded. The renderer has drawn, as the game's has: what a GL keeps
/// once it draws at all (with Mesa's software GL, 13-16 MB of its rasteriser's bins and drawing
/// programs) is the renderer's, not the game's.
class BlankApplication final : public pe::Application {
public:
    bool applicationDidFinishLaunching() override {
        pe::Scene* scene = pe::Scene::create();
        pe::Sprite* square = pe::Sprite::createWithTexture(pe::Texture::createSolid(16, 16, pe::Color4B(255, 255, 255, 128)));
        square->setPosition(pe::Vec2(100.f, 100.f));
        scene->addChild(square);
        pe::Director::getInstance().runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { pe::Director::getInstance().stopAnimation(); }
    void applicationWillEnterForeground() override { pe::Director::getInstance().startAnimation(); }
};

int runWindowed(pe::Application& game, const Options& options) {
    const MeasureRequest measure = measureRequest();
    pe::DesktopDriver driver;
    if (!driver.open()) {
        std::printf("pebbleton: %s; running headless instead\n", driver.error().c_str());
        return runHeadless(game, options);
    }
    const auto services = installServices(options, [&driver] { driver.requestQuit(); });
    std::optional<BlankApplication> blank;
    if (measure.blank) blank.emplace();
    pe::Application& app = blank ? static_cast<pe::Application&>(*blank) : game;
    if (!launchOrReport(driver, app, measure.blank ? std::nullopt : options.level)) return 1;
    const auto started = std::chrono::steady_clock::now();
    while (driver.step()) {
        if (measure.firstFrame && driver.getFramesRun() == 1) {
            reportFirstFrame(driver);
            break;
        }
        if (measure.rssAfterSeconds > 0.0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >= measure.rssAfterSeconds) {
            reportMemory();
            break;
        }
    }
    if (!driver.error().empty()) {
        std::fprintf(stderr, "pebbleton: %s\n", driver.error().c_str());
        return 1;
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;
    pe::logAt(pe::LogLevel::Debug, "pebbleton: %llu frames in %.1f s",
              static_cast<unsigned long long>(driver.getFramesRun()), seconds.count());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = parseOptions(argc, argv);
    } catch (const pebbleton::UsageError& error) {
        std::fprintf(stderr, "pebbleton: %s (try --help)\n", error.what());
        return pebbleton::kUsageExit;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }

    const unsigned seed = options.seed.value_or(unsigned(std::time(nullptr)));
    pe::seedRandom(seed);
    pe::log("pebbleton: seed %u", seed);
    // Without a window the run shows a level being played rather than the logo screen.
    const bool noDisplay = !options.headless && !pe::DesktopDriver::displayNamed();
    if (noDisplay)
        std::printf("pebbleton: no display ($DISPLAY and $WAYLAND_DISPLAY are unset); running headless instead\n");
    const bool headless = options.headless || noDisplay;
    AppDelegate& app = AppDelegate::startUp(options.level.value_or(headless ? kHeadlessDefaultLevel : 0));
    return headless ? runHeadless(app, options) : runWindowed(app, options);
}
