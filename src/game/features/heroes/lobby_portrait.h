#pragma once

#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {
struct CharacterInfo;
}

namespace Kelvo::Marchfall::LobbyPortrait {

/// The hero whose face stands for the player on the home screen's profile card: the portrait that they chose, or else
/// the leader of the team that they have selected. Null when neither names a hero of the tables.
const CharacterInfo* tryGetHomeHero();

} // namespace Kelvo::Marchfall::LobbyPortrait
