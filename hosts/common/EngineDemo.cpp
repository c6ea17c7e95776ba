#include "hosts/common/EngineDemo.h"

#include <array>
#include <cstdio>
#include <utility>

#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Action.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

namespace pebbleton {
namespace {

constexpr const char* kFont = "fonts/LEMON-REGULAR.TTF";

// Through the current AudioEngine (wired when the audio module is in).
void playDemoEffect(const std::string& /*path*/) {}
void pauseDemoAudio() {}
void resumeDemoAudio() {}
constexpr float kCandySize = 96.f;

// The stand-in colours of the six plain pieces when their pictures are missing.
constexpr std::array<pe::Color4B, 6> kPieceColors{{
    {230, 60, 60, 255}, {250, 160, 40, 255}, {250, 220, 60, 255},
    {80, 200, 90, 255}, {70, 140, 240, 255}, {170, 90, 220, 255},
}};

// A piece picture "candy/110N.png", or a square of its colour centred on the node's position.
pe::Node* createPiece(int colour) {
    char path[32];
    std::snprintf(path, sizeof path, "candy/%d.png", 1101 + colour);
    if (pe::FileUtils::getInstance().isFileExist(path)) {
        if (pe::Sprite* sprite = pe::Sprite::create(path)) return sprite;
    }
    pe::Node* holder = pe::Node::create();
    holder->setContentSize(pe::Size(kCandySize, kCandySize));
    holder->setAnchorPoint(pe::Vec2(0.5f, 0.5f));
    pe::LayerColor* square = pe::LayerColor::create(kPieceColors[std::size_t(colour)], kCandySize, kCandySize);
    holder->addChild(square);
    return holder;
}

pe::Label* createText(const std::string& text, float size, pe::Color4B outline, int outlineWidth) {
    pe::Label* label = pe::Label::createWithTTF(text, kFont, size);
    if (!label) return nullptr;
    label->setTextColor(pe::Color4B(255, 255, 255, 255));
    if (outlineWidth > 0) label->enableOutline(outline, outlineWidth);
    label->setAnchorPoint(pe::Vec2(0.5f, 0.5f));
    return label;
}

void addTitle(pe::Scene& scene, const std::string& caption) {
    if (pe::Label* title = createText("Pebbleton", 110.f, pe::Color4B(120, 40, 140, 255), 6)) {
        title->setPosition(360.f, 1060.f);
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
}

// Two rows of pieces bobbing out of phase, and one spinning in the middle.
void addPieces(pe::Scene& scene) {
    for (int i = 0; i < 6; ++i) {
        pe::Node* piece = createPiece(i);
        const float x = 135.f + float(i % 3) * 225.f;
        // The middle column stands further out, clear of the spinner.
        const float middleOffset = i % 3 == 1 ? 70.f : 0.f;
        const float y = i < 3 ? 760.f + middleOffset : 420.f - middleOffset;
        piece->setPosition(x, y);
        const float lift = 40.f + 10.f * float(i);
        const float period = 0.6f + 0.1f * float(i);
        piece->runAction(pe::RepeatForever::create(pe::Sequence::create(
            pe::EaseSineInOut::create(pe::MoveBy::create(period, pe::Vec2(0.f, lift))),
            pe::EaseSineInOut::create(pe::MoveBy::create(period, pe::Vec2(0.f, -lift))))));
        scene.addChild(piece, 2);
    }
    pe::Node* spinner = createPiece(5);
    spinner->setPosition(360.f, 590.f);
    spinner->setScale(1.4f);
    spinner->runAction(pe::RepeatForever::create(pe::RotateBy::create(3.f, 360.f)));
    scene.addChild(spinner, 3);
}

// A button made of a coloured panel and a label: it darkens while pressed and plays the effect
// when released over it.
void addButton(pe::Scene& scene, const EngineDemoOptions& options) {
    const pe::Size size(320.f, 110.f);
    pe::LayerColor* button = pe::LayerColor::create(pe::Color4B(60, 170, 80, 255), size.width, size.height);
    button->setPosition(360.f - size.width / 2, 140.f);
    if (pe::Label* label = createText("Play sound", 44.f, pe::Color4B(20, 80, 30, 255), 3)) {
        label->setPosition(size.width / 2, size.height / 2);
        button->addChild(label);
    }
    scene.addChild(button, 4);

    auto inside = [button](pe::Touch* touch) {
        const pe::Vec2 local = button->convertToNodeSpace(touch->getLocation());
        return pe::Rect(pe::Vec2(), button->getContentSize()).containsPoint(local);
    };
    pe::EventListenerTouchOneByOne* listener = pe::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [button, inside](pe::Touch* touch, pe::Event*) {
        if (!inside(touch)) return false;
        button->setColor(pe::Color3B{170, 170, 170});
        return true;
    };
    listener->onTouchEnded = [button, inside, play = options.playEffect](pe::Touch* touch, pe::Event*) {
        button->setColor(pe::Color3B::white());
        if (!inside(touch)) return;
        button->runAction(pe::Sequence::create(pe::ScaleTo::create(0.08f, 1.08f), pe::ScaleTo::create(0.08f, 1.f)));
        if (play) play(kEngineDemoEffect);
    };
    listener->onTouchCancelled = [button](pe::Touch*, pe::Event*) { button->setColor(pe::Color3B::white()); };
    pe::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, button);
}

}  // namespace

pe::Scene* createEngineDemoScene(const EngineDemoOptions& options) {
    pe::Scene* scene = pe::Scene::create();
    if (!scene) return nullptr;
    scene->setName("EngineDemo");
    scene->addChild(pe::LayerColor::create(pe::Color4B(250, 200, 215, 255)), 0);
    // A few confetti squares placed from the C library's generator, so the seed shows.
    for (int i = 0; i < 12; ++i) {
        const float side = 16.f + 24.f * pe::random01();
        pe::LayerColor* dot = pe::LayerColor::create(pe::Color4B(255, 255, 255, 110), side, side);
        dot->setPosition(pe::random01() * 700.f, 100.f + pe::random01() * 1100.f);
        scene->addChild(dot, 1);
    }
    addTitle(*scene, options.caption);
    addPieces(*scene);
    addButton(*scene, options);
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
    EngineDemoOptions options = options_;
    if (!options.playEffect) options.playEffect = [](const std::string& path) { playDemoEffect(path); };
    pe::Scene* scene = createEngineDemoScene(options);
    if (!scene) return false;
    director.runWithScene(scene);
    return true;
}

void EngineDemoApp::applicationDidEnterBackground() {
    pe::Director::getInstance().stopAnimation();
    pauseDemoAudio();
}

void EngineDemoApp::applicationWillEnterForeground() {
    pe::Director::getInstance().startAnimation();
    resumeDemoAudio();
}

}  // namespace pebbleton
