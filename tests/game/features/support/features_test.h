#pragma once

#include "framework/support/player_data_test.h"
#include "game/features/heroes/character_gallery_controller.h"

namespace Kelvo::Marchfall {

/// Installs a small game:
/// - the heroes "knight" (Tank) and "archer" (Ranged) and the squad "pikemen" (Melee; 4, 5 and 6 soldiers), with ten
///   levels (level n has 1000n health and 100n attack, and leaving it costs 100n softCurrency) and three stars (leaving
///   star n costs 10n shards);
/// - the accessory "ring" from the second star;
/// - the worlds "meadow" (three stages) and "caves" (two), and a formation of 3 rows and 5 columns with one page of
/// two.
void installSampleTables();

/// A hero or squad of rarity 1 over the sample tables' stats and levels.
CharacterInfo character(std::string id, CharacterType type, CharacterClass characterClass);

/// The game's features over the sample tables, a real save and the game's mailbox. Add any further rows, and then
/// `logIn()`.
class FeaturesTest : public PlayerDataTest {
protected:
    FeaturesTest();

    /// Dispatches item strings as a reward: `give({"character(knight,3)", "currency(softCurrency,500)"})`.
    static void give(const std::vector<std::string>& items);
    static int owned(const std::string& templateId, const std::string& itemType = ItemTypes::Currency);
    static double timesUsed(const std::string& featureId);
    static CharacterGalleryController& gallery() { return CharacterGalleryController::instance(); }
};

} // namespace Kelvo::Marchfall
