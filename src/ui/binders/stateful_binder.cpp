/*
 * Turns the text of the state property into a look: which children are active, or what colour,
 * sprite or material a target has. A value enters through changeState, which records its text and
 * passes it to the doChangeState of the concrete binder; most of these look it up in a table of
 * their own and write the result to their target. Targets are found in onCreated, which therefore
 * has to run before a state arrives.
 */
#include "ui/binders/stateful_binder.h"

#include "core/text/strings.h"
#include "engine/scene/component_class.h"
#include "engine/world/canvas_graphics.h"
#include "engine/world/particle_emitter.h"
#include "engine/world/sprite_renderer.h"
#include "ui/binders/components.h"
#include "ui/binders/targets.h"

namespace ZuRuntime::UI {

using Engine::Color;
using Engine::Handle;

bool listsState(std::string_view names, std::string_view state) {
    while (true) {
        const std::size_t comma = names.find(',');
        // Only the listed names are trimmed; the state has to match exactly. For "On, Hover" and
        // "Hover", the first piece "On" differs, then " Hover" has no comma, is taken whole and
        // matches once trimmed.
        if (trim(names.substr(0, comma)) == state)
            return true;
        if (comma == names.npos)
            return false;
        names.remove_prefix(comma + 1);
    }
}

void CanvasStatefulBase::monitorProperties() {
    CanvasBinder::monitorProperties();
    monitorProperty(BinderProperty::state, &CanvasStatefulBase::changeState);
}

void CanvasStatefulBase::changeState(const PropertyValue& value) {
    // The recorded state and the look both stay as they were.
    if (value.isNull())
        return;
    const std::string state = value.toText();
    // Recorded first, so that a doChangeState which asks for currentState() gets the new one.
    currentState_ = state;
    doChangeState(state);
}

void CanvasStatefulBinder::onCreated() {
    children.assign(sceneObject().children().begin(), sceneObject().children().end());
}

void CanvasStatefulBinder::doChangeState(const std::string& state) {
    for (const Handle<Engine::SceneObject>& child : children) {
        // The name is read at each change, so a renamed child follows its new name from the next
        // state on.
        if (child)
            child->setActive(listsState(child->name(), state));
    }
}

Material Material::of(Engine::Graphic& graphic) {
    Material material{graphic.grey(), graphic.additive()};
    // Any other graphic leaves flash at its default, white with zero alpha.
    if (const auto* figure = graphic.as<Engine::SkeletonGraphic>())
        material.flash = figure->flash();
    return material;
}

void Material::applyTo(Engine::Graphic& graphic) const {
    graphic.setGrey(grey);
    graphic.setAdditive(additive);
    if (auto* figure = graphic.as<Engine::SkeletonGraphic>())
        figure->setFlash(flash);
}

namespace {

class CanvasStatefulGraphicColorBinder : public CanvasStatefulBase {
protected:
    void onCreated() override { findOwn(*this, myGraphic); }
    // A state that no entry lists multiplies by a default-constructed colour.
    void doChangeState(const std::string& state) override { myGraphic->setColor(ownColor * colors.valueOr(state)); }

    Handle<Engine::Graphic> myGraphic;
    Color ownColor;

private:
    StateTable<Color> colors;

    ENGINE_FIELDS(CanvasStatefulBase, myGraphic, colors)
};

/// Tints the colour that the graphic was given, rather than replacing it.
class CanvasStatefulCanvasRendererColorBinder final : public CanvasStatefulGraphicColorBinder {
    void onCreated() override {
        CanvasStatefulGraphicColorBinder::onCreated();
        // Taken once, before any state tints the graphic and after the base has found it. Each
        // tint starts from this colour, so they don't compound: a channel of 0.5 under a state's
        // 0.5 gives 0.25 however often states change.
        ownColor = myGraphic->color();
    }
};

/// Hides what it drives in a state that has no sprite, unless there is a fallback.
class StatefulSpriteBase : public CanvasStatefulBase {
protected:
    template <class Picture>
    void show(Picture& picture, const std::string& state) const {
        // The pointer tells a listed state from an unlisted one, which valueOr could not; only an
        // unlisted state takes the fallback.
        const Engine::SpritePtr* listed = sprites.find(state);
        picture.setSprite(listed ? *listed : fallback);
        picture.setEnabled(listed || fallback);
    }

private:
    StateTable<Engine::SpritePtr> sprites;
    Engine::SpritePtr fallback;

    ENGINE_FIELDS(CanvasStatefulBase, sprites, fallback)
};

class CanvasStatefulImageBinder final : public StatefulSpriteBase {
    void onCreated() override { findOwn(*this, myImage); }
    void doChangeState(const std::string& state) override { show(*myImage, state); }

    Handle<Engine::Image> myImage;

    ENGINE_FIELDS(StatefulSpriteBase, myImage)
};

class StatefulSpriteBinder final : public StatefulSpriteBase {
    void onCreated() override { findOwn(*this, mySprite); }
    void doChangeState(const std::string& state) override { show(*mySprite, state); }

    Handle<Engine::SpriteRenderer> mySprite;

    ENGINE_FIELDS(StatefulSpriteBase, mySprite)
};

class CanvasStatefulImageMaterialBinder final : public CanvasStatefulBase {
    void onCreated() override { findOwn(*this, myGraphic); }
    // An unlisted state gets a default Material, which switches grey and additive off and clears a
    // figure's flash.
    void doChangeState(const std::string& state) override { materials.valueOr(state).applyTo(*myGraphic); }

    Handle<Engine::Graphic> myGraphic;
    StateTable<Material> materials;

    ENGINE_FIELDS(CanvasStatefulBase, myGraphic, materials)
};

class StatefulParticleSystemStartColorBinder final : public CanvasStatefulBase {
    void onCreated() override {
        findOwn(*this, myParticleSystem);
        // Read before a state can change it, so that an unlisted state brings the emitter's own
        // colour back.
        defaultValue = myParticleSystem->startColor();
    }
    void doChangeState(const std::string& state) override {
        myParticleSystem->setStartColor(states.valueOr(state, defaultValue));
    }

    Handle<Engine::ParticleEmitter> myParticleSystem;
    StateTable<Color> states;
    Color defaultValue;

    ENGINE_FIELDS(CanvasStatefulBase, myParticleSystem, states)
};

} // namespace

void registerStatefulBinders(Engine::ComponentRegistry& registry) {
    registry.add<CanvasStatefulBinder, CanvasStatefulGraphicColorBinder, CanvasStatefulCanvasRendererColorBinder,
                 CanvasStatefulImageBinder, StatefulSpriteBinder, CanvasStatefulImageMaterialBinder,
                 StatefulParticleSystemStartColorBinder>();
    registry.addAs<CanvasStatefulImageBinder>("CanvasStatefulSliceFilledImageBinder");
    registry.addAs<CanvasStatefulImageMaterialBinder>("CanvasStatefulRawImageMaterialBinder");
}

} // namespace ZuRuntime::UI
