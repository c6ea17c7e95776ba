/*
 * Shows a level's goals as a row of TargetNode displays under one node of the layout. The row code
 * is static, so other dialogs can fill a parent node of their own with it.
 */
#include "game/screens/StartGoalsDialog.h"

#include "engine/base/Log.h"
#include "game/board/TargetNode.h"
#include "game/screens/LayoutParts.h"

namespace {
constexpr int kGoalPitch = 111;
}

StartGoalsDialog* StartGoalsDialog::createWithLevel(Level* level) {
    auto* dialog = new StartGoalsDialog();
    if (!dialog->initWithLevel(level)) {
        // The failed object still holds the reference it got from new, so it is released here.
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool StartGoalsDialog::initWithLevel(Level* level) {
    if (!level) return false;
    pe::Node* layout = screens::loadDialogLayout(*this, true, "ui/StartGoals.csb");
    if (!layout) return false;
    fillGoalRow(pe::findChildByName(layout, "target_parent"), *level);
    return true;
}

// The row's middle is at x = -5.5 for every n: three goals give (20 - 333) / 2 + 40 = -116.5, then
// -5.5 and 105.5. Dividing by 2.0 keeps the half.
float StartGoalsDialog::goalRowX(int i, int n) { return static_cast<float>((20 - kGoalPitch * n) / 2.0 + kGoalPitch * i + 40); }

void StartGoalsDialog::fillGoalRow(pe::Node* targetParent, const Level& level) {
    if (!targetParent) {
        pe::logAt(pe::LogLevel::Warning, "goal row: the dialog's layout has no \"target_parent\"");
        return;
    }
    // Filling the same parent again replaces the row instead of stacking a second one on it.
    targetParent->removeAllChildren();
    const int n = level.goalCount;
    for (int i = 0; i < n; ++i) {
        TargetNode* node = TargetNode::create();
        node->kind = level.goals[static_cast<std::size_t>(i)].kind;
        node->count = level.goals[static_cast<std::size_t>(i)].count;
        node->updateState();
        node->setPositionX(goalRowX(i, n));
        targetParent->addChild(node);
    }
}
