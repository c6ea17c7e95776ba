#include "engine/render/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/render/RecordedDrawing.h"
#include "engine/render/Texture.h"

namespace pe {
namespace {

/// Below this share of the axis lengths a component counts as zero (float noise of cos 90°).
constexpr float kAxisTolerance = 1e-4f;

void cornersOf(const AffineTransform& m, const Rect& r, Vec2 out[4]) {
    // Order: bottom-left, bottom-right, top-right, top-left (local y up).
    out[0] = m.apply({r.getMinX(), r.getMinY()});
    out[1] = m.apply({r.getMaxX(), r.getMinY()});
    out[2] = m.apply({r.getMaxX(), r.getMaxY()});
    out[3] = m.apply({r.getMinX(), r.getMaxY()});
}

SDL_FRect boundsOf(const Vec2 corners[4]) {
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, corners[i].x); maxX = std::max(maxX, corners[i].x);
        minY = std::min(minY, corners[i].y); maxY = std::max(maxY, corners[i].y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

/// The rectangle with its edges moved to the nearest pixel boundaries (when `snap`). SDL's
/// software renderer truncates a float rectangle's position and size, which moves a scaled
/// picture up and left by up to a pixel, shrinks it by up to another and opens one-pixel seams
/// between rectangles that touch; snapped, every edge lands within half a pixel of where it
/// belongs. Hardware renderers draw float rectangles as they are, so they are left alone there.
SDL_FRect onPixels(const SDL_FRect& r, bool snap) {
    if (!snap) return r;
    const float x0 = std::round(r.x), y0 = std::round(r.y);
    return {x0, y0, std::round(r.x + r.w) - x0, std::round(r.y + r.h) - y0};
}

SDL_Vertex vertex(Vec2 position, SDL_Color color, float u = 0.f, float v = 0.f) {
    return SDL_Vertex{SDL_FPoint{position.x, position.y}, color, SDL_FPoint{u, v}};
}

/// Two triangles over the quad whose corners are in cornersOf order.
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

}  // namespace

/// Pictures larger than this (pixels of the drawn size) are scaled as they are drawn.
constexpr int kMostPrescaledPixels = 512 * 512;
/// Sizes kept for one picture; past them a picture is scaled as it is drawn.
constexpr std::size_t kMostPrescaledSizes = 8;
/// Frames a kept size may go undrawn before it is freed, and how often that is looked at.
constexpr std::uint64_t kPrescaledIdleFrames = 120;
constexpr std::uint64_t kPrescaledSweepFrames = 30;
/// Fill pictures kept at once (sizes and colours); past them rectangles are filled as drawn.
constexpr std::size_t kMostFilledPictures = 64;

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, View* view) : renderer_(renderer), view_(view) {
    if (!renderer_) logAt(LogLevel::Error, "SdlRenderer: no SDL renderer given, nothing will be drawn");
    SDL_RendererInfo info{};
    const bool known = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0;
    pixelSnap_ = !known || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    canPrescale_ = known && (info.flags & SDL_RENDERER_SOFTWARE) && (info.flags & SDL_RENDERER_TARGETTEXTURE);
}

SdlRenderer::~SdlRenderer() { releaseTextures(); }

void SdlRenderer::releaseTextures() {
    const std::vector<Texture*> textures(uploaded_.begin(), uploaded_.end());
    for (Texture* texture : textures) texture->releaseBackend();  // each erases itself from uploaded_
    uploaded_.clear();
    for (const auto& [texture, sizes] : scaled_)
        for (const ScaledCopy& entry : sizes)
            if (entry.copy) SDL_DestroyTexture(entry.copy);
    scaled_.clear();
    for (const auto& [key, entry] : filled_)
        if (entry.copy) SDL_DestroyTexture(entry.copy);
    filled_.clear();
}

void SdlRenderer::noteFailure(const char* what) {
    ++stats_.failures;
    if (failureLogged_) return;
    failureLogged_ = true;
    logAt(LogLevel::Error, "SdlRenderer: %s failed: %s (later failures are counted, not logged)", what, SDL_GetError());
}

SdlRenderer::PixelRect SdlRenderer::outputRect() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {0, 0, w, h};
}

