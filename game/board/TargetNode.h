#pragma once
// One goal display: the goal's picture, the count still to collect, and a done mark that plays
// its flag animation once when the count reaches zero. Used by the heads-up display's goal row
// and by the level dialogs.
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/content/Timeline.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"

namespace pe {
class Text;
}  // namespace pe

class TargetNode : public pe::Node {
public:
    /// Tags of the done mark: before and after its flag animation has played.
    static constexpr int kFlagPending = 10000;
    static constexpr int kFlagPlayed = 10001;
    static constexpr float kDisplaySide = 91.2f;

    /// A goal display loaded from "ui/TargetNode.csb"; null (logged) when the layout or one of
    /// its parts "sp_target", "lbl_count", "sp_complete" is missing.
    static TargetNode* create();
    bool init() override;

    /// Shows `kind`'s picture filling the display and the count, or the done mark at 0.
    void updateState();
    /// Plays the layout's "showFlag" animation once.
    void playFlagAnim();

    int kind = 0;   // goal tile code
    int count = 0;  // how many are still to collect
    pe::Size displaySize{kDisplaySide, kDisplaySide};
    pe::Node* root = nullptr;          // the loaded layout (child of this node)
    pe::RefPtr<pe::Timeline> timeline;
    pe::Sprite* target = nullptr;      // "sp_target"
    pe::Text* countLabel = nullptr;    // "lbl_count"
    pe::Node* complete = nullptr;      // "sp_complete"

protected:
    TargetNode() = default;
    ~TargetNode() override;
    template <class T, class... Args>
    friend T* pe::createAutoreleased(Args&&... args);
};
