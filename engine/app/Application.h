#pragma once
// The application object the main-loop drivers talk to. The game derives its AppDelegate from
// it. The most recently constructed instance is the current one until it
// is destroyed.
namespace pe {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The current application, or null.
    static Application* getInstance();

    /// Called once by the driver after it has set up the platform. A driver installs a view
    /// in the Director before calling this (the window's, or a headless one); an application
    /// that finds none creates its own with View::create and installs it. Returns false when
    /// the application cannot start (the driver then exits with an error).
    virtual bool applicationDidFinishLaunching() = 0;
    /// The window was minimised or lost focus (the phone: the app went to the background).
    virtual void applicationDidEnterBackground() {}
    /// The window is back (restored or focused again).
    virtual void applicationWillEnterForeground() {}
};

}  // namespace pe
