/*
 * Turns a layout's JSON text into a live node tree. loadLayoutFile reads, checks and parses a file
 * and keeps the result by path; LayoutBuilder then walks the parsed tree, making each node by its
 * type, applying its keys and adding its children, and starts again on the other file for a nested
 * layout. The builder's stack of open files stops a file from including itself, directly or
 * through others. A bad value is reported and the build goes on, while a file that cannot be
 * loaded gives null to createNode and createTimeline.
 */
#include "engine/content/LayoutLoader.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/content/layout/ContentJson.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"

namespace pe {

// The node comes back autoreleased, so a caller that wants to keep it needs a reference of its
// own, such as a RefPtr.
LayoutNode* LayoutNode::create() {
    auto* node = new LayoutNode();
    node->autorelease();
    return node;
}

namespace {

using content::ContentReport;

constexpr const char* kFormat = "pebbleton-layout";
// The box of a LayerColor that gives no 'size'.
constexpr Size kDesignSize{720.f, 1280.f};

/// A parsed layout file: the document (its "root" is the tree) and the timeline, if any.
struct LayoutFile {
    JsonDocument document;
    // Stays null when the document has no 'timeline' member, so users test it before making a
    // Timeline.
    std::shared_ptr<const TimelineData> timeline;
};

// Keyed by the path as the caller wrote it, not by the full path, so two spellings of one file are
// parsed and kept separately. Nothing locks the map: loading and purging belong on one thread.
std::unordered_map<std::string, std::shared_ptr<const LayoutFile>>& fileCache() {
    static std::unordered_map<std::string, std::shared_ptr<const LayoutFile>> files;
    return files;
}

// Only a file that passes every check is kept. Each failure returns before the emplace, so a bad
// or missing file is tried, and logged, again on the next request. The shared pointer keeps the
// document alive for its user even if the cache is purged meanwhile.
std::shared_ptr<const LayoutFile> loadLayoutFile(const std::string& path) {
    auto& files = fileCache();
    if (const auto it = files.find(path); it != files.end()) return it->second;

    const std::string fullPath = FileUtils::getInstance().fullPathFor(path);
    // An empty path counts as not found without any attempt to read it.
    const std::optional<std::string> text = path.empty() ? std::nullopt : readWholeFile(fullPath);
    if (!text) {
        logAt(LogLevel::Warning, "layout not found: %s (looked for %s)", path.c_str(), fullPath.c_str());
        return nullptr;
    }
    JsonParseResult parsed = parseJson(*text);
    const ContentReport report(path);
    if (!parsed.ok()) {
        report.error("", parsed.error);
        return nullptr;
    }
    const JsonDocument& document = parsed.document;
    if (!document.IsObject()) {
        report.error("", "a layout must be a JSON object");
        return nullptr;
    }
    // A document without 'format' is accepted; only one that names a different format is refused.
    if (const auto format = jsonString(document, "format"); format && *format != kFormat) {
        report.error("", "'format' is '" + *format + "', not '" + kFormat + "'");
        return nullptr;
    }
    if (!jsonObject(document, "root")) {
        report.error("", "'root' is missing or not an object");
        return nullptr;
    }
    auto file = std::make_shared<LayoutFile>();
    // The timeline has to be read before the move below, because `document` refers to
    // parsed.document, which gives up its contents there.
    if (document.HasMember("timeline")) file->timeline = parseTimelineData(document["timeline"], path);
    file->document = std::move(parsed.document);
    files.emplace(path, file);
    return file;
}

// Rounds to the nearest whole number, then limits it before narrowing, so out-of-range values do
// not wrap: 127.5 gives 128, -3 gives 0 and 300 gives 255.
std::uint8_t toChannel(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

/// Builds node trees from parsed layout files, following nested layouts.
class LayoutBuilder {
public:
    /// The tree of `path` and its parsed file; null node (logged) when it cannot be loaded.
    std::pair<Node*, std::shared_ptr<const LayoutFile>> buildFile(const std::string& path, bool asNestedRoot) {
        std::shared_ptr<const LayoutFile> file = loadLayoutFile(path);
        if (!file) return {nullptr, nullptr};
        // loadLayoutFile has checked that 'root' is an object. The reference points into the
        // document, which the local `file` keeps alive for the whole build.
        const JsonValue& root = file->document["root"];
        const ContentReport report(path);
        // The path is on the stack only while its own tree is built. A file that leads back to
        // itself is therefore caught, while the same file used twice side by side is built twice.
        openFiles_.push_back(path);
        Node* node = buildNode(root, report, placeOf(root, "", 0, true), asNestedRoot);
        openFiles_.pop_back();
        return {node, file};
    }

private:
    // Makes the label that warnings use to point at a node. A root named "menu" gives "node menu",
    // and its third child, if unnamed, gives "node menu/[2]". A source that is not an object
    // counts as unnamed.
    static std::string placeOf(const JsonValue& source, const std::string& parentPlace, std::size_t index, bool isRoot) {
        std::string name = source.IsObject() ? jsonString(source, "name").value_or("") : "";
        if (name.empty()) name = isRoot ? "root" : "[" + std::to_string(index) + "]";
        return isRoot ? "node " + name : parentPlace + "/" + name;
    }

    // Makes the node first, then sets its keys, then descends into its children. A nested layout
    // applies its entry's keys itself, since there absent keys must not reset what the inserted
    // root already has. `asNestedRoot` matters only to createTyped and is false for children.
    Node* buildNode(const JsonValue& source, const ContentReport& report, const std::string& place, bool asNestedRoot) {
        if (!source.IsObject()) {
            report.warn(place, "a node must be an object; made a plain Node");
            return Node::create();
        }
        const std::string type = content::readString(source, "type", report, place).value_or("Node");
        Node* node = nullptr;
        if (type == "Layout") {
            node = buildNestedLayout(source, report, place);
        } else {
            node = createTyped(type, source, report, place, asNestedRoot);
            applyCommonKeys(*node, source, report, place, type, false);
        }
        // For a Layout entry, these children are added after the ones built from the inserted
        // file.
        addChildren(*node, source, report, place);
        return node;
    }

    void addChildren(Node& parent, const JsonValue& source, const ContentReport& report, const std::string& place) {
        const auto it = source.FindMember("children");
        if (it == source.MemberEnd()) return;
        if (!it->value.IsArray()) {
            report.warn(place, "'children' must be an array; ignored");
            return;
        }
        const JsonValue& children = it->value;
        for (rapidjson::SizeType i = 0; i < children.Size(); ++i) {
            Node* child = buildNode(children[i], report, placeOf(children[i], place, i, false), false);
            // The child is complete by now, so the z order it passes on is its own 'zOrder' or,
            // for a nested layout without one, that of the inserted root.
            parent.addChild(child, child->getLocalZOrder());
        }
    }

    Node* buildNestedLayout(const JsonValue& source, const ContentReport& report, const std::string& place) {
        const auto path = content::readString(source, "file", report, place);
        Node* node = nullptr;
        std::shared_ptr<const LayoutFile> file;
        if (!path || path->empty()) {
            report.warn(place, "a Layout needs a 'file'; made a plain Node");
        } else if (std::find(openFiles_.begin(), openFiles_.end(), *path) != openFiles_.end()) {
            report.warn(place, "'" + *path + "' includes itself; made a plain Node");
        } else {
            std::tie(node, file) = buildFile(*path, true);
        }
        // A missing 'file', an include loop and a file that failed to load all end here, so the
        // entry still gets its name, its keys and its children.
        if (!node) node = Node::create();
        // The entry's own keys override those of the inserted file's root.
        applyCommonKeys(*node, source, report, place, "Layout", true);
        if (file && file->timeline) {
            Timeline* timeline = Timeline::create(file->timeline);
            // Must follow applyCommonKeys, where the entry's own 'tag' may replace the inserted
            // root's. The tag is copied once; changing the node's tag later does not change the
            // timeline's.
            timeline->setTag(node->getTag());
            // An inserted root of another type, such as a Sprite, is not a LayoutNode and is only
            // given the timeline as an action.
            if (auto* layoutNode = dynamic_cast<LayoutNode*>(node)) layoutNode->setTimeline(timeline);
            if (content::readBool(source, "autoPlay", report, place).value_or(false)) timeline->gotoFrameAndPlay(0, true);
            node->runAction(timeline);
        }
        return node;
    }

    // Picks the class by 'type' and reads the keys that belong to that type alone; applyCommonKeys
    // does the rest. 'size' is read up front because the types use it differently: as content
    // size, as a fixed widget size, as the box of a colour layer or as the view of a scroll view.
    // A TextAtlas does not use it.
    static Node* createTyped(const std::string& type, const JsonValue& source, const ContentReport& report,
                             const std::string& place, bool asNestedRoot) {
        const auto size = content::readSize(source, "size", report, place);
        if (type == "Node") {
            // Only the root of an inserted file can be handed a timeline by buildNestedLayout, so
            // only that one is made a LayoutNode. The root of the file given to createNode stays a
            // plain Node.
            Node* node = asNestedRoot ? LayoutNode::create() : Node::create();
            if (size) node->setContentSize(*size);
            return node;
        }
        if (type == "Sprite") return createSprite(source, report, place, size);
        if (type == "ImageView") {
            // 'frame' wins over 'picture', which is not even read when a frame is given.
            ImageView* image = ImageView::create();
            if (const auto frame = content::readString(source, "frame", report, place))
                image->loadTexture(*frame, TextureResType::Plist);
            else if (const auto picture = content::readString(source, "picture", report, place))
                image->loadTexture(*picture);
            fixWidgetSize(*image, size);
            return image;
        }
        if (type == "Button") return createButton(source, report, place, size);
        if (type == "Text") return createText(source, report, place, size);
        if (type == "TextAtlas") {
            const auto text = content::readString(source, "text", report, place).value_or("");
            const auto charMap = content::readString(source, "charMap", report, place).value_or("");
            // An absent or unusable width or height becomes 0, which the check below reports.
            const int itemWidth = content::readInt(source, "itemWidth", report, place).value_or(0);
            const int itemHeight = content::readInt(source, "itemHeight", report, place).value_or(0);
            const auto startChar = content::readString(source, "startChar", report, place).value_or("0");
            if (charMap.empty() || itemWidth <= 0 || itemHeight <= 0)
                report.warn(place, "a TextAtlas needs 'charMap', 'itemWidth' and 'itemHeight'; it shows nothing");
            return TextAtlas::create(text, charMap, itemWidth, itemHeight, startChar);
        }
        if (type == "LayerColor") {
            // The fill takes the alpha of 'color' too, unlike the common 'color' key, which passes
            // on only the RGB part. Without a colour the layer is opaque white.
            const Color4B fill = content::readColor(source, "color", report, place).value_or(Color4B(255, 255, 255, 255));
            const Size box = size.value_or(kDesignSize);
            return LayerColor::create(fill, box.width, box.height);
        }
        if (type == "ScrollView") return createScrollView(source, report, place, size);
        report.warn(place, "unknown type '" + type + "'; made a plain Node");
        Node* node = Node::create();
        if (size) node->setContentSize(*size);
        return node;
    }

    static Node* createSprite(const JsonValue& source, const ContentReport& report, const std::string& place,
                              const std::optional<Size>& size) {
        Sprite* sprite = nullptr;
        if (const auto frame = content::readString(source, "frame", report, place))
            sprite = Sprite::createWithSpriteFrameName(*frame);  // logs a missing frame
        else if (const auto picture = content::readString(source, "picture", report, place))
            sprite = Sprite::create(*picture);  // logs a missing picture
        // Reached with null when neither key is present or the picture could not be made; the
        // empty sprite keeps the node's place and name in the tree.
        if (!sprite) sprite = Sprite::create();
        if (size) sprite->setContentSize(*size);
        return sprite;
    }

    // Without a 'size' the widget is left exactly as it was made, including whether it adapts to
    // its content.
    static void fixWidgetSize(Widget& widget, const std::optional<Size>& size) {
        if (!size) return;
        widget.ignoreContentAdaptWithSize(false);
        widget.setContentSize(*size);
    }

    struct Outline {
        Color4B color{0, 0, 0, 255};
        int width = 0;
    };

    // Gives nothing when 'outline' is absent or not an object, so callers leave the outline alone.
    // An empty object still counts as an outline: opaque black, width 1.
    static std::optional<Outline> readOutline(const JsonValue& source, const ContentReport& report,
                                              const std::string& place) {
        const auto it = source.FindMember("outline");
        if (it == source.MemberEnd()) return std::nullopt;
        if (!it->value.IsObject()) {
            report.warn(place, "'outline' must be {\"color\", \"width\"}; ignored");
            return std::nullopt;
        }
        const std::string outlinePlace = content::joinPlace(place, "outline");
        Outline outline;
        outline.color = content::readColor(it->value, "color", report, outlinePlace).value_or(outline.color);
        // The default of 1 applies to a missing width; a negative one is raised, so -3 becomes 0.
        outline.width = std::max(0, content::readInt(it->value, "width", report, outlinePlace).value_or(1));
        return outline;
    }

    static Node* createButton(const JsonValue& source, const ContentReport& report, const std::string& place,
                              const std::optional<Size>& size) {
        Button* button = Button::create();
        // A picture key that is absent is passed as an empty string.
        button->loadTextures(content::readString(source, "normal", report, place).value_or(""),
                             content::readString(source, "pressed", report, place).value_or(""),
                             content::readString(source, "disabled", report, place).value_or(""));
        if (const auto enabled = content::readBool(source, "enabled", report, place)) button->setEnabled(*enabled);
        fixWidgetSize(*button, size);
        // The font, size, colour and outline keys count only when 'text' is present; without it
        // they are not read and the title is not touched.
        if (const auto text = content::readString(source, "text", report, place)) {
            button->setTitleFontName(content::readString(source, "font", report, place).value_or(Text::kDefaultFont));
            button->setTitleFontSize(content::readNumber(source, "fontSize", report, place).value_or(24.f));
            if (const auto color = content::readColor(source, "textColor", report, place)) {
                button->setTitleColor(color->rgb());
            }
            if (const auto outline = readOutline(source, report, place))
                button->setTitleOutline(outline->color, outline->width);
            button->setTitleText(*text);
        }
        return button;
    }

    static Node* createText(const JsonValue& source, const ContentReport& report, const std::string& place,
                            const std::optional<Size>& size) {
        Text* text = Text::create(content::readString(source, "text", report, place).value_or(""),
                                  content::readString(source, "font", report, place).value_or(Text::kDefaultFont),
                                  content::readNumber(source, "fontSize", report, place).value_or(24.f));
        if (!text) {
            report.warn(place, "the text cannot be made; made a plain Node");
            // The caller goes on treating this node as a Text, so it still gets its name and,
            // without an 'anchor', the centred one instead of a plain Node's corner.
            return Node::create();
        }
        if (const auto color = content::readColor(source, "textColor", report, place)) text->setTextColor(*color);
        if (const auto outline = readOutline(source, report, place)) text->enableOutline(outline->color, outline->width);
        if (const auto align = content::readString(source, "align", report, place)) {
            if (*align == "left") text->setTextHorizontalAlignment(TextHAlignment::Left);
            else if (*align == "right") text->setTextHorizontalAlignment(TextHAlignment::Right);
            else if (*align == "center") text->setTextHorizontalAlignment(TextHAlignment::Center);
            else report.warn(place, "unknown 'align' '" + *align + "'; centred");
        }
        fixWidgetSize(*text, size);
        return text;
    }

    static Node* createScrollView(const JsonValue& source, const ContentReport& report, const std::string& place,
                                  const std::optional<Size>& size) {
        // Without a 'size' the view is a default-made Size, and 'innerSize' falls back to the same
        // value. When only 'size' is given, say 300 by 200, the inner container is 300 by 200 too,
        // leaving nothing to scroll to.
        const Size view = size.value_or(Size());
        ScrollView* scroll = ScrollView::create(view);
        scroll->setInnerContainerSize(content::readSize(source, "innerSize", report, place).value_or(view));
        // "vertical", an unknown word and an absent key all make no setDirection call and leave
        // the direction the ScrollView was created with.
        if (const auto direction = content::readString(source, "direction", report, place)) {
            if (*direction == "horizontal") scroll->setDirection(ScrollView::Direction::Horizontal);
            else if (*direction == "both") scroll->setDirection(ScrollView::Direction::Both);
            else if (*direction != "vertical") report.warn(place, "unknown 'direction' '" + *direction + "'; vertical");
        }
        scroll->jumpToTop();  // what the layout shows first is the top of the content
        return scroll;
    }

    /// The keys every node has. With `onlyPresent` (a nested layout's entry) nothing falls back
    /// to a default: keys that are absent keep the inserted root's values.
    static void applyCommonKeys(Node& node, const JsonValue& source, const ContentReport& report,
                                const std::string& place, const std::string& type, bool onlyPresent) {
        // Each key is applied only when it was read successfully, so an absent or malformed one
        // leaves the node's current value. The anchor is the exception, with defaults that depend
        // on the type.
        if (const auto name = content::readString(source, "name", report, place)) node.setName(*name);
        if (const auto tag = content::readInt(source, "tag", report, place)) node.setTag(*tag);
        if (const auto position = content::readVec2(source, "position", report, place)) node.setPosition(*position);

        const auto anchor = content::readVec2(source, "anchor", report, place);
        if (type == "LayerColor") {
            // A colour layer is placed by its lower-left corner unless an anchor is given.
            if (anchor) {
                node.setIgnoreAnchorPointForPosition(false);
                node.setAnchorPoint(*anchor);
            }
        } else if (anchor) {
            node.setAnchorPoint(*anchor);
        } else if (!onlyPresent) {
            // Plain and unknown types are placed by their lower-left corner, the other types by
            // their centre: a Sprite without 'anchor' gets (0.5, 0.5), a Node (0, 0).
            const bool cornerAnchored = type == "Node" || !isKnownType(type);
            node.setAnchorPoint(cornerAnchored ? Vec2(0.f, 0.f) : Vec2(0.5f, 0.5f));
        }
        // Other nodes had their 'size' applied in createTyped, in the way their type needs; a
        // nested layout's entry does not pass through there.
        if (onlyPresent) {
            if (const auto size = content::readSize(source, "size", report, place)) node.setContentSize(*size);
        }
        if (const auto scale = content::readVec2(source, "scale", report, place, true)) node.setScale(scale->x, scale->y);
        if (const auto rotation = content::readNumber(source, "rotation", report, place)) node.setRotation(*rotation);
        if (const auto visible = content::readBool(source, "visible", report, place)) node.setVisible(*visible);
        if (const auto opacity = content::readNumber(source, "opacity", report, place)) node.setOpacity(toChannel(*opacity));
        if (type != "LayerColor")  // a colour layer's colour is its fill, set when it was made
            if (const auto color = content::readColor(source, "color", report, place)) node.setColor(color->rgb());
        if (const auto z = content::readInt(source, "zOrder", report, place)) node.setLocalZOrder(*z);
    }

    // A type added to createTyped must be listed here as well, or its nodes without an 'anchor'
    // would be placed by the corner like those of an unknown type.
    static bool isKnownType(const std::string& type) {
        // The count must match the list: too small does not compile, and too large leaves null
        // entries, which must not be compared with a std::string.
        static constexpr std::array<const char*, 9> kTypes{"Node",      "Sprite",     "ImageView",  "Button", "Text",
                                                           "TextAtlas", "LayerColor", "ScrollView", "Layout"};
        return std::any_of(kTypes.begin(), kTypes.end(), [&](const char* known) { return type == known; });
    }

    std::vector<std::string> openFiles_;  // the files being built, outermost first
};

}  // namespace

// Each call has its own builder, so the stack of open files starts empty. The file's own timeline
// is not attached or run here, only those of nested layouts; createTimeline gives the caller that
// one.
Node* LayoutLoader::createNode(const std::string& path) {
    LayoutBuilder builder;
    return builder.buildFile(path, false).first;
}

Timeline* LayoutLoader::createTimeline(const std::string& path) {
    // Shares the cache with createNode, so a file already parsed for its tree is not read again
    // for its timeline.
    const std::shared_ptr<const LayoutFile> file = loadLayoutFile(path);
    if (!file || !file->timeline) return nullptr;
    return Timeline::create(file->timeline);
}

// Only looks the path up and never loads it; a file that failed to load counts as not kept.
bool LayoutLoader::isCached(const std::string& path) { return fileCache().count(path) != 0; }

// Drops only the cache's references. A LayoutFile still held by a build in progress lives until
// that build lets go of it.
void LayoutLoader::purgeCache() { fileCache().clear(); }

Node* findNodeByName(Node* root, std::string_view name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    // Searches the whole subtree of one child before moving to the next, so a deep match under an
    // earlier child beats a later sibling.
    for (Node* child : root->getChildren())
        if (Node* found = findNodeByName(child, name)) return found;
    return nullptr;
}

// Unlike findNodeByName, never returns `root` itself and prefers a direct child. If the children
// are A, which holds an X, and then another X, this returns the second X, while findNodeByName
// returns the one inside A.
Node* findChildByName(Node* root, std::string_view name) {
    if (!root) return nullptr;
    if (Node* child = root->getChildByName(name)) return child;
    for (Node* child : root->getChildren())
        if (Node* found = findNodeByName(child, name)) return found;
    return nullptr;
}

}  // namespace pe
