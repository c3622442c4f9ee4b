/*
 * Tracks which ids carry a "new" badge in two saved sets: shown, and expired, whose ids
 * addIndicator turns away. Visible products and consumables enter shown as they arrive and leave
 * it as they go. Nothing here takes a single id out of expired again. Loading restores both sets,
 * applies the present products, subscribes to later changes and only then starts writing back.
 */
#include "game/features/shop/new_indicator_controller.h"

#include "core/events/registration.h"
#include "core/observable/collections.h"
#include "core/singleton.h"
#include "framework/economy/inventory_controller.h"
#include "framework/player_data/user_data.h"
#include "framework/protocol/protocol.h"
#include "framework/shop/shop_controller.h"
#include "framework/tables/records/product_info.h"
#include "game/features/display/extra_data_property.h"

namespace Kelvo::Marchfall {
namespace {

constexpr const char* recordKey = "newIndicator";
constexpr const char* shownMember = "key";
constexpr const char* expiredMember = "expiredIndicator";

} // namespace

NewIndicatorController::NewIndicatorController()
    : shown(ObservableSet<std::string>::create()), expired(ObservableSet<std::string>::create()) {}

void NewIndicatorController::load(const UserData& data) {
    emptyOnClear(shown);
    emptyOnClear(expired);
    loadRecord(data);
    followProducts();
    regs() += InventoryController::instance()
                  .getStackableMap(ItemTypes::Consumable)
                  ->subscribe([this](const std::string&, const auto& item) { addIndicator(item->uniqueKey()); },
                              [this](const std::string&, const auto& item) { removeNewIndicator(*item); }, {});

    // The lambda outlives this call, so it holds its own copy of data.
    const auto write = [this, data] {
        data.editLocalSingletonRecord(recordKey, [this](Json& record) {
            record.set(shownMember, Protocol::toJson(shown->toVector()));
            record.set(expiredMember, Protocol::toJson(expired->toVector()));
        });
    };
    // Saves once directly, since the changes made while loading came before the write-back was
    // attached.
    write();
    writeBack(shown->onAnyChange(write));
    writeBack(expired->onAnyChange(write));
}

void NewIndicatorController::loadRecord(const UserData& data) {
    const Json* record = data.getLocalSingletonRecord(recordKey);
    if (!record)
        return;
    // Expired ids go first, so that addIndicator can turn away a saved shown id that is also
    // expired.
    for (const std::string& id : Protocol::getObject<std::vector<std::string>>(*record, expiredMember))
        expireIndicator(id);
    for (const std::string& id : Protocol::getObject<std::vector<std::string>>(*record, shownMember))
        addIndicator(id);
}

void NewIndicatorController::followProducts() {
    for (const ProductInfo& info : ProductInfo::manager().values()) {
        // Products without the tag expire before the visible ones are added below; in the other
        // order their badges would be shown and then withdrawn.
        if (!ExtraDataProperty::getBool(info.extraData, "newTag"))
            expireIndicator(getProductIndicatorId(info.productId));
    }
    const auto& visible = ShopController::instance().visibleProducts();
    for (const std::string& id : visible->keyList())
        addIndicator(getProductIndicatorId(id));
    // Leaving takes the id out of shown without expiring it, so a product that returns is new
    // again.
    regs() += visible->subscribe(
        [this](const std::string& id, const ProductPtr&) { addIndicator(getProductIndicatorId(id)); },
        [this](const std::string& id, const ProductPtr&) { removeIndicator(getProductIndicatorId(id)); }, {});
}

SetPtr<std::string> NewIndicatorController::indicatorSet() const {
    return shown;
}

Registration NewIndicatorController::followBadges(const std::string& kind,
                                                  std::function<void(const std::string&, bool)> show) {
    // The hyphen is part of the prefix: for the kind "item", the indicator "item-a-1" is reported
    // as "a-1", while "items-2" is passed over.
    const auto report = [prefix = kind + "-", show](const std::string& indicatorId, bool isNew) {
        if (indicatorId.starts_with(prefix))
            show(indicatorId.substr(prefix.size()), isNew);
    };
    // Ids that are shown already are reported here, so a caller starts with the full picture
    // before changes follow.
    for (const std::string& indicatorId : *shown)
        report(indicatorId, true);
    return shown->subscribe([report](const auto&, const std::string& id) { report(id, true); },
                            [report](const auto&, const std::string& id) { report(id, false); }, {});
}

void NewIndicatorController::addIndicator(const std::string& indicatorId) {
    if (!expired->contains(indicatorId) && !shown->contains(indicatorId))
        shown->add(indicatorId);
}

void NewIndicatorController::removeIndicator(const std::string& indicatorId) {
    if (shown->contains(indicatorId))
        shown->remove(indicatorId);
}

void NewIndicatorController::expireIndicator(const std::string& indicatorId) {
    // Entered into expired before it leaves shown, so that a listener to the removal cannot bring
    // it back through addIndicator.
    if (!expired->contains(indicatorId))
        expired->add(indicatorId);
    removeIndicator(indicatorId);
}

void NewIndicatorController::removeNewIndicator(const StackableItem& item) {
    removeIndicator(item.uniqueKey());
}

std::string NewIndicatorController::getProductIndicatorId(const std::string& productId) {
    return std::string(PRODUCT_INDICATOR_ID_PREFIX) + "-" + productId;
}

ZU_SINGLETON_ACCESSORS(NewIndicatorController)

} // namespace Kelvo::Marchfall
