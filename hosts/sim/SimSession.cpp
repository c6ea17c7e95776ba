/*
 * Brings up the game's process-wide services, launches the application on the headless driver and
 * pushes one level over the map, then lets a caller look, wait and touch. Input methods queue an
 * event and run a frame, so each of them moves virtual time on. The queries read the scene tree
 * afresh at every call and keep no node pointers; the one thing they cache is which classes are
 * dialogs. `settle` ties both halves together by running frames until `waitsForPlayer` holds. The
 * destructor undoes the set-up, also after a start that failed.
 */
#include "hosts/sim/SimSession.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <typeinfo>

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/content/settings/MemorySettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/ui/Button.h"
#include "game/board/GameScene.h"
#include "hosts/sim/Bot.h"
#include "game/level/LevelManager.h"
#include "game/screens/LevelMapScene.h"
#include "game/screens/ShufflingAlert.h"
#include "game/services/GameConfig.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/Popup.h"

namespace pebbleton::sim {
namespace {

constexpr float kLevelFadeSeconds = 1.0f;  // the level-start dialog's fade into a level
constexpr int kTallScreenClass = 2160;

/// The wall clock follows the virtual one, so that a run's profile times are the same on every
/// run.
std::int64_t virtualWallClock() {
    // The cast drops the fraction: at a total time of 90.7 seconds the clock reads the epoch plus
    // 90.
    return SimSession::kClockEpoch + static_cast<std::int64_t>(pe::Director::getInstance().getTotalTime());
}

/// Pre-order walk in drawing order (children by z-order, ties by order of adding).
void forEachInDrawOrder(pe::Node* node, const std::function<void(pe::Node*)>& visit) {
    visit(node);
    for (pe::Node* child : node->sortedChildren()) forEachInDrawOrder(child, visit);
}

/// Pre-order walk in the order children were added.
pe::Node* findFirst(pe::Node* node, const std::function<bool(pe::Node*)>& test) {
    // The node itself is tested before its children, and the search stops at the first match, so
    // among equal matches the one nearer the front of this walk wins.
    if (test(node)) return node;
    for (pe::Node* child : node->getChildren()) {
        if (pe::Node* found = findFirst(child, test)) return found;
    }
    return nullptr;
}

bool isShownButton(pe::Node* node, const std::string& name) {
    auto* button = dynamic_cast<pe::Button*>(node);
    return button && button->getName() == name && button->isAncestorsVisible();
}

}  // namespace

SimSession::SimSession(const SessionOptions& options) : options_(options) {}

// When `start` fails, returning null destroys the session, and its destructor takes back whatever
// `start` had already installed.
std::unique_ptr<SimSession> SimSession::open(const SessionOptions& options, std::string& error) {
    std::unique_ptr<SimSession> session(new SimSession(options));
    if (!session->start(error)) return nullptr;
    return session;
}

bool SimSession::start(std::string& error) {
    // This sink captures `this`, so it must not outlive the session: `start` replaces it on
    // success, and the destructor does so after a failure.
    previousSink_ = pe::setLogSink([this](pe::LogLevel level, const std::string& line) {
        if (level == pe::LogLevel::Error) startErrors_.push_back(line);
        if (level >= pe::LogLevel::Warning || options_.verbose) std::fprintf(stderr, "%s\n", line.c_str());
    });
    // Adds the latest error line logged so far, which usually tells more than the general reason:
    // "level 7 cannot be read (last error line)".
    const auto fail = [&](const std::string& why) {
        error = why;
        if (!startErrors_.empty()) error += " (" + startErrors_.back() + ")";
        return false;
    };

    // Seed, settings, clock, audio and host are all in place before the launch below, so the
    // application's start-up already runs against them.
    pe::seedRandom(options_.seed);
    pe::SettingsStore::setInstance(std::make_unique<pe::MemorySettingsStore>(options_.profile));
    GameConfig::destroyInstance();
    GameConfig::setClock(&virtualWallClock);
    auto audio = std::make_unique<pe::NullAudio>();
    // The raw pointer is taken before the move, which leaves `audio` empty.
    audio_ = audio.get();
    pe::AudioEngine::setInstance(std::move(audio));
    host_ = &ScriptedHost::install(options_.host);
    LevelManager::getInstance()->setLevelFileOverride(options_.levelsFile);
    LevelManager::getInstance()->currentLevel = nullptr;

    // Any value other than 2160 gets the 720 by 1280 frame, not just 1280.
    const bool tall = options_.devResolution == kTallScreenClass;
    driver_ = std::make_unique<pe::HeadlessDriver>(pe::HeadlessOptions{
        .frameSize = tall ? pe::Size(1080.f, 2160.f) : pe::Size(720.f, 1280.f), .offscreen = options_.offscreen});
    app_ = std::make_unique<AppDelegate>();
    if (!driver_->launch(*app_)) return fail("the game did not start");

    // The map replaces the logo screen, as its play button would; then the level opens over it.
    pe::Director& director = pe::Director::getInstance();
    director.replaceScene(LevelMapScene::createScene());
    // This frame lets the map become the running scene before the level is pushed over it.
    runFrames(1);
    // `GameScene::createScene` is given no level, so the current level must be set, and its move
    // count replaced, before the scene is made. A move count of zero or less in the options leaves
    // the level's own.
    if (!openLevel()) return fail("level " + std::to_string(options_.level) + " cannot be read");
    if (options_.moves > 0) LevelManager::getInstance()->currentLevel->moveCount = options_.moves;
    pe::Scene* scene = GameScene::createScene();
    if (!scene) return fail("the game scene of level " + std::to_string(options_.level) + " cannot be set up");
    director.pushScene(pe::TransitionFade::create(kLevelFadeSeconds, scene));
    runFrames(1);  // the fade starts: from here on the level is the screen being shown

    // From here on the session's own sink: errors are the game's business, shown as they come.
    pe::setLogSink([verbose = options_.verbose](pe::LogLevel level, const std::string& line) {
        if (level >= pe::LogLevel::Warning || verbose) std::fprintf(stderr, "%s\n", line.c_str());
    });
    return true;
}

bool SimSession::openLevel() {
    LevelManager* levels = LevelManager::getInstance();
    if (!options_.levelObject) return levels->setCurrentLevel(options_.level);
    // The level is built on the side and becomes current once `init` succeeds, so a failure leaves
    // the manager's current level as it was.
    pe::RefPtr<Level> level = Level::create();
    if (!level->init(options_.level, *options_.levelObject)) return false;
    levels->currentLevel = std::move(level);
    return true;
}

// The order matters: scenes go first, then the driver, then objects still waiting in the
// autorelease pool, then the application. The service slots are emptied after that, so that code
// running during the teardown can still reach settings, audio and host. The log sink goes back
// last and keeps reporting until then; `audio_` and `host_` must not be used once their slots are
// cleared.
SimSession::~SimSession() {
    pe::Director& director = pe::Director::getInstance();
    director.reset();
    driver_.reset();
    pe::AutoreleasePool::current().drain();
    app_.reset();
    GameConfig::destroyInstance();
    GameConfig::setClock(nullptr);
    LevelManager::getInstance()->setLevelFileOverride("");
    LevelManager::getInstance()->currentLevel = nullptr;
    pe::HostRuntime::setInstance(nullptr);
    pe::AudioEngine::setInstance(nullptr);
    pe::SettingsStore::setInstance(nullptr);
    pe::setLogSink(previousSink_);
}

double SimSession::time() const { return driver_->getVirtualTime(); }

pe::SettingsStore& SimSession::settings() const { return pe::SettingsStore::getInstance(); }

// --- what is on screen -------------------------------------------------------------------------

pe::Scene* SimSession::currentScene() const {
    // While a transition plays, the running scene is the transition itself. Looking through it is
    // what lets `game()` find the board during the opening one-second fade. With no running scene
    // the cast yields null and null is returned.
    pe::Scene* running = pe::Director::getInstance().getRunningScene();
    if (auto* transition = dynamic_cast<pe::TransitionScene*>(running)) return transition->getInScene();
    return running;
}

GameScene* SimSession::game() const {
    pe::Scene* scene = currentScene();
    if (!scene) return nullptr;
    // The game scene is a layer placed directly in the engine's scene, so one level of children is
    // enough.
    for (pe::Node* child : scene->getChildren()) {
        if (auto* game = dynamic_cast<GameScene*>(child)) return game;
    }
    return nullptr;
}

// Looks the class up by the address of its type_info, with linear probing. The shift drops low
// bits that alignment tends to make equal. With 64 slots, addresses 0x5010 and 0x5410 both give
// slot 1, so the second one met goes to slot 2. The probe ends because at least half the slots are
// empty.
bool SimSession::isPopup(const pe::Node& node) const {
    // Whether a class derives from Popup does not change: one cast per class, not per node.
    const std::type_info* type = &typeid(node);
    const std::size_t mask = popupClasses_.size() - 1;
    for (std::size_t slot = (reinterpret_cast<std::uintptr_t>(type) >> 4) & mask;; slot = (slot + 1) & mask) {
        auto& [known, popup] = popupClasses_[slot];
        if (known == type) return popup;
        if (known) continue;
        // The answer is kept in a local because growing the table replaces its storage and leaves
        // `known` and `popup` dangling.
        const bool isDialog = dynamic_cast<const Popup*>(&node) != nullptr;
        known = type;
        popup = isDialog;
        // With 64 slots the 33rd class triggers the growth, as 66 exceeds 64; 32 classes still
        // fit.
        if (++popupClassCount_ * 2 > popupClasses_.size()) growPopupClasses();
        return isDialog;
    }
}

void SimSession::growPopupClasses() const {
    std::vector<std::pair<const std::type_info*, bool>> old(popupClasses_.size() * 2);
    // After the swap `old` holds the filled table and the member holds the empty one of twice the
    // size.
    old.swap(popupClasses_);
    const std::size_t mask = popupClasses_.size() - 1;
    for (const auto& entry : old) {
        if (!entry.first) continue;
        // A slot depends on the table size, so entries are placed anew rather than copied across:
        // a shifted address of 65 sat in slot 1 of 64 and belongs in slot 65 of 128. The classes
        // are distinct, so a free slot is all the probe looks for.
        std::size_t slot = (reinterpret_cast<std::uintptr_t>(entry.first) >> 4) & mask;
        while (popupClasses_[slot].first) slot = (slot + 1) & mask;
        popupClasses_[slot] = entry;
    }
}

void SimSession::collectDialogs(pe::Node* node, std::vector<Popup*>& found) const {
    // The static cast relies on `isPopup` having confirmed the class.
    if (isPopup(*node)) found.push_back(static_cast<Popup*>(node));
    for (pe::Node* child : node->getChildren()) collectDialogs(child, found);
}

std::vector<Popup*> SimSession::dialogs() const {
    // This runs every frame the board rests: the scene is walked without sorting, and only
    // when there are two dialogs or more is it walked again in drawing order to order them.
    std::vector<Popup*> found;
    pe::Scene* scene = currentScene();
    if (!scene) return found;
    collectDialogs(scene, found);
    if (found.size() < 2) return found;
    // The first walk followed the order of adding, which differs from the drawing order when
    // z-orders are set, so its result is thrown away.
    found.clear();
    forEachInDrawOrder(scene, [&](pe::Node* node) {
        if (isPopup(*node)) found.push_back(static_cast<Popup*>(node));
    });
    return found;
}

std::string SimSession::className(const pe::Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    // `__cxa_demangle` allocates its result with malloc, hence `std::free` as the deleter. If it
    // fails, the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Keeps what follows the last "::", so "pe::Scene" becomes "Scene".
    if (const std::size_t colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

std::string SimSession::sceneName() const {
    pe::Scene* scene = currentScene();
    if (!scene) return "";
    for (pe::Node* child : scene->getChildren()) {
        // The screen's own layer is the first child that is not one of the engine's classes.
        const char* mangled = typeid(*child).name();
        // In the Itanium ABI a class directly in namespace `pe` mangles to "N2pe" and so on, as in
        // "N2pe5SceneE", while the global GameScene gives "9GameScene".
        const bool engineClass = std::string_view(mangled).rfind("N2pe", 0) == 0;
        if (!engineClass) return className(*child);
    }
    return scene->getName().empty() ? className(*scene) : scene->getName();
}

// One busy sign is enough to make the board unquiet. Whether input is unlocked or a swap exists is
// not asked here; `waitsForPlayer` checks that.
bool SimSession::isBoardQuiet(const GameScene& game) {
    return !game.isThereMovingCoin() && !game.isThereEmptyCoin() && game.actCounters.empty() && !game.effectRunning &&
           !game.effectFlying && !game.boardRefilled && !game.goalFlightActive && !game.isThereFly() &&
           !game.shuffling && !game.bonusRunning && !game.boosterRunning;
}

bool SimSession::waitsForPlayer() const {
    if (pe::Director::getInstance().isSceneChangePending()) return false;
    // The board's own checks first: they are cheap, and a busy board settles nothing.
    const GameScene* board = game();
    if (board && !isBoardQuiet(*board)) return false;
    const std::vector<Popup*> open = dialogs();
    for (const Popup* popup : open) {
        if (popup->getNumberOfRunningActions() > 0) return false;  // showing or closing
        if (dynamic_cast<const ShufflingAlert*>(popup)) return false;  // closes by itself
    }
    // A screen without a board, such as the map, waits as soon as its dialogs are still. A settled
    // dialog over a quiet board also counts, whether or not a swap exists beneath it.
    if (!board || !open.empty()) return true;
    // A quiet board on which no swap makes a run is not the player's yet: a few frames later
    // the game's move check reshuffles it (or ends the level).
    return board->isWaitingForPlayer() && !Bot::findMoves(*game()).empty();
}

// --- time --------------------------------------------------------------------------------------

bool SimSession::settle(double maxSeconds, const std::function<void()>& beforeEveryFrame) {
    // The hook sits inside the stop condition, ahead of the check, so it also sees the state in
    // which the game comes to rest.
    return driver_->runUntil(
        [&] {
            if (beforeEveryFrame) beforeEveryFrame();
            return waitsForPlayer();
        },
        maxSeconds);
}

void SimSession::wait(double seconds) { driver_->runFor(seconds); }

void SimSession::runFrames(int frames) { driver_->runFrames(frames); }

// --- input -------------------------------------------------------------------------------------

void SimSession::queue(const pe::InputEvent& input) {
    // One frame per event keeps touch phases in separate frames: a tap takes two frames, a swap
    // three, and a drag along n points n + 1.
    pe::Director::getInstance().getEventDispatcher().queueInput(input);
    runFrames(1);
}

void SimSession::touchBegan(pe::Vec2 point) { queue(pe::TouchInput{pe::TouchInput::Phase::Began, 0, point}); }
void SimSession::touchMoved(pe::Vec2 point) { queue(pe::TouchInput{pe::TouchInput::Phase::Moved, 0, point}); }
void SimSession::touchEnded(pe::Vec2 point) { queue(pe::TouchInput{pe::TouchInput::Phase::Ended, 0, point}); }

void SimSession::tap(pe::Vec2 point) {
    touchBegan(point);
    touchEnded(point);
}

void SimSession::drag(const std::vector<pe::Vec2>& points) {
    if (points.empty()) return;
    touchBegan(points.front());
    for (std::size_t k = 1; k < points.size(); ++k) touchMoved(points[k]);
    touchEnded(points.back());
}

// Unlike a touch, press and release are queued together and share one frame.
void SimSession::key(pe::KeyCode code) {
    pe::EventDispatcher& dispatcher = pe::Director::getInstance().getEventDispatcher();
    dispatcher.queueInput(pe::KeyInput{code, true});
    dispatcher.queueInput(pe::KeyInput{code, false});
    runFrames(1);
}

// A piece's position is relative to its parent, so the parent does the conversion; a piece without
// one is taken as lying in the board's own space. The cell must hold a piece.
pe::Vec2 SimSession::cellCentre(int cell) const {
    const GameScene* board = game();
    const GameCoin* piece = board->getCoinById(cell);
    const pe::Node* parent = piece->getParent() ? piece->getParent() : board;
    return parent->convertToWorldSpace(piece->getPosition());
}

void SimSession::swap(int a, int b) {
    // Both centres are read before the first touch, because the frames run by the touches may move
    // the pieces.
    const pe::Vec2 from = cellCentre(a), to = cellCentre(b);
    touchBegan(from);
    touchMoved(to);
    touchEnded(to);
}

// The last dialog in the list is the top-most one. If it has no such button the whole scene is
// searched, so the result may lie beneath the dialog.
pe::Button* SimSession::findButton(const std::string& name) const {
    const auto test = [&](pe::Node* node) { return isShownButton(node, name); };
    const std::vector<Popup*> open = dialogs();
    if (!open.empty()) {
        if (pe::Node* found = findFirst(open.back(), test)) return static_cast<pe::Button*>(found);
    }
    pe::Scene* scene = currentScene();
    pe::Node* found = scene ? findFirst(scene, test) : nullptr;
    return static_cast<pe::Button*>(found);
}

void SimSession::click(pe::Button& button) {
    const pe::Size size = button.getContentSize();
    // The centre is worked out in the button's own space and then converted: a 200 by 80 button is
    // tapped at its local (100, 40).
    tap(button.convertToWorldSpace(pe::Vec2(size.width / 2.f, size.height / 2.f)));
}

bool SimSession::isOnScreen(pe::Vec2 point) const {
    const pe::Director& director = pe::Director::getInstance();
    const pe::Vec2 origin = director.getVisibleOrigin();
    const pe::Size size = director.getVisibleSize();
    // The edges count as visible: with origin (0, 0) and size 720 by 1280, the point (720, 1280)
    // is on screen.
    return point.x >= origin.x && point.y >= origin.y && point.x <= origin.x + size.width &&
           point.y <= origin.y + size.height;
}

}  // namespace pebbleton::sim
