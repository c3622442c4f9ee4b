/*
 * Checks and applies a change of the player's name. The text is validated and compared with the
 * present name, then the price is worked out and checked against what the player owns. Only after
 * that is the service called, the cost taken, the name set and the use counted. That count is what
 * `isUsernameSet` reads, so it decides whether the next change has a price.
 */
#include "core/futures/future.h"
#include "core/text/strings.h"
#include "core/time/date_time.h"
#include "engine/text/unicode.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/stackable_item.h"
#include "framework/errors/exceptions.h"
#include "framework/profile/user_profile_controller.h"
#include "framework/services/service_manager.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/game_setting_info.h"

namespace ZuGameEngine {
namespace {

/// The limits on a name count UTF-16 code units, in which such a character takes two and is no letter.
bool needsTwoUnits(char32_t character) {
    return character > 0xFFFF;
}

bool isAllowed(char32_t character) {
    return !needsTwoUnits(character) && Engine::isLetterOrDigit(character);
}

} // namespace

// Both limits are inclusive, and length is judged before characters, so a name that is too long
// and also holds a symbol is reported as too long.
Validation<std::string> UsernameValidation::validateUsername(std::string_view username) {
    const std::string name(trim(username));
    const std::u32string characters = Utf8::decode(name);
    // Five letters and one emoji are six characters, of which one needs two units, so the length
    // is 6 + 1 = 7.
    const auto length = std::ssize(characters) + std::ranges::count_if(characters, needsTwoUnits);
    if (length < GameSettingInfo::manager().getAsInt("usernameMinLength"))
        return ZuException(ErrorMessage::INVALID_USERNAME_TOO_SHORT);
    if (length > GameSettingInfo::manager().getAsInt("usernameMaxLength"))
        return ZuException(ErrorMessage::INVALID_USERNAME_TOO_LONG);
    if (!std::ranges::all_of(characters, isAllowed))
        return ZuException(ErrorMessage::INVALID_USERNAME_CHARACTER);
    return name;
}

bool UserProfileController::isUsernameSet() {
    return StatisticsController::instance().getStatisticsValue(StatisticsType::Statistics_UseFeature,
                                                               SET_USERNAME_SUBSCRIPTION_ID) > 0;
}

StackableItemPtr UserProfileController::changeUsernameCostItem() {
    return GameItemFactory::decodeAs<StackableItem>(GameSettingInfo::manager().getAsString("changeUsernameCost"));
}

Validation<> UserProfileController::setUsername(std::string_view name) {
    const Validation<std::string> checked = UsernameValidation::validateUsername(name);
    if (checked.hasException())
        return checked.exception();
    const std::string& newName = checked.value();
    // Compares the trimmed name, so adding spaces around the present name is no change.
    if (newName == username())
        return ZuException(ErrorMessage::PROFILE_SAME_USERNAME_ALREADY_SET);
    // Must be read before the use is counted below, which would make the first change look like a
    // later one. A null cost means there is nothing to check or deduct.
    const StackableItemPtr cost = isUsernameSet() ? changeUsernameCostItem() : nullptr;
    if (cost) {
        if (Validation<> affordable = CostHelper::validateEnoughCost(cost); affordable.hasException())
            return affordable;
    }

    ServiceManager::getService<IProfileService>()->setUsername(newName);
    return ZuFeatureProcessException::guard([&] {
        StatisticsController& statistics = StatisticsController::instance();
        if (cost) {
            InventoryController::instance().deductStackableItem(cost);
            statistics.spendCost(*cost);
        }
        setProfileData(UserDataKey::username, newName);
        // Comes last, so an exception in an earlier step does not use up the free change.
        statistics.useFeature(SET_USERNAME_SUBSCRIPTION_ID);
    });
}

} // namespace ZuGameEngine
