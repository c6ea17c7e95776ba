#include "engine/app/HeadlessDriver.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Application.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/render/sdl/OffscreenRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"

namespace pe {

HeadlessDriver::HeadlessDriver(HeadlessOptions options) : options_(std::move(options)) {}

HeadlessDriver::~HeadlessDriver() {
    Director& director = Director::getInstance();
    if (offscreen_ && director.getRenderer() == offscreen_.get()) director.setRenderer(nullptr);
    // A run ends as a frame does: what was autoreleased since the last frame (a screenshot's
    // label textures, objects made before any frame) is released.
    AutoreleasePool::current().drain();
}

int HeadlessDriver::framesFor(double seconds) {
    if (!(seconds > 0.0)) return 0;
    // 1.0 / 0.016666668f is a hair under 60: allow for it so that whole multiples of 1/60 s
    // take exactly that many frames.
    return int(std::ceil(seconds / double(kFrameDelta) - 1e-4));
}

void HeadlessDriver::installView() {
    Director& director = Director::getInstance();
    if (options_.provideView && !director.getView()) director.setView(View::create(options_.title, options_.frameSize));
    ensureRenderer();
}

bool HeadlessDriver::launch(Application& app) {
    installView();
    if (!app.applicationDidFinishLaunching()) return false;
    ensureRenderer();  // the application may have installed a view of another frame size
    return Director::getInstance().getView() != nullptr;
}

void HeadlessDriver::ensureRenderer() {
    if (!options_.offscreen) return;
    Director& director = Director::getInstance();
    View* view = director.getView();
    const Size frame = view ? view->getFrameSize() : options_.frameSize;
    const int width = std::max(1, int(std::lround(frame.width)));
    const int height = std::max(1, int(std::lround(frame.height)));
    if (offscreen_ && offscreen_->getWidth() == width && offscreen_->getHeight() == height) {
        offscreen_->setView(view);
    } else {
        if (director.getRenderer() == offscreen_.get()) director.setRenderer(nullptr);
        offscreen_ = std::make_unique<OffscreenRenderer>(width, height, view);
        if (!offscreen_->isValid()) {
            logAt(LogLevel::Error, "headless driver: cannot make a %d x %d offscreen picture", width, height);
            offscreen_.reset();
            return;
        }
    }
    if (options_.drawEveryFrame) director.setRenderer(offscreen_.get());
}

void HeadlessDriver::runFrames(int frames) {
    Director& director = Director::getInstance();
    for (int i = 0; i < frames; ++i) {
        if (offscreen_ && director.getRenderer() == offscreen_.get()) offscreen_->clear(Color4B(0, 0, 0, 255));
        director.mainLoop(kFrameDelta);
        ++framesRun_;
        virtualTime_ += double(kFrameDelta);
    }
}

int HeadlessDriver::runFor(double seconds) {
    const int frames = framesFor(seconds);
    runFrames(frames);
    return frames;
}

bool HeadlessDriver::runUntil(const std::function<bool()>& done, double maxSeconds) {
    const int limit = framesFor(maxSeconds);
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        runFrames(1);
    }
    return done();
}

bool HeadlessDriver::screenshot(const std::string& path) {
    if (!offscreen_) {
        logAt(LogLevel::Error, "screenshot %s: the headless driver has no offscreen renderer", path.c_str());
        return false;
    }
    // Draw the current state afresh: drawing advances nothing, so this is the picture the
    // last frame would have shown.
    offscreen_->clear(Color4B(0, 0, 0, 255));
    Director::getInstance().drawScene(*offscreen_);
    return offscreen_->savePNG(path);
}

}  // namespace pe
