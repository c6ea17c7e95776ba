/*
 * Wraps a label as a widget and keeps two sizes in step: the widget's content size and the box the
 * label lays its text out in. In automatic mode a change of text, font or outline goes through
 * textChanged, and the label's own size becomes the widget's. In fixed mode the flow reverses: the
 * widget's size reaches the label through onSizeChanged and applyBox.
 */
#include "engine/ui/Text.h"

namespace pe {

Text* Text::create() { return create("", kDefaultFont, 24.f); }

Text* Text::create(const std::string& text, const std::string& fontPath, float fontSize) {
    auto* widget = new Text();
    if (!widget->init(text, fontPath, fontSize)) {
        delete widget;
        return nullptr;
    }
    widget->autorelease();
    return widget;
}

bool Text::init() { return init("", kDefaultFont, 24.f); }

bool Text::init(const std::string& text, const std::string& fontPath, float fontSize) {
    if (!Widget::init()) return false;
    label_ = Label::createWithTTF(text, fontPath, fontSize);
    if (!label_) return false;
    label_->setAnchorPoint(Vec2(0.f, 0.f));
    label_->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
    // The label must exist by now, because the size update behind this call reads it through
    // getAutoSize.
    Widget::ignoreContentAdaptWithSize(true);
    textChanged();
    return true;
}

void Text::setString(const std::string& text) {
    label_->setString(text);
    textChanged();
}

void Text::setFontName(const std::string& fontPath) {
    label_->setFont(fontPath, label_->getFontSize());
    textChanged();
}

void Text::setFontSize(float size) {
    label_->setFont(label_->getFontPath(), size);
    textChanged();
}

void Text::setTextColor(const Color4B& color) { label_->setTextColor(color); }

void Text::enableOutline(const Color4B& color, int width) {
    label_->enableOutline(color, width);
    textChanged();
}

void Text::disableEffect() {
    label_->disableOutline();
    textChanged();
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
    label_->setAlignment(alignment, label_->getVerticalAlignment());
}

void Text::setTextVerticalAlignment(TextVAlignment alignment) {
    label_->setAlignment(label_->getHorizontalAlignment(), alignment);
}

void Text::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    // The base call reports a size only when it changes, so switching to a fixed box of the
    // current size would otherwise never reach the label.
    applyBox();
}

void Text::applyBox() {
    if (isIgnoreContentAdaptWithSize()) {
        if (label_->getDimensions() != Size()) {
            // The size measured so far came from the boxed label, so it is taken again once the
            // box is gone. That update can re-enter applyBox, which then finds no box and stops.
            label_->setDimensions(0.f, 0.f);
            updateContentSize();
        }
        return;
    }
    const Size& box = getContentSize();
    if (label_->getDimensions() != box) label_->setDimensions(box.width, box.height);
}

void Text::draw(Renderer& renderer, const RenderState& state) {
    if (!label_->getString().empty()) label_->visit(renderer, state);
}

}  // namespace pe
