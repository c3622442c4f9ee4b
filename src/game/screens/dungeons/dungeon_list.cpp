/*
 * Builds the two lists of side dungeons with their tabs, cards and entry keys, and drives the
 * battle's countdowns from the dungeon clock. The list panel makes the cards once, split by group,
 * and a tab only swaps which cards the list shows. A card follows its lock and switches between
 * opening the detail screen and a toast; its key lines follow the purse and can offer a video when
 * the key has run out. The first tab to register triggers its own selection, so tabs may be added
 * after the panel's constructor has run.
 */
#include "game/screens/dungeons/dungeon_list.h"

#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/observable/map.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "engine/scene/component_class.h"
#include "engine/ui/graphic.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/inventory_controller.h"
#include "framework/errors/error_handler.h"
#include "framework/panels/loading_ui.h"
#include "framework/tables/records/mission_info.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/features/advertisement/advertisement_controller.h"
#include "game/features/display/system_message.h"
#include "game/features/dungeons/side_dungeon_unlocks.h"
#include "game/features/notifications/notification_path.h"
#include "game/info/side_dungeon_info.h"
#include "game/info/side_dungeon_texts.h"
#include "game/screens/dungeons/dungeon_states.h"
#include "game/screens/dungeons/side_dungeon_detail_ui.h"
#include "game/screens/widgets/cell.h"
#include "game/screens/widgets/result_popups.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/binders/targets.h"
#include "ui/core/property_value_enum.h"

#include <algorithm>

