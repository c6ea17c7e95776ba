/*
 * Shows the engine at work in one scene: animated text, moving pieces, a button with sound and a
 * key reaction. createEngineDemoScene assembles it from the helpers above it, and EngineDemoApp
 * sets up the view, supplies a default sound effect and runs the scene with looping music. Missing
 * piece pictures, title font or music are tolerated by falling back or leaving that part out.
 * Positions assume the 720 x 1280 design size set at launch.
 */
#include "hosts/common/EngineDemo.h"

#include <array>
#include <cstdio>
#include <utility>

#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"

namespace pebbleton {
namespace {

constexpr const char* kFont = "fonts/LEMON-REGULAR.TTF";

constexpr const char* kMusic = "sound/MenuMusic.mp3";

void playDemoEffect(const std::string& path) { pe::AudioEngine::getInstance().playEffect(path); }
void pauseDemoAudio() { pe::AudioEngine::getInstance().pauseBackgroundMusic(); }
void resumeDemoAudio() { pe::AudioEngine::getInstance().resumeBackgroundMusic(); }
// The width of a piece in design units, used both to scale pictures and to size the coloured
// squares, so the layout is the same with or without artwork.
constexpr float kCandySize = 96.f;

// The stand-in colours of the six plain pieces when their pictures are missing.
constexpr std::array<pe::Color4B, 6> kPieceColors{{
    {230, 60, 60, 255}, {250, 160, 40, 255}, {250, 220, 60, 255},
    {80, 200, 90, 255}, {70, 140, 240, 255}, {170, 90, 220, 255},
}};

// A piece picture "candy/110N.png", or a square of its colour centred on the node's position.
pe::Node* createPiece(int colour) {
    char path[32];
    // Colour 0 gives "candy/1101.png" and colour 5 gives "candy/1106.png". The number has to stay
    // within 0..5, because the fallback also uses it as an index into kPieceColors.
    std::snprintf(path, sizeof path, "candy/%d.png", 1101 + colour);
    if (pe::FileUtils::getInstance().isFileExist(path)) {
        if (pe::Sprite* sprite = pe::Sprite::create(path)) {
            const float width = sprite->getContentSize().width;
            // A picture 192 wide gets scale 0.5. The width check avoids dividing by zero.
            if (width > 0.f) sprite->setScale(kCandySize / width);
            return sprite;
        }
    }
    // Reached when the file is missing and also when the sprite cannot be made from it. The holder
    // gives the square a centred anchor, so callers place both kinds of piece the same way.
    pe::Node* holder = pe::Node::create();
    holder->setContentSize(pe::Size(kCandySize, kCandySize));
    holder->setAnchorPoint(pe::Vec2(0.5f, 0.5f));
    pe::LayerColor* square = pe::LayerColor::create(kPieceColors[std::size_t(colour)], kCandySize, kCandySize);
    holder->addChild(square);
    return holder;
}

pe::Label* createText(const std::string& text, float size, pe::Color4B outline, int outlineWidth) {
    pe::Label* label = pe::Label::createWithTTF(text, kFont, size);
    // Callers have to allow for null and leave the text out.
    if (!label) return nullptr;
    label->setTextColor(pe::Color4B(255, 255, 255, 255));
    if (outlineWidth > 0) label->enableOutline(outline, outlineWidth);
    label->setAnchorPoint(pe::Vec2(0.5f, 0.5f));
    return label;
}

pe::Node* addTitle(pe::Scene& scene, const std::string& caption) {
    pe::Label* title = createText("Pebbleton", 110.f, pe::Color4B(120, 40, 140, 255), 6);
    if (title) {
        title->setPosition(360.f, 1060.f);
        // Grows to 1.06 and returns to 1 in 1.6 seconds, without end. This counts as one running
        // action on the title, which the back key reaction relies on.
        title->runAction(pe::RepeatForever::create(pe::Sequence::create(
            pe::EaseSineInOut::create(pe::ScaleTo::create(0.8f, 1.06f)),
            pe::EaseSineInOut::create(pe::ScaleTo::create(0.8f, 1.0f)))));
        scene.addChild(title, 5);
    }
    const std::string subtitle = caption.empty() ? "engine demo" : "engine demo - " + caption;
    if (pe::Label* label = createText(subtitle, 40.f, pe::Color4B(40, 40, 90, 255), 2)) {
        label->setPosition(360.f, 960.f);
        scene.addChild(label, 5);
    }
    // May be null; the subtitle is added separately and does not depend on it.
    return title;
}

// Two rows of pieces bobbing out of phase, and one spinning in the middle.
void addPieces(pe::Scene& scene) {
    for (int i = 0; i < 6; ++i) {
        pe::Node* piece = createPiece(i);
        // The three columns stand at x = 135, 360 and 585.
        const float x = 135.f + float(i % 3) * 225.f;
        // The middle column stands further out, clear of the spinner.
        const float middleOffset = i % 3 == 1 ? 70.f : 0.f;
        // The upper row lies at y = 760, 830, 760 and the lower at 420, 350, 420, so the middle
        // pieces leave room around the spinner at 590.
        const float y = i < 3 ? 760.f + middleOffset : 420.f - middleOffset;
        piece->setPosition(x, y);
        // The pieces differ in height and pace, from 40 units in 0.6 seconds for the first to 90
        // units in 1.1 seconds for the last, so they drift apart. The equal moves up and down
        // bring a piece back to its start, and the loop does not creep.
        const float lift = 40.f + 10.f * float(i);
        const float period = 0.6f + 0.1f * float(i);
        piece->runAction(pe::RepeatForever::create(pe::Sequence::create(
            pe::EaseSineInOut::create(pe::MoveBy::create(period, pe::Vec2(0.f, lift))),
            pe::EaseSineInOut::create(pe::MoveBy::create(period, pe::Vec2(0.f, -lift))))));
        scene.addChild(piece, 2);
    }
    pe::Node* spinner = createPiece(2);
    spinner->setPosition(360.f, 590.f);
    // Multiplies the scale createPiece may have set instead of replacing it: a picture at 0.5 goes
    // to 0.7. Setting 1.4 directly would lose the fit to kCandySize.
    spinner->setScale(spinner->getScaleX() * 1.4f);
    spinner->runAction(pe::RepeatForever::create(pe::RotateBy::create(3.f, 360.f)));
    scene.addChild(spinner, 3);
}

// The button's pictures, made here (generated pictures, registered under demo names) so the demo
// needs no artwork.
std::string demoPicture(const char* name, pe::Color4B color) {
    const std::string key = std::string("demo/") + name;
    pe::TextureCache& cache = pe::TextureCache::getInstance();
    // A picture registered by an earlier demo scene is reused, so building the scene again creates
    // no second texture.
    if (!cache.getTextureForKey(key)) cache.addTexture(key, pe::Texture::createSolid(320, 110, color, key));
    return key;
}

// The engine's button: its pressed picture shows while held; a click plays the effect.
void addButton(pe::Scene& scene, const EngineDemoOptions& options) {
    pe::Button* button = pe::Button::create(demoPicture("button.png", pe::Color4B(60, 170, 80, 255)),
                                            demoPicture("button-pressed.png", pe::Color4B(35, 115, 50, 255)));
    button->setTitleFontName(kFont);
    button->setTitleFontSize(44.f);
    button->setTitleColor(pe::Color3B::white());
    button->setTitleOutline(pe::Color4B(20, 80, 30, 255), 3);
    button->setTitleText("Play sound");
    button->setName("btnSound");
    button->setPosition(360.f, 195.f);
    // The effect function is copied into the listener because the options are a reference that may
    // be gone by the time of a click.
    button->addClickEventListener([button, play = options.playEffect](pe::Widget*) {
        // Both steps scale to fixed values rather than by a factor, so repeated clicks do not make
        // the button grow.
        button->runAction(pe::Sequence::create(pe::ScaleTo::create(0.08f, 1.08f), pe::ScaleTo::create(0.08f, 1.f)));
        // Calling an empty std::function would throw; without one the button still reacts,
        // silently.
        if (play) play(kEngineDemoEffect);
    });
    scene.addChild(button, 4);
}

// The back key (Esc on the desktop) makes the title jump.
void addBackKeyReaction(pe::Scene& scene, pe::Node* title) {
    if (!title) return;
    pe::EventListenerKeyboard* listener = pe::EventListenerKeyboard::create();
    listener->onKeyReleased = [title](pe::KeyCode code, pe::Event*) {
        // The pulse is one action, so a count above 1 means a jump is still under way. Ignoring
        // the key then keeps jumps from piling up.
        if (code != pe::KeyCode::Back || title->getNumberOfRunningActions() > 1) return;
        title->runAction(pe::Sequence::create(pe::EaseSineOut::create(pe::MoveBy::create(0.15f, pe::Vec2(0.f, 40.f))),
                                              pe::EaseSineIn::create(pe::MoveBy::create(0.15f, pe::Vec2(0.f, -40.f)))));
    };
    // Bound to the scene, which also holds the title as a child, so the captured pointer belongs
    // to the same tree as the listener.
    pe::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, &scene);
}

}  // namespace

