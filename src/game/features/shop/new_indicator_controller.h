#pragma once

#include "core/observable/fwd.h"
#include "framework/economy/fwd.h"
#include "framework/player_data/feature_controller.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall {

/// The "new" badges of products and consumables. A badge's id is its kind, "-" and the thing's id. One that has
/// expired never shows again.
class NewIndicatorController final : public FeatureController {
public:
    static NewIndicatorController& instance();
    static bool hasInstance();
    NewIndicatorController(const NewIndicatorController&) = delete;
    NewIndicatorController& operator=(const NewIndicatorController&) = delete;

    static constexpr const char* PRODUCT_INDICATOR_ID_PREFIX = "Product";

    NewIndicatorController();

    SetPtr<std::string> indicatorSet() const;
    /// Tells `show` of the badges of one kind that are there now, and of each that comes or goes.
    Registration followBadges(const std::string& kind, std::function<void(const std::string& id, bool isNew)> show);

    void addIndicator(const std::string& indicatorId);
    void removeIndicator(const std::string& indicatorId);
    void expireIndicator(const std::string& indicatorId);
    void removeNewIndicator(const StackableItem& item);
    static std::string getProductIndicatorId(const std::string& productId);

private:
    void load(const UserData& data) override;
    void loadRecord(const UserData& data);
    void followProducts();

    ObservableSetPtr<std::string> shown;
    ObservableSetPtr<std::string> expired;
};

} // namespace Kelvo::Marchfall
