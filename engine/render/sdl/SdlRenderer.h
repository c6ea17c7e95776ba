#pragma once
// The drawing backend over an SDL_Renderer (window or software target). Design units are
// mapped to pixels by a View (View::designToWindowTransform: y flipped, no-border crop).
//
// Draw rules, cheapest first:
//   - an axis-aligned quad (no rotation; positive or negative scale, no skew) is a copy,
//     SDL_RenderCopyF, or SDL_RenderCopyExF with a flip when a scale is negative;
//   - a rotated quad (rotation times a scale along its own axes) is SDL_RenderCopyExF;
//   - only a skewed quad (rotation under a non-uniform parent scale) is two textured
//     triangles, SDL_RenderGeometry.
// fillRect is SDL_RenderFillRectF when axis-aligned, untextured triangles otherwise. Tints are
// the texture's colour and alpha modulation; everything is alpha blended. Quads that fall
// wholly outside the target (or the clip) are skipped.
//
// On a software renderer with nearest-texel sampling, a picture drawn at one scaled size in
// two frames or more is scaled once into a picture of that size, which is then copied 1:1:
// SDL's software scaling with blending costs several times a plain blended copy. Likewise a
// translucent colour rectangle drawn at one size and colour in two frames is kept as a picture
// of that size and copied: SDL's blended fill of these pixels is slower still.
//
// Textures are uploaded on first use and cached in Texture::backendHandle; the copy is freed
// when the texture dies, when its pixels change, or when this renderer is destroyed. The
// SDL_Renderer must outlive this object. A renderer whose uploads are copies of their own (a
// window's) may let a picture's pixels go once uploaded and free the copies of pictures left
// undrawn for a while (setMemoryPolicy): a picture made from a file is then held once, and
// only while it is shown; it is decoded and uploaded again when next drawn.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/View.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace pe {

class SdlRenderer : public Renderer {
public:
    /// How many draws took each path (tests and benchmarks pin the draw rules with these).
    struct Stats {
        std::uint64_t copies = 0;          // SDL_RenderCopyF
        std::uint64_t flippedCopies = 0;   // SDL_RenderCopyExF, angle 0, flipped
        std::uint64_t rotatedCopies = 0;   // SDL_RenderCopyExF with an angle
        std::uint64_t geometry = 0;        // SDL_RenderGeometry, textured
        std::uint64_t rectFills = 0;       // SDL_RenderFillRectF
        std::uint64_t geometryFills = 0;   // SDL_RenderGeometry, untextured
        std::uint64_t culled = 0;          // outside the target or the clip
        std::uint64_t uploads = 0;         // textures uploaded
        std::uint64_t evictions = 0;       // uploaded copies freed after going undrawn
        std::uint64_t prescaledCopies = 0; // copies (counted above too) of a picture kept at its drawn size
        std::uint64_t prescales = 0;       // pictures scaled to a drawn size and kept
        std::uint64_t filledCopies = 0;    // rectangle fills drawn as copies of a kept picture (counted in rectFills too)
        std::uint64_t failures = 0;        // SDL calls that failed
    };

    /// Draws with `renderer` (not owned; must outlive this object). `view` (retained) maps
    /// design units to pixels; without one, one design unit is one pixel and y grows upwards
    /// from the bottom of the output.
    SdlRenderer(SDL_Renderer* renderer, View* view);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void setView(View* view) { view_ = view; }
    View* getView() const { return view_.get(); }
    SDL_Renderer* getSdlRenderer() const { return renderer_; }

    /// Sets every pixel of the output to `color` (no blending; the clip is ignored).
    void clear(Color4B color);
    /// Shows the frame (window targets); also flushes queued drawing.
    void present();

    void drawTexture(const Texture& texture, const Rect& sourceRect, const Size& quadSize,
                     const AffineTransform& quadToWorld, Color4B tint) override;
    void fillRect(const Rect& rect, const AffineTransform& toWorld, Color4B color) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    std::size_t getClipDepth() const { return clips_.size(); }

    /// Scaled and rotated pictures are sampled bilinearly when on, by nearest texel when off
    /// (default off: with SDL's software renderer bilinear rotation costs several times more).
    /// Applies to the pictures already uploaded too.
    void setSmoothScaling(bool smooth);
    bool isSmoothScaling() const { return smoothScaling_; }

    struct MemoryPolicy {
        /// Free a picture's pixels once uploaded when they can be decoded again from its file.
        bool dropPixelsAfterUpload = false;
        /// Free the uploaded copy (and such pixels) of a picture not drawn for this many
        /// presented frames; 0: never.
        std::uint64_t evictAfterFrames = 0;
    };
    void setMemoryPolicy(MemoryPolicy policy) { memoryPolicy_ = policy; }
    const MemoryPolicy& getMemoryPolicy() const { return memoryPolicy_; }

    void setBlendMode(BlendMode mode) override { blendMode_ = mode; }
    /// Records into a RecordedDrawing (pictures retained), played back through this renderer.
    std::unique_ptr<DrawnPicture> record(const std::function<void(Renderer&)>& draw) override;
    const Stats& getStats() const { return stats_; }
    void resetStats() { stats_ = Stats{}; }
    /// Textures currently uploaded by this renderer.
    std::size_t getUploadedTextureCount() const { return uploaded_.size(); }

protected:
    /// Frees every uploaded copy and empties the textures' slots. Subclasses that own the
    /// SDL_Renderer call this before destroying it.
    void releaseTextures();

private:
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    AffineTransform worldToPixels() const;
    SDL_Texture* uploaded(const Texture& texture);
    /// Whether the pixel-space bounds of the four corners miss the target or the clip.
    bool outside(const Vec2 corners[4]) const;
    void applyClip();
    void noteFailure(const char* what);
    PixelRect outputRect() const;

    SDL_Renderer* renderer_;
    RefPtr<View> view_;
    void evictIdleTextures();
    /// A copy of `source` of `texture` (uploaded as `copy`) scaled to w x h, made once the
    /// picture has been drawn at that size in two frames; null until then or when it fails.
    SDL_Texture* prescaled(const Texture& texture, SDL_Texture* copy, const SDL_Rect& source, int w, int h);
    void forgetPrescaled(const Texture* texture);
    void sweepPrescaled();

    struct ScaledCopy {
        int x, y, sourceW, sourceH, w, h;
        SDL_Texture* copy = nullptr;  // null until drawn at this size in two frames
        std::uint64_t lastUse = 0;    // frame (clear) count
        int framesUsed = 0;
    };
    std::unordered_map<const Texture*, std::vector<ScaledCopy>> scaled_;
    /// A picture of one colour and size, made once a fill of it was drawn in two frames.
    SDL_Texture* filledPicture(Color4B color, int w, int h);
    struct FilledPicture {
        SDL_Texture* copy = nullptr;
        std::uint64_t lastUse = 0;
        int framesUsed = 0;
    };
    std::unordered_map<std::uint64_t, FilledPicture> filled_;  // by size and colour
    bool canPrescale_ = false;  // a software renderer that draws into textures
    std::uint64_t framesCleared_ = 0;

    std::unordered_set<Texture*> uploaded_;
    MemoryPolicy memoryPolicy_;
    std::uint64_t framesPresented_ = 0;
    std::vector<PixelRect> clips_;  // pixel rectangles, each already inside the previous one
    Stats stats_;
    BlendMode blendMode_ = BlendMode::Normal;
    bool failureLogged_ = false;
    bool smoothScaling_ = false;
    bool pixelSnap_ = true;  // rectangles snapped to whole pixels (the software renderer)
};

}  // namespace pe
