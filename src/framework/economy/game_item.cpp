/*
 * Holds the defaults that item kinds inherit: display length, sort keys, and the text and JSON
 * forms. The text form also serves the error for a failed cast.
 */
#include "framework/economy/game_item.h"

#include "core/enum_names.h"
#include "core/json/json.h"
#include "core/text/localization_key.h"
#include "core/throw_error.h"
#include "framework/tables/records/game_setting_info.h"

#include <fmt/core.h>

namespace ZuGameEngine {

namespace {

std::string simpleNameOf(const std::type_info& type) {
    const std::string name = typeNameOf(type);
    // Keeps what follows the last colon, so "A::B" gives "B". Without a colon, npos + 1 wraps to 0
    // and the whole name stays.
    return name.substr(name.rfind(':') + 1);
}

} // namespace

std::string toStr(SortingType type) {
    const std::string_view name = enumName(type);
    if (name.empty())
        throwError<ArgumentOutOfRangeException>("Unknown sorting type: " + enumToString(type));
    return std::string(name);
}

std::string IDisplayableItem::displayAmount() const {
    return getDisplayAmount(GameSettingInfo::manager().amountMaxLength());
}

SortKey IDisplayableItem::getSorting(SortingType sorting) const {
    if (sorting == SortingType::Rarity)
        return rarity();
    // The key holds text here and a number for rarity, so keys compare meaningfully only within
    // one sorting type.
    if (sorting == SortingType::Name)
        return displayName().toString();
    return {};
}

std::string GameItem::toString() const {
    return fmt::format("{}: templateId={}, uniqueKey={}, itemType={}", simpleNameOf(typeid(*this)), templateId(),
                       uniqueKey(), itemType());
}

Json GameItem::toJson() const {
    return Json::object({{"templateId", templateId()}, {"itemType", itemType()}});
}

void GameItem::throwNotA(const std::type_info& type) const {
    throwError<InvalidCastException>(fmt::format("Not a {}: {}", simpleNameOf(type), toString()));
}

} // namespace ZuGameEngine
