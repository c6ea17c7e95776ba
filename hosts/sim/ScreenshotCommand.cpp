// screenshot: renders the demo scene offscreen after a number of virtual frames.
#include <cstdio>
#include <string>

#include "engine/app/HeadlessDriver.h"
#include "engine/base/Random.h"
#include "hosts/common/EngineDemo.h"
#include "hosts/sim/Subcommands.h"

namespace pebbleton::sim {
namespace {

constexpr const char* kHelp = R"(usage: pebbleton-sim screenshot --out FILE.png [OPTIONS]

Plays the demo scene for N frames of 1/60 s on a virtual clock and writes the picture.

options:
  --out FILE.png      where to write the picture (required)
  --frames N          frames to run first (default 60)
  --width W           picture width in pixels (default 720)
  --height H          picture height in pixels (default 1280)
  --assets DIR        read the content from DIR
  --seed S            seed of the random generator (default 1)
)";

// The initial values are the defaults promised in kHelp. An empty out marks the missing required
// option.
struct ScreenshotOptions {
    std::string out;
    long frames = 60;
    long width = 720;
    long height = 1280;
    unsigned seed = 1;
};

}  // namespace

// Parses the options, launches the demo on a headless driver, advances it and saves the picture.
// Returns 1 when the scene does not start or the file cannot be written; bad arguments are thrown
// as a UsageError.
int runScreenshot(ArgCursor& args) {
    ScreenshotOptions options;
    while (!args.empty()) {
        const std::string arg = args.take();
        if (arg == "-h" || arg == "--help") {
            std::fputs(kHelp, stdout);
            return 0;
        } else if (arg == "--out") {
            options.out = args.valueOf(arg);
        } else if (arg == "--frames") {
            // The upper limit fits an int, so the cast before runFrames loses nothing. Zero is
            // allowed and takes the picture straight after launch.
            options.frames = args.integerOf(arg, 0, 10'000'000);
        } else if (arg == "--width") {
            options.width = args.integerOf(arg, 1, 8192);
        } else if (arg == "--height") {
            options.height = args.integerOf(arg, 1, 8192);
        } else if (arg == "--assets") {
            useAssetFolder(args.valueOf(arg));
        } else if (arg == "--seed") {
            options.seed = unsigned(args.integerOf(arg, 0, 4294967295L));
        } else {
            throw UsageError("unknown option '" + arg + "'");
        }
    }
    if (options.out.empty()) throw UsageError("--out FILE.png is required");

    // Seeded before the app is created and launched, so random draws made while the scene is set
    // up already follow the chosen seed.
    pe::seedRandom(options.seed);
    // Declared before the app, so it is destroyed after it: locals go in reverse order, and the
    // driver outlives the app it launched.
    pe::HeadlessDriver driver(pe::HeadlessOptions{
        .frameSize = pe::Size(float(options.width), float(options.height)), .offscreen = true});
    EngineDemoApp app(EngineDemoOptions{.caption = "seed " + std::to_string(options.seed)});
    if (!driver.launch(app)) {
        std::fprintf(stderr, "pebbleton-sim screenshot: the demo scene did not start\n");
        return 1;
    }
    // At 1/60 s a frame, the default of 60 frames shows the scene after one virtual second.
    driver.runFrames(int(options.frames));
    // Taken after the frames have run and while driver and app are both still alive.
    if (!driver.screenshot(options.out)) {
        std::fprintf(stderr, "pebbleton-sim screenshot: cannot write %s\n", options.out.c_str());
        return 1;
    }
    std::printf("wrote %s (%ld x %ld, after %ld frames)\n", options.out.c_str(), options.width, options.height,
                options.frames);
    return 0;
}

}  // namespace pebbleton::sim
