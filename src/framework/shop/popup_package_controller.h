#pragma once

#include "core/futures/fwd.h"
#include "core/observable/fwd.h"
#include "core/time/date_time.h"
#include "framework/player_data/feature_controller.h"

namespace ZuGameEngine {

struct PopupPackageInfo;
struct SubscriptionRecord;
struct Product;

/// An offer that is open now.
struct PopupPackage {
    const std::string& popupId() const;
    bool isExpired() const;

    const PopupPackageInfo* info = nullptr;
    DateTime expiryTime;
    std::string subscriptionId;
};

/// Turns game events into time-limited offers, once the opening tutorial is over. An offer's window and its cooldown
/// are subscriptions; buying its product closes it.
class PopupPackageController final : public FeatureController {
public:
    static PopupPackageController& instance();
    static bool hasInstance();
    PopupPackageController(const PopupPackageController&) = delete;
    PopupPackageController& operator=(const PopupPackageController&) = delete;

    static constexpr const char* ACTIVE_PREFIX = "PopupPackage_Active-";
    static constexpr const char* COOLDOWN_PREFIX = "PopupPackage_Cooldown-";
    /// Its future completes when the popup closes.
    using ShowPopupFn = std::function<Future<bool>(const PopupPackage&)>;

    PopupPackageController();
    ~PopupPackageController() override;

    SeqPtr<PopupPackage> activePopups() const;
    MapPtr<std::string, PopupPackage> activePopupMap() const;

    void setShowPopupFn(ShowPopupFn fn) { showPopupFn = std::move(fn); }
    void displayPopup(const PopupPackage& package, std::function<void()> onClose = {});
    void unlockPopupPackage(const PopupPackageInfo& info);

    /// Bought up so recently that the purchases can have been this offer's.
    static bool alreadyPurchased(const PopupPackageInfo& info);
    /// Every claim of the offer is taken: its one claim, or as many as its row allows.
    static bool isBoughtUp(const PopupPackageInfo& info, const Product& product);

private:
    class PopupMonitor;

    void load(const UserData& data) override;
    void clear() override;
    void followSubscription(const std::string& subscriptionId, const SubscriptionRecord* record);
    void closeOffersOf(const std::string& productId);
    bool mustDefer(const PopupPackageInfo& info) const;

    KeyedSetPtr<std::string, PopupPackage> packages;
    std::vector<std::unique_ptr<PopupMonitor>> monitors;
    int shownPopups = 0;
    DateTime deferralStart;
    ShowPopupFn showPopupFn;
};

} // namespace ZuGameEngine
