#include "game/board/BoardFeel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Renderer.h"
#include "game/board/GameScene.h"
#include "game/board/TargetNode.h"
#include "game/services/SoundManager.h"

namespace {

constexpr const char* kSparkPicture = "resources/feel/spark.png";
constexpr const char* kShineSheet = "resources/feel/shine_%d.png";  // colour 1..6
constexpr const char* kFont = "fonts/LEMON-REGULAR.TTF";
constexpr int kShineFrames = 8;
constexpr float kShineFrameSize = 76.f;
constexpr float kShineTick = 1.f / 15.f;  // the shine's clock: one frame of its sheet a tick
constexpr float kSquashTime = 0.16f;
constexpr float kSquashDepth = 0.13f;
constexpr float kGravity = 900.f;  // units / s^2, on the sparks
constexpr float kCalloutTime = 1.1f;
constexpr int kCalloutZ = 35;
constexpr float kChimeGap = 0.07f;  // goal pieces landing closer than this share one chime
constexpr float kShineWaitMin = 2.5f, kShineWaitMax = 5.5f;
constexpr const char* kShineKey = "feel.shine";

/// A spark's direction is one of kDirections around the circle (a third of a degree apart).
constexpr std::uint32_t kDirections = 1024;
using UnitCircle = std::array<pe::Vec2, kDirections>;

/// The unit vectors of the directions, made on first use.
const UnitCircle& unitCircle() {
    static const UnitCircle circle = [] {
        UnitCircle made;
        for (std::uint32_t i = 0; i < kDirections; ++i) {
            const double angle = 2.0 * 3.14159265358979323846 * double(i) / double(kDirections);
            made[i] = pe::Vec2(float(std::cos(angle)), float(std::sin(angle)));
        }
        return made;
    }();
    return circle;
}

/// `lo` to `hi` in 256 steps, by a random byte.
float within(float lo, float hi, std::uint32_t byte) { return lo + float(int(byte)) * ((hi - lo) / 256.f); }

/// A spark's reach from the piece's middle when it starts, and the lift its burst adds, at piece
/// scale 1 (units, units / s).
constexpr float kSparkReach = 10.f, kSparkLift = 120.f;
/// A spark lives 0.32 s to 0.5 s.
constexpr float kShortestLife = 0.32f, kLongestLife = 0.5f;

/// The random bits of spark number `serial` (a 64-bit mix of the number): a byte each for the
/// jitter of its direction, its speed, life and size.
std::uint32_t sparkBits(std::uint32_t serial) {
    std::uint64_t z = (std::uint64_t(serial) + 0x5eedfee1u) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

float sparkLife(std::uint32_t bits) { return within(kShortestLife, kLongestLife, (bits >> 16) & 0xffu); }

/// The spark colour of a piece's colour (remarkType 1..6), white for the rest.
pe::Color3B colourOf(int colour) {
    switch (colour) {
    case 1: return {255, 90, 80};
    case 2: return {255, 215, 60};
    case 3: return {110, 225, 90};
    case 4: return {90, 160, 255};
    case 5: return {200, 110, 255};
    case 6: return {255, 150, 50};
    default: return {255, 250, 235};
    }
}

constexpr pe::Color4B kCascadeOutline{120, 40, 150, 255};
constexpr pe::Color4B kComboOutline{200, 60, 20, 255};

}  // namespace

const std::array<const char*, 5> BoardFeel::kCascadeWords = {"Good!", "Great!", "Superb!", "Amazing!", "Incredible!"};

BoardFeel* BoardFeel::create(GameScene* scene) { return pe::createAutoreleased<BoardFeel>(scene); }

bool BoardFeel::init(GameScene* scene) {
    if (!pe::Node::init() || !scene) return false;
    scene_ = scene;
    flights_.reserve(kSparks);
    sparkPicture_ = pe::TextureCache::getInstance().addImage(kSparkPicture);
    squashes_.reserve(81);
    bursts_.reserve(128);  // a burst for each piece of a full board's clear, and some
    shine_ = pe::Sprite::create();
    shine_->setVisible(false);
    addChild(shine_, 0);
    for (std::size_t colour = 0; colour < shineSheets_.size(); ++colour) {
        char path[64];
        std::snprintf(path, sizeof path, kShineSheet, int(colour) + 1);
        shineSheets_[colour] = pe::TextureCache::getInstance().addImage(path);
    }
    shineWait_ = uniform(kShineWaitMin, kShineWaitMax);
    schedule([this](float) { shineTick(); }, kShineTick, kShineKey);
    // The cascade words are made now: they first show in the busiest frames, a cascade's.
    for (const char* word : kCascadeWords) calloutLabel(word, kCascadeOutline);
    return true;
}

float BoardFeel::uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random_); }

