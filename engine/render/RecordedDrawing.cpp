#include "engine/render/RecordedDrawing.h"

#include <unordered_set>

namespace pe {

void RecordedDrawing::drawTexture(const Texture& texture, const Rect& sourceRect, const Size& quadSize,
                                  const AffineTransform& quadToWorld, Color4B tint) {
    // Retaining changes only the count: the picture itself stays as it is.
    calls_.push_back(Call{Call::Kind::Texture, RefPtr<Texture>(const_cast<Texture*>(&texture)), sourceRect, quadSize,
                          quadToWorld, tint});
}

void RecordedDrawing::fillRect(const Rect& rect, const AffineTransform& toWorld, Color4B color) {
    calls_.push_back(Call{Call::Kind::Fill, nullptr, rect, Size(), toWorld, color});
}

void RecordedDrawing::pushClip(const Rect& worldRect) {
    calls_.push_back(Call{Call::Kind::PushClip, nullptr, worldRect, Size(), AffineTransform{}, Color4B()});
}

void RecordedDrawing::popClip() { calls_.push_back(Call{Call::Kind::PopClip, nullptr, Rect(), Size(), AffineTransform{}, Color4B()}); }

void RecordedDrawing::setBlendMode(BlendMode mode) {
    Call call{Call::Kind::Blend, nullptr, Rect(), Size(), AffineTransform{}, Color4B()};
    call.blend = mode;
    calls_.push_back(std::move(call));
}

void RecordedDrawing::drawInto(Renderer& renderer) const {
    int openClips = 0;
    for (const Call& call : calls_) {
        switch (call.kind) {
        case Call::Kind::Texture: renderer.drawTexture(*call.texture, call.rect, call.quadSize, call.toWorld, call.color); break;
        case Call::Kind::Fill: renderer.fillRect(call.rect, call.toWorld, call.color); break;
        case Call::Kind::PushClip:
            renderer.pushClip(call.rect);
            ++openClips;
            break;
        case Call::Kind::PopClip:
            if (openClips == 0) break;  // unmatched when recorded; the target's clips are not ours
            renderer.popClip();
            --openClips;
            break;
        case Call::Kind::Blend: renderer.setBlendMode(call.blend); break;
        }
    }
    for (; openClips > 0; --openClips) renderer.popClip();
    renderer.setBlendMode(BlendMode::Normal);
}

std::unique_ptr<DrawnPicture> RecordedDrawing::record(const std::function<void(Renderer&)>& draw) {
    return recordDrawing(draw);
}

std::vector<const Texture*> RecordedDrawing::textures() const {
    std::vector<const Texture*> drawn;
    std::unordered_set<const Texture*> seen;
    for (const Call& call : calls_)
        if (call.texture && seen.insert(call.texture.get()).second) drawn.push_back(call.texture.get());
    return drawn;
}

std::unique_ptr<DrawnPicture> recordDrawing(const std::function<void(Renderer&)>& draw) {
    auto recording = std::make_unique<RecordedDrawing>();
    draw(*recording);
    return recording;
}

}  // namespace pe
