#pragma once

#include "core/futures/fwd.h"
#include "game/battle/fwd.h"
#include "game/info/namespaces.h"

namespace ZuEngine {
struct LocalizationKey;
}

namespace Kelvo::Marchfall::UI {

/// Where the home screen's buttons lead when that is a dialog or a screen of another part of the game. The
/// application implements every one and installs them before the screens are made.
class HomeLinks {
public:
    virtual ~HomeLinks() = default;

    /// The links in force; an `InvalidOperationException` while none are installed.
    static HomeLinks& active();
    /// The links in force, or null while none are installed.
    static HomeLinks* find();
    static void setActive(std::shared_ptr<HomeLinks> links);

    /// A yes or no question; `closeQuestion` takes it away unanswered.
    virtual Future<bool> askYesNo(const LocalizationKey& title, const LocalizationKey& message) = 0;
    virtual void closeQuestion() = 0;

    virtual void selectStage(const std::string& worldId, int stage) = 0;
    /// The settings of the automatic boss fight.
    virtual void bossSummonSettings() = 0;
    /// Tells the player when a boss fight has become available.
    virtual void unlockBossFight() = 0;
    virtual void showUnitStats(const Dungeon::IFormationUnitGroup& unitGroup) = 0;
    /// The formation editor, from the strip's button or from an empty slot.
    virtual void editFormation(const std::string& formationKey, int page) = 0;
    virtual void editMainFormation(int page) = 0;

    virtual void showSettings() = 0;
    virtual void showMail() = 0;
    /// Answers false when there is nothing to claim today.
    virtual Future<bool> inquireDailyLogin() = 0;
    /// The player's profile, from which the name and the portrait are changed.
    virtual void showProfile() = 0;
    virtual void showPopupOffers() = 0;
    virtual void showMonthCardPromotion(const std::string& monthCardId) = 0;
    virtual void showInventory() = 0;
    virtual void showDailyDish() = 0;

    /// Takes away the popups that these links opened over home, and those that they opened in turn, as home gives way
    /// to another screen.
    virtual void closePopups() = 0;
};

} // namespace Kelvo::Marchfall::UI
