#pragma once
// A renderer that draws nothing and keeps every call, pictures retained, so that the same
// drawing can be played into another renderer later: a still of a scene as it was when it was
// recorded, even after its nodes and their pictures have gone.
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"
#include "engine/scene/Renderer.h"

namespace pe {

class RecordedDrawing final : public Renderer, public DrawnPicture {
public:
    void drawTexture(const Texture& texture, const Rect& sourceRect, const Size& quadSize,
                     const AffineTransform& quadToWorld, Color4B tint) override;
    void fillRect(const Rect& rect, const AffineTransform& toWorld, Color4B color) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    void setBlendMode(BlendMode mode) override;
    /// A still recorded inside this recording (a transition's outgoing scene) is another
    /// RecordedDrawing, so that what is drawn from it is recorded here too when it is played.
    std::unique_ptr<DrawnPicture> record(const std::function<void(Renderer&)>& draw) override;

    /// Plays every call in order; clips left open are closed and the blend mode is put back to
    /// Normal at the end.
    void drawInto(Renderer& renderer) const override;
    std::size_t size() const { return calls_.size(); }
    /// The pictures of the draws that reach into `worldRect` within the clips in force, in the
    /// order of their first such draw: what a target showing that rectangle would draw.
    std::vector<const Texture*> texturesWithin(const Rect& worldRect) const;

private:
    struct Call {
        enum class Kind { Texture, Fill, PushClip, PopClip, Blend } kind;
        RefPtr<Texture> texture;
        Rect rect;  // source, filled or clip rectangle
        Size quadSize;
        AffineTransform toWorld;
        Color4B color;
        BlendMode blend = BlendMode::Normal;
    };
    std::vector<Call> calls_;
};

/// Renderer::record for backends that replay a RecordedDrawing.
std::unique_ptr<DrawnPicture> recordDrawing(const std::function<void(Renderer&)>& draw);

}  // namespace pe
