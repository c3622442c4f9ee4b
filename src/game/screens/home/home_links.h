#pragma once

#include "core/futures/future.h"
#include "core/singleton.h"
#include "core/text/localization_key.h"
#include "game/battle/fwd.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::UI {

/// Where the home screen's buttons lead when that is a dialog or a screen of another part of the game. The
/// application fills these in. A button whose link is missing is not shown, so that none does nothing.
struct HomeLinks : Singleton<HomeLinks> {
    /// A yes or no question; `closeQuestion` takes it away unanswered.
    std::function<Future<bool>(const LocalizationKey& title, const LocalizationKey& message)> askYesNo;
    std::function<void()> closeQuestion;

    std::function<void(const std::string& worldId, int stage)> selectStage;
    /// The settings of the automatic boss fight.
    std::function<void()> bossSummonSettings;
    /// Tells the player when a boss fight has become available.
    std::function<void()> unlockBossFight;
    std::function<void(const Dungeon::IFormationUnitGroup& unitGroup)> showUnitStats;
    /// The formation editor, from the strip's button or from an empty slot.
    std::function<void(const std::string& formationKey, int page)> editFormation;
    std::function<void(int page)> editMainFormation;

    std::function<void()> showSettings;
    std::function<void()> showMail;
    /// Answers false when there is nothing to claim today.
    std::function<Future<bool>()> inquireDailyLogin;
    /// The player's profile, from which the name and the portrait are changed.
    std::function<void()> showProfile;
    std::function<void()> showPopupOffers;
    std::function<void(const std::string& monthCardId)> showMonthCardPromotion;
    std::function<void()> showInventory;
    std::function<void()> showDailyDish;
};

} // namespace Kelvo::Marchfall::UI