void BoardFeel::wake() {
    if (awake_) return;
    awake_ = true;
    scheduleUpdate();
}

void BoardFeel::update(float dt) {
    // The sparks going move on, then the new ones start: a spark is first drawn where it starts,
    // as when its burst starts at a drawing.
    updateSparks(dt);
    startBursts();
    updateSquashes(dt);
    updateCallout(dt);
    if (shakeAge_ < shakeDuration_) shakeAge_ += dt;
    if (chimeCooldown_ > 0.f) chimeCooldown_ -= dt;
    if (flights_.empty() && squashes_.empty() && !callout_ && shakeAge_ >= shakeDuration_ && chimeCooldown_ <= 0.f) {
        awake_ = false;
        unscheduleUpdate();
    }
}

// ---------------------------------------------------------------------------------------------
// Sparks

void BoardFeel::burst(const pe::Vec2& at, pe::Color3B colour, int count, float speed) {
    // Set going when the feel next moves or is drawn: a big clear asks for more sparks in one
    // frame than the pool holds, and only the newest of them would ever show.
    if (count > 0) bursts_.push_back(Burst{at, colour, count, speed});
    wake();
}

void BoardFeel::startBursts() {
    if (bursts_.empty()) return;
    // The bursts that hold the newest kSparks sparks; the oldest of them may lose its first ones.
    std::size_t first = bursts_.size();
    int sparks = 0;
    while (first > 0 && sparks < kSparks) sparks += bursts_[--first].count;
    int overwritten = std::max(0, sparks - kSparks);  // fewer than the oldest burst's count
    const float scale = scene_->coinScale;
    for (std::size_t b = first; b < bursts_.size(); ++b) {
        const Burst& burst = bursts_[b];
        flights_.push_back(Flight{burst.at, burst.speed * scale, 0.f, nextSerial_, std::exchange(overwritten, 0),
                                  burst.count, burst.colour});
        nextSerial_ += static_cast<std::uint32_t>(burst.count);
        sparksGoing_ += burst.count - flights_.back().first;
    }
    bursts_.clear();
    // The newest sparks take over from the oldest going.
    std::size_t gone = 0;
    while (sparksGoing_ > kSparks) {
        Flight& oldest = flights_[gone];
        const int over = sparksGoing_ - kSparks, left = oldest.count - oldest.first;
        if (left > over) {
            oldest.first += over;
            sparksGoing_ -= over;
        } else {
            sparksGoing_ -= left;
            ++gone;
        }
    }
    flights_.erase(flights_.begin(), flights_.begin() + static_cast<std::ptrdiff_t>(gone));
}

void BoardFeel::visit(pe::Renderer& renderer, const pe::RenderState& parentState) {
    startBursts();
    pe::Node::visit(renderer, parentState);
    if (!flights_.empty() && isVisible()) drawSparks(renderer, parentState);
}

void BoardFeel::updateSparks(float dt) {
    for (Flight& flight : flights_) flight.age += dt;
    // Oldest first: the bursts whose sparks have all gone out lead.
    std::size_t gone = 0;
    while (gone < flights_.size() && flights_[gone].age >= kLongestLife) {
        sparksGoing_ -= flights_[gone].count - flights_[gone].first;
        ++gone;
    }
    flights_.erase(flights_.begin(), flights_.begin() + static_cast<std::ptrdiff_t>(gone));
}

