#pragma once

#include "core/lifetime.h"
#include "core/observable/change_scope.h"
#include "core/observable/fwd.h"
#include "framework/economy/fwd.h"
#include "game/features/items/enough_watch.h"
#include "game/features/relics/relic_controller.h"
#include "game/screens/widgets/sorting_filter.h"
#include "game/screens/widgets/states.h"
#include "ui/anim/animation_elements.h"
#include "ui/core/sequence.h"
#include "ui/elements/bars.h"
#include "ui/elements/display.h"
#include "ui/elements/interactive.h"
#include "ui/elements/state.h"
#include "ui/panels/panel.h"

#include <memory>
#include <optional>

namespace ZuEngine {
class Registration;
class RegistrationGroup;
} // namespace ZuEngine

namespace Kelvo::Marchfall::Info {
struct RelicInfo;
struct RelicRarityInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall::UI {

class NotificationElement;

/// The relic screen. At the top, the summon: a bar of the summed levels of the present summon rarity towards the
/// point where every relic of it is at its last level, which opens the next rarity, and buttons for one summon and for
/// as many as the player can pay for, up to a hundred. Below, every relic, sorted and filtered: pressing one tries a
/// paid level-up at once and every half second while it is held, and a relic at its last level melts its leftover
/// shards back into what they cost to summon.
class RelicUI final : public UIPanelElement {
public:
    static RelicUI& instance();
    static bool hasInstance();
    RelicUI(const RelicUI&) = delete;
    RelicUI& operator=(const RelicUI&) = delete;

    static constexpr std::string_view costLabel = "cost";
    static constexpr std::string_view summonAmountLabel = "summonAmount";
    static constexpr std::string_view summonLevelLabel = "summonLevel";
    static constexpr int maxSummonAmount = 100;
    static constexpr int minSummonAmount = 1;
    static constexpr std::string_view relicLevelUpSuccessAnimationKey = "Success";
    static constexpr std::string_view relicLevelUpFailedAnimationKey = "Fail";
    /// The first repeat of a hold, and the time between repeats, in seconds.
    static constexpr double levelUpHoldDelay = 0.5;
    static constexpr double levelUpHoldInterval = 0.5;

    /// One relic of the list, which is also its level-up button.
    class RelicItemElement final : public ButtonUpDownElement {
    public:
        enum class State : std::uint8_t { NotOwned, Max, InProgress, CanUpgrade, Recycle };
        BOOST_DESCRIBE_NESTED_ENUM(State, NotOwned, Max, InProgress, CanUpgrade, Recycle)

        /// The press is told which item it was, so that a hold can go on with it.
        using PressCallback = std::function<void(const std::weak_ptr<RelicItemElement>&)>;

        /// Owned. The callbacks are the screen's, and stay with the item. Whoever made it refreshes it with
        /// `setRecord` as the record or the shards change.
        RelicItemElement(const RelicRecord& record, Action recycleCallback, PressCallback buttonDownCallback,
                         Action buttonUpCallback);
        /// Not owned; it turns into an owned one, without callbacks, once the player gets the relic. It follows its
        /// record and shards itself.
        explicit RelicItemElement(const RelicInfo& info);
        ~RelicItemElement() override;

        void setRecord(const RelicRecord& record);
        void setNotOwned();
        void setInfo(const RelicInfo& info, int level);
        /// From its start, whether or not it is playing.
        void playAnimation(std::string_view name);

        State state() const { return buttonState.currentState(); }
        const std::string& relicId() const { return relicId_; }
        int rarity() const { return rarity_; }
        int level() const { return level_; }
        bool isMaxLevel() const { return isMaxLevel_; }

    private:
        void setState(State state) { buttonState.setCurrentState(state); }
        void bindUpgrade(bool affordable);
        void followRecord();
        void showShards();
        void showPresentRecord();

        std::string relicId_;
        int rarity_ = 0;
        int level_ = 0;
        bool isMaxLevel_ = false;
        bool pressLevelsUp_ = false; // the press now down began as a level-up
        StateControl<State>& buttonState = add<StateControl<State>>("");
        AnimationElement& animation = add<AnimationElement>("");
        StateControl<int>& relicIcon = add<StateControl<int>>("relicIcon");
        SpriteElement& icon = relicIcon.add<SpriteElement>("");
        NotificationElement& notification;
        // An operation that changes the record or the shards many times, such as a level-up of every relic, shows
        // them once, when it ends. Declared before the registrations that notice them.
        GatheredAnswer recordChanged{[this] { showPresentRecord(); }};
        GatheredAnswer shardsChanged{[this] { showShards(); }};
        // The tokens by pointer, so that this header needs only their names.
        std::unique_ptr<RegistrationGroup> registrationGroup;
        EnoughWatch affordWatch; // kept over a refresh, as the next level mostly costs the same stacks
        std::unique_ptr<Registration> recordReg;
        std::unique_ptr<Registration> languageReg;
        int describedLevel = -1; // the level whose effects the description tells, while `languageReg` keeps it
        Action levelUpCallback;
        Action recycleCallback;
        PressCallback buttonDownCallback;
        Action buttonUpCallback;
        Lifetime lifetime;
    };
    using ItemPtr = std::shared_ptr<RelicItemElement>;

