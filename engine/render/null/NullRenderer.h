#pragma once
// A renderer that draws nothing and counts what it is asked to draw (tests, headless runs).
// With recording on it also keeps every call, so tests can check what was drawn and in which
// order; off by default so that long headless runs use no memory.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Renderer.h"

namespace pe {

class NullRenderer : public Renderer {
public:
    struct Call {
        enum class Kind { Texture, Fill, PushClip, PopClip } kind = Kind::Texture;
        const Texture* texture = nullptr;  // Texture calls only; not retained
        Rect rect;                         // source rect, filled rect or clip rect
        Size quadSize;
        AffineTransform toWorld;
        Color4B color;
    };

    void drawTexture(const Texture& texture, const Rect& sourceRect, const Size& quadSize,
                     const AffineTransform& quadToWorld, Color4B tint) override;
    void fillRect(const Rect& rect, const AffineTransform& toWorld, Color4B color) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;

    std::uint64_t getTextureDraws() const { return textureDraws_; }
    std::uint64_t getFills() const { return fills_; }
    std::uint64_t getClipPushes() const { return clipPushes_; }
    std::uint64_t getClipPops() const { return clipPops_; }
    /// Pushes not yet popped (negative after an unmatched pop).
    long getClipDepth() const { return long(clipPushes_) - long(clipPops_); }

    void setRecording(bool on) { recording_ = on; }
    const std::vector<Call>& getCalls() const { return calls_; }
    /// Zeroes the counters and drops the recorded calls.
    void reset();

private:
    void recordCall(Call call);

    std::uint64_t textureDraws_ = 0, fills_ = 0, clipPushes_ = 0, clipPops_ = 0;
    bool recording_ = false;
    std::vector<Call> calls_;
};

}  // namespace pe
