/*
 * Forwards what display elements are told to show to their property keys, converting a value first
 * where the key takes text, a boxed pair or an owned string. The elements hold little state of
 * their own: a material gathers its parameters in a map, a label remembers which key it fills, and
 * a canvas group keeps its interactable flag. The text getters read the property back instead of a
 * stored copy.
 */
#include "ui/elements/display.h"

namespace ZuRuntime::UI {

void ColorElement::setColor(Engine::Color color) {
    setProperty(BinderProperty::color, color);
}

void SpriteElement::setSpriteName(std::string_view spriteName) {
    setProperty(BinderProperty::spriteName, spriteName);
}

// Writes a different key from setSpriteName, so neither call clears what the other has written.
void SpriteElement::setSprite(std::shared_ptr<const Engine::Sprite> sprite) {
    setProperty(BinderProperty::sprite, std::move(sprite));
}

void SpriteElement::setFill(float fillAmount) {
    setProperty(BinderProperty::fillPercent, fillAmount);
}

void FlippableSpriteElement::setFlipX(bool flip) {
    setProperty(BinderProperty::flipX, flip);
}

void FlippableSpriteElement::setFlipY(bool flip) {
    setProperty(BinderProperty::flipY, flip);
}

void FillableSpriteElement::setFillHorizontal(float fill) {
    setProperty(BinderProperty::spriteFillHorizontal, fill);
}

void FillableSpriteElement::setFillVertical(float fill) {
    setProperty(BinderProperty::spriteFillVertical, fill);
}

void TextureElement::setTexture(std::string_view texturePath) {
    setProperty(BinderProperty::texture2d, texturePath);
}

// The map has to exist from the start, because setParameter dereferences it without a check.
MaterialElement::MaterialElement() : parameterMap(std::make_shared<Parameters>()) {}

void MaterialElement::setParameter(const std::string& name, const PropertyValue& value) {
    (*parameterMap)[name] = value;
    // Hands over the whole map and not just the new entry: after "a" and then "b" are set, the
    // value holds both.
    setProperty(BinderProperty::materialParameter, parameterMap);
}

// The key holds a single pair, so a call for another property name replaces the previous one,
// where setParameter would add to it.
void MaterialElement::setTilingScale(std::string propertyName, Engine::Vec2 scale) {
    setProperty(BinderProperty::textureTiling, PropertyValue::boxed(Tiling(std::move(propertyName), scale)));
}

void MaterialElement::setTilingOffset(std::string propertyName, Engine::Vec2 offset) {
    setProperty(BinderProperty::textureOffset, PropertyValue::boxed(Tiling(std::move(propertyName), offset)));
}

void TextElement::setText(const PropertyValue& text) {
    // A string goes through as it is; anything else, such as the number 5, is turned into its text
    // first.
    if (text.isString())
        setProperty(BinderProperty::text, text);
    else
        setProperty(BinderProperty::text, text.toText());
}

LabelElement::LabelElement(std::string labelPropertyName) : labelPropertyName(std::move(labelPropertyName)) {}

// Delegates first, so that the key is known before setLabel writes under it.
LabelElement::LabelElement(std::string labelPropertyName, const PropertyValue& labelValue)
    : LabelElement(std::move(labelPropertyName)) {
    setLabel(labelValue);
}

void LabelElement::setLabel(const PropertyValue& value) {
    setProperty(labelPropertyName, value.isNull() ? "NULL" : value.toText());
}

void WidgetElement::setColor(Engine::Color color) {
    setProperty(colorProperty, color);
}

void WidgetElement::setAlpha(float alpha) {
    setProperty(alphaProperty, alpha);
}

void WidgetElement::setColorMultiply(float multiply) {
    setProperty(colorMultiplyProperty, multiply);
}

void WidgetElement::setAlphaMultiply(float multiply) {
    setProperty(alphaMultiplyProperty, multiply);
}

void CurveElement::setOutputName(std::string_view output) {
    // A view may point at characters that do not outlive the call, so the property gets a string
    // of its own.
    setProperty("curveOutputName", std::string(output));
}

void CurveElement::setCurveValue(float input) {
    setProperty("curveInput", input);
}

std::string MultiFieldLabelElement::getText(std::string_view propertyName) const {
    return getProperty(propertyName).toText();
}

void CanvasGroupElement::setInteractable(bool value) {
    // Kept beside the property so that interactable() can answer without reading it back.
    interactable_ = value;
    setProperty(BinderProperty::interactable, value);
}

void CanvasGroupElement::setAlpha(float value) {
    setProperty(BinderProperty::alpha, value);
}

void PageElement::setPage(int page) {
    setProperty(BinderProperty::page, page);
}

void PageElement::setPageChangeCallback(std::function<void(int)> action) {
    setCallback<int>(BinderProperty::pageChangeCallback, std::move(action));
}

void ParticleSystemElement::setSimulationSpeed(float speed) {
    setProperty(BinderProperty::simulationSpeed, speed);
}

void ParticleSystemElement::setEmissionRate(float rate) {
    setProperty(BinderProperty::emissionRate, rate);
}

void ParticleSystemElement::emit() {
    // The value is the same on each call, so a burst per call rests on the write itself and not on
    // a change of value.
    setProperty(BinderProperty::emit, "");
}

std::string TypeWriterElement::getText() const {
    return getProperty(BinderProperty::text).toText();
}

// Has a key of its own, while getText reads the one that setText writes.
void TypeWriterElement::setInstantText(std::string_view text) {
    setProperty(BinderProperty::typewriterInstant, text);
}

void TypeWriterElement::setSpeed(int charsPerSecond) {
    setProperty(BinderProperty::typewriterSpeed, charsPerSecond);
}

void TypeWriterElement::setDuration(float seconds) {
    setProperty(BinderProperty::typewriterDuration, seconds);
}

} // namespace ZuRuntime::UI
