/*
 * Fills a component registry with the classes that the screens bring along. One call to
 * registerScreenComponents does it all: four areas are handed the registry to enter their own
 * classes, while those of Summoning and Home are added here by type.
 */
#include "game/screens/components.h"

#include "engine/scene/component_class.h"
#include "game/screens/achievements/achievement_ui.h"
#include "game/screens/battle/battle_view_area.h"
#include "game/screens/dungeons/dungeon_list.h"
#include "game/screens/formation/formation_drag_binders.h"
#include "game/screens/gacha/gacha_page_scroll.h"
#include "game/screens/gacha/gacha_reveal_binder.h"
#include "game/screens/home/home_binders.h"
#include "game/screens/menu/top_bar_size.h"
#include "game/screens/stages/stage_list_binder.h"
#include "game/screens/widgets/screen_centered.h"

namespace Kelvo::Marchfall::UI {

void registerScreenComponents(Engine::ComponentRegistry& registry) {
    registry.add<ScreenCentered>();
    // These functions come from the areas' own headers, so a component new to one of them is
    // entered there and not here.
    registerFormationComponents(registry);
    registerStageComponents(registry);
    registerAchievementComponents(registry);
    registerDungeonComponents(registry);

    // Summoning.
    registry.add<GachaUIHorizontalPageScroll>();
    registry.add<GachaUIInfinitePageScrollBinder>();
    registry.add<GachaResultUIAnimationListBinder>();

    // Home.
    registry.add<BattleViewArea>();
    registry.add<HomeMenuUIRectSizeDeltaTween>();
    registry.add<HomeMenuUITopBarSizeDeltaTweenBinder>();
    registry.add<HomeUIStageProgressBinder>();
    registry.add<HomeUIStageSliderBinder>();
}

} // namespace Kelvo::Marchfall::UI
