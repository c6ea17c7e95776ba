#pragma once
// What the scene graph asks of a drawing backend. Coordinates handed to a Renderer are in
// design units (the world space of the running scene); the backend maps them to pixels.
#include <functional>
#include <memory>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace pe {

class Texture;  // engine/render/Texture.h
class Renderer;

/// Drawing kept to be drawn again unchanged (it holds what it needs, pictures included).
class DrawnPicture {
public:
    virtual ~DrawnPicture() = default;
    virtual void drawInto(Renderer& renderer) const = 0;
};

/// How textured draws combine with what is already drawn.
enum class BlendMode { Normal, Additive };

class Renderer {
public:
    virtual ~Renderer() = default;

    /// Draws `sourceRect` (texture pixels, y down from the picture's top) of `texture` as a quad
    /// of `quadSize` design units whose lower-left corner is the local origin, placed by
    /// `quadToWorld`. `tint` multiplies the texels (alpha is the displayed opacity).
    virtual void drawTexture(const Texture& texture, const Rect& sourceRect, const Size& quadSize,
                             const AffineTransform& quadToWorld, Color4B tint) = 0;
    /// Fills the local rectangle `rect` placed by `toWorld`.
    virtual void fillRect(const Rect& rect, const AffineTransform& toWorld, Color4B color) = 0;
    /// Restricts drawing to a world-space rectangle until the matching popClip.
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
    /// Blending of the textured draws that follow (Normal: alpha blending, the default). Callers
    /// that switch to Additive switch back to Normal when done. Backends without additive
    /// blending may ignore it.
    virtual void setBlendMode(BlendMode /*mode*/) {}
    /// Runs `draw` against a recorder and returns what it drew, to be drawn again later with
    /// DrawnPicture::drawInto. Null from backends that do not record: the caller draws live.
    virtual std::unique_ptr<DrawnPicture> record(const std::function<void(Renderer&)>& /*draw*/) { return nullptr; }
};

}  // namespace pe
