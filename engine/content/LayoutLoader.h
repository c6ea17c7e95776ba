#pragma once
// Layout files (our JSON "pebbleton-layout" format, see assets/README.md) into node trees, and
// their timelines. Files are read and parsed once and kept by path; every createNode call
// builds a new, independent tree from the parsed document.
//
// Bad content never crashes: a missing file logs one line naming it and gives null; a file
// that is not valid JSON logs "<file>: line L, column C: reason" and gives null; a value of the
// wrong shape logs the file, the node's path and the key and is ignored; a node of unknown type
// logs the file and the node's path and becomes a plain Node, so the tree and its names
// survive. A missing picture or font logs its path and the node is created empty.
//
// A node of type "Layout" is the root of another layout file inserted in place. When that file
// has a timeline, a Timeline of it runs on the inserted node with the node's tag as its action
// tag (getActionByTag(node->getTag()) finds it); it is paused and changes nothing until played
// (with "autoPlay": true it plays from frame 0 in a loop). When the inserted root is a plain
// node it is a LayoutNode, which keeps the timeline alive even while it is not running on it.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/base/RefPtr.h"
#include "engine/content/Timeline.h"
#include "engine/scene/Node.h"

namespace pe {

/// The root of a nested layout: a plain node that keeps its file's timeline.
class LayoutNode : public Node {
public:
    static LayoutNode* create();
    /// The timeline attached when the layout was loaded (null when the file has none).
    Timeline* getTimeline() const { return timeline_.get(); }
    void setTimeline(Timeline* timeline) { timeline_ = timeline; }

protected:
    LayoutNode() = default;

private:
    RefPtr<Timeline> timeline_;
};

class LayoutLoader {
public:
    /// A new node tree for the layout at asset path `path` (autoreleased), or null (logged).
    static Node* createNode(const std::string& path);
    /// A fresh, paused timeline for the layout at `path`; null when the file has no timeline
    /// or cannot be loaded (logged).
    static Timeline* createTimeline(const std::string& path);

    /// Whether the parsed file is kept (tests).
    static bool isCached(const std::string& path);
    /// Forgets every parsed file (they are read again on next use).
    static void purgeCache();
};

/// The first node named `name` under `root`: a direct child if there is one, else the first
/// match depth first in the whole subtree. Null when `root` is null or nothing matches.
Node* findChildByName(Node* root, std::string_view name);

/// Depth-first search of `root`'s subtree, `root` included.
Node* findNodeByName(Node* root, std::string_view name);

}  // namespace pe