bool BoardFeel::shown(const Flight& flight, int k, SparkShown& spark) const {
    const std::uint32_t bits = sparkBits(flight.serial + static_cast<std::uint32_t>(k));
    const float time = flight.age, life = sparkLife(bits);
    if (time >= life) return false;
    const float scale = scene_->coinScale;
    // Its slot of the circle, give or take a third of a slot; out from the piece at its speed
    // and the burst's lift, falling under gravity.
    const float slot = float(k) + within(-0.35f, 0.35f, bits & 0xffu);
    const float steps = float(kDirections) / float(flight.count);  // directions a spark's slot spans
    const pe::Vec2 direction =
        unitCircle()[static_cast<std::uint32_t>(slot * steps + float(kDirections) + 0.5f) & (kDirections - 1)];
    const float speed = flight.speed * within(0.6f, 1.f, (bits >> 8) & 0xffu);
    const float out = kSparkReach * scale + speed * time;
    spark.at = pe::Vec2(flight.at.x + direction.x * out,
                        flight.at.y + direction.y * out + (kSparkLift * scale - 0.5f * kGravity * time) * time);
    // Shrinks to 40 % and fades, faster towards the end, over its life.
    const float size = within(0.8f, 1.4f, bits >> 24) * scale;
    const float t = time / life;
    spark.scale = size * (1.f - 0.6f * t);
    spark.colour = flight.colour;
    spark.opacity = static_cast<std::uint8_t>(255.f * (1.f - t * t));
    return true;
}

template <class F>
void BoardFeel::forEachSparkShown(F&& f) const {
    SparkShown spark;
    for (const Flight& flight : flights_)
        for (int k = flight.first; k < flight.count; ++k)
            if (shown(flight, k, spark)) f(spark);
}

std::vector<BoardFeel::SparkShown> BoardFeel::sparksShown() const {
    std::vector<SparkShown> all;
    forEachSparkShown([&](const SparkShown& spark) { all.push_back(spark); });
    return all;
}

void BoardFeel::drawSparks(pe::Renderer& renderer, const pe::RenderState& parentState) {
    const pe::Size size = sparkPicture_ ? sparkPicture_->getContentSize() : pe::Size();
    if (size.width <= 0.f || size.height <= 0.f) return;
    // Each spark is drawn as a sprite of the picture anchored at its middle would draw it: its
    // colour and opacity times those this node shows.
    const auto times = [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(unsigned(a) * b / 255u); };
    const std::uint8_t opacity = times(parentState.opacity, getOpacity());
    if (opacity == 0) return;
    const pe::Color3B colour = getColor();
    const pe::Color3B tint{times(parentState.color.r, colour.r), times(parentState.color.g, colour.g),
                           times(parentState.color.b, colour.b)};
    const pe::AffineTransform toWorld = parentState.nodeToWorld * getNodeToParentTransform();
    const pe::Rect picture(pe::Vec2(), size);
    const pe::Vec2 middle(size.width / 2.f, size.height / 2.f);
    forEachSparkShown([&](const SparkShown& s) {
        const std::uint8_t alpha = times(opacity, s.opacity);
        if (alpha == 0) return;
        const pe::AffineTransform quad{s.scale, 0.f, 0.f, s.scale, s.at.x - s.scale * middle.x, s.at.y - s.scale * middle.y};
        renderer.drawTexture(*sparkPicture_, picture, size, toWorld * quad,
                             pe::Color4B(pe::Color3B{times(tint.r, s.colour.r), times(tint.g, s.colour.g),
                                                     times(tint.b, s.colour.b)},
                                         alpha));
    });
}

void BoardFeel::pieceCleared(int code, const pe::Vec2& at) {
    const int colour = GameScene::remarkType(code);
    burst(at, colourOf(colour >= 1 && colour <= 6 ? colour : 0), kSparksPerPiece, 260.f);
}

void BoardFeel::goalReached(TargetNode* goal) {
    if (chimeCooldown_ <= 0.f) {
        SoundManager::playFeelSound(SoundManager::GoalChime);
        chimeCooldown_ = kChimeGap;
        wake();
    }
    if (goal && goal->getParent()) {
        const pe::Vec2 at = convertToNodeSpace(goal->getParent()->convertToWorldSpace(goal->getPosition()));
        burst(at, pe::Color3B{255, 235, 140}, 5, 150.f);
    }
}

