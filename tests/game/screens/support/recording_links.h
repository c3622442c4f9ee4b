#pragma once

#include "core/futures/fwd.h"
#include "core/text/localization_key.h"
#include "framework/economy/reward_dispatcher.h"
#include "game/screens/home/home_links.h"
#include "game/screens/widgets/widget_links.h"

#include <memory>
#include <string>
#include <vector>

namespace Kelvo::Marchfall::UI {

/// Notes each link that a tap follows, by name and arguments: "selectStage meadow 2". The question waits for
/// `answer()`, which closing it rejects; the daily login answers `hasDailyLogin`. The question's promise is held out
/// of this header, so that the screens' tests that never answer one need no futures.
class RecordingHomeLinks final : public HomeLinks {
public:
    RecordingHomeLinks();
    ~RecordingHomeLinks() override;

    Future<bool> askYesNo(const LocalizationKey&, const LocalizationKey&) override;
    void closeQuestion() override;
    void selectStage(const std::string& worldId, int stage) override {
        follow("selectStage " + worldId + " " + std::to_string(stage));
    }
    void bossSummonSettings() override { follow("bossSummonSettings"); }
    void unlockBossFight() override { follow("unlockBossFight"); }
    void showUnitStats(const Dungeon::IFormationUnitGroup&) override { follow("showUnitStats"); }
    void editFormation(const std::string& formationKey, int page) override {
        follow("editFormation " + formationKey + " " + std::to_string(page));
    }
    void editMainFormation(int page) override { follow("editMainFormation " + std::to_string(page)); }
    void showSettings() override { follow("showSettings"); }
    void showMail() override { follow("showMail"); }
    Future<bool> inquireDailyLogin() override;
    void showProfile() override { follow("showProfile"); }
    void showPopupOffers() override { follow("showPopupOffers"); }
    void showMonthCardPromotion(const std::string& monthCardId) override {
        follow("showMonthCardPromotion " + monthCardId);
    }
    void showInventory() override { follow("showInventory"); }
    void showDailyDish() override { follow("showDailyDish"); }
    /// Counted apart from the links followed: home closes them whenever it gives way to another screen.
    void closePopups() override { ++popupsClosed; }

    /// The pending question's answer; assign a new promise for the next question.
    Promise<bool>& answer() { return *answer_; }

    std::vector<std::string> followed;
    int popupsClosed = 0;
    bool hasDailyLogin = true;

private:
    void follow(std::string link) { followed.push_back(std::move(link)); }

    std::unique_ptr<Promise<bool>> answer_;
};

/// Notes each link that a tap on a widget follows, as `RecordingHomeLinks` does. A summoned hero is done with at once.
class RecordingWidgetLinks final : public WidgetLinks {
public:
    void showCharacter(const std::string& characterId) override { follow("showCharacter " + characterId); }
    void showInformation(const LocalizationKey& title, const LocalizationKey&) override {
        follow("showInformation " + title.toStringOrEmpty());
    }
    void inspectCharacters(std::vector<std::string> characterIds, int index) override {
        follow("inspectCharacters " + characterIds.at(index));
    }
    void closeCharacter() override { follow("closeCharacter"); }
    Future<bool> presentSummonedCharacter(const std::string& characterId, bool) override;
    void showAchievementCategory(const std::string& category) override {
        follow("showAchievementCategory " + category);
    }
    void showItem(const GameItemPtr&) override { follow("showItem"); }

    std::vector<std::string> followed;

private:
    void follow(std::string link) { followed.push_back(std::move(link)); }
};

/// Keeps each reward notice, and answers it at once.
class RecordingNotices final : public RewardDispatcher::NoticePresenter {
public:
    Future<bool> inquire(const RewardData& rewards) override;

    std::vector<RewardData> shown;
};

} // namespace Kelvo::Marchfall::UI