namespace Kelvo::Marchfall::UI {

namespace {

/// The state groups under which the two lists keep the red dots of their dungeons: the names of their states.
constexpr const char* challengeGroup = "UI_Challenge";
constexpr const char* specialGroup = "UI_SpecialDungeon";

/// The amount that the day's refill tops a currency up to, as text; empty when it has none.
std::string dailyMaximum(const std::string& currencyId) {
    for (const StackableItemPtr& refill : InventoryController::instance().dailyResetItemIfLess()) {
        if (refill->itemType() == ItemTypes::Currency && refill->templateId() == currencyId)
            return refill->getAmountString();
    }
    return {};
}

void showAdvertisement(Future<RewardData> shown) {
    showMiniLoadingWhileWaiting(ErrorHandler::handleFailure(shown.asAny())).onFailure([] {});
}

} // namespace

// ---- An entry key ----

DungeonCostElement::DungeonCostElement(const CurrencyItemPtr& item, const std::string& advertisementId,
                                       const std::string& dungeonId, const std::string& dungeonGroup,
                                       const std::string& stateGroup) {
    setItem(item, advertisementId, dungeonId, dungeonGroup, stateGroup);
}

void DungeonCostElement::setItem(const CurrencyItemPtr& item, const std::string& advertisementId,
                                 const std::string& dungeonId, const std::string& dungeonGroup,
                                 const std::string& stateGroup) {
    key.setSpriteName(item->iconName());
    // Set before the first setAmount() call below, which reads dungeonId_ to count the day's
    // videos.
    dungeonId_ = dungeonId;
    const std::string currencyId = item->templateId();
    const std::string max = dailyMaximum(currencyId);
    const MapPtr<std::string, CurrencyItemPtr>& held = InventoryController::instance().currencyMap();
    // The callback reads the currency afresh from the map, and the call after it paints the amount
    // held now. Assigning reg replaces the subscription to the currency shown before.
    reg = held->monitor(currencyId, [this, currencyId, max, advertisementId] {
        setAmount(InventoryController::instance().currencyMap()->valueOr(currencyId), max, advertisementId);
    });
    setAmount(held->valueOr(currencyId), max, advertisementId);
    if (isBlank(dungeonId)) {
        notification.setEnabled(false);
        return;
    }
    notification.setEnabled(true);
    notification.setNotificationPath(
        NotificationPath::getSideDungeonNotificationPath(stateGroup, dungeonGroup, dungeonId));
}

void DungeonCostElement::setAmount(const CurrencyItemPtr& held, const std::string& max,
                                   const std::string& advertisementId) {
    // With a daily maximum of 2, one key reads 1/2 and a currency missing from the map reads 0/2;
    // without a maximum the amount stands alone.
    const std::string amount = held ? held->getAmountString() : "0";
    setProperty(amountLabel, isBlank(max) ? amount : amount + "/" + max);
    // A dungeon's videos are as many a day as it allows, here as on its detail screen.
    const SideDungeonInfo* dungeon = isBlank(dungeonId_) ? nullptr : SideDungeonInfo::manager().tryGetValue(dungeonId_);
    // Without a known dungeon there is no daily count to ask for, so videos count as left.
    const bool videosLeft = !dungeon || AdvertisementController::instance().quoteDungeonVideo(*dungeon).remaining > 0;
    if ((held && !held->isZero()) || isBlank(advertisementId) || !videosLeft) {
        // A video is offered only for an empty key that has an advertisement and videos left.
        // Every other case clears the old handler as well, so a key refilled while shown stops
        // offering one.
        watchAdButton.unsetAdvertisement();
        watchAdButton.setLeftClick({});
        watchAdButton.setLocked();
        return;
    }
    watchAdButton.setAdvertisement(advertisementId);
    watchAdButton.setLeftClick([advertisementId, dungeon] {
        AdvertisementController& videos = AdvertisementController::instance();
        showAdvertisement(dungeon ? videos.showAdvertisement(*dungeon) : videos.showAdvertisement(advertisementId));
    });
}

// ---- A dungeon's card ----

DungeonItemElement::DungeonItemElement(std::vector<const SideDungeonInfo*> infos, int index, std::string stateGroup)
    : stateGroup(std::move(stateGroup)) {
    setItem(std::move(infos), index);
}

DungeonItemElement::~DungeonItemElement() = default;

void DungeonItemElement::setItem(std::vector<const SideDungeonInfo*> infos, int index) {
    // index must lie within infos, else at() throws. info refers to the record the pointer leads
    // to, not to the vector, so it does not depend on how long infos lives.
    const SideDungeonInfo& info = *infos.at(static_cast<std::size_t>(index));
    background.setSpriteName(info.backgroundImage);
    monsterIcon.setSpriteName(info.monsterImage);
    languageReg = localizeWith([this, name = info.texts->name, description = info.texts->description] {
        setProperty(titleLabel, name.toStringOrEmpty());
        setProperty(descriptionLabel, description.toStringOrEmpty());
    });

    // The old subscription ends before the lock it listens to is destroyed. The new lock is
    // subscribed to first and then read once for the state it has now.
    reg.unregister();
    lock.reset();
    lock = std::make_unique<Dungeon::SideDungeonUnlocks::Lock>(info);
    reg = lock->onChanged().subscribe([this, infos, &info] { setState(infos, info, lock->isOpen()); });
    setState(infos, info, lock->isOpen());

    std::vector<std::shared_ptr<DungeonCostElement>> lines;
    // One line for each currency the world costs; the item is made with amount 0 because setItem()
    // takes only its icon and id, and the amount from the purse.
    for (const std::string& currencyId : MissionInfo::manager().getCostIdsByWorldId(info.worldId)) {
        lines.push_back(std::make_shared<DungeonCostElement>(ICurrencyItem::create(currencyId, 0), info.advertisementId,
                                                             info.dungeonId, info.dungeonGroup, stateGroup));
    }
    costList.setSequence(std::move(lines));
    scopeRequest.setScopeRequestId(std::string(SCOPE_REQUEST_PREFIX) + "-" + info.dungeonId);
}

void DungeonItemElement::setState(const std::vector<const SideDungeonInfo*>& infos,
                                  const SideDungeonInfo& sideDungeonInfo, bool isUnlocked) {
    if (isUnlocked) {
        state.setCurrentState(ActiveInactiveLockState::active);
        // Finds the record by address, not by content: the third pointer of infos gives index 2,
        // which is handed to the detail screen. The record must be in infos, as setItem() ensures.
        const auto own = std::ranges::find(infos, &sideDungeonInfo);
        setLeftClick([infos, index = static_cast<int>(own - infos.begin())] {
            SideDungeonDetailState::goToDungeon(infos, index);
        });
        return;
    }
    state.setCurrentState(ActiveInactiveLockState::inactive);
    setLeftClick([message = sideDungeonInfo.texts->lockedMessage] {
        SystemMessage::trigger(SystemMessage::Type::Toast, message.toStringOrEmpty());
    });
}

// ---- The tabs ----

DungeonTabElement::DungeonTabElement(std::string tabName, const std::string& stateGroup)
    : tabName_(std::move(tabName)) {
    // tabName was moved from above, so only tabName_ still holds the name.
    notification.setNotificationPath(NotificationPath::getSideDungeonNotificationPath(stateGroup, tabName_));
    DungeonTabElement::setSelected(false);
}

void DungeonTabElement::setSelected(bool value) {
    setCurrentState(activeIf(value));
    setInteractable(!value);
    setProperty(BinderProperty::selectElement, value);
}

DungeonMenuElement::DungeonMenuElement(std::string stateGroup)
    : TabButtonSequence([](const DungeonTabElement& tab) { return tab.tabName(); }), stateGroup(std::move(stateGroup)) {
}

std::string DungeonMenuElement::firstTab() const {
    return seq->count() > 0 ? seq->at(0)->tabName() : std::string();
}

bool DungeonMenuElement::hasTab(const std::string& tabName) const {
    return std::ranges::any_of(*seq, [&](const Ptr& tab) { return tab->tabName() == tabName; });
}

DungeonMenuElement::Ptr DungeonMenuElement::createTabElement(const std::string& tabName) {
    auto tab = std::make_shared<DungeonTabElement>(tabName, stateGroup);
    tab->setLeftClick([this, tabName] {
        // The handler is read at tap time, so tabs made before setOnTabButtonClick() work too; the
        // copy stays alive while it runs, even if the member is replaced.
        if (const auto action = onTabButtonClick)
            action(tabName);
    });
    return tab;
}

void DungeonMenuElement::registerTabButton(const std::string& tabName) {
    // Counted before the base call adds the tab. The first tab runs the handler, which fills the
    // list, and is then selected here so that it is also marked when no handler is set.
    const bool first = seq->count() == 0;
    TabButtonSequence::registerTabButton(tabName);
    if (first && seq->count() > 0) {
        if (const auto action = onTabButtonClick)
            action(tabName);
        selectTab(tabName);
    }
    DungeonNotificationHelper::assignDungeonGroup(tabName, stateGroup);
}

// ---- The lists ----

DungeonListPanel::DungeonListPanel(const std::string& stateGroup)
    : dungeonMenu(add<DungeonMenuElement>("dungeonMenu", stateGroup)) {
    dungeonMenu.setOnTabButtonClick([this](const std::string& group) { selectDungeonType(group); });
    // The map sorts by name, so order keeps the groups in the sequence of the table: records of
    // groups B, A, B give B, A, and B's two cards get indexes 0 and 1.
    std::vector<std::string> order;
    std::map<std::string, std::vector<const SideDungeonInfo*>> groups;
    for (const SideDungeonInfo& info : SideDungeonInfo::manager().values()) {
        auto& members = groups[info.dungeonGroup];
        if (members.empty())
            order.push_back(info.dungeonGroup);
        members.push_back(&info);
    }
    for (const std::string& group : order) {
        const auto& members = groups[group];
        auto& cards = dungeonGroups[group];
        for (int index = 0; index < std::ssize(members); ++index)
            cards.push_back(std::make_shared<DungeonItemElement>(members, index, stateGroup));
    }
    resetDungeon();
}

void DungeonListPanel::selectDungeonType(const std::string& dungeonType) {
    // Once there are tabs, a type without one is ignored and the list stays; before the first tab
    // any type passes.
    if (!dungeonMenu.firstTab().empty() && !dungeonMenu.hasTab(dungeonType))
        return;
    dungeonMenu.selectTab(dungeonType);
    const auto cards = dungeonGroups.find(dungeonType);
    // A tab of the view whose group has no dungeon shows an empty list.
    sideDungeonList.setSequence(cards == dungeonGroups.end() ? std::vector<std::shared_ptr<DungeonItemElement>>()
                                                             : cards->second);
    scrollRect.scrollToTop();
}

void DungeonListPanel::resetDungeon() {
    // Does nothing while no tab is registered, which may be so when the constructor calls it; the
    // first registerTabButton() then picks the group.
    if (const std::string first = dungeonMenu.firstTab(); !first.empty())
        selectDungeonType(first);
}

ChallengeUI::ChallengeUI() : DungeonListPanel(challengeGroup) {}

void ChallengeUI::onPanelShown(const StateParamPtr& param, int prevState) {
    DungeonListPanel::onPanelShown(param, prevState);
    scrollRect.scrollToTop();
    // A card's tap opens the dungeon's detail: its view is read and built a moment after the list shows, so that the
    // tap's frame finds it made.
    detailView = cancelWhenDropped(NextFrame::execute(
        [] {
            // Asked when the delay is over, not when it is set, so a detail screen made in the
            // meantime is prepared too.
            if (SideDungeonDetailUI::hasInstance())
                ResultPopups::prepareView(SideDungeonDetailUI::instance());
        },
        detailViewDelay));
}

void ChallengeUI::hidePanel() {
    // Dropping the handle cancels a build still waiting, so none starts after the list is closed.
    detailView = {};
    resetDungeon();
    DungeonListPanel::hidePanel();
}

SpecialDungeonUI::SpecialDungeonUI() : DungeonListPanel(specialGroup) {}

void SpecialDungeonUI::onPanelShown(const StateParamPtr& param, int prevState) {
    DungeonListPanel::onPanelShown(param, prevState);
    scrollRect.scrollToTop();
    // Goes back to the first tab on every opening, where ChallengeUI does so on closing.
    resetDungeon();
}

// ---- The battle's countdowns ----

double DungeonTimerBase::currentTime() const {
    return Dungeon::DungeonTime::time();
}

void CanvasDungeonTimerSlicedFilledImageBInder::onCreated() {
    findOwn(*this, myImage);
}

void CanvasDungeonTimerSlicedFilledImageBInder::setValue(double remainingTime) {
    // offsetTime shortens the span: a duration of 30 with an offset of 5 leaves 25, so 10
    // remaining fill 0.4, or 0.6 inverted. A span of zero or less gives 0 instead of dividing,
    // which inverted is a full image.
    const double whole = duration() - (offsetTime ? *offsetTime : 0);
    const float fill = whole > 0 ? static_cast<float>(remainingTime / whole) : 0;
    if (myImage)
        myImage->setFillAmount(invert ? 1 - fill : fill);
}

void registerDungeonComponents(Engine::ComponentRegistry& registry) {
    registry.add<CanvasDungeonTimerSlicedFilledImageBInder>();
}

ZU_SINGLETON_ACCESSORS(ChallengeUI)

ZU_SINGLETON_ACCESSORS(SpecialDungeonUI)

} // namespace Kelvo::Marchfall::UI