    /// An item of the list with the state and level by which the views last sorted it. An owned relic keeps its item
    /// while its record and shards change: the item is refreshed in place and already shows its new state when the
    /// views hear of the change, so they find where it stood by these. Inside a `ChangeScope` a relic's row is
    /// refreshed and told to the views once, when the scope closes, however many times it changed.
    struct Row {
        ItemPtr item;
        RelicItemElement::State state = RelicItemElement::State::NotOwned;
        int level = 0;

        bool operator==(const Row&) const = default;
    };
    using Items = SeqPtr<Row>;

    /// The list's views, in both orders, of the owned relics and of all relics.
    struct RelicListCache {
        /// Over the owned relics (with their shards) and items for every relic.
        static RelicListCache create(const MapPtr<std::string, Row>& owned, const MapPtr<std::string, Row>& all);
        const Items& choose(bool ownedOnly, SortingState sort) const;
        void unregister();

        MapPtr<std::string, Row> allRelicItemList;
        MapPtr<std::string, Row> ownedMap;
        Items ownedSeqAscending;
        Items ownedSeqDescending;
        Items allSeqAscending;
        Items allSeqDescending;
    };

    /// A record and the player's shards of one relic; either may be missing.
    using OwnedEntry = std::pair<RelicPtr, StackableItemPtr>;

    RelicUI();
    ~RelicUI() override;

    void hidePanel() override;

    void setContent();
    void setRelicSummonLevel();
    void setMaxSummonLevel();
    void setSummonButtons(int rarity);
    void setMaxLevelSummonButton(const RelicRarityInfo& relicRarityInfo);
    void setRelicSummonCurrencyIcon(const std::string& currencyId);
    void onSummonRelicClick(int count);

    void refreshRelicList();
    void onRefreshRarityFilter(std::optional<int> rarity);
    void onLevelUpRelicButtonDown(const std::string& relicId, const std::weak_ptr<RelicItemElement>& item);
    void onLevelUpRelicButtonUp();
    /// One attempt; false when the hold has to stop.
    bool onLevelUpRelicClick(const std::string& relicId, const std::weak_ptr<RelicItemElement>& item);
    void onLevelUpAllRelicClick();
    void onRecycleRelicClick(const std::string& relicId);
    void onRecycleAllRelicClick();

    bool isLevelUpHeld() const;
    /// What the list shows, in its order.
    std::vector<ItemPtr> shownItems() const { return list.items(); }

private:
    void onPanelShown(const StateParamPtr& stateParam, int prevState) override;
    void buildLists();
    void releaseLists();
    ItemPtr createOwnedItem(const OwnedEntry& entry);
    /// A row for each entry, whose item is made once a relic and refreshed as the entry changes.
    MapPtr<std::string, Row> ownedRows(const MapPtr<std::string, OwnedEntry>& entries);
    MapPtr<std::string, Row> notOwnedItems(std::optional<int> rarity) const;
    void cancelLevelUpHold();

    SimpleBar& levelBar = add<SimpleBar>("levelBar");
    StateControl<UpgradeState>& levelBarState = levelBar.add<StateControl<UpgradeState>>("");
    StateControl<int>& summonLevelState = add<StateControl<int>>("summonLevelState");
    ButtonElement& dropRateButton = add<ButtonElement>("dropRateButton");
    ButtonElement& summonRelicButton = add<ButtonElement>("summonRelicButton");
    SpriteElement& summonRelicIcon = summonRelicButton.add<SpriteElement>("");
    ButtonElement& summonMultipleRelicsButton = add<ButtonElement>("summonMultipleRelicsButton");
    SpriteElement& summonMultipleRelicsIcon = summonMultipleRelicsButton.add<SpriteElement>("");
    ButtonElement& levelUpAllButton = add<ButtonElement>("levelUpAllButton");
    ButtonElement& recycleAllButton = add<ButtonElement>("recycleAllButton");
    UIElement& emptyLabel = add<UIElement>("emptyLabel");
    UISequence<RelicItemElement>& list = add<UISequence<RelicItemElement>>("");
    ScrollRectElement& scrollRect = list.add<ScrollRectElement>("");
    SortingFilterElement& sortingFilter = add<SortingFilterElement>("sortingFilter", SortingState::descending);
    ToggleElement& ownedOnlyToggle = add<ToggleElement>("ownedOnlyToggle");

    // The tokens by pointer, so that this header needs only their names.
    std::unique_ptr<RegistrationGroup> registrationGroup;
    std::unique_ptr<Registration> summonLvExpRegistration;
    std::unique_ptr<RegistrationGroup> summonCostRegistrationGroup;

    MapPtr<std::string, OwnedEntry> owenRelic_ShardMap;
    SingleSeqPtr<bool> isAnyLevelAvailable;
    SingleSeqPtr<bool> isAnyRecycleAvailable;
    std::optional<int> rarityFilterValue;
    RelicListCache cache;
    RelicListCache noFilterCache;
    std::unique_ptr<Registration> stateReg;
    std::unique_ptr<Registration> levelUpLongPressCancelAction;
};

} // namespace Kelvo::Marchfall::UI