AffineTransform SdlRenderer::worldToPixels() const {
    if (view_) return view_->designToWindowTransform();
    return AffineTransform{1.f, 0.f, 0.f, -1.f, 0.f, float(outputRect().h)};
}

bool SdlRenderer::outside(const Vec2 corners[4]) const {
    const PixelRect area = clips_.empty() ? outputRect() : clips_.back();
    if (area.w <= 0 || area.h <= 0) return true;
    const SDL_FRect b = boundsOf(corners);
    return b.x + b.w <= float(area.x) || b.x >= float(area.x + area.w) || b.y + b.h <= float(area.y) ||
           b.y >= float(area.y + area.h);
}

SDL_Texture* SdlRenderer::uploaded(const Texture& texture) {
    if (texture.backendHandle && texture.backendOwner == this) {
        texture.backendLastUse = framesPresented_;
        return static_cast<SDL_Texture*>(texture.backendHandle);
    }
    texture.releaseBackend();  // another renderer's copy is of no use here
    SDL_Surface* surface = texture.getSurface();
    if (!surface) return nullptr;
    SDL_Texture* copy = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!copy) {
        noteFailure("texture upload");
        return nullptr;
    }
    SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(copy, smoothScaling_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    Texture* key = const_cast<Texture*>(&texture);  // identity only; the slot is mutable
    texture.backendHandle = copy;
    texture.backendOwner = this;
    texture.releaseBackendHandle = [this, key](void* handle) {
        forgetPrescaled(key);
        SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
        uploaded_.erase(key);
    };
    texture.backendLastUse = framesPresented_;
    uploaded_.insert(key);
    ++stats_.uploads;
    if (memoryPolicy_.dropPixelsAfterUpload) texture.dropPixels();
    return copy;
}

SDL_Texture* SdlRenderer::prescaled(const Texture& texture, SDL_Texture* copy, const SDL_Rect& source, int w, int h) {
    std::vector<ScaledCopy>& sizes = scaled_[&texture];
    ScaledCopy* entry = nullptr;
    for (ScaledCopy& candidate : sizes)
        if (candidate.w == w && candidate.h == h && candidate.x == source.x && candidate.y == source.y &&
            candidate.sourceW == source.w && candidate.sourceH == source.h) {
            entry = &candidate;
            break;
        }
    if (!entry) {
        if (sizes.size() >= kMostPrescaledSizes) return nullptr;  // changing size: scaled as drawn
        sizes.push_back(ScaledCopy{source.x, source.y, source.w, source.h, w, h});
        entry = &sizes.back();
    }
    if (entry->framesUsed == 0 || entry->lastUse != framesCleared_) ++entry->framesUsed;
    entry->lastUse = framesCleared_;
    if (entry->copy || entry->framesUsed < 2) return entry->copy;

    // Scaled by the same nearest-texel stepping SDL uses for a scaled copy, into a picture of
    // the drawn size; blending and tints apply when it is drawn.
    SDL_Texture* scaled = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!scaled) return nullptr;
    SDL_Texture* previousTarget = SDL_GetRenderTarget(renderer_);
    bool made = SDL_SetRenderTarget(renderer_, scaled) == 0;
    if (made) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(copy, 255, 255, 255);
        SDL_SetTextureAlphaMod(copy, 255);
        made = SDL_RenderCopy(renderer_, copy, &source, nullptr) == 0;
    }
    SDL_SetRenderTarget(renderer_, previousTarget);
    applyClip();
    if (!made) {
        SDL_DestroyTexture(scaled);
        return nullptr;
    }
    SDL_SetTextureScaleMode(scaled, SDL_ScaleModeNearest);
    entry->copy = scaled;
    ++stats_.prescales;
    return scaled;
}

