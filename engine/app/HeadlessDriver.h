#pragma once
// Runs the engine with no window on a virtual clock: every frame advances exactly kFrameDelta
// seconds and nothing sleeps, so a run is as fast as the CPU allows and the same input and seed
// give the same result. With `offscreen` on, the driver keeps a software renderer of the frame
// size and can write the current picture to a PNG; without it there is no renderer at all.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"

namespace pe {

class Application;
class OffscreenRenderer;

struct HeadlessOptions {
    /// Frame size of the view the driver installs, in pixels.
    Size frameSize{720.f, 1280.f};
    std::string title = "Pebbleton";
    /// Install a view of `frameSize` before launching when the Director has none. Off: the
    /// application makes its own (and the offscreen picture takes that view's frame size).
    bool provideView = true;
    /// Keep an offscreen renderer for screenshots.
    bool offscreen = false;
    /// Also draw every frame into it (exercises drawing; costs a software render per frame).
    /// Without it a screenshot draws the current state on demand.
    bool drawEveryFrame = false;
};

class HeadlessDriver {
public:
    /// The virtual frame time: 1/60 s as a float.
    static constexpr float kFrameDelta = 0.016666668f;

    explicit HeadlessDriver(HeadlessOptions options = {});
    ~HeadlessDriver();
    HeadlessDriver(const HeadlessDriver&) = delete;
    HeadlessDriver& operator=(const HeadlessDriver&) = delete;

    /// Installs a view of the frame size in the Director when it has none and `provideView` is
    /// on (a view already there is kept) and, with `offscreen`, the renderer. Called by launch; callers that run
    /// scenes without an Application call it themselves.
    void installView();
    /// installView, then the application's applicationDidFinishLaunching. When the application
    /// installed a view of its own, the offscreen renderer follows that view's frame size.
    bool launch(Application& app);

    /// Runs `frames` frames of kFrameDelta.
    void runFrames(int frames);
    /// Runs as many frames as it takes for the virtual clock to advance by `seconds`
    /// (runFor(1.0) runs 60 frames). Returns the number of frames run.
    int runFor(double seconds);
    /// Runs frames until `done()` holds (checked before every frame) or `maxSeconds` of virtual
    /// time have passed. Returns whether `done()` held.
    bool runUntil(const std::function<bool()>& done, double maxSeconds);

    /// Writes the current picture to a PNG of the frame size. False (logged, naming the path)
    /// when there is no offscreen renderer or the file cannot be written.
    bool screenshot(const std::string& path);

    /// The offscreen renderer, or null without one.
    OffscreenRenderer* getOffscreenRenderer() const { return offscreen_.get(); }
    std::uint64_t getFramesRun() const { return framesRun_; }
    /// Virtual seconds this driver has run (framesRun x kFrameDelta, summed as the Director does).
    double getVirtualTime() const { return virtualTime_; }

    /// Frames runFor(seconds) runs.
    static int framesFor(double seconds);

private:
    void ensureRenderer();

    HeadlessOptions options_;
    std::unique_ptr<OffscreenRenderer> offscreen_;
    std::uint64_t framesRun_ = 0;
    double virtualTime_ = 0.0;
};

}  // namespace pe
