/*
 * Shows bound sprites and textures on images, raw images and sprite renderers, and installs the
 * loaders that turn names into pictures. ImageLoader::initialize fills one shared set of loaders,
 * which has to happen before a binder receives a name. A sprite name is tried with the direct
 * loader first and then with the asynchronous one, the target being hidden meanwhile; a texture
 * name goes to the asynchronous loader only. The derived binders supply the target and add
 * proportions, size, flipping or texture tiling.
 */
#include "ui/binders/image_binder.h"

#include "core/error_ptr.h"
#include "core/errors.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "engine/render/texture.h"
#include "engine/scene/component_class.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_groups.h"
#include "engine/world/sprite_renderer.h"
#include "runtime/asset/image_loader.h"
#include "runtime/asset/sprite_atlas_manager.h"
#include "ui/binders/components.h"
#include "ui/binders/targets.h"
#include "ui/elements/display.h"

namespace ZuRuntime::UI {

using Engine::Color;
using Engine::SpritePtr;
using Engine::Vec2;

namespace {

// One set of loaders for the whole process, shared by all binders. Each function is empty until
// its setter is called, so the users below test it before the call.
struct PictureLoaders : Singleton<PictureLoaders> {
    std::function<SpritePtr(const std::string&)> sprite;
    std::function<Future<SpritePtr>(const std::string&)> spriteAsync;
    std::function<Future<TexturePtr>(const std::string&)> texture;
};

} // namespace

// Replaces the loader for every sprite binder at once. Sprites already shown are not looked up
// again.
void BaseSpriteBinder::setSpriteLoader(std::function<SpritePtr(const std::string&)> loader) {
    PictureLoaders::instance().sprite = std::move(loader);
}

void BaseSpriteBinder::setSpriteAsyncLoader(std::function<Future<SpritePtr>(const std::string&)> loader) {
    PictureLoaders::instance().spriteAsync = std::move(loader);
}

// A null result covers both a missing loader, which is logged, and a loader that does not have the
// sprite. The caller treats either as a reason to try the asynchronous loader.
SpritePtr BaseSpriteBinder::tryGetSprite(const std::string& spriteName) {
    if (const auto& load = PictureLoaders::instance().sprite)
        return load(spriteName);
    LogUtil::logError("Sprite Loader not initialized!");
    return nullptr;
}

void BaseSpriteBinder::monitorProperties() {
    CanvasBinder::monitorProperties();
    if (canChangeSprite) {
        monitorProperty(BinderProperty::spriteName, &BaseSpriteBinder::changeSpriteName);
        monitorProperty(BinderProperty::sprite, &BaseSpriteBinder::changeSprite);
    }
    if (canChangeColor)
        monitorProperty(BinderProperty::color, &BaseSpriteBinder::changeColor);
}

// Resolves a name in three stages: a blank name clears the sprite, a sprite at hand is shown at
// once, and anything else is loaded asynchronously. Each outcome ends in changeSprite, which is
// what restores a hidden colour.
void BaseSpriteBinder::changeSpriteName(const std::string& spriteName) {
    if (isBlank(spriteName))
        return changeSprite(nullptr);
    if (SpritePtr sprite = tryGetSprite(spriteName))
        return changeSprite(std::move(sprite));

    const auto& load = PictureLoaders::instance().spriteAsync;
    // With no way left to find the sprite, the old one is removed rather than left standing for
    // the new name.
    if (!load) {
        LogUtil::logError("Unable to get sprite - are you missing a sprite async loader?");
        LogUtil::logException(Exception("Unable to get sprite: " + spriteName));
        return changeSprite(nullptr);
    }
    // An already stored colour wins, because the target is transparent during a load and color()
    // would return that. If a white image is waiting for one sprite and a second name arrives,
    // white stays stored. Storing and hiding come before the load starts, so the callback finds
    // the colour even if it runs at once.
    colorAfterLoad = colorAfterLoad.value_or(color());
    setColor(Color::clear());
    spriteSetter.setFuture(
        load(spriteName), [this](const SpritePtr& sprite) { changeSprite(sprite); },
        [this, spriteName](const ErrorPtr& cause) {
            // A failed load is logged with its cause and then shown as no sprite, which also
            // brings the colour back.
            LogUtil::logException(Exception("Unable to load sprite: " + spriteName, cause));
            changeSprite(nullptr);
        });
}

// The common end of every sprite change. It clears the setter first, so an earlier load is not
// left to replace the sprite given here. The sprite is set before the colour returns, so the old
// picture does not reappear for a moment. The exchange empties colorAfterLoad, which marks the
// load as over.
void BaseSpriteBinder::changeSprite(SpritePtr sprite) {
    spriteSetter.clear();
    setSprite(std::move(sprite));
    if (const std::optional<Color> restored = std::exchange(colorAfterLoad, std::nullopt))
        setColor(*restored);
}

// During a load the new colour is only stored, since applying it would reveal the old sprite. A
// red bound while loading appears together with the loaded sprite.
void BaseSpriteBinder::changeColor(Color color) {
    if (colorAfterLoad)
        colorAfterLoad = color;
    else
        setColor(color);
}

void CanvasRawImageBinder::setLoader(std::function<Future<TexturePtr>(const std::string&)> loader) {
    PictureLoaders::instance().texture = std::move(loader);
}

// A missing loader becomes a failed future instead of an exception, so callers have a single way
// to handle failure.
Future<TexturePtr> CanvasRawImageBinder::loadTexture(const std::string& textureName) {
    if (const auto& load = PictureLoaders::instance().texture)
        return load(textureName);
    return futures::failure<TexturePtr>(InvalidOperationException("No texture loader for " + textureName));
}

// Gives the texture that the raw image starts with its matching colour, before any name is bound.
void CanvasRawImageBinder::onCreated() {
    findOwn(*this, myRawImage);
    if (myRawImage)
        onUpdateTexture();
}

void CanvasRawImageBinder::monitorProperties() {
    CanvasBinder::monitorProperties();
    if (canChangeTexture)
        monitorProperty(BinderProperty::texture2d, &CanvasRawImageBinder::changeTexture);
    if (canChangeColor)
        monitorProperty(BinderProperty::color, &CanvasRawImageBinder::changeColor);
}

void CanvasRawImageBinder::changeTexture(const std::string& textureName) {
    // Repeating a name neither blanks the picture nor loads it again. An empty name is let through
    // each time, so it also removes a texture that was set by other means.
    if (!textureName.empty() && textureName == lastTextureName)
        return;
    lastTextureName = textureName;
    textureSetter.clear();
    // Blanks the raw image for the duration of the load, so the previous picture is not taken for
    // the new one. For an empty name this is already the final state.
    changeTexture2D(nullptr);
    if (!textureName.empty())
        textureSetter.setFuture(loadTexture(textureName),
                                [this](const TexturePtr& texture) { changeTexture2D(texture); });
}

// Sets the texture and then runs onUpdateTexture, in that order, because the latter reads the
// texture back from the image.
void CanvasRawImageBinder::changeTexture2D(TexturePtr texture) {
    if (!checkTarget(*this, myRawImage, "Raw Image"))
        return;
    myRawImage->setTexture(std::move(texture));
    onUpdateTexture();
}

void CanvasRawImageBinder::changeColor(Color color) {
    if (checkTarget(*this, myRawImage, "Raw Image"))
        myRawImage->setColor(color);
}

// Both callers make sure that myRawImage exists. With setColors on, the colour follows the
// presence of a texture, so a bound colour lasts only until the next texture change.
void CanvasRawImageBinder::onUpdateTexture() {
    if (setColors)
        myRawImage->setColor(myRawImage->texture() ? activeColor : emptyColor);
}

namespace {

// Does nothing without an aspect fitter on the same object. A size of 200 by 100 gives a ratio of
// 2; a height of 0 is skipped to avoid the division.
void fitAspect(const Engine::Component& beside, Vec2 size) {
    if (auto* fitter = beside.getComponent<Engine::AspectFitter>(); fitter && size.y > 0)
        fitter->setRatio(size.x / size.y);
}

// Supplies the base with its three accessors for an image. They use myImage directly, so onCreated
// has to find it before a sprite or colour is bound.
class CanvasImageBinder : public BaseSpriteBinder {
protected:
    void onCreated() override { findOwn(*this, myImage); }
    void setSprite(SpritePtr sprite) override { myImage->setSprite(std::move(sprite)); }
    Color color() const override { return myImage->color(); }
    void setColor(Color color) override { myImage->setColor(color); }

private:
    Engine::Handle<Engine::Image> myImage;

