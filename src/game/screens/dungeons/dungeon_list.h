#pragma once

#include "framework/economy/fwd.h"
#include "game/info/namespaces.h"
#include "game/screens/widgets/advertisement_buttons.h"
#include "game/screens/widgets/notification_elements.h"
#include "game/screens/widgets/states.h"
#include "game/screens/widgets/tabs.h"
#include "ui/binders/timer_binder.h"
#include "ui/core/sequence.h"
#include "ui/elements/display.h"
#include "ui/elements/interactive.h"
#include "ui/layout/rect_following.h"
#include "ui/panels/panel.h"

#include <map>
#include <memory>

namespace Kelvo::Marchfall::Info {
struct SideDungeonInfo;
} // namespace Kelvo::Marchfall::Info

namespace Engine {
class ComponentRegistry;
class Image;
} // namespace Engine

namespace Kelvo::Marchfall::Dungeon::SideDungeonUnlocks {
class Lock;
}

namespace Kelvo::Marchfall::UI {

/// One line of a dungeon's entry keys: the key's icon, how many the player holds (and the day's refill, when there is
/// one), and a video that gives a key once they are used up. The lists of dungeons, the detail screen and the sweep
/// share it.
class DungeonCostElement final : public UIElement {
public:
    static constexpr std::string_view amountLabel = "amount";

    DungeonCostElement(const CurrencyItemPtr& item, const std::string& advertisementId, const std::string& dungeonId,
                       const std::string& dungeonGroup, const std::string& stateGroup);

    void setItem(const CurrencyItemPtr& item, const std::string& advertisementId, const std::string& dungeonId,
                 const std::string& dungeonGroup, const std::string& stateGroup);
    void setAmount(const CurrencyItemPtr& held, const std::string& max, const std::string& advertisementId);

private:
    SpriteElement& key = add<SpriteElement>("key");
    AdvertisementButtonElement& watchAdButton = add<AdvertisementButtonElement>("watchAdButton");
    NotificationElement& notification = add<NotificationElement>("notification");
    Registration reg;
    std::string dungeonId_; ///< blank for a line that offers no dungeon's videos
};

/// A dungeon's card: its picture, name and description, whether it is open, and its entry keys. A tap opens its detail
/// screen, or tells why it is still closed.
class DungeonItemElement final : public ButtonElement {
public:
    static constexpr std::string_view titleLabel = "title";
    static constexpr std::string_view descriptionLabel = "description";
    static constexpr std::string_view SCOPE_REQUEST_PREFIX = "ChallengeUI";

    /// `infos` is the dungeon's group, in which it stands at `index`.
    DungeonItemElement(std::vector<const SideDungeonInfo*> infos, int index, std::string stateGroup);
    ~DungeonItemElement() override;

    void setItem(std::vector<const SideDungeonInfo*> infos, int index);
    void setState(const std::vector<const SideDungeonInfo*>& infos, const SideDungeonInfo& sideDungeonInfo,
                  bool isUnlocked);

private:
    SpriteElement& background = add<SpriteElement>("background");
    SpriteElement& monsterIcon = add<SpriteElement>("monsterIcon");
    UISequence<DungeonCostElement>& costList = add<UISequence<DungeonCostElement>>("");
    StateControl<ActiveInactiveLockState>& state = add<StateControl<ActiveInactiveLockState>>("");
    ScopeRequestElement& scopeRequest = add<ScopeRequestElement>("");
    const std::string stateGroup;
    std::unique_ptr<Dungeon::SideDungeonUnlocks::Lock> lock;
    Registration reg, languageReg;
};

/// A tab of a dungeon list: one group of dungeons, with the red dot of the group.
class DungeonTabElement final : public StateButtonElement<ActiveInactiveState>, public ISelectableElement {
public:
    DungeonTabElement(std::string tabName, const std::string& stateGroup);

