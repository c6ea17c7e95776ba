/*
 * Counts draw and clip calls and, while recording is on, also appends them to one list in call
 * order. The counters advance either way, so they can exceed the length of the list.
 */
#include "engine/render/null/NullRenderer.h"

#include <utility>

namespace pe {

void NullRenderer::recordCall(Call call) {
    if (recording_) calls_.push_back(std::move(call));
}

void NullRenderer::drawTexture(const Texture& texture, const Rect& sourceRect, const Size& quadSize,
                               const AffineTransform& quadToWorld, Color4B tint) {
    ++textureDraws_;
    recordCall(Call{Call::Kind::Texture, &texture, sourceRect, quadSize, quadToWorld, tint});
}

void NullRenderer::fillRect(const Rect& rect, const AffineTransform& toWorld, Color4B color) {
    ++fills_;
    recordCall(Call{Call::Kind::Fill, nullptr, rect, rect.size, toWorld, color});
}

void NullRenderer::pushClip(const Rect& worldRect) {
    ++clipPushes_;
    recordCall(Call{Call::Kind::PushClip, nullptr, worldRect, worldRect.size, AffineTransform{}, Color4B{}});
}

void NullRenderer::popClip() {
    ++clipPops_;
    recordCall(Call{Call::Kind::PopClip, nullptr, Rect{}, Size{}, AffineTransform{}, Color4B{}});
}

void NullRenderer::reset() {
    // Clip depth is pushes minus pops, so it returns to 0 even with clips still open; popping one
    // of those afterwards gives -1. recording_ keeps its setting.
    textureDraws_ = fills_ = clipPushes_ = clipPops_ = 0;
    calls_.clear();
}

}  // namespace pe
