/*
 * Notes the links that answer with a future: a question stays open on one stored promise until a
 * test settles it, while the daily login, the summoned character and the reward notice get futures
 * that are already complete.
 */
#include "game/screens/support/recording_links.h"

#include "core/futures/future.h"

namespace Kelvo::Marchfall::UI {

RecordingHomeLinks::RecordingHomeLinks() : answer_(std::make_unique<Promise<bool>>()) {}

// Defined here because destroying the unique_ptr needs the complete Promise type.
RecordingHomeLinks::~RecordingHomeLinks() = default;

Future<bool> RecordingHomeLinks::askYesNo(const LocalizationKey&, const LocalizationKey&) {
    follow("askYesNo");
    return answer_->future();
}

void RecordingHomeLinks::closeQuestion() {
    follow("closeQuestion");
    answer_->reject("closed");
}

Future<bool> RecordingHomeLinks::inquireDailyLogin() {
    follow("inquireDailyLogin");
    return futures::success(hasDailyLogin);
}

Future<bool> RecordingWidgetLinks::presentSummonedCharacter(const std::string& characterId, bool) {
    follow("presentSummonedCharacter " + characterId);
    return futures::sTrue();
}

Future<bool> RecordingNotices::inquire(const RewardData& rewards) {
    shown.push_back(rewards);
    return futures::success(true);
}

} // namespace Kelvo::Marchfall::UI
