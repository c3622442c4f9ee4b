#pragma once

#include "core/events/registration.h"
#include "core/futures/fwd.h"
#include "core/lifetime.h"
#include "game/screens/widgets/item_lists.h"
#include "game/screens/widgets/states.h"
#include "ui/elements/bars.h"
#include "ui/elements/state.h"

namespace ZuGameEngine {
struct AchievementRecord;
struct ActiveQuestRecord;
class IObjective;
} // namespace ZuGameEngine

namespace Kelvo::Marchfall {
struct ClaimableRecord;
class PeriodicAchievementController;
struct RepeatedAchievementRecord;
} // namespace Kelvo::Marchfall

namespace Kelvo::Marchfall::UI {

/// A task with its title, progress and rewards. It is one button: that claims a finished task, and leads to where an
/// unfinished one is done. It follows the progress; its owner sets the record again when that is replaced.
class AchievementClaimStateButtonElement : public StateButtonElement<ClaimState> {
public:
    static constexpr std::string_view titleLabel = "title";

    /// A daily or weekly achievement, with the controller that it belongs to.
    virtual void setRecord(const ClaimableRecord& record, PeriodicAchievementController& controller);
    virtual void setRecord(const RepeatedAchievementRecord& record);
    virtual void setRecord(const ActiveQuestRecord& record);
    virtual void setRecord(const AchievementRecord& record);

    void setTitle(const LocalizationKey& key);
    /// The text's "{0}" is the target.
    void setDescription(const LocalizationKey& key, const std::string& target);
    void setReward(const std::string& rewardString) { setReward(std::vector{rewardString}); }
    void setReward(const std::vector<std::string>& rewardStrings);
    void setAction(const std::string& action);

protected:
    /// Called after a claim, by when the row may have left its list.
    virtual void showRewardNotice(const RewardData& rewardData);

    SimpleBar& progressBar = add<SimpleBar>("");
    GameItemUISequence& rewardList = add<GameItemUISequence>("");

private:
    using Claim = std::function<Future<RewardData>()>;

    void setClaimState(bool isClaimed, bool isCompleted, const std::string& action, Claim claim);
    void showProgress(const LocalizationKey& description, const IObjective* objective, bool isCompleted);
    void showFinished(const LocalizationKey& description, const std::string& objective);
    void setTarget(const LocalizationKey& description, std::int64_t target);

    Registration onProgressUpdateReg;
    Registration onLanguageChangeTitleReg;
    Registration onLanguageChangeDescriptionReg;
    Lifetime lifetime;
};

} // namespace Kelvo::Marchfall::UI