pe::Scene* createEngineDemoScene(const EngineDemoOptions& options) {
    pe::Scene* scene = pe::Scene::create();
    if (!scene) return nullptr;
    scene->setName("EngineDemo");
    // The background has the lowest z-order; confetti at 1, pieces at 2 and 3, the button at 4 and
    // text at 5 are drawn over it.
    scene->addChild(pe::LayerColor::create(pe::Color4B(250, 200, 215, 255)), 0);
    // A few confetti squares placed from the C library's generator, so the seed shows.
    for (int i = 0; i < 12; ++i) {
        // A draw of 0.5 gives a side of 16 + 12 = 28. A square uses three draws, one for its side
        // and two for its place, so adding a draw in this loop changes the whole pattern for a
        // given seed.
        const float side = 16.f + 24.f * pe::random01();
        pe::LayerColor* dot = pe::LayerColor::create(pe::Color4B(255, 255, 255, 110), side, side);
        dot->setPosition(pe::random01() * 700.f, 100.f + pe::random01() * 1100.f);
        scene->addChild(dot, 1);
    }
    pe::Node* title = addTitle(*scene, options.caption);
    addPieces(*scene);
    addButton(*scene, options);
    // Comes after addTitle because it needs the title; with none, no key listener is added.
    addBackKeyReaction(*scene, title);
    return scene;
}

}  // namespace pebbleton

