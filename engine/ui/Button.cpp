/*
 * Picks one of three pictures from the widget's state, draws it at the content size and puts a
 * title on top. The title label is made lazily: the text and outline setters create it, while the
 * font and colour setters store their value and pass it on only if a label exists. The button
 * itself centres the label when its size changes and visits it while drawing.
 */
#include "engine/ui/Button.h"

namespace pe {

Button* Button::create() {
    auto* button = new Button();
    if (!button->init()) {
        delete button;
        return nullptr;
    }
    button->autorelease();
    return button;
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    Button* button = create();
    if (button) button->loadTextures(normal, pressed, disabled, type);
    return button;
}

bool Button::init() {
    if (!Widget::init()) return false;
    ignoreContentAdaptWithSize(true);
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    normal_.load(name, type);
    // Only the normal picture feeds getAutoSize, so the pressed and disabled loaders leave the
    // size alone.
    updateContentSize();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) { pressed_.load(name, type); }

void Button::loadTextureDisabled(const std::string& name, TextureResType type) { disabled_.load(name, type); }

// Disabled wins over pressed: a highlighted button that is not bright shows the disabled picture,
// or the normal one if that is empty, but not the pressed one.
const WidgetPicture& Button::getShownPicture() const {
    if (!isEnabled() || !isBright()) return disabled_.empty() ? normal_ : disabled_;
    if (isHighlighted()) return pressed_.empty() ? normal_ : pressed_;
    return normal_;
}

Label* Button::ensureTitle() {
    if (!title_) {
        title_ = Label::createWithTTF("", titleFont_, titleFontSize_);
        // title_ stays null here, so the next call tries again; callers must check the result.
        if (!title_) return nullptr;
        title_->setTextColor(Color4B(titleColor_));
        title_->setAlignment(TextHAlignment::Center, TextVAlignment::Center);
        // A new label has missed the earlier size changes, so it is centred now.
        onSizeChanged();
    }
    return title_.get();
}

void Button::setTitleText(const std::string& text) {
    if (Label* title = ensureTitle()) title->setString(text);
}

std::string Button::getTitleText() const { return title_ ? title_->getString() : std::string(); }

void Button::setTitleFontName(const std::string& fontPath) {
    titleFont_ = fontPath;
    if (title_) title_->setFont(titleFont_, titleFontSize_);
}

void Button::setTitleFontSize(float size) {
    titleFontSize_ = size;
    if (title_) title_->setFont(titleFont_, titleFontSize_);
}

void Button::setTitleColor(const Color3B& color) {
    titleColor_ = color;
    // Without a label the stored colour is enough, since ensureTitle applies it on creation.
    if (title_) title_->setTextColor(Color4B(color));
}

void Button::setTitleOutline(const Color4B& color, int width) {
    if (Label* title = ensureTitle()) title->enableOutline(color, width);
}

void Button::onSizeChanged() {
    if (title_) {
        const Size& size = getContentSize();
        title_->setPosition(size.width / 2, size.height / 2);
    }
}

void Button::draw(Renderer& renderer, const RenderState& state) {
    getShownPicture().draw(renderer, state, getContentSize());
    if (title_ && !title_->getString().empty()) title_->visit(renderer, state);
}

}  // namespace pe
