#pragma once
// Small helpers the map and the dialogs share for the named parts of their layouts. A part that
// is missing, or of another kind than the code needs, is logged once with the layout's file and
// the part's name, and the caller skips what it would have done with it.
#include <functional>
#include <string>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/content/LayoutLoader.h"
#include "engine/scene/Node.h"

namespace pe {
class Timeline;
class Widget;
}  // namespace pe

class Popup;

namespace screens {

/// The node named `name` under `root` (a direct child first, then depth first) when it is a
/// T; otherwise null with one log line naming `file`, the part and what was wrong.
template <class T = pe::Node>
T* findPart(pe::Node* root, std::string_view name, std::string_view file) {
    pe::Node* node = root ? pe::findChildByName(root, name) : nullptr;
    if (!node) {
        pe::logAt(pe::LogLevel::Warning, "%.*s: no part named \"%.*s\"; left out", int(file.size()), file.data(),
                  int(name.size()), name.data());
        return nullptr;
    }
    T* typed = dynamic_cast<T*>(node);
    if (!typed)
        pe::logAt(pe::LogLevel::Warning, "%.*s: part \"%.*s\" is not of the kind this screen needs; left out",
                  int(file.size()), file.data(), int(name.size()), name.data());
    return typed;
}

/// Sets the shown text of a text widget, digit atlas or label; false (nothing set) for null and
/// any other node.
bool setLabelText(pe::Node* label, const std::string& text);
/// Sets the shown text of a text widget, digit atlas, label or button title; null does nothing.
void setText(pe::Node* label, const std::string& text);
/// The shown text of such a node ("" for null or other nodes).
std::string getText(const pe::Node* label);

/// Calls `handler` on every click of `widget`; null does nothing.
void onClick(pe::Widget* widget, std::function<void()> handler);

/// Shows the picture `name` on a sprite, image or button: a sprite frame of that name when the
/// frame cache has one, else the asset file. Null does nothing.
void showPicture(pe::Node* node, const std::string& name);

/// Takes `child` out of its parent without stopping its actions (layout timelines go on) and
/// returns it kept alive. Null gives null.
pe::RefPtr<pe::Node> detach(pe::Node* child);

/// The timeline the layout loader attached to `node` (running on it under its tag, or kept by
/// a nested layout's root), or null.
pe::Timeline* attachedTimeline(pe::Node* node);

/// Makes `dialog` a popup over the dark mask (shown or not) and loads `layoutFile` into it as its
/// child; the layout's root, or null when the popup or the layout cannot be made (the loader logs
/// a layout it cannot read).
pe::Node* loadDialogLayout(Popup& dialog, bool showMask, const std::string& layoutFile);

/// Runs the timeline of `layoutFile` on `root` from its first frame, looped or once; the timeline,
/// or null (nothing runs) when the layout has none.
pe::Timeline* playLayoutTimeline(pe::Node* root, const std::string& layoutFile, bool loop);

/// A printf-style "%d".
std::string decimal(int value);

}  // namespace screens
