#pragma once

#include "core/futures/future_control.h"
#include "engine/render/sprite.h"
#include "ui/core/binder.h"

namespace Engine {
class RawImage;
class Texture;
} // namespace Engine

namespace ZuRuntime::UI {

/// Shows the sprite that "spriteName" names or "sprite" holds. While one has to be loaded nothing is seen, and the
/// latest choice always wins.
class BaseSpriteBinder : public CanvasBinder {
public:
    /// Answers null for a sprite that is not at hand.
    static void setSpriteLoader(std::function<Engine::SpritePtr(const std::string&)> loader);
    static void setSpriteAsyncLoader(std::function<Future<Engine::SpritePtr>(const std::string&)> loader);
    static Engine::SpritePtr tryGetSprite(const std::string& spriteName);

    void changeSpriteName(const std::string& spriteName);
    void changeSprite(Engine::SpritePtr sprite);
    void changeColor(Engine::Color color);

protected:
    void monitorProperties() override;
    virtual void setSprite(Engine::SpritePtr sprite) = 0;
    virtual Engine::Color color() const = 0;
    virtual void setColor(Engine::Color color) = 0;

private:
    bool canChangeSprite = true;
    bool canChangeColor = true;

    std::optional<Engine::Color> colorAfterLoad; // set while a load hides the picture
    FutureControl<Engine::SpritePtr> spriteSetter;

    ENGINE_FIELDS(CanvasBinder, canChangeSprite, canChangeColor)
};

/// Shows the texture that "texture2d" names.
class CanvasRawImageBinder : public CanvasBinder {
public:
    using TexturePtr = std::shared_ptr<Engine::Texture>;

    static void setLoader(std::function<Future<TexturePtr>(const std::string&)> loader);
    static Future<TexturePtr> loadTexture(const std::string& textureName);

    void changeTexture(const std::string& textureName);
    void changeTexture2D(TexturePtr texture);
    void changeColor(Engine::Color color);

    void onCreated() override;

protected:
    void monitorProperties() override;
    virtual void onUpdateTexture();

    Engine::Handle<Engine::RawImage> myRawImage;

private:
    bool canChangeTexture = true;
    bool canChangeColor = true;
    bool setColors = true;
    Engine::Color emptyColor = Engine::Color::clear();
    Engine::Color activeColor;

    std::string lastTextureName;
    FutureControl<TexturePtr> textureSetter;

    ENGINE_FIELDS(CanvasBinder, myRawImage, canChangeTexture, canChangeColor, setColors, emptyColor, activeColor)
};

} // namespace ZuRuntime::UI

namespace ZuRuntime::ImageLoader {

/// Gives the binders above their loaders. What fails to load is replaced by the placeholder, if there is one.
void initialize(const std::string& imageNotFoundPlaceholderPath, bool useLocalImage);

} // namespace ZuRuntime::ImageLoader