// ---------------------------------------------------------------------------------------------
// Squash

void BoardFeel::pieceLanded(GameCoin* piece) {
    if (!piece || !piece->isVisible() || piece->getState() != 0) return;
    for (Squash& squash : squashes_)
        if (squash.piece == piece) {
            squash.age = 0.f;
            return;
        }
    squashes_.push_back({piece, 0.f});
    wake();
}

void BoardFeel::updateSquashes(float dt) {
    for (Squash& squash : squashes_) {
        squash.age += dt;
        // A piece that moves again (or clears) drops its squash at once.
        const bool done = squash.age >= kSquashTime || squash.piece->getState() != 0 || !squash.piece->isVisible();
        squash.piece->drawSquash = done ? 0.f : kSquashDepth * std::sin(pe::kPi * squash.age / kSquashTime);
        if (done) squash.piece = nullptr;
    }
    squashes_.erase(std::remove_if(squashes_.begin(), squashes_.end(), [](const Squash& s) { return !s.piece; }),
                    squashes_.end());
}

// ---------------------------------------------------------------------------------------------
// Call-outs and shake

void BoardFeel::cascadeSearched(int found) {
    if (found <= 0) {
        cascadeStep_ = 0;
        return;
    }
    ++cascadeStep_;
    SoundManager::playCascadeSound(cascadeStep_);
    if (cascadeStep_ >= 2 && !scene_->bonusMode) {
        const std::size_t word = std::min<std::size_t>(static_cast<std::size_t>(cascadeStep_ - 2), kCascadeWords.size() - 1);
        showCallout(kCascadeWords[word], kCascadeOutline);
    }
}

void BoardFeel::combination(int code) {
    switch (code) {
    case GameScene::kStripePairCode: showCallout("Crossfire!", kComboOutline); break;
    case GameScene::kStripeBombCode: showCallout("Mega cross!", kComboOutline); break;
    case GameScene::kBombPairCode:
        showCallout("Kaboom!", kComboOutline);
        shake(9.f, 0.4f);
        break;
    case GameScene::kButterflyPairCode: showCallout("Butterflies!", kComboOutline); break;
    default: break;
    }
}

void BoardFeel::colourBombSwap(int firstCode, int secondCode) {
    const bool bothBombs = firstCode == GameScene::kColourBombCode && secondCode == GameScene::kColourBombCode;
    const int partner = firstCode == GameScene::kColourBombCode ? secondCode : firstCode;
    const bool special = partner >= tile::kFirstRowStripe && partner <= tile::kLastButterfly;
    if (bothBombs) {
        showCallout("Rainbow blast!", kComboOutline);
        shake(12.f, 0.5f);
    } else if (special) {
        showCallout("Colour blast!", kComboOutline);
        shake(8.f, 0.4f);
    }
}

void BoardFeel::areaBomb() { shake(5.f, 0.28f); }

void BoardFeel::shake(float amplitude, float duration) {
    // A stronger shake takes over; a weaker one during a stronger one adds nothing.
    if (shakeAge_ < shakeDuration_ && shakeAmplitude_ * (1.f - shakeAge_ / shakeDuration_) > amplitude) return;
    shakeAmplitude_ = amplitude;
    shakeDuration_ = duration;
    shakeAge_ = 0.f;
    wake();
}

pe::Vec2 BoardFeel::shakeOffset() const {
    if (shakeAge_ >= shakeDuration_ || shakeDuration_ <= 0.f) return {};
    const float t = shakeAge_ / shakeDuration_;
    const float fade = (1.f - t) * (1.f - t) * shakeAmplitude_;
    return {fade * std::sin(t * 2.f * pe::kPi * 7.f), 0.6f * fade * std::cos(t * 2.f * pe::kPi * 5.f)};
}

pe::Label* BoardFeel::calloutLabel(const std::string& text, pe::Color4B outline) {
    for (pe::Label* made : calloutLabels_)
        if (made->getString() == text) return made;
    pe::Label* label = pe::Label::createWithTTF(text, kFont, 68.f);
    if (!label) return nullptr;
    label->setTextColor(pe::Color4B(255, 255, 255, 255));
    label->enableOutline(outline, 5);
    label->setVisible(false);
    // On the scene itself, over the effects that fly over the board, under the dialogs.
    scene_->addChild(label, kCalloutZ);
    calloutLabels_.push_back(label);
    return label;
}

