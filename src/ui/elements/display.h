#pragma once

#include "ui/core/element.h"

#include <map>

namespace Engine {
class Sprite;
}

// The elements that only show something. Each setter writes one key.

namespace ZuRuntime::UI {

class ColorElement : public UIElement {
public:
    void setColor(Engine::Color color);
};

class SpriteElement : public ColorElement {
public:
    SpriteElement() = default;
    explicit SpriteElement(std::string_view spriteName) { setSpriteName(spriteName); }

    void setSpriteName(std::string_view spriteName);
    void setSprite(std::shared_ptr<const Engine::Sprite> sprite);
    /// From 0, empty, to 1.
    void setFill(float fillAmount);
};

class FlippableSpriteElement : public SpriteElement {
public:
    void setFlipX(bool flip);
    void setFlipY(bool flip);
};

class FillableSpriteElement : public UIElement {
public:
    void setFillHorizontal(float fill);
    void setFillVertical(float fill);
};

class TextureElement : public ColorElement {
public:
    TextureElement() = default;
    explicit TextureElement(std::string_view texturePath) { setTexture(texturePath); }

    void setTexture(std::string_view texturePath);
};

class MaterialElement : public TextureElement {
public:
    /// The value of "materialParameter": every parameter set so far.
    using Parameters = std::map<std::string, PropertyValue>;
    /// The value of "textureTiling" and "textureOffset".
    using Tiling = std::pair<std::string, Engine::Vec2>;

    MaterialElement();

    void setParameter(const std::string& name, const PropertyValue& value);
    void setTilingScale(std::string propertyName, Engine::Vec2 scale);
    void setTilingOffset(std::string propertyName, Engine::Vec2 offset);

private:
    std::shared_ptr<Parameters> parameterMap;
};

class TextElement : public UIElement {
public:
    TextElement() = default;
    explicit TextElement(const PropertyValue& text) { setText(text); }

    /// Takes a text, or anything that has one, such as a number or a text key.
    void setText(const PropertyValue& text);
};

/// Fills in one variable of a text template.
class LabelElement : public UIElement {
public:
    explicit LabelElement(std::string labelPropertyName);
    LabelElement(std::string labelPropertyName, const PropertyValue& labelValue);

    /// Writes the value's text, and "NULL" for null.
    void setLabel(const PropertyValue& value);

private:
    std::string labelPropertyName;
};

class WidgetElement : public UIElement {
public:
    static constexpr std::string_view colorProperty = "color";
    static constexpr std::string_view alphaProperty = "alpha";
    static constexpr std::string_view colorMultiplyProperty = "colorMultiply";
    static constexpr std::string_view alphaMultiplyProperty = "alphaMultiply";

    void setColor(Engine::Color color);
    void setAlpha(float alpha);
    /// For a widget that scales its own colour or alpha by a factor; no binder of the toolkit reads these.
    void setColorMultiply(float multiply);
    void setAlphaMultiply(float multiply);
};

/// Fills in any number of variables of a text template.
class MultiFieldLabelElement : public WidgetElement {
public:
    void setLabel(std::string_view propertyName, const PropertyValue& value) { setProperty(propertyName, value); }
    /// Empty for a variable without a value.
    std::string getText(std::string_view propertyName) const;
};

class CanvasGroupElement : public UIElement {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool value);
    void setAlpha(float value);

private:
    bool interactable_ = true;
};

/// The input of a curve and the name of what it drives, for a widget that animates by a curve of its own; no binder of
/// the toolkit reads them.
class CurveElement : public UIElement {
public:
    void setOutputName(std::string_view output);
    void setCurveValue(float input);
};

/// The page that a paged list shows.
class PageElement : public UIElement {
public:
    void setPage(int page);
    void setPageChangeCallback(std::function<void(int page)> action);
};

class ParticleSystemElement : public UIElement {
public:
    void setSimulationSpeed(float speed);
    void setEmissionRate(float rate);
    /// One burst for each call.
    void emit();
};

/// A text that appears character by character.
class TypeWriterElement : public TextElement {
public:
    std::string getText() const;
    void setInstantText(std::string_view text);
    void setSpeed(int charsPerSecond);
    void setDuration(float seconds);
};

} // namespace ZuRuntime::UI
