/*
 * Shows or hides an object by its conditions, and lets a button open an item's tooltip. For the
 * first, condition lists are made from command strings and watched, and each change leads to
 * `updateVisible`, which decides anew from both lists. For the second, a presenter installed once
 * is shared by all such buttons.
 */
#include "framework/panels/view_behaviours.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/widgets.h"
#include "framework/conditions/condition_factory.h"
#include "framework/economy/game_item.h"
#include "framework/economy/game_item_factory.h"

namespace ZuGameEngine {
namespace {

struct ItemTooltip : Singleton<ItemTooltip> {
    std::shared_ptr<ShowTooltipOnButtonClick::Presenter> presenter;
};

} // namespace

namespace {

// Call `release` first: the list is overwritten here without disposing what it held.
void watch(ConditionList& conditions, RegistrationGroup& regs, const std::vector<std::string>& commands,
           const std::function<void()>& onChange) {
    conditions = ConditionFactory::makeConditions(commands);
    for (const auto& condition : conditions)
        regs += condition->onCompletionChanged().subscribe(onChange);
}

// The watches end before the conditions are disposed, so that disposal cannot call back into
// `updateVisible`. The exchange leaves the list empty before the first `dispose`.
void release(ConditionList& conditions, RegistrationGroup& regs) {
    regs.unregister();
    for (const ConditionPtr& condition : std::exchange(conditions, {}))
        condition->dispose();
}

} // namespace

ConditionalBehaviour::ConditionalBehaviour()
    : enableRegs(std::make_unique<RegistrationGroup>()), disableRegs(std::make_unique<RegistrationGroup>()) {}

ConditionalBehaviour::~ConditionalBehaviour() = default;

void ConditionalBehaviour::resetEnableCondition() {
    release(_enableConditions, *enableRegs);
    watch(_enableConditions, *enableRegs, enableConditions, [this] { updateVisible(); });
    // The subscriptions report only later changes, so the present state has to be applied here.
    updateVisible();
}

void ConditionalBehaviour::reenableDisableCondition() {
    clearDisableCondition();
    watch(_disableConditions, *disableRegs, disableConditions, [this] { updateVisible(); });
    updateVisible();
}

void ConditionalBehaviour::resetDisableCondition() {
    clearDisableCondition();
    updateVisible();
}

void ConditionalBehaviour::clearDisableCondition() {
    release(_disableConditions, *disableRegs);
}

void ConditionalBehaviour::updateVisible() {
    // A met disable condition wins. With one of two enable conditions met the object shows; once a
    // disable condition is met too, it hides.
    if (!ConditionHelper::isAnyCompleted(_disableConditions) && ConditionHelper::isAnyCompleted(_enableConditions))
        enableSceneObject();
    else
        disableSceneObject();
}

void ConditionalBehaviour::enableSceneObject() {
    // Enabling the object remakes the disable conditions, which ends in `updateVisible` again;
    // this check stops a second activation.
    if (!sceneObject().activeSelf())
        sceneObject().setActive(true);
}

void ConditionalBehaviour::disableSceneObject() {
    if (sceneObject().activeSelf())
        sceneObject().setActive(false);
}

void ShowTooltipOnButtonClick::setPresenter(std::shared_ptr<Presenter> presenter) {
    ItemTooltip::instance().presenter = std::move(presenter);
}

ShowTooltipOnButtonClick::ShowTooltipOnButtonClick() : click(std::make_unique<Registration>()) {}

ShowTooltipOnButtonClick::~ShowTooltipOnButtonClick() = default;

void ShowTooltipOnButtonClick::onCreated() {
    auto* button = getComponent<Engine::Button>();
    const GameItemPtr item = button && !isBlank(itemString) ? GameItemFactory::tryDecode(itemString) : nullptr;
    // Without a button, or with a blank, undecodable or undisplayable item, the click is left
    // unsubscribed.
    if (!item || !item->as<IDisplayableItem>())
        return;
    *click = button->onClick().subscribe([item] {
        // Looked up at each tap, so a presenter installed after this component was created still
        // serves. The local pointer keeps it alive during `show`.
        const std::shared_ptr<Presenter> presenter = ItemTooltip::instance().presenter;
        if (!presenter)
            throwError<InvalidOperationException>("the item tooltip is not installed");
        presenter->show(item);
    });
}

} // namespace ZuGameEngine