void BoardFeel::showCallout(const std::string& text, pe::Color4B outline) {
    pe::Label* label = calloutLabel(text, outline);
    if (!label) return;
    if (callout_ && callout_ != label) callout_->setVisible(false);
    callout_ = label;
    calloutAge_ = 0.f;
    // Over the middle of the board.
    const int rows = scene_->boardHeight;
    calloutAt_ = pe::Vec2(float(scene_->winWidth) / 2.f,
                          float(scene_->boardTop) - float(rows * scene_->cellSize) / 2.f);
    label->setPosition(calloutAt_);
    label->setScale(0.3f);
    label->setOpacity(255);
    label->setVisible(true);
    wake();
}

void BoardFeel::updateCallout(float dt) {
    if (!callout_) return;
    calloutAge_ += dt;
    const float t = calloutAge_;
    if (t >= kCalloutTime) {
        callout_->setVisible(false);
        callout_ = nullptr;
        return;
    }
    // Pops up past full size and settles, holds, then rises and fades.
    float scale = 1.f;
    if (t < 0.14f) scale = 0.3f + (1.15f - 0.3f) * (t / 0.14f);
    else if (t < 0.24f) scale = 1.15f - 0.15f * ((t - 0.14f) / 0.1f);
    callout_->setScale(scale);
    const float fadeFrom = kCalloutTime - 0.35f;
    if (t > fadeFrom) {
        const float f = (t - fadeFrom) / 0.35f;
        callout_->setOpacity(static_cast<std::uint8_t>(255.f * (1.f - f)));
        callout_->setPosition(calloutAt_ + pe::Vec2(0.f, 40.f * f));
    }
}

std::string BoardFeel::calloutShown() const { return callout_ ? callout_->getString() : std::string(); }

// ---------------------------------------------------------------------------------------------
// Shine: now and then, while the board waits for the player, light sweeps a resting plain piece,
// one frame of its sheet per tick of the shine's clock.

void BoardFeel::shineTick() {
    if (shinePiece_) {
        ++shineFrame_;
        // Done, or the piece was touched, moved or changed: the light goes.
        if (shineFrame_ >= kShineFrames || shinePiece_->getState() != 0 || !shinePiece_->isVisible() ||
            shinePiece_->getPosition() != shine_->getPosition()) {
            shine_->setVisible(false);
            shinePiece_ = nullptr;
            shineFrame_ = -1;
            return;
        }
        shine_->setTextureRect(pe::Rect(float(shineFrame_) * kShineFrameSize, 0.f, kShineFrameSize, kShineFrameSize));
        return;
    }
    shineWait_ -= kShineTick;
    if (shineWait_ > 0.f) return;
    shineWait_ = uniform(kShineWaitMin, kShineWaitMax);
    startShine();
}

void BoardFeel::startShine() {
    if (!scene_->isWaitingForPlayer()) return;
    const int cells = scene_->boardWidth * scene_->boardHeight;
    if (cells <= 0 || static_cast<int>(scene_->coinList.size()) < cells) return;
    const int cell = std::uniform_int_distribution<int>(0, cells - 1)(random_);
    GameCoin* piece = scene_->getCoinById(cell);
    const int code = piece->getType();
    if (code < tile::kFirstPlain || code > tile::kLastPlain || piece->getState() != 0 || !piece->isVisible() ||
        scene_->isCheckinGlass(cell) >= 0 || scene_->isThereGrease(cell) >= 0)
        return;  // not this time
    pe::Texture* sheet = shineSheets_[static_cast<std::size_t>(code - tile::kFirstPlain)];
    if (!sheet) return;
    shine_->setTexture(sheet);
    shine_->setTextureRect(pe::Rect(0.f, 0.f, kShineFrameSize, kShineFrameSize));
    shine_->setPosition(piece->getPosition());
    shine_->setScale(scene_->coinScale);
    shine_->setVisible(true);
    shinePiece_ = piece;
    shineFrame_ = 0;
}
