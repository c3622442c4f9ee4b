/*
 * Implements account experience, subscriptions by duration or by end date, and items for display.
 * Text commands come in through `decode` and go out through `encode`, while `convert` and `toJson`
 * do the same for JSON; argument order and field names must agree between the two directions.
 * Experience also acts when it is dispatched, by raising the user's profile.
 */
#include "framework/economy/reward_items.h"

#include "core/json/json.h"
#include "core/numbers/number_display.h"
#include "core/singleton.h"
#include "core/text/command.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "framework/economy/arguments.h"
#include "framework/profile/user_profile_controller.h"

namespace ZuGameEngine {

namespace {

// Experience combines only with experience. The cross-cast to `GameItem` gets the text for the
// message, and itself throws `std::bad_cast` for a stack that is not a `GameItem`.
int expOf(const IStackableItem& item) {
    if (const auto* exp = dynamic_cast<const AccountExpItem*>(&item))
        return exp->amount();
    throwError<ArgumentException>("Invalid account exp item: " + dynamic_cast<const GameItem&>(item).toString());
}

struct NullItem {
    std::shared_ptr<const DisplayItem> item = std::make_shared<DisplayItem>("null");
};

} // namespace

GameItemPtr AccountExpItem::decode(const std::vector<std::string>& variables) {
    return std::make_shared<AccountExpItem>(parseInt(argumentAt(variables, 0)));
}

std::string AccountExpItem::encode(const GameItem& item) {
    return InfoUtil::buildCommandString(ITEM_TYPE, dynamic_cast<const AccountExpItem&>(item).amount());
}

// Adds the amount to the profile instead of the inventory, then appends the item, since a custom
// dispatcher must report what was received for it to be counted.
void AccountExpItem::dispatchReward(const GameItemPtr& item, GameItemList& rewardItems) {
    UserProfileController::instance().gainExp(itemAs<AccountExpItem>(item)->amount());
    rewardItems.push_back(item);
}

Json AccountExpItem::toJson() const {
    Json json = GameItem::toJson();
    json["amount"] = amount_;
    return json;
}

void AccountExpItem::increment(const IStackableItem& item) {
    // A plain signed `int` sum past 2147483647 would be undefined behaviour, hence the helper.
    amount_ = saturatingAdd(amount_, expOf(item));
}

void AccountExpItem::deduct(const IStackableItem& item) {
    amount_ = saturatingSubtract(amount_, expOf(item));
}

std::string AccountExpItem::getDisplayAmount(int maxLength) const {
    return toDisplayString(amount_, maxLength);
}

GameItemPtr SubscriptionItem::decode(const std::vector<std::string>& variables) {
    return std::make_shared<SubscriptionItem>(argumentAt(variables, 0), parseInt(argumentAt(variables, 1)));
}

std::string SubscriptionItem::encode(const GameItem& item) {
    return InfoUtil::buildCommandString(ITEM_TYPE, item.templateId(),
                                        dynamic_cast<const SubscriptionItem&>(item).seconds());
}

GameItemPtr SubscriptionItem::convert(const Json& itemMap) {
    return std::make_shared<SubscriptionItem>(itemMap.getString("templateId"), itemMap.getInt("seconds"));
}

Json SubscriptionItem::toJson() const {
    Json json = GameItem::toJson();
    json["seconds"] = seconds_;
    return json;
}

GameItemPtr DateSubscriptionItem::decode(const std::vector<std::string>& variables) {
    // Unix milliseconds outgrow a 32-bit `int` about 25 days after the start of 1970, so the
    // expiry is read with `parseLong` here and with `getLong` in `convert`.
    const DateTime expireAt = DateTime::fromUnixTimeMilliseconds(parseLong(argumentAt(variables, 1)));
    return std::make_shared<DateSubscriptionItem>(variables[0], expireAt);
}

std::string DateSubscriptionItem::encode(const GameItem& item) {
    const DateTime expireAt = dynamic_cast<const DateSubscriptionItem&>(item).expireAt();
    return InfoUtil::buildCommandString(ITEM_TYPE, item.templateId(), expireAt.toUnixTimeMilliseconds());
}

GameItemPtr DateSubscriptionItem::convert(const Json& itemMap) {
    return std::make_shared<DateSubscriptionItem>(itemMap.getString("templateId"),
                                                  DateTime::fromUnixTimeMilliseconds(itemMap.getLong("expireAt")));
}

Json DateSubscriptionItem::toJson() const {
    Json json = GameItem::toJson();
    json["expireAt"] = expireAt_.toUnixTimeMilliseconds();
    return json;
}

// The template id is joined from all five parts, so items that differ only in their amount still
// get different ids. Names inside the initializers mean the parameters, which hide the members;
// the base is built before any member has a value.
DisplayItem::DisplayItem(const std::string& iconName, int rarity, const std::string& amount,
                         const std::string& displayNameKey, const std::string& descriptionKey)
    : ItemKind(join({iconName, std::to_string(rarity), amount, displayNameKey, descriptionKey}, TEMPLATE_ID_SEPARATOR)),
      iconName(iconName), rarity_(rarity), amount(amount), fullAmount_(amount), displayName_(displayNameKey),
      description_(descriptionKey) {}

GameItemPtr DisplayItem::decode(const std::vector<std::string>& variables) {
    // Arguments from the third on may be left out: `{"gem", "2"}` gives rarity 2 with an empty
    // amount, name key and description key.
    const auto optional = [&](std::size_t index) { return index < variables.size() ? variables[index] : ""; };
    auto item = std::make_shared<DisplayItem>(join(variables, TEMPLATE_ID_SEPARATOR));
    item->iconName = argumentAt(variables, 0);
    item->rarity_ = parseInt(argumentAt(variables, 1));
    item->amount = optional(2);
    item->displayName_ = optional(3);
    item->description_ = optional(4);
    return item;
}

const std::shared_ptr<const DisplayItem>& DisplayItem::nullItem() {
    return Singletons::get<NullItem>().item;
}

Json DisplayItem::toJson() const {
    Json json = GameItem::toJson();
    json["amount"] = amount;
    json["fullAmount"] = fullAmount_;
    json["rarity"] = rarity_;
    json["iconName"] = iconName;
    // The localization keys are written, not translated text, so the JSON does not depend on the
    // language.
    json["displayName"] = displayName_.key;
    json["description"] = description_.key;
    return json;
}

SortKey DisplayItem::getSorting(SortingType sorting) const {
    // Any sorting other than `Rarity` falls back to the template id.
    return sorting == SortingType::Rarity ? SortKey(rarity_) : SortKey(templateId());
}

} // namespace ZuGameEngine
