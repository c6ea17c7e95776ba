#pragma once
// The layer base of the game scene and the level map. Its statics describe how the design space
// sits on the screen; they are computed once per process by the first scaled layer initialised.
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace pro {

enum class ScaleMode : int { None = 0, Fit = 1, Fill = 2 };
enum class VerticalAnchor : int { None = 0, Top = 1, Bottom = 2 };
enum class HorizontalAnchor : int { None = 0, Right = 1, Left = 2 };

class ScaledLayer : public pe::Layer {
public:
    /// The engine layer's initialisation, then initValues; always succeeds.
    bool init() override;

    /// Takes the view's frame and design sizes and the derived scales, unless already done.
    static void initValues();
    /// Forgets the computed values (tests: a new screen size).
    static void resetValues();

    /// Wraps `node` in an empty node placed at `position` corrected for the screen's aspect and
    /// adds the wrapper with z-order `z`. A null node does nothing.
    void addChildLayout(pe::Node* node, ScaleMode mode, const pe::Vec2& position, VerticalAnchor vAnchor,
                        HorizontalAnchor hAnchor, int z);
    /// Corrects the scale of an existing node by the screen's aspect. A null node does nothing.
    static void adjustNodeScale(pe::Node* node, ScaleMode mode);

    static pe::Size _screenSize;
    static pe::Size _designSize;
    static float _scaleX;
    static float _scaleY;
    static float _rateYX;  // 0: not computed yet
};

}  // namespace pro
