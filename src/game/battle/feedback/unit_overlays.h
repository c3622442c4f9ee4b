#pragma once

#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "game/info/namespaces.h"

#include <boost/describe/class.hpp>
#include <map>

namespace Engine {
class SpriteRenderer;
class WorldRenderer;
} // namespace Engine

namespace Kelvo::Marchfall::Dungeon {

/// The bar over a unit's head: all sprite renderers on and below its object.
class UnitHealthBar final : public Engine::Component {
public:
    /// A picture that depends on the unit's rarity.
    struct RendererRaritySetting {
        Engine::Handle<Engine::SpriteRenderer> renderer;
        std::map<int, Engine::SpritePtr> settings;
        Engine::SpritePtr fallbackSprite;
    };

    void setEnableRenderer(bool enable);
    void setFillAmount(float amount);
    /// The first renderer gets `order`, the next one more, and so on.
    void setSortingLayer(int order);
    void setRarity(int rarity);

private:
    const std::vector<Engine::Handle<Engine::SpriteRenderer>>& allRenderers();

    std::vector<Engine::Handle<Engine::SpriteRenderer>> fillRenderers;
    std::vector<RendererRaritySetting> raritySettings;
    std::vector<Engine::Handle<Engine::SpriteRenderer>> renderers;

    ENGINE_FIELDS(Engine::Component, fillRenderers, raritySettings)
};
BOOST_DESCRIBE_STRUCT(UnitHealthBar::RendererRaritySetting, (), (renderer, settings, fallbackSprite))

/// The drawing order of what stands at that height: the lower, the further in front.
int sortingOrderAt(float y);

/// Sorts its renderers among the units, by the height at which it is enabled.
class SortOrderSetter final : public Engine::Component {
public:
    void setSortOrderWithYPosition();
    void onEnabled() override { setSortOrderWithYPosition(); }

private:
    std::vector<Engine::Handle<Engine::WorldRenderer>> renderers;
    int offset = 0;

    ENGINE_FIELDS(Engine::Component, renderers, offset)
};

} // namespace Kelvo::Marchfall::Dungeon
