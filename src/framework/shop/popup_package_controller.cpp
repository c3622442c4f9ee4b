/*
 * Opens time-limited offers when triggers from the table fire, and keeps the set of open offers in
 * step with the player's subscriptions. A monitor per table row checks the conditions and calls
 * `unlockPopupPackage`, which sets the cooldown and window subscriptions. The handler registered
 * in `load` reacts to the window by putting the package into `packages`, from where it is shown. A
 * purchase takes the reverse path: it ends the window's subscription, and the same handler removes
 * the package.
 */
#include "framework/shop/popup_package_controller.h"

#include "core/futures/future.h"
#include "core/lifetime.h"
#include "core/log.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "core/threading/main_thread.h"
#include "core/time/date_time.h"
#include "core/views/views.h"
#include "framework/conditions/condition_factory.h"
#include "framework/conditions/trigger_factory.h"
#include "framework/daily_login/promotion_service.h"
#include "framework/services/service_manager.h"
#include "framework/shop/shop_controller.h"
#include "framework/statistics/statistic_keys.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/subscription/subscription_controller.h"
#include "framework/tables/records/product_info.h"
#include "framework/tutorial/tutorial_controller.h"
#include "runtime/time/synchronized_time.h"

namespace ZuGameEngine {
namespace {

// The shortest wait for a deferrable offer; the row's `deferMinutes` comes on top of it.
constexpr TimeSpan quietTimeAfterLogin = TimeSpan::fromMinutes(5);

// A length of zero or less sets no subscription, so such a row gets no cooldown or no window.
void startWindow(const std::string& subscriptionId, int minutes) {
    if (minutes > 0)
        SubscriptionController::instance().setExpiry(subscriptionId,
                                                     SynchronizedTime::now() + TimeSpan::fromMinutes(minutes));
}

} // namespace

/// Watches the triggers of one offer.
class PopupPackageController::PopupMonitor {
public:
    explicit PopupMonitor(const PopupPackageInfo& info)
        : info(info), allowConditions(ConditionFactory::makeConditions(info.allowIf)),
          disallowConditions(ConditionFactory::makeConditions(info.disallowIf)) {
        // The cooldown and the open window both count as conditions that forbid the offer, so a
        // trigger that fires during either one is ignored and cannot extend the window.
        if (info.cooldownMinutes > 0)
            disallowConditions.push_back(SubscriptionController::makeActiveCondition(COOLDOWN_PREFIX + info.popupId));
        if (info.durationMinutes > 0)
            disallowConditions.push_back(SubscriptionController::makeActiveCondition(ACTIVE_PREFIX + info.popupId));
        // Stays null for a row without a limit, which `listen` takes as not sold out.
        if (info.maxBuy > 0)
            soldOut = ProductConditions::makePurchasedProduct(info.productId, info.maxBuy);
        listen(info.triggers, &PopupMonitor::onTrigger);
        listen(info.popDelayTriggers, &PopupMonitor::onDelayTrigger);
    }

private:
    void listen(const std::vector<std::string>& commands, void (PopupMonitor::*handler)()) {
        for (const std::string& command : commands) {
            triggers.push_back(TriggerFactory::makeTrigger(command));
            // The callback holds `this`, so the monitor must keep its address while subscribed;
            // the controller therefore owns monitors through pointers. Sold-out is tested at each
            // firing, which lets purchases made after construction count.
            triggerRegs += triggers.back()->onTrigger().subscribe([this, handler] {
                if (!soldOut || !soldOut->isCompleted())
                    (this->*handler)();
            });
        }
    }

    // The conditions are judged at this moment only. If the row has delay triggers, a pass is
    // merely remembered, and the delay trigger later opens the offer without checking the
    // conditions again.
    void onTrigger() {
        if (!ConditionHelper::isAllCompleted(allowConditions) || ConditionHelper::isAnyCompleted(disallowConditions))
            return;
        if (info.popDelayTriggers.empty())
            instance().unlockPopupPackage(info);
        else
            pendingTrigger = true;
    }