    ENGINE_FIELDS(BaseSpriteBinder, myImage)
};

/// Gives the aspect fitter beside it the sprite's proportions.
class CanvasAspectFittedImageBinder final : public CanvasImageBinder {
    void setSprite(SpritePtr sprite) override {
        // The size is read before the sprite is moved on. A null sprite keeps the last ratio, so
        // the layout does not jump while the image is empty.
        if (sprite)
            fitAspect(*this, sprite->size());
        CanvasImageBinder::setSprite(std::move(sprite));
    }
};

/// For a sprite in the world.
class SpriteBinder : public BaseSpriteBinder {
protected:
    void onCreated() override { findOwn(*this, mySprite); }
    void monitorProperties() override {
        BaseSpriteBinder::monitorProperties();
        // The size is set on the renderer as given, independent of the sprite's own proportions.
        if (canChangeSize)
            monitorProperty(BinderProperty::spriteSize, [this](Vec2 size) { mySprite->setSize(size); });
    }
    void setSprite(SpritePtr sprite) override { mySprite->setSprite(std::move(sprite)); }
    Color color() const override { return mySprite->color(); }
    void setColor(Color color) override { mySprite->setColor(color); }

    Engine::Handle<Engine::SpriteRenderer> mySprite;

private:
    bool canChangeSize = false;

