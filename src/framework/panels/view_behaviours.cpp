#include "framework/panels/view_behaviours.h"

#include "core/text/strings.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets.h"
#include "framework/conditions/condition_factory.h"
#include "framework/economy/game_item.h"
#include "framework/economy/game_item_factory.h"

namespace ZuGameEngine {
namespace {

struct ItemTooltip : Singleton<ItemTooltip> {
    ShowTooltipOnButtonClick::Presenter show;
};

} // namespace

void ConditionalBehaviour::resetEnableCondition() {
    watch(enabling, enableConditions);
}

void ConditionalBehaviour::reenableDisableCondition() {
    watch(disabling, disableConditions);
}

void ConditionalBehaviour::resetDisableCondition() {
    watch(disabling, {});
}

void ConditionalBehaviour::watch(Watched& watched, const std::vector<std::string>& commands) {
    const auto updateVisible = [this] {
        sceneObject().setActive(!ConditionHelper::isAnyCompleted(disabling.conditions) &&
                                ConditionHelper::isAnyCompleted(enabling.conditions));
    };
    watched.regs.unregister();
    watched.conditions = ConditionFactory::makeConditions(commands);
    for (const auto& condition : watched.conditions)
        watched.regs += condition->onCompletionChanged().subscribe(updateVisible);
    updateVisible();
}

void ShowTooltipOnButtonClick::setPresenter(Presenter presenter) {
    ItemTooltip::instance().show = std::move(presenter);
}

void ShowTooltipOnButtonClick::onCreated() {
    auto* button = getComponent<Engine::Button>();
    const GameItemPtr item = button && !isBlank(itemString) ? GameItemFactory::tryDecode(itemString) : nullptr;
    if (!item || !item->as<IDisplayableItem>())
        return;
    click = button->onClick.subscribe([item] {
        if (const Presenter show = ItemTooltip::instance().show)
            show(item);
    });
}

} // namespace ZuGameEngine
