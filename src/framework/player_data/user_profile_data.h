/*
 * Declares the player's profile as a plain struct whose members are described to Boost, so that
 * generic code can convert it from JSON.
 */
#pragma once

#include "core/time/date_time.h"
#include "framework/levels/level_record.h"

#include <boost/describe/class.hpp>

#include <optional>
#include <string>

namespace ZuGameEngine {

/// The "profile" record.
struct UserProfileData {
    std::string userId;
    std::string username;
    LevelRecord levelRecord;
    std::optional<std::string> lobbyPortrait;
    DateTime createdAt;
    std::optional<std::string> currentStage;
};
// A new member has to be listed here as well, or code that walks the described members will pass
// over it.
BOOST_DESCRIBE_STRUCT(UserProfileData, (), (userId, username, levelRecord, lobbyPortrait, createdAt, currentStage))

} // namespace ZuGameEngine