    const std::string& tabName() const { return tabName_; }
    bool isSelected() const override { return currentState() == ActiveInactiveState::active; }
    void setSelected(bool value) override;

private:
    NotificationElement& notification = add<NotificationElement>("notification");
    std::string tabName_;
};

/// The tabs of a dungeon list, as its view lays them out. The first one the view reports is selected at once.
class DungeonMenuElement final : public TabButtonSequence<DungeonTabElement> {
public:
    explicit DungeonMenuElement(std::string stateGroup);

    void setOnTabButtonClick(std::function<void(const std::string&)> action) { onTabButtonClick = std::move(action); }
    /// The name of the first tab; empty before the view has reported any.
    std::string firstTab() const;
    bool hasTab(const std::string& tabName) const;

protected:
    Ptr createTabElement(const std::string& tabName) override;
    void registerTabButton(const std::string& tabName) override;

private:
    const std::string stateGroup;
    std::function<void(const std::string&)> onTabButtonClick;
};

/// What the two lists of dungeons share: a tab for each group that the view lays out, and under the selected tab a
/// card for each dungeon of that group. The cards are made once, for every dungeon of the table.
class DungeonListPanel : public UIPanelElement {
public:
    /// Shows that group's cards, and goes back to the top. A group that the view has no tab for is shown by the other
    /// list, and leaves this one as it is.
    void selectDungeonType(const std::string& dungeonType);
    /// To the first tab, once the view has reported one.
    void resetDungeon();

protected:
    explicit DungeonListPanel(const std::string& stateGroup);

    UISequence<DungeonItemElement>& sideDungeonList = add<UISequence<DungeonItemElement>>("sideDungeonList");
    DungeonMenuElement& dungeonMenu;
    ScrollRectElement& scrollRect = add<ScrollRectElement>("");
    std::map<std::string, std::vector<std::shared_ptr<DungeonItemElement>>> dungeonGroups;
};

/// The list of side dungeons, the screen of UI_Challenge.
class ChallengeUI final : public DungeonListPanel {
public:
    static ChallengeUI& instance();
    static bool hasInstance();
    ChallengeUI(const ChallengeUI&) = delete;
    ChallengeUI& operator=(const ChallengeUI&) = delete;

    using TabElement = DungeonTabElement;
    using DungeonMenuElement = UI::DungeonMenuElement;

    ChallengeUI();

    void hidePanel() override;

    /// Frames after the list shows before a dungeon's detail view is made ahead, hidden.
    static constexpr int detailViewDelay = 30;

private:
    void onPanelShown(const StateParamPtr& param, int prevState) override;

    Registration detailView;
};

/// The list of special dungeons, the screen of UI_SpecialDungeon. Each showing starts on its first tab.
class SpecialDungeonUI final : public DungeonListPanel {
public:
    static SpecialDungeonUI& instance();
    static bool hasInstance();
    SpecialDungeonUI(const SpecialDungeonUI&) = delete;
    SpecialDungeonUI& operator=(const SpecialDungeonUI&) = delete;

    using TabElement = DungeonTabElement;
    using DungeonMenuElement = UI::DungeonMenuElement;

    SpecialDungeonUI();

private:
    void onPanelShown(const StateParamPtr& param, int prevState) override;
};

/// A countdown on the battle's clock: it stands still while the battle is paused or between stages.
class DungeonTimerBase : public TimerBase {
protected:
    double currentTime() const override;
};

/// A battle countdown shown as the fill of an image, shrinking or, with `invert`, growing.
class CanvasDungeonTimerSlicedFilledImageBInder final : public DungeonTimerBase {
public:
    void onCreated() override;

protected:
    void setValue(double remainingTime) override;

private:
    Engine::Handle<Engine::Image> myImage;
    bool invert = false;
    std::optional<float> offsetTime; ///< seconds taken off the duration

    ENGINE_FIELDS(TimerBase, myImage, invert, offsetTime)
};

void registerDungeonComponents(Engine::ComponentRegistry& registry);

} // namespace Kelvo::Marchfall::UI
