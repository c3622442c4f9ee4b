/*
 * Names the game's errors as constant strings and declares the two lookups that start from such a
 * key. An exception carries the key as its message; `ZuException::getLocalized` turns it into the
 * player's text through `getLocalizationKey`, and a `SanityCheckException` adds the number from
 * `getErrorCode`. The key is the string's value, not the constant's name, so changing a value
 * changes which text and number are looked up. The constants are plain `const char*`: compare them
 * as `std::string_view` or `std::string`, because `==` between two pointers compares addresses.
 */
#pragma once

#include "framework/namespaces.h"

#include <string>
#include <string_view>

/// The keys of the game's errors. The player sees the text of "ERROR_" followed by the key.
namespace ZuGameEngine::ErrorMessage {

// Takes whatever an exception has as its message, which need not be one of the constants below: a
// `ZuException` made from another error copies that error's message, and the definitions in
// `service_exception.h` bring lower-case keys of their own. By the rule above, `QUEST_NOT_FOUND`
// becomes `ERROR_QUEST_NOT_FOUND`. The result is still a key, and `LocalizationKey` makes the text
// from it.
std::string getLocalizationKey(std::string_view key);

// Shared.
inline constexpr const char* NOT_FOUND = "NOT_FOUND";
// Some groups below have a longer key for the same kind of refusal, such as
// `CODEX_REWARD_ALREADY_CLAIMED`. They are different strings, so code that looks for this one does
// not match those.
inline constexpr const char* ALREADY_CLAIMED = "ALREADY_CLAIMED";
inline constexpr const char* ALREADY_UNLOCKED = "ALREADY_UNLOCKED";
inline constexpr const char* OBJECTIVE_NOT_FOUND = "OBJECTIVE_NOT_FOUND";
inline constexpr const char* OBJECTIVE_LOCKED = "OBJECTIVE_LOCKED";
inline constexpr const char* CONDITION_FAILED = "CONDITION_FAILED";
inline constexpr const char* NOT_ENOUGH_COSTS = "NOT_ENOUGH_COSTS";
inline constexpr const char* NO_CLAIMABLE_ITEM = "NO_CLAIMABLE_ITEM";

// User profile.
inline constexpr const char* PROFILE_SAME_LOBBY_PORTRAIT_ALREADY_SET = "PROFILE_SAME_LOBBY_PORTRAIT_ALREADY_SET";
inline constexpr const char* PROFILE_INVALID_LOBBY_PORTRAIT_CHARACTER = "PROFILE_INVALID_LOBBY_PORTRAIT_CHARACTER";
inline constexpr const char* PROFILE_SAME_USERNAME_ALREADY_SET = "PROFILE_SAME_USERNAME_ALREADY_SET";

// Character gallery.
inline constexpr const char* CHARACTER_NOT_OWNED = "CHARACTER_NOT_OWNED";
inline constexpr const char* CHARACTER_INVALID_LEVEL_INC = "CHARACTER_INVALID_LEVEL_INC";
inline constexpr const char* INVALID_CHARACTER_SHARD_EXCHANGE_AMOUNT = "INVALID_CHARACTER_SHARD_EXCHANGE_AMOUNT";
inline constexpr const char* CHARACTER_SHARD_ENOUGH_TO_NEXT_LEVEL = "CHARACTER_SHARD_ENOUGH_TO_NEXT_LEVEL";
inline constexpr const char* CHARACTER_SHARD_EXCHANGE_NOT_AVAILABLE = "CHARACTER_SHARD_EXCHANGE_NOT_AVAILABLE";
inline constexpr const char* CHARACTER_CANNOT_RESET = "CHARACTER_CANNOT_RESET";
inline constexpr const char* CHARACTER_STORY_REWARD_ALREADY_CLAIMED = "CHARACTER_STORY_REWARD_ALREADY_CLAIMED";

// Inventory.
inline constexpr const char* ITEM_NOT_FOUND = "ITEM_NOT_FOUND";
inline constexpr const char* ITEM_NO_ACTION = "ITEM_NO_ACTION";
inline constexpr const char* INVALID_ITEM_ID = "INVALID_ITEM_ID";
inline constexpr const char* ALREADY_SELECTED = "ALREADY_SELECTED";
inline constexpr const char* INVALID_SELECTION = "INVALID_SELECTION";
inline constexpr const char* LOCKED_ITEM_FOUND = "LOCKED_ITEM_FOUND";
inline constexpr const char* DUPLICATED_ITEM_DETECTED = "DUPLICATED_ITEM_DETECTED";
inline constexpr const char* INVALID_CONSUME_AMOUNT = "INVALID_CONSUME_AMOUNT";

// Feature.
inline constexpr const char* FEATURE_INACTIVE = "FEATURE_INACTIVE";

// Mission.
inline constexpr const char* MISSION_NOT_FOUND = "MISSION_NOT_FOUND";
inline constexpr const char* MISSION_LOCKED = "MISSION_LOCKED";
inline constexpr const char* MISSION_NOT_CLEARED = "MISSION_NOT_CLEARED";
inline constexpr const char* MISSION_TRANSACTION_NOT_FOUND = "MISSION_TRANSACTION_NOT_FOUND";

// Daily login.
inline constexpr const char* CALENDAR_UNKNOWN = "CALENDAR_UNKNOWN";
inline constexpr const char* CALENDAR_NOT_AVAILABLE = "CALENDAR_NOT_AVAILABLE";

// Shop.
inline constexpr const char* PRODUCT_NOT_FOUND = "PRODUCT_NOT_FOUND";
inline constexpr const char* PRODUCT_NOT_AVAILABLE = "PRODUCT_NOT_AVAILABLE";
inline constexpr const char* MAXIMUM_BUY_LIMIT_REACHED = "MAXIMUM_BUY_LIMIT_REACHED";
inline constexpr const char* SHOP_REFRESH_NOT_SUPPORTED = "SHOP_REFRESH_NOT_SUPPORTED";
inline constexpr const char* SHOP_REFRESH_IN_COOLDOWN = "SHOP_REFRESH_IN_COOLDOWN";

// Tutorial.
inline constexpr const char* TUTORIAL_ALREADY_COMPLETED = "TUTORIAL_ALREADY_COMPLETED";

// Statistics.
inline constexpr const char* STATISTICS_USE_FEATURE_NOT_ALLOWED = "STATISTICS_USE_FEATURE_NOT_ALLOWED";

// Pet gallery.
inline constexpr const char* PET_NOT_OWNED = "PET_NOT_OWNED";
inline constexpr const char* PET_INVALID_LEVEL_INC = "PET_INVALID_LEVEL_INC";

// Codex.
inline constexpr const char* CODEX_REWARD_ALREADY_CLAIMED = "CODEX_REWARD_ALREADY_CLAIMED";
inline constexpr const char* CODEX_REWARD_CHARACTER_NOT_OWNED = "CODEX_REWARD_CHARACTER_NOT_OWNED";
inline constexpr const char* CODEX_REWARD_CONDITION_NOT_COMPLETED = "CODEX_REWARD_CONDITION_NOT_COMPLETED";

// Advertisement.
inline constexpr const char* ADVERTISEMENT_NOT_AVAILABLE = "ADVERTISEMENT_NOT_AVAILABLE";

// Quest.
inline constexpr const char* QUEST_NOT_FOUND = "QUEST_NOT_FOUND";
inline constexpr const char* QUEST_START_CONDITION_FAILED = "QUEST_START_CONDITION_FAILED";
inline constexpr const char* ACTIVE_QUEST_NOT_FOUND = "ACTIVE_QUEST_NOT_FOUND";
inline constexpr const char* ACTIVE_QUEST_NOT_COMPLETED = "ACTIVE_QUEST_NOT_COMPLETED";
inline constexpr const char* QUEST_EXPIRE_NOT_ALLOWED = "QUEST_EXPIRE_NOT_ALLOWED";

// User counter.
inline constexpr const char* USER_COUNTER_SUBSCRIBER_NOT_FOUND = "USER_COUNTER_SUBSCRIBER_NOT_FOUND";
// The group's name is not always at the front of a key, here or in `ACTIVE_QUEST_NOT_FOUND`, so a
// test for a prefix such as `USER_COUNTER_` does not find the whole group.
inline constexpr const char* RESET_USER_COUNTER_SUBSCRIBER_NOT_ALLOWED = "RESET_USER_COUNTER_SUBSCRIBER_NOT_ALLOWED";

// Influence.
inline constexpr const char* INFLUENCE_NOT_FOUND = "INFLUENCE_NOT_FOUND";
inline constexpr const char* INFLUENCE_INVALID_LEVEL_INC = "INFLUENCE_INVALID_LEVEL_INC";

// Relic.
inline constexpr const char* RELIC_INVALID_RECYCLE_NOT_MAX_LEVEL = "RELIC_INVALID_RECYCLE_NOT_MAX_LEVEL";
inline constexpr const char* RELIC_ALL_RELIC_ARE_MAX_LEVEL = "RELIC_ALL_RELIC_ARE_MAX_LEVEL";

// Trait.
inline constexpr const char* TRAIT_NOT_FOUND = "TRAIT_NOT_FOUND";
inline constexpr const char* TRAIT_INVALID_LEVEL_INC = "TRAIT_INVALID_LEVEL_INC";

// Accessory.
inline constexpr const char* ACCESSORY_NOT_OWNED = "ACCESSORY_NOT_OWNED";
inline constexpr const char* ACCESSORY_CANNOT_UPGRADE = "ACCESSORY_CANNOT_UPGRADE";

// The back end, in its own words.
inline constexpr const char* SERVER_UNAUTHORIZED = "Unauthorized";
// The value is a whole sentence, spaces included, and a comparison matches only if it is the same
// to the letter. Neither this nor `Unauthorized` can be derived from the constant's name.
inline constexpr const char* SERVER_ACCESS_DENIED =
    "User is not authorized to access this resource with an explicit deny";
inline constexpr const char* SERVER_UNKNOWN_ERROR = "SERVER_UNKNOWN_ERROR";

// These have no code.
inline constexpr const char* NO_NETWORK_CONNECTION = "NO_NETWORK_CONNECTION";
inline constexpr const char* NETWORK_ERROR = "NETWORK_ERROR";
inline constexpr const char* PROTOCOL_ERROR = "PROTOCOL_ERROR";
inline constexpr const char* MAINTENANCE = "MAINTENANCE";
// The default key of a `SanityCheckException`, and the text that the player gets for one with
// another key too, unless the exception wraps a `ZuException`. The other key then shows only
// through its number, if `getErrorCode` has one.
inline constexpr const char* SANITY_CHECK_FAILED = "SANITY_CHECK_FAILED";
inline constexpr const char* PREDICTION_VERIFICATION_FAILED = "PREDICTION_VERIFICATION_FAILED";
// The message of every `ZuFeatureProcessException`; what went wrong is told by its inner
// exception.
inline constexpr const char* FEATURE_PROCESS_FAILED = "FEATURE_PROCESS_FAILED";
inline constexpr const char* FILE_DOWNLOAD_FAILED = "FILE_DOWNLOAD_FAILED";
// The save on the device: it cannot be written (the text names why), or it can again.
inline constexpr const char* SAVE_WRITE_FAILED = "SAVE_WRITE_FAILED";
// Its text is formatted with two values: the names of the damaged files, joined by commas, and the
// message of the deepest cause. `SAVE_WRITE_FAILED` takes one, the text of a `SAVE_REASON_` key.
inline constexpr const char* SAVE_DAMAGED = "SAVE_DAMAGED";
inline constexpr const char* SAVE_WRITE_RESUMED = "SAVE_WRITE_RESUMED";
// Chosen by `SaveWriteException::reasonOf` from the system's error number, here `EROFS`, `EACCES`
// or `EPERM`, so it covers a missing permission as well as a read-only disk. Its text is put into
// that of `SAVE_WRITE_FAILED` and has to read well there.
inline constexpr const char* SAVE_REASON_READ_ONLY = "SAVE_REASON_READ_ONLY";
// Also stands for an exceeded quota (`EDQUOT`) and a file over the size limit (`EFBIG`), not only
// for a disk without space.
inline constexpr const char* SAVE_REASON_FULL = "SAVE_REASON_FULL";
// A folder where a file is needed, a file where a folder is needed, or a target that exists
// already or is not empty.
inline constexpr const char* SAVE_REASON_IN_THE_WAY = "SAVE_REASON_IN_THE_WAY";
// The fallback when no error in the chain of causes has a number that `reasonOf` knows, or when
// there is no file system error in it at all.
inline constexpr const char* SAVE_REASON_OTHER = "SAVE_REASON_OTHER";
inline constexpr const char* UPDATE_FORCE_HOT_UPDATE_DOWNLOAD_FAILED = "UPDATE_FORCE_HOT_UPDATE_DOWNLOAD_FAILED";
inline constexpr const char* BANNED = "BANNED";
inline constexpr const char* HARD_RESTART = "HARD_RESTART";
inline constexpr const char* INVALID_FORMATION = "INVALID_FORMATION";
inline constexpr const char* INVALID_FORMATION_PAGE = "INVALID_FORMATION_PAGE";
inline constexpr const char* INVALID_LEVELING_METHOD = "INVALID_LEVELING_METHOD";
inline constexpr const char* MAX_LEVEL_REACHED = "MAX_LEVEL_REACHED";
inline constexpr const char* MAX_LEVEL_NOT_REACHED = "MAX_LEVEL_NOT_REACHED";
inline constexpr const char* INVALID_USERNAME_TOO_SHORT = "INVALID_USERNAME_TOO_SHORT";
inline constexpr const char* INVALID_USERNAME_TOO_LONG = "INVALID_USERNAME_TOO_LONG";
inline constexpr const char* INVALID_USERNAME_CHARACTER = "INVALID_USERNAME_CHARACTER";
// The daily, repeated and weekly keys run in parallel, so a slip in the period still gives a valid
// key, but with the wrong text. Progress rewards have keys for the daily and weekly periods only,
// and their last one ends in `OBJECTIVE_NOT_COMPLETED`.
inline constexpr const char* DAILY_PROGRESS_REWARD_NOT_INITIALIZED = "DAILY_PROGRESS_REWARD_NOT_INITIALIZED";
inline constexpr const char* DAILY_PROGRESS_REWARD_NOT_FOUND = "DAILY_PROGRESS_REWARD_NOT_FOUND";
inline constexpr const char* DAILY_PROGRESS_REWARD_OBJECTIVE_NOT_COMPLETED =
    "DAILY_PROGRESS_REWARD_OBJECTIVE_NOT_COMPLETED";
inline constexpr const char* DAILY_ACHIEVEMENT_NOT_INITIALIZED = "DAILY_ACHIEVEMENT_NOT_INITIALIZED";
inline constexpr const char* DAILY_ACHIEVEMENT_NOT_FOUND = "DAILY_ACHIEVEMENT_NOT_FOUND";
inline constexpr const char* DAILY_ACHIEVEMENT_NOT_COMPLETED = "DAILY_ACHIEVEMENT_NOT_COMPLETED";
inline constexpr const char* REPEATED_ACHIEVEMENT_NOT_INITIALIZED = "REPEATED_ACHIEVEMENT_NOT_INITIALIZED";
inline constexpr const char* REPEATED_ACHIEVEMENT_NOT_FOUND = "REPEATED_ACHIEVEMENT_NOT_FOUND";
inline constexpr const char* REPEATED_ACHIEVEMENT_NOT_COMPLETED = "REPEATED_ACHIEVEMENT_NOT_COMPLETED";
inline constexpr const char* WEEKLY_PROGRESS_REWARD_NOT_INITIALIZED = "WEEKLY_PROGRESS_REWARD_NOT_INITIALIZED";
inline constexpr const char* WEEKLY_PROGRESS_REWARD_NOT_FOUND = "WEEKLY_PROGRESS_REWARD_NOT_FOUND";
inline constexpr const char* WEEKLY_PROGRESS_REWARD_OBJECTIVE_NOT_COMPLETED =
    "WEEKLY_PROGRESS_REWARD_OBJECTIVE_NOT_COMPLETED";
inline constexpr const char* WEEKLY_ACHIEVEMENT_NOT_INITIALIZED = "WEEKLY_ACHIEVEMENT_NOT_INITIALIZED";
inline constexpr const char* WEEKLY_ACHIEVEMENT_NOT_FOUND = "WEEKLY_ACHIEVEMENT_NOT_FOUND";
inline constexpr const char* WEEKLY_ACHIEVEMENT_NOT_COMPLETED = "WEEKLY_ACHIEVEMENT_NOT_COMPLETED";

} // namespace ZuGameEngine::ErrorMessage

namespace ZuGameEngine::ErrorCode {

/// The number that the player can quote to support, or -1 for a key that has none.
int getErrorCode(std::string_view key);

} // namespace ZuGameEngine::ErrorCode