SDL_Texture* SdlRenderer::filledPicture(Color4B color, int w, int h) {
    const std::uint64_t key = (std::uint64_t(std::uint16_t(w)) << 48) | (std::uint64_t(std::uint16_t(h)) << 32) |
                              (std::uint64_t(color.r) << 24) | (std::uint64_t(color.g) << 16) | (std::uint64_t(color.b) << 8) |
                              std::uint64_t(color.a);
    auto it = filled_.find(key);
    if (it == filled_.end()) {
        if (filled_.size() >= kMostFilledPictures) return nullptr;
        it = filled_.emplace(key, FilledPicture{}).first;
    }
    FilledPicture& entry = it->second;
    if (entry.framesUsed == 0 || entry.lastUse != framesCleared_) ++entry.framesUsed;
    entry.lastUse = framesCleared_;
    if (entry.copy || entry.framesUsed < 2) return entry.copy;

    SDL_Texture* picture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!picture) return nullptr;
    SDL_Texture* previousTarget = SDL_GetRenderTarget(renderer_);
    bool made = SDL_SetRenderTarget(renderer_, picture) == 0;
    if (made) {
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        made = SDL_RenderClear(renderer_) == 0;  // the colour as it is, not blended
    }
    SDL_SetRenderTarget(renderer_, previousTarget);
    applyClip();
    if (!made) {
        SDL_DestroyTexture(picture);
        return nullptr;
    }
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    entry.copy = picture;
    return picture;
}

void SdlRenderer::forgetPrescaled(const Texture* texture) {
    const auto it = scaled_.find(texture);
    if (it == scaled_.end()) return;
    for (const ScaledCopy& entry : it->second)
        if (entry.copy) SDL_DestroyTexture(entry.copy);
    scaled_.erase(it);
}

void SdlRenderer::sweepPrescaled() {
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        std::vector<ScaledCopy>& sizes = it->second;
        std::erase_if(sizes, [this](const ScaledCopy& entry) {
            if (framesCleared_ - entry.lastUse <= kPrescaledIdleFrames) return false;
            if (entry.copy) SDL_DestroyTexture(entry.copy);
            return true;
        });
        it = sizes.empty() ? scaled_.erase(it) : std::next(it);
    }
    std::erase_if(filled_, [this](const auto& item) {
        if (framesCleared_ - item.second.lastUse <= kPrescaledIdleFrames) return false;
        if (item.second.copy) SDL_DestroyTexture(item.second.copy);
        return true;
    });
}

