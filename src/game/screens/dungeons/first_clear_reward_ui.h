#pragma once

#include "core/events/registration.h"
#include "framework/achievement/achievement_controller.h"
#include "game/screens/widgets/notification_elements.h"
#include "game/screens/widgets/states.h"
#include "ui/core/sequence.h"
#include "ui/elements/interactive.h"
#include "ui/elements/state.h"
#include "ui/panels/animated_popup.h"

namespace Kelvo::Marchfall::UI {

/// A side dungeon's first-clear rewards, a cell for each level, in rows of ten. A cell is locked until its level is
/// first cleared, then claimable, then claimed; claiming one claims every claimable one before it too.
class SideDungeonFirstClearRewardUI final : public AnimatedPopupPanelElement {
public:
    static SideDungeonFirstClearRewardUI& instance();
    static bool hasInstance();
    SideDungeonFirstClearRewardUI(const SideDungeonFirstClearRewardUI&) = delete;
    SideDungeonFirstClearRewardUI& operator=(const SideDungeonFirstClearRewardUI&) = delete;

    static constexpr int ROW_SIZE = 10;

    class ItemElement;
    class ItemGroupElement;

    SideDungeonFirstClearRewardUI();

    /// Nothing opens for no records. The list opens near `highestUnlockedStage`.
    void inquire(const SeqPtr<AchievementRecord>& records, const std::string& categoryId,
                 const std::string& dungeonGroup, const std::string& dungeonId, int highestUnlockedStage);
    static void claimAll(const std::string& categoryId);

    float scrollPosition() const { return scrollNormalized; }

private:
    void onPanelShown(const StateParamPtr& param, int prevState) override;

    UISequence<ItemGroupElement>& content = add<UISequence<ItemGroupElement>>("");
    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
    ButtonElement& claimAllButton = add<ButtonElement>("claimAllButton");
    NotificationElement& notification = claimAllButton.add<NotificationElement>("notification");
    ButtonElement& closeButton = add<ButtonElement>("closeButton", [this] { hidePanel(); });
    Registration reg;
    Registration scrollTask;
    float scrollNormalized = 0;
};

/// One level's reward. Without a record it is a hidden place holder that pads a row.
class SideDungeonFirstClearRewardUI::ItemElement final : public ButtonElement {
public:
    static constexpr std::string_view stageLabel = "stage";

    ItemElement();
    explicit ItemElement(const AchievementRecord& record);

    void setItem(const AchievementRecord* record);
    void setState(const AchievementRecord& record);
    static void claimReward(const AchievementRecord& record);
    /// The claimable records of the category up to this one, in order, and this one last.
    static std::vector<ClaimAchievementData> getAllClaimableFirstTimeRewardUpToRecord(const AchievementRecord& record);

private:
    StateControl<ClaimState>& states = add<StateControl<ClaimState>>("");
    std::shared_ptr<ButtonElement> gameItem; ///< attached at "gameItem"
    Registration reg;
};

/// A row of exactly ten cells.
class SideDungeonFirstClearRewardUI::ItemGroupElement final : public UISequence<ItemElement> {
public:
    explicit ItemGroupElement(const std::vector<AchievementRecord>& records) { setGroup(records); }

    void setGroup(const std::vector<AchievementRecord>& records);
    static std::shared_ptr<ItemElement> createRewardElement(const AchievementRecord& record);
};

} // namespace Kelvo::Marchfall::UI