    ENGINE_FIELDS(BaseSpriteBinder, mySprite, canChangeSize)
};

/// Draws the sprite at a share of its first width or height.
class FillableSpriteBinder final : public SpriteBinder {
    void onCreated() override {
        // The base call finds the renderer whose size is recorded next, so it has to come first.
        SpriteBinder::onCreated();
        defaultSize = mySprite->size();
    }
    void monitorProperties() override {
        SpriteBinder::monitorProperties();
        if (canChangeFillHorizontal)
            monitorProperty(BinderProperty::spriteFillHorizontal, [this](float share) { fill({share, 1}); });
        if (canChangeFillVertical)
            monitorProperty(BinderProperty::spriteFillVertical, [this](float share) { fill({1, share}); });
    }
    // Scales the recorded size, so shares do not accumulate: a size of (4, 2) with a horizontal
    // share of 0.25 becomes (1, 2). The handlers pass 1 for the other axis, which puts that axis
    // back to its full size.
    void fill(Vec2 shares) { mySprite->setSize(defaultSize * shares); }

    bool canChangeFillHorizontal = false;
    bool canChangeFillVertical = false;
    Vec2 defaultSize{};

    ENGINE_FIELDS(SpriteBinder, canChangeFillHorizontal, canChangeFillVertical)
};

// Mirrors the sprite through the renderer's flip switches, which leaves its size and transform
// alone.
class FlippableSpriteBinder final : public SpriteBinder {
    void monitorProperties() override {
        SpriteBinder::monitorProperties();
        if (canFlipX)
            monitorProperty(BinderProperty::flipX, [this](bool flip) { mySprite->setFlipX(flip); });
        if (canFlipY)
            monitorProperty(BinderProperty::flipY, [this](bool flip) { mySprite->setFlipY(flip); });
    }

    bool canFlipX = false;
    bool canFlipY = false;

    ENGINE_FIELDS(SpriteBinder, canFlipX, canFlipY)
};

/// Gives the aspect fitter beside it the texture's proportions.
class CanvasAspectFittedRawImageBinder final : public CanvasRawImageBinder {
    void onUpdateTexture() override {
        CanvasRawImageBinder::onUpdateTexture();
        // Without a texture the fitter keeps its last ratio, so the area holds its shape between
        // two pictures.
        if (const TexturePtr& texture = myRawImage->texture())
            fitAspect(*this, Vec2(texture->width(), texture->height()));
    }
};

/// Applies a `MaterialElement`. A raw image has one texture, whose tiling and offset are its `uvRect`; its parameters
/// are its fields.
class CanvasRawImageMaterialBinder final : public CanvasRawImageBinder {
    void monitorProperties() override {
        CanvasRawImageBinder::monitorProperties();
        if (canChangeTilingScale)
            monitorProperty(BinderProperty::textureTiling, &CanvasRawImageMaterialBinder::changeScale);
        if (canChangeTilingOffset)
            monitorProperty(BinderProperty::textureOffset, &CanvasRawImageMaterialBinder::changeOffset);
        if (canChangeParameter)
            monitorProperty(BinderProperty::materialParameter, &CanvasRawImageMaterialBinder::changeParameter);
    }