    void onDelayTrigger() {
        // Reading the flag also clears it: three triggers followed by one delay trigger open the
        // offer once, and a delay trigger with nothing pending does nothing.
        if (std::exchange(pendingTrigger, false))
            instance().unlockPopupPackage(info);
    }

    // Refers to the table's row, which must outlive the monitor.
    const PopupPackageInfo& info;
    ConditionList allowConditions;
    ConditionList disallowConditions;
    ObjectivePtr soldOut;
    std::vector<TriggerPtr> triggers;
    RegistrationGroup triggerRegs;
    bool pendingTrigger = false;
};

const std::string& PopupPackage::popupId() const {
    return info->popupId;
}

bool PopupPackage::isExpired() const {
    return SynchronizedTime::now() > expiryTime;
}

PopupPackageController::PopupPackageController()
    : packages(KeyedSet<std::string, PopupPackage>::create(&PopupPackage::popupId)) {}

PopupPackageController::~PopupPackageController() = default;

SeqPtr<PopupPackage> PopupPackageController::activePopups() const {
    return packages->values();
}

MapPtr<std::string, PopupPackage> PopupPackageController::activePopupMap() const {
    return packages;
}

void PopupPackageController::load(const UserData&) {
    emptyOnClear(packages);
    const auto subscriptions = SubscriptionController::instance().subscriptions();
    // Subscriptions that exist already are replayed through the same method that handles later
    // changes, so a window still running from before the load shows up again without a trigger.
    for (const auto& [id, record] : subscriptions->entries())
        followSubscription(id, record.get());
    regs() += subscriptions->onAnyChange([this](const std::string& id, const SubscriptionPtr& record,
                                                const SubscriptionPtr&) { followSubscription(id, record.get()); });
    regs() += ShopController::instance().products()->registerUpdateOnly(
        [this](const std::string& id, const ProductPtr& product, const ProductPtr& old) {
            // Other updates of a product leave its offers open; only a risen count means a
            // purchase.
            if (product->purchaseCount > old->purchaseCount)
                closeOffersOf(id);
        });

    // Set before any monitor exists, because a trigger leads to `mustDefer`, which reads it.
    deferralStart = SynchronizedTime::now() + quietTimeAfterLogin;
    TutorialController::instance()
        .getTutorialFinishedFuture(TutorialTypes::MainTutorial)
        .onComplete(lifetime().guard([this](const Validation<bool>& finished) {
            // Without a finished tutorial there are no monitors, so no trigger opens an offer; the
            // subscriptions are followed all the same.
            if (finished.hasException())
                return;
            for (const PopupPackageInfo& info : PopupPackageInfo::manager().values())
                monitors.push_back(std::make_unique<PopupMonitor>(info));
        }));
}

void PopupPackageController::clear() {
    // A trigger that still waits for its delay trigger is forgotten along with its monitor.
    monitors.clear();
    shownPopups = 0;
}

// Cooldown subscriptions fail the prefix test and are ignored. What follows the prefix is the
// popup's id: "PopupPackage_Active-starter" stands for "starter". A missing row, a missing or
// expired record, or an offer just bought up takes the package out of the set.
void PopupPackageController::followSubscription(const std::string& subscriptionId, const SubscriptionRecord* record) {
    if (!subscriptionId.starts_with(ACTIVE_PREFIX))
        return;
    const std::string popupId = subscriptionId.substr(std::string_view(ACTIVE_PREFIX).size());
    const PopupPackageInfo* info = PopupPackageInfo::manager().tryGetValue(popupId);
    if (info && record && !record->isExpired && !alreadyPurchased(*info))
        packages->upsert({info, record->expireAt, subscriptionId});
    else
        packages->removeIfPresent(popupId);
}

void PopupPackageController::closeOffersOf(const std::string& productId) {
    const ProductPtr product = ShopController::instance().tryGetProduct(productId);
    for (const PopupPackage& package : packages->valueList()) {
        // A product that the shop no longer has closes its offers too. Unsubscribing can lead back
        // to `followSubscription`, which removes the package from `packages` while this loop runs,
        // so the loop relies on `valueList()` staying intact.
        if (package.info->productId == productId && (!product || isBoughtUp(*package.info, *product)))
            SubscriptionController::instance().unsubscribe(package.subscriptionId);
    }
}

// With `maxBuy` 3, counts of 1 and 2 leave the offer open and 3 closes it. With 0 or 1 the count
// is not looked at, so the caller must know already that a purchase took place.
bool PopupPackageController::isBoughtUp(const PopupPackageInfo& info, const Product& product) {
    // An offer of several claims stays open, with its time left, until the last of them; one of a single claim ends
    // at its purchase.
    return info.maxBuy <= 1 || product.purchaseCount >= info.maxBuy;
}

bool PopupPackageController::alreadyPurchased(const PopupPackageInfo& info) {
    const ProductPtr product = ShopController::instance().tryGetProduct(info.productId);
    // With a duration of 60 minutes, a purchase 45 minutes ago may belong to this window and
    // blocks the offer, while one 60 minutes ago does not.
    return product && product->purchaseCount > 0 && isBoughtUp(info, *product) &&
           SynchronizedTime::timeSince(product->lastPurchaseTime).totalMinutes() < info.durationMinutes;
}

// A deferrable offer waits while another popup is counted as showing, or until its time is up:
// `deferMinutes` of 10 holds it back for 15 minutes after the load.
bool PopupPackageController::mustDefer(const PopupPackageInfo& info) const {
    return info.deferrable &&
           (shownPopups > 0 || SynchronizedTime::now() < deferralStart + TimeSpan::fromMinutes(info.deferMinutes));
}

void PopupPackageController::unlockPopupPackage(const PopupPackageInfo& info) {
    // A deferred unlock is dropped, not queued. Neither cooldown nor window has been set yet, so a
    // later trigger can try again.
    if (mustDefer(info))
        return LogUtil::logWarning("Defer unlock popup package: " + info.popupId);
    ServiceManager::getService<IPromotionService>()->unlockPopupPackage(info.popupId);
    startWindow(COOLDOWN_PREFIX + info.popupId, info.cooldownMinutes);
    // Setting this subscription is what makes `followSubscription` fill `packages`, so it has to
    // come before the lookup below.
    startWindow(ACTIVE_PREFIX + info.popupId, info.durationMinutes);
    // An offer's trigger is often a statistic, and its news comes from within the change of the statistics: counting
    // the unlock there would change them again in the middle of telling of that change. It is counted once all have
    // been told.
    MainThreadUtils::post([feature = StatisticKeys::unlockPopupPackage(info.popupId)] {
        StatisticsController::instance().useFeature(feature);
    });
    // Nothing is found when the row has no duration, or when a recent purchase made
    // `followSubscription` refuse the offer; then no popup appears.
    if (const auto package = packages->tryGetValue(info.popupId)) {
        // Raised before the popup is shown, since its future may be complete already and lower the
        // count during the call.
        ++shownPopups;
        displayPopup(*package, lifetime().guard([this] { --shownPopups; }));
    }
}

void PopupPackageController::displayPopup(const PopupPackage& package, std::function<void()> onClose) {
    // A copy, so the function being called survives if the popup's code replaces `showPopupFn`.
    // With none set, the popup counts as closed at once.
    const ShowPopupFn show = showPopupFn;
    const Future<bool> closed = show ? show(package) : futures::sTrue();
    if (onClose)
        closed.onComplete([onClose] { onClose(); });
}

ZU_SINGLETON_ACCESSORS(PopupPackageController)

} // namespace ZuGameEngine
