/*
 * Keeps a button in step with whether a video offer is locked, loading, ready or skippable, and
 * builds on it a combined button that swaps between a video and a price. Setting an offer drops
 * the old watches, subscribes to its conditions and lets each report work out the state again. The
 * combined button has at most one of its two child elements attached; its setters attach the right
 * one, then set its state and click. Clicks read the owner's actions when they run, so these may
 * be set before or after the offer.
 */
#include "game/screens/widgets/advertisement_buttons.h"

#include "core/callbacks.h"
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "framework/errors/error_handler.h"
#include "framework/panels/loading_ui.h"
#include "game/features/advertisement/advertisement_controller.h"
#include "ui/core/property_value_enum.h"

namespace Kelvo::Marchfall::UI {

AdvertisementButtonElement::AdvertisementButtonElement()
    : regs(std::make_unique<RegistrationGroup>()), conditionsRebuilt(std::make_unique<Registration>()) {
    AdvertisementButtonElement::setLocked();
}

AdvertisementButtonElement::AdvertisementButtonElement(const std::string& advertisementId)
    : regs(std::make_unique<RegistrationGroup>()), conditionsRebuilt(std::make_unique<Registration>()) {
    setAdvertisement(advertisementId);
}

// Defaulted here because the header only declares the registration types, and unique_ptr needs
// them complete to delete them.
AdvertisementButtonElement::~AdvertisementButtonElement() = default;

void AdvertisementButtonElement::setAdvertisement(const std::string& advertisementId) {
    // Dropping the old offer first keeps its conditions and its pending load from changing the new
    // offer's state.
    unsetAdvertisement();
    watchConditions(advertisementId);
    // A screen that outlives a soft restart would otherwise go on with the conditions of the save before, which no
    // longer change: the month card bought after it would still leave a video to watch here.
    *conditionsRebuilt = AdvertisementController::instance().onConditionsRebuilt().subscribe([this, advertisementId] {
        // Only the condition watches are renewed here; going through setAdvertisement() would
        // replace this subscription while its own handler runs.
        regs->unregister();
        watchConditions(advertisementId);
    });
}

void AdvertisementButtonElement::watchConditions(const std::string& advertisementId) {
    refresh(advertisementId);
    const auto onChange = [this, advertisementId] { refresh(advertisementId); };
    *regs += AdvertisementController::instance().registerConditionComplete(advertisementId, onChange);
    *regs += AdvertisementController::instance().registerSkipConditionComplete(advertisementId, onChange);
}

void AdvertisementButtonElement::unsetAdvertisement() {
    _ctrl.clear();
    regs->unregister();
    *conditionsRebuilt = {};
}

void AdvertisementButtonElement::refresh(const std::string& advertisementId) {
    const auto& advertisements = AdvertisementController::instance();
    // Locked wins over skippable: an offer that cannot be shown is locked even if it could be
    // skipped.
    if (!advertisements.canShowAdvertisement(advertisementId))
        setLocked();
    else if (advertisements.canSkipAdvertisement(advertisementId))
        show(AdvertisementState::skip);
    else
        setActive();
}

void AdvertisementButtonElement::setActive() {
    const Future<bool> load = AdvertisementController::instance().loadAdvertisementFuture();
    if (!load.isSuccess())
        show(AdvertisementState::loading);
    // Handed over after show(loading), since show() clears `_ctrl` and would drop this future.
    _ctrl.setFuture(load, [this] { show(AdvertisementState::ready); });
}

void AdvertisementButtonElement::show(AdvertisementState state) {
    _ctrl.clear(); // a video that loads later must not undo this
    setCurrentState(state);
    setInteractable(state == AdvertisementState::ready || state == AdvertisementState::skip);
}

void AdvertisementOverrideInteractableButtonElement::setCanInteract(bool canInteract) {
    // Stored first, because the setInteractable() override combines its argument with this field.
    _canInteract = canInteract;
    setInteractable(canInteract);
}

AdvertisementOrCostButtonElement::AdvertisementOrCostButtonElement() : costReg(std::make_unique<Registration>()) {}

AdvertisementOrCostButtonElement::~AdvertisementOrCostButtonElement() = default;

void AdvertisementOrCostButtonElement::setAdvertisement(const std::string& advertisementId,
                                                        const StackableList& skipCost) {
    // attach() returns early when the video is already on show, so the old skip-cost watch is
    // dropped separately.
    attach(advertisementElement);
    *costReg = {};
    const auto apply = [this, advertisementId](bool canSkip) {
        canSkip ? setSkipAdvertisement() : setWatchAdvertisement(advertisementId);
    };
    // With no skip cost there is nothing to skip with, so the video is offered; otherwise the
    // watch below calls `apply` again as the player's means change.
    apply(!skipCost.empty() && CostHelper::hasEnough(skipCost));
    if (!skipCost.empty())
        *costReg = GameItemExtension::monitorEnough(GameItemExtension::collapse(skipCost), apply);
}

void AdvertisementOrCostButtonElement::setInactiveAdvertisement() {
    attach(advertisementElement);
    *costReg = {};
    // Ends the condition watches first, or a later report would run refresh() and replace the
    // inactive face.
    advertisementElement.unsetAdvertisement();
    advertisementElement.setInactive();
    advertisementElement.setLeftClick({});
}

void AdvertisementOrCostButtonElement::setWatchAdvertisement(const std::string& advertisementId) {
    advertisementElement.setAdvertisement(advertisementId);
    advertisementElement.setLeftClick([this, advertisementId] {
        // The reward may rebuild the list that this button is in, so a row is kept until its owner has been told.
        auto onWatched =
            lifetime.guard([this, row = weak_from_this().lock()] { dispatch(onAdvertisementLeftClickCallback); });
        const Future<RewardData> shown = AdvertisementController::instance().showAdvertisement(advertisementId);
        // A failure goes to the error handler, and the owner's action does not run.
        ErrorHandler::handleFailure(showMiniLoadingWhileWaiting(shown)).onSuccess(std::move(onWatched));
    });
}

void AdvertisementOrCostButtonElement::setSkipAdvertisement() {
    advertisementElement.unsetAdvertisement();
    advertisementElement.setSkip();
    advertisementElement.setLeftClick([this] { dispatch(onAdvertisementLeftClickCallback); });
}

void AdvertisementOrCostButtonElement::setCost(const StackableList& costs) {
    attach(costElement);
    costElement.setPrice(costs);
    // The press stays on even when the price cannot be paid, which the state alone shows; this
    // also undoes what setUnavailable() or setFree() switched off.
    costElement.setInteractable(true);
    costElement.setLeftClick([this] { dispatch(onCostLeftClickCallback); });
}

void AdvertisementOrCostButtonElement::setQuotedCost(const Quote& quote) {
    attach(costElement);
    costElement.setQuotedPrice(quote);
    costElement.setInteractable(true);
    costElement.setLeftClick([this] { dispatch(onCostLeftClickCallback); });
}

void AdvertisementOrCostButtonElement::setUnavailable() {
    attach(costElement);
    // The watch stops first, so that a change of inventory cannot turn the button affordable
    // again.
    costElement.unsetCost();
    costElement.setEnough(false);
    costElement.setInteractable(false);
    costElement.setLeftClick({});
}

void AdvertisementOrCostButtonElement::setFree(const StackableList& allowance) {
    attach(costElement);
    costElement.unsetCost();
    if (allowance.empty())
        costElement.setEnough(true);
    else
        costElement.setCosts(allowance);
    costElement.setInteractable(false);
    costElement.setLeftClick({});
}

void AdvertisementOrCostButtonElement::attach(UIElement& element) {
    if (_currentElement == &element)
        return;
    detach();
    spliceSubMap(element);
    _currentElement = &element;
}

void AdvertisementOrCostButtonElement::detach() {
    // The pointer is cleared as well, so that a later attach() of the same element is not taken
    // for one already on show.
    if (UIElement* shown = std::exchange(_currentElement, nullptr))
        shown->detachFrom(*this);
    *costReg = {};
}

} // namespace Kelvo::Marchfall::UI
