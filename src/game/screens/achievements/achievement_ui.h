#pragma once

#include "core/state_param.h"
#include "engine/ui/canvas.h"
#include "game/screens/states/screen_state.h"
#include "game/screens/widgets/achievement_row.h"
#include "game/screens/widgets/notification_elements.h"
#include "game/screens/widgets/states.h"
#include "ui/core/sequence.h"
#include "ui/elements/interactive.h"
#include "ui/elements/selection.h"
#include "ui/layout/adjust_by_rect.h"
#include "ui/panels/animated_popup.h"
#include "ui/panels/panel.h"

#include <boost/describe/enum.hpp>
#include <map>

namespace Kelvo::Marchfall {
struct ClaimableRecord;
struct RepeatedAchievementRecord;
} // namespace Kelvo::Marchfall

namespace Kelvo::Marchfall::UI {

enum class AchievementType : std::uint8_t { Daily, Weekly, Repeated };
BOOST_DESCRIBE_ENUM(AchievementType, Daily, Weekly, Repeated)

/// The periodic achievements in three tabs, each with its rows and, for the day and the week, a track of rewards for
/// claiming enough of them. It holds no state of its own: it shows the controllers' records and calls their claims.
class AchievementUI final : public StatefulUIPanelElement<AchievementType> {
public:
    static AchievementUI& instance();
    static bool hasInstance();
    AchievementUI(const AchievementUI&) = delete;
    AchievementUI& operator=(const AchievementUI&) = delete;

    using Type = AchievementType;

    struct Param : StateParamOf<Param> {
        Param() = default;
        explicit Param(Type type) : type(type) {}
        Type type = Type::Daily;
    };

    /// One of the three tabs, with its red dot.
    class TabElement final : public StateButtonElement<ActiveInactiveState>, public ISelectableElement {
    public:
        explicit TabElement(Type type);

        bool isSelected() const override { return currentState() == ActiveInactiveState::active; }
        void setSelected(bool value) override;

        const std::string type;

    private:
        NotificationElement& notification = add<NotificationElement>("notification");
    };

    /// The three tabs, keyed by their type's name.
    class TabMenuElement final : public UIKeyedSequence<TabElement> {
    public:
        TabMenuElement();

        void selectTab(Type type);
        void setOnTabSelected(std::function<void(Type)> callback) { _onTabSelected = std::move(callback); }
        void clearSelection() { _toggler.clear(); }

    private:
        std::map<Type, std::shared_ptr<TabElement>> _tabMap;
        SelectionToggler<TabElement> _toggler{false};
        std::function<void(Type)> _onTabSelected;
    };

    /// A row of a tab; "type" names the tab.
    class ItemButtonElement final : public AchievementClaimStateButtonElement {
    public:
        ItemButtonElement(Type type, const ClaimableRecord& record);
        explicit ItemButtonElement(const RepeatedAchievementRecord& record);

    private:
        StateControl<Type>& type = add<StateControl<Type>>("type");
    };

    /// A reward of the track, with the target at which it is earned.
    class ProgressRewardButtonElement final : public StateButtonElement<ClaimState> {
    public:
        static constexpr std::string_view completedLabel = "completed";

        ProgressRewardButtonElement(Type type, const ClaimableRecord& record, bool last);

        void setReward(const std::string& rewardString, bool canClaim, const Action& canClaimOnLeftClick);

    private:
        NotificationElement& notification = add<NotificationElement>("notification");
        StateControl<ActiveInactiveState>& frameState = add<StateControl<ActiveInactiveState>>("frameState");
        GameItemUISequence& reward = add<GameItemUISequence>("reward");
    };

    static constexpr std::string_view progressLabel = "progress";
    /// Frames after the screen is shown before it makes the other tabs' rows: half a second on a phone.
    static constexpr int tabsAheadDelay = 30;

    AchievementUI();

    void hidePanel() override;
    void selectAchievementType(Type type);
    bool tryGetProgressRewardList(Type type, SeqPtr<std::shared_ptr<ProgressRewardButtonElement>>& seq);
    SeqPtr<std::shared_ptr<ItemButtonElement>> getAchievementElementList(Type type);
    /// Whether the tab's rows are made, as they are from its first showing or once the screen has settled.
    bool rowsMade(Type type) const { return achievementListDict.contains(type); }

