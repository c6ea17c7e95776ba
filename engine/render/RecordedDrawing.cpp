/*
 * Stores renderer calls in a list and later walks it, either to repeat them on another renderer or
 * to find which textures reach into a rectangle. Both walks follow clip nesting and ignore a pop
 * that has no open push before it, so an unbalanced recording cannot disturb clips set outside it.
 * Neither walk changes the list, so one recording can be played many times.
 */
#include "engine/render/RecordedDrawing.h"

#include <algorithm>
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

// A clip is already in world coordinates, so playback reads only its rectangle; the other fields
// are filler.
void RecordedDrawing::pushClip(const Rect& worldRect) {
    calls_.push_back(Call{Call::Kind::PushClip, nullptr, worldRect, Size(), AffineTransform{}, Color4B()});
}

// Recorded even when nothing is open: matching pops with pushes is left to the walks over the
// list.
void RecordedDrawing::popClip() { calls_.push_back(Call{Call::Kind::PopClip, nullptr, Rect(), Size(), AffineTransform{}, Color4B()}); }

void RecordedDrawing::setBlendMode(BlendMode mode) {
    Call call{Call::Kind::Blend, nullptr, Rect(), Size(), AffineTransform{}, Color4B()};
    call.blend = mode;
    calls_.push_back(std::move(call));
}

// Counts the clips this playback has opened itself. The target must not be this same recording,
// because its calls would be appended to the list being walked.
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
    // Push, push, pop leaves the count at 1, so one more pop returns the target to the clip depth
    // it had before.
    for (; openClips > 0; --openClips) renderer.popClip();
    renderer.setBlendMode(BlendMode::Normal);
}

std::unique_ptr<DrawnPicture> RecordedDrawing::record(const std::function<void(Renderer&)>& draw) {
    return recordDrawing(draw);
}

namespace {

/// Whether the two rectangles share some area (touching edges do not count).
bool overlap(const Rect& a, const Rect& b) {
    // Strict comparisons leave out shared edges: spans 0..10 and 10..20 fail because 10 > 10 is
    // false.
    return a.getMaxX() > b.getMinX() && b.getMaxX() > a.getMinX() && a.getMaxY() > b.getMinY() && b.getMaxY() > a.getMinY();
}

Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    const float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    // Clamping stops disjoint spans from giving a negative size: 0..10 and 20..30 give x0 = 20 and
    // x1 = 10, hence width 0 instead of -10.
    return Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
}

}  // namespace

std::vector<const Texture*> RecordedDrawing::texturesWithin(const Rect& worldRect) const {
    std::vector<const Texture*> drawn;
    std::unordered_set<const Texture*> seen;
    std::vector<Rect> clips{worldRect};  // each inside the one before, as a target keeps them
    for (const Call& call : calls_) {
        switch (call.kind) {
        case Call::Kind::Texture:
            // The overlap test comes first, so a texture drawn outside the clip is not marked as
            // seen and a later visible draw can still list it. The set removes repeats while the
            // vector keeps the order.
            if (overlap(call.toWorld.applyToRect(Rect(Vec2(), call.quadSize)), clips.back()) &&
                seen.insert(call.texture.get()).second)
                drawn.push_back(call.texture.get());
            break;
        case Call::Kind::PushClip: clips.push_back(intersection(clips.back(), call.rect)); break;
        case Call::Kind::PopClip:
            // The first entry is worldRect itself and must stay, since clips.back() needs an
            // element.
            if (clips.size() > 1) clips.pop_back();
            break;
        case Call::Kind::Fill:
        case Call::Kind::Blend: break;
        }
    }
    return drawn;
}

// Runs the callback before returning, so whatever it captures by reference need only live for this
// call.
std::unique_ptr<DrawnPicture> recordDrawing(const std::function<void(Renderer&)>& draw) {
    auto recording = std::make_unique<RecordedDrawing>();
    draw(*recording);
    return recording;
}

}  // namespace pe
