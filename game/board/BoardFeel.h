#pragma once
// What makes the board feel alive, layered over it: a pop of sparks in a piece's colour when it
// clears, a small squash when a falling piece lands, a sweep of light over a resting piece now
// and then, a call-out ("Great!") for long cascades and special combinations, a short shake of
// the picture for area bombs and colour-bomb combinations, and the feel sounds (cascade notes
// climbing with each step, a chime when a goal piece reaches its counter).
//
// Presentation only. It reads the scene and never changes a piece's code, state, position,
// scale or visibility, nor any turn member; its randomness is its own small generator, so the
// game's rand() draws are untouched. The squash is drawn (GameCoin::drawSquash) and the shake is
// an offset of the drawing (GameScene::visit): neither moves a node, so touches and cell
// positions read what they always did. Sparks are plain numbers: a burst going is one record,
// and each of its sparks is worked out from it where it is drawn, as one picture over the
// node's children. Bursts are set going when the feel next moves or is drawn (only the newest
// kSparks sparks show; a spark is first drawn where it starts). Call-outs are made once per
// word; a frame update runs only while sparks, squashes, a call-out or a shake move. At rest
// only the shine's clock ticks, fifteen times a second, and allocates nothing.
#include <array>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

class GameCoin;
class GameScene;
class TargetNode;

class BoardFeel : public pe::Node {
public:
    /// The most sparks going at once: eight for each of nine pieces clearing at once.
    static constexpr int kSparks = 72;
    static constexpr int kSparksPerPiece = 8;
    /// The feel of `scene`, which must outlive it (the scene holds it as a child).
    static BoardFeel* create(GameScene* scene);

    /// A piece of `code` cleared at `at` (layer space): sparks in its colour.
    void pieceCleared(int code, const pe::Vec2& at);
    /// A falling piece ended its move; it squashes if it now rests.
    void pieceLanded(GameCoin* piece);
    /// The cascade search found `found` matches: a climbing note and, from the second step, a
    /// call-out; none found ends the cascade.
    void cascadeSearched(int found);
    /// Two special pieces were swapped into combination `code` (GameScene's combination codes).
    void combination(int code);
    /// A colour bomb was swapped with a piece: codes of the two.
    void colourBombSwap(int firstCode, int secondCode);
    /// An area bomb fired.
    void areaBomb();
    /// A goal piece reached the counter of `goal`.
    void goalReached(TargetNode* goal);

    /// Where the picture of the board is drawn from, against where it is (zero at rest).
    pe::Vec2 shakeOffset() const;
    /// The call-out shown now, or "" (for tests and reviews).
    std::string calloutShown() const;
    /// Whether a frame update is running (something moves).
    bool isAwake() const { return awake_; }
    /// A spark as drawn: where (this node's space), how big, its colour and opacity.
    struct SparkShown {
        pe::Vec2 at;
        float scale = 1.f;
        pe::Color3B colour;
        std::uint8_t opacity = 255;
    };
    /// The sparks going, in drawing order (for tests and reviews).
    std::vector<SparkShown> sparksShown() const;

    void update(float dt) override;
    void visit(pe::Renderer& renderer, const pe::RenderState& parentState) override;

    /// Call-out words by cascade step (index 0 is the second step).
    static const std::array<const char*, 5> kCascadeWords;

protected:
    BoardFeel() = default;
    ~BoardFeel() override = default;
    template <class T, class... Args>
    friend T* pe::createAutoreleased(Args&&... args);
    using pe::Node::init;
    bool init(GameScene* scene);

private:
    /// A burst going: its sparks fly on parabolas out from `at`, spark k (first <= k < count)
    /// in the k-th slot of the circle, each with its own random bits (from its number, serial
    /// + k) for the jitter of its direction, its speed, life and size. Sparks before `first`
    /// were taken over by newer ones.
    struct Flight {
        pe::Vec2 at;
        float speed = 0.f;  // the burst's speed at the piece scale
        float age = 0.f;
        std::uint32_t serial = 0;
        int first = 0, count = 0;
        pe::Color3B colour;
    };
    /// The feel's own draws (which piece shines, and when): a 32-bit PCG (XSH RR). A uniform
    /// random bit generator. Sparks draw nothing: their random bits come from their numbers.
    class Random {
    public:
        using result_type = std::uint32_t;
        /// Seeded the PCG way: a step, the seed added, a step.
        explicit Random(std::uint64_t seed) {
            (*this)();
            state_ += seed;
            (*this)();
        }
        static constexpr result_type min() { return 0; }
        static constexpr result_type max() { return ~result_type(0); }
        /// The next 32 random bits.
        result_type operator()() {
            const std::uint64_t old = state_;
            state_ = old * 6364136223846793005ull + kIncrement;
            return std::rotr(static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u), static_cast<int>(old >> 59u));
        }

    private:
        static constexpr std::uint64_t kIncrement = 1442695040888963407ull;
        std::uint64_t state_ = 0;
    };
    struct Squash {
        GameCoin* piece = nullptr;  // not owned: the scene's coinList holds it for the scene's life
        float age = 0.f;
    };

    void wake();
    void burst(const pe::Vec2& at, pe::Color3B colour, int count, float speed);
    void shake(float amplitude, float duration);
    void showCallout(const std::string& text, pe::Color4B outline);
    /// The hidden label of the call-out `text`, made (with `outline`) on its first use.
    pe::Label* calloutLabel(const std::string& text, pe::Color4B outline);
    void shineTick();
    void startShine();
    void updateSparks(float dt);
    /// Spark k of `flight` as drawn, or false when it has gone out.
    bool shown(const Flight& flight, int k, SparkShown& spark) const;
    /// Calls `f` with each spark going as drawn, in drawing order.
    template <class F>
    void forEachSparkShown(F&& f) const;
    void drawSparks(pe::Renderer& renderer, const pe::RenderState& parentState);
    void updateSquashes(float dt);
    void updateCallout(float dt);
    float uniform(float lo, float hi);

    GameScene* scene_ = nullptr;  // the scene this node belongs to (its parent)
    Random random_{0x5eedfee1u};
    bool awake_ = false;

    struct Burst {
        pe::Vec2 at;
        pe::Color3B colour;
        int count = 0;
        float speed = 0.f;
    };
    /// Sets the bursts asked for since the last call going (the newest kSparks sparks).
    void startBursts();

    std::vector<Flight> flights_;  // oldest first, kSparks sparks at most, none older than a spark lives
    int sparksGoing_ = 0;          // sparks of flights_ (some may have gone out already)
    std::uint32_t nextSerial_ = 0;
    pe::RefPtr<pe::Texture> sparkPicture_;  // null when the picture cannot be loaded (logged)
    std::vector<Burst> bursts_;  // asked for, not yet going
    std::vector<Squash> squashes_;

    std::vector<pe::Label*> calloutLabels_;  // children of the scene, made on first use of a word (the cascade words at once)
    pe::Label* callout_ = nullptr;
    float calloutAge_ = 0.f;
    pe::Vec2 calloutAt_;

    float shakeAge_ = 0.f, shakeDuration_ = 0.f, shakeAmplitude_ = 0.f;
    float chimeCooldown_ = 0.f;
    int cascadeStep_ = 0;

    pe::Sprite* shine_ = nullptr;  // the light sweeping a piece, a child of this node
    std::array<pe::Texture*, 6> shineSheets_{};  // by colour; held by the texture cache
    GameCoin* shinePiece_ = nullptr;  // not owned, as above
    int shineFrame_ = -1;             // the frame shown, -1 while no piece shines
    float shineWait_ = 0.f;           // until the next shine is tried
};
