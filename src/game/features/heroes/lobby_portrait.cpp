/*
 * Picks the hero to show: the chosen portrait if it names a known hero, otherwise the leader of
 * the selected team, otherwise null.
 */
#include "game/features/heroes/lobby_portrait.h"

#include "core/observable/map.h"
#include "framework/formation/formation_controller.h"
#include "framework/options/options_controller.h"
#include "framework/profile/user_profile_controller.h"
#include "game/info/character_info.h"

namespace Kelvo::Marchfall::LobbyPortrait {

namespace {

constexpr const char* defaultFormationKey = "default";

} // namespace

const CharacterInfo* tryGetHomeHero() {
    if (const CharacterInfo* hero =
            CharacterInfo::manager().tryGetValue(UserProfileController::instance().lobbyPortrait()))
        return hero;
    const auto team = FormationController::instance()
                          .getFormationGroup(defaultFormationKey)
                          ->tryGetValue(OptionsController::instance().formationSelection());
    // The index must fall inside the list: with three characters, 0 to 2 pass. An unset or
    // outdated leader thus gives null instead of a read out of bounds.
    if (!team || team->leaderIndex < 0 || team->leaderIndex >= static_cast<int>(team->characters.size()))
        return nullptr;
    return CharacterInfo::manager().tryGetValue(team->characters[team->leaderIndex]);
}

} // namespace Kelvo::Marchfall::LobbyPortrait