    // Uses the second part of the tiling as the new width and height and keeps the offset. A
    // uvRect of (0.5, 0, 1, 1) with a tiling of (2, 2) becomes (0.5, 0, 2, 2).
    void changeScale(const MaterialElement::Tiling& tiling) {
        const Engine::Rect shown = myRawImage->uvRect();
        myRawImage->setUvRect({shown.x, shown.y, tiling.second.x, tiling.second.y});
    }

    // The counterpart of changeScale: it replaces x and y and keeps the size, so the two
    // properties can arrive in either order.
    void changeOffset(const MaterialElement::Tiling& tiling) {
        const Engine::Rect shown = myRawImage->uvRect();
        myRawImage->setUvRect({tiling.second.x, tiling.second.y, shown.width, shown.height});
    }

    void changeParameter(const MaterialElement::Parameters& parameters) {
        for (const auto& [parameter, value] : parameters) {
            const Engine::FieldRef field = myRawImage->findField(parameter);
            // A name that matches no field is passed over silently. A field that does exist is
            // tried as a bool and then as a colour, and only one that is neither is logged as
            // unknown.
            if (field && !write<bool>(field, value) && !write<Color>(field, value))
                LogUtil::logError("Unknown Parameter Type: " + Engine::shortTypeName(field.type->id));
        }
        // Called once after the loop, so a set of several parameters is announced as a single
        // change.
        myRawImage->fieldsChanged();
    }

    // Returns whether the field has type T, not whether the value could be converted. A failed
    // conversion is logged here and still counts as handled, which keeps changeParameter from
    // reporting an unknown type as well.
    template <class T>
    static bool write(const Engine::FieldRef& field, const PropertyValue& value) {
        T* member = field.as<T>();
        if (member)
            LogUtil::logFailures([&] { *member = value.as<T>(); });
        return member;
    }

    bool canChangeTilingScale = false;
    bool canChangeTilingOffset = false;
    bool canChangeParameter = false;

    ENGINE_FIELDS(CanvasRawImageBinder, canChangeTilingScale, canChangeTilingOffset, canChangeParameter)
};

} // namespace

void registerImageBinders(Engine::ComponentRegistry& registry) {
    registry.add<CanvasImageBinder, CanvasAspectFittedImageBinder>();
    registry.add<SpriteBinder, FillableSpriteBinder, FlippableSpriteBinder>();
    registry.add<CanvasRawImageBinder, CanvasAspectFittedRawImageBinder, CanvasRawImageMaterialBinder>();
}

} // namespace ZuRuntime::UI

namespace ZuRuntime {

void ImageLoader::initialize(const std::string& imageNotFoundPlaceholderPath, bool useLocalImage) {
    SpriteRecovery recover;
    // An empty path leaves recover empty and the texture manager's callback untouched. Otherwise
    // both lambdas hold their own copy of the path, since they run long after this call has
    // returned.
    if (const std::string& path = imageNotFoundPlaceholderPath; !path.empty()) {
        TextureManager::setRecoverCallback([path] { return recoverLoadTextureFailure(path); });
        recover = [path](const ErrorPtr& error) { return recoverLoadSpriteFailure(error, path); };
    }
    // The flag chooses the source of raw image textures only; sprites take the same route in
    // either case.
    UI::CanvasRawImageBinder::setLoader(useLocalImage ? loadLocalTextureAsync : loadWebTextureAsync);
    UI::BaseSpriteBinder::setSpriteLoader(
        [](const std::string& name) { return SpriteAtlasManager::instance().getSprite(name); });
    // Reached when the atlas lookup above gives no sprite. The recovery is copied into the loader,
    // so it applies to each later load.
    UI::BaseSpriteBinder::setSpriteAsyncLoader(
        [recover](const std::string& name) { return getSpriteAsync(name, recover); });
}

} // namespace ZuRuntime