    /// The claimed count `c` against ascending targets: the text "c/last" and the bar's fill.
    static std::string progressText(int claimed, const std::vector<double>& checkpoints);
    static float progressFill(int claimed, const std::vector<double>& checkpoints);

private:
    void onPanelShown(const StateParamPtr& param, int prevState) override;
    void updateTrack(int claimed, const std::vector<double>& checkpoints);
    void claimAll(Type type);
    /// Makes the rows of the first tab from `first` on whose rows are not made yet, and those of the next a frame
    /// later: a tab that is tapped then only binds them.
    void prepareTabsFrom(int first);

    ScrollRectElement& scrollRect = add<ScrollRectElement>("achievementList");
    TabMenuElement& tabMenu = add<TabMenuElement>("");
    UISequence<ProgressRewardButtonElement>& progressRewardList =
        add<UISequence<ProgressRewardButtonElement>>("progressRewardList");
    SpriteElement& progressBar = progressRewardList.add<SpriteElement>("progressBar");
    UISequence<ItemButtonElement>& achievementList = add<UISequence<ItemButtonElement>>("achievementList");
    ButtonElement& claimAllButton = add<ButtonElement>("claimAllButton");
    Registration achievementUpdateReg;
    Registration claimAllButtonReg;
    std::map<Type, SeqPtr<std::shared_ptr<ProgressRewardButtonElement>>> progressRewardListDict;
    std::map<Type, SeqPtr<std::shared_ptr<ItemButtonElement>>> achievementListDict;
    Registration tabsAhead;
};

/// The achievements of one category, such as the level rewards of a summoning group, claimed all at once.
class AchievementCategoryEnquiryUI final : public AnimatedPopupPanelElement {
public:
    static AchievementCategoryEnquiryUI& instance();
    static bool hasInstance();
    AchievementCategoryEnquiryUI(const AchievementCategoryEnquiryUI&) = delete;
    AchievementCategoryEnquiryUI& operator=(const AchievementCategoryEnquiryUI&) = delete;

    class ItemElement final : public AchievementClaimStateButtonElement {
    public:
        explicit ItemElement(const AchievementRecord& record) { setRecord(record); }
    };

    static constexpr std::string_view titleLabel = "title";

    AchievementCategoryEnquiryUI();

    void inquire(const std::string& categoryId);
    static void onClaimAllClick(const std::string& categoryId);
    void hidePanel() override;

private:
    ButtonElement& closeButton = add<ButtonElement>("closeButton");
    ButtonElement& claimAllButton = add<ButtonElement>("claimAllButton");
    UISequence<ItemElement>& rewardList = add<UISequence<ItemElement>>("");
    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
    UIElement& emptyText = add<UIElement>("emptyText");
    Registration reg;
    Registration scrollTask;
};

/// The achievement screen. Without a tab asked for, it opens on the first that has something to claim.
class AchievementState final : public ScreenState<GameStateID::UI_Achievement, AchievementUI> {
public:
    static void goToAchievement(AchievementType type);

    StateParamPtr createStateParam(const std::vector<std::string>& vars) override;

private:
    void showPanel(const StateParamPtr& param, GameStateID prevState) override;
};

} // namespace Kelvo::Marchfall::UI

namespace Engine {
class ComponentRegistry;
class LinearLayout;
} // namespace Engine

namespace Kelvo::Marchfall::UI {

/// Scales the padding and spacing of the reward track's row with its rectangle: the reference values at the
/// reference size, none at half of it.
class AchievementUIRewardLayoutAdjustByParentRect final : public AdjustByRect {
public:
    void onCreated() override;
    void adjust(Axis along) override;

    float referenceSize = 0;
    Engine::Padding referencePadding;
    float referenceSpacing = 0;

private:
    Engine::Handle<Engine::LinearLayout> layoutGroup;

    ENGINE_FIELDS(AdjustByRect, referenceSize, referencePadding, referenceSpacing)
};

void registerAchievementComponents(Engine::ComponentRegistry& registry);

} // namespace Kelvo::Marchfall::UI