namespace pebbleton {

EngineDemoApp::EngineDemoApp(EngineDemoOptions options) : options_(std::move(options)) {}

bool EngineDemoApp::applicationDidFinishLaunching() {
    pe::Director& director = pe::Director::getInstance();
    if (!director.getView()) director.setView(pe::View::create("Pebbleton", pe::Size(720.f, 1280.f)));
    director.setDisplayStats(false);
    director.setAnimationInterval(1.f / 60.f);
    director.getView()->setDesignResolutionSize(720.f, 1280.f, pe::ResolutionPolicy::NoBorder);
    // Works on a copy, so options_ stays as the caller gave it when the default effect is filled
    // in.
    EngineDemoOptions options = options_;
    // The default belongs to the application: a scene created directly with no effect function has
    // a silent button.
    if (!options.playEffect) options.playEffect = [](const std::string& path) { playDemoEffect(path); };
    pe::Scene* scene = createEngineDemoScene(options);
    if (!scene) return false;
    director.runWithScene(scene);
    // Music starts after the scene is running, so a failed start leaves no tune playing; with no
    // file the demo runs on without music.
    if (pe::FileUtils::getInstance().isFileExist(kMusic)) pe::AudioEngine::getInstance().playBackgroundMusic(kMusic, true);
    return true;
}

void EngineDemoApp::applicationDidEnterBackground() {
    pe::Director::getInstance().stopAnimation();
    pauseDemoAudio();
}

void EngineDemoApp::applicationWillEnterForeground() {
    pe::Director::getInstance().startAnimation();
    // Resumes without a condition, as the demo has no music switch to respect.
    resumeDemoAudio();
}

}  // namespace pebbleton