void SdlRenderer::setSmoothScaling(bool smooth) {
    if (smooth) {
        // Kept sizes were sampled by nearest texel.
        const std::vector<const Texture*> textures = [this] {
            std::vector<const Texture*> keys;
            for (const auto& [texture, sizes] : scaled_) keys.push_back(texture);
            return keys;
        }();
        for (const Texture* texture : textures) forgetPrescaled(texture);
    }
    smoothScaling_ = smooth;
    for (const Texture* texture : uploaded_)
        SDL_SetTextureScaleMode(static_cast<SDL_Texture*>(texture->backendHandle),
                                smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

void SdlRenderer::clear(Color4B color) {
    if (!renderer_) return;
    ++framesCleared_;
    if ((!scaled_.empty() || !filled_.empty()) && framesCleared_ % kPrescaledSweepFrames == 0) sweepPrescaled();
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    if (SDL_RenderClear(renderer_) != 0) noteFailure("SDL_RenderClear");
}

void SdlRenderer::present() {
    if (renderer_) SDL_RenderPresent(renderer_);
    ++framesPresented_;
    // Looked over a few times a second: a texture a frame away from its limit waits a little.
    constexpr std::uint64_t kEvictionSweepFrames = 30;
    if (memoryPolicy_.evictAfterFrames > 0 && framesPresented_ % kEvictionSweepFrames == 0) evictIdleTextures();
}

void SdlRenderer::evictIdleTextures() {
    std::vector<Texture*> idle;
    for (Texture* texture : uploaded_)
        if (framesPresented_ - texture->backendLastUse > memoryPolicy_.evictAfterFrames) idle.push_back(texture);
    for (Texture* texture : idle) {
        texture->releaseBackend();  // erases it from uploaded_
        texture->dropPixels();
        ++stats_.evictions;
    }
#if defined(__GLIBC__)
    // The freed pictures are large blocks amid the heap: hand their pages back to the system.
    if (!idle.empty()) malloc_trim(0);
#endif
}

void SdlRenderer::drawTexture(const Texture& texture, const Rect& sourceRect, const Size& quadSize,
                              const AffineTransform& quadToWorld, Color4B tint) {
    if (!renderer_ || tint.a == 0 || quadSize.width <= 0.f || quadSize.height <= 0.f ||
        sourceRect.size.width <= 0.f || sourceRect.size.height <= 0.f)
        return;
    const AffineTransform m = worldToPixels() * quadToWorld;
    Vec2 corners[4];
    cornersOf(m, Rect(Vec2(), quadSize), corners);
    if (outside(corners)) {
        ++stats_.culled;
        return;
    }
    SDL_Texture* copy = uploaded(texture);
    if (!copy) return;
    SDL_SetTextureBlendMode(copy, blendMode_ == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);

    // The picture's axes in pixels: u along its rows (local +x), v down its columns (local -y).
    const Vec2 u(m.a * quadSize.width, m.b * quadSize.width);
    const Vec2 v(-m.c * quadSize.height, -m.d * quadSize.height);
    const float uLength = u.length(), vLength = v.length();
    const float tolerance = kAxisTolerance * (uLength + vLength);
    const SDL_Rect source{static_cast<int>(std::lround(sourceRect.origin.x)), static_cast<int>(std::lround(sourceRect.origin.y)),
                          static_cast<int>(std::lround(sourceRect.size.width)), static_cast<int>(std::lround(sourceRect.size.height))};

    if (std::fabs(u.y) <= tolerance && std::fabs(v.x) <= tolerance) {
        SDL_SetTextureColorMod(copy, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(copy, tint.a);
        const SDL_FRect destination = onPixels(boundsOf(corners), pixelSnap_);
        const int flip = (u.x < 0.f ? SDL_FLIP_HORIZONTAL : 0) | (v.y < 0.f ? SDL_FLIP_VERTICAL : 0);
        if (flip == SDL_FLIP_NONE) {
            ++stats_.copies;
            const int w = static_cast<int>(destination.w), h = static_cast<int>(destination.h);
            if (canPrescale_ && !smoothScaling_ && (w != source.w || h != source.h) && w > 0 && h > 0 &&
                w * h <= kMostPrescaledPixels) {
                if (SDL_Texture* scaled = prescaled(texture, copy, source, w, h)) {
                    SDL_SetTextureBlendMode(scaled, blendMode_ == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
                    SDL_SetTextureColorMod(scaled, tint.r, tint.g, tint.b);
                    SDL_SetTextureAlphaMod(scaled, tint.a);
                    ++stats_.prescaledCopies;
                    if (SDL_RenderCopyF(renderer_, scaled, nullptr, &destination) != 0) noteFailure("SDL_RenderCopyF");
                    return;
                }
                // prescaled() may have changed the copy's blending: set it again.
                SDL_SetTextureBlendMode(copy, blendMode_ == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
                SDL_SetTextureColorMod(copy, tint.r, tint.g, tint.b);
                SDL_SetTextureAlphaMod(copy, tint.a);
            }
            if (SDL_RenderCopyF(renderer_, copy, &source, &destination) != 0) noteFailure("SDL_RenderCopyF");
        } else {
            ++stats_.flippedCopies;
            if (SDL_RenderCopyExF(renderer_, copy, &source, &destination, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip)) != 0)
                noteFailure("SDL_RenderCopyExF");
        }
        return;
    }

    if (std::fabs(u.x * v.x + u.y * v.y) <= kAxisTolerance * uLength * vLength * 4.f) {
        // Rotation times a scale along the picture's own axes: turn a w x h box about its
        // centre; a mirrored picture (axes of opposite turn) is flipped vertically first.
        SDL_SetTextureColorMod(copy, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(copy, tint.a);
        const Vec2 centre = m.apply({quadSize.width / 2, quadSize.height / 2});
        const SDL_FRect destination = onPixels({centre.x - uLength / 2, centre.y - vLength / 2, uLength, vLength}, pixelSnap_);
        const double angle = radiansToDegrees(std::atan2(u.y, u.x));
        const bool mirrored = u.x * v.y - u.y * v.x < 0.f;
        ++stats_.rotatedCopies;
        if (SDL_RenderCopyExF(renderer_, copy, &source, &destination, angle, nullptr,
                              mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE) != 0)
            noteFailure("SDL_RenderCopyExF");
        return;
    }

    // Skewed: the tint goes through the vertex colours, the texture itself unmodulated.
    SDL_SetTextureColorMod(copy, 255, 255, 255);
    SDL_SetTextureAlphaMod(copy, 255);
    const float texW = float(texture.getPixelsWide()), texH = float(texture.getPixelsHigh());
    const float u0 = sourceRect.getMinX() / texW, u1 = sourceRect.getMaxX() / texW;
    const float v0 = sourceRect.getMinY() / texH, v1 = sourceRect.getMaxY() / texH;  // v0: the picture's top row
    const SDL_Color color{tint.r, tint.g, tint.b, tint.a};
    const SDL_Vertex vertices[4] = {vertex(corners[0], color, u0, v1), vertex(corners[1], color, u1, v1),
                                    vertex(corners[2], color, u1, v0), vertex(corners[3], color, u0, v0)};
    ++stats_.geometry;
    if (SDL_RenderGeometry(renderer_, copy, vertices, 4, kQuadIndices, 6) != 0) noteFailure("SDL_RenderGeometry");
}

void SdlRenderer::fillRect(const Rect& rect, const AffineTransform& toWorld, Color4B color) {
    if (!renderer_ || color.a == 0 || rect.size.width <= 0.f || rect.size.height <= 0.f) return;
    const AffineTransform m = worldToPixels() * toWorld;
    Vec2 corners[4];
    cornersOf(m, rect, corners);
    if (outside(corners)) {
        ++stats_.culled;
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    const float tolerance = kAxisTolerance * (std::fabs(m.a) + std::fabs(m.b) + std::fabs(m.c) + std::fabs(m.d));
    if (std::fabs(m.b) <= tolerance && std::fabs(m.c) <= tolerance) {
        // Snapped like the copies: two rectangles that share an edge in design units share it in
        // pixels too, with neither a gap nor an overlap between them at any screen scale.
        const SDL_FRect area = onPixels(boundsOf(corners), pixelSnap_);
        ++stats_.rectFills;
        const int w = static_cast<int>(area.w), h = static_cast<int>(area.h);
        if (canPrescale_ && color.a < 255 && w > 0 && h > 0 && w * h <= kMostPrescaledPixels) {
            if (SDL_Texture* picture = filledPicture(color, w, h)) {
                ++stats_.filledCopies;
                if (SDL_RenderCopyF(renderer_, picture, nullptr, &area) != 0) noteFailure("SDL_RenderCopyF");
                return;
            }
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);  // as filledPicture may have left them
            SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        }
        if (SDL_RenderFillRectF(renderer_, &area) != 0) noteFailure("SDL_RenderFillRectF");
        return;
    }
    const SDL_Color c{color.r, color.g, color.b, color.a};
    const SDL_Vertex vertices[4] = {vertex(corners[0], c), vertex(corners[1], c), vertex(corners[2], c), vertex(corners[3], c)};
    ++stats_.geometryFills;
    if (SDL_RenderGeometry(renderer_, nullptr, vertices, 4, kQuadIndices, 6) != 0) noteFailure("SDL_RenderGeometry");
}

std::unique_ptr<DrawnPicture> SdlRenderer::record(const std::function<void(Renderer&)>& draw) {
    return recordDrawing(draw);
}

void SdlRenderer::pushClip(const Rect& worldRect) {
    const Rect pixels = worldToPixels().applyToRect(worldRect);
    const int x0 = static_cast<int>(std::lround(pixels.getMinX())), y0 = static_cast<int>(std::lround(pixels.getMinY()));
    const int x1 = static_cast<int>(std::lround(pixels.getMaxX())), y1 = static_cast<int>(std::lround(pixels.getMaxY()));
    const PixelRect outer = clips_.empty() ? outputRect() : clips_.back();
    const int ix0 = std::max(x0, outer.x), iy0 = std::max(y0, outer.y);
    const int ix1 = std::min(x1, outer.x + outer.w), iy1 = std::min(y1, outer.y + outer.h);
    clips_.push_back(PixelRect{ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)});
    applyClip();
}

void SdlRenderer::popClip() {
    if (clips_.empty()) {
        logAt(LogLevel::Warning, "SdlRenderer: popClip without a matching pushClip");
        return;
    }
    clips_.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (!renderer_) return;
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const PixelRect& top = clips_.back();
    const SDL_Rect clip{top.x, top.y, top.w, top.h};  // an empty clip draws nothing (outside() culls it)
    SDL_RenderSetClipRect(renderer_, &clip);
}

}  // namespace pe
