/*
 * Runs the relic screen: the sorted and filtered relic list, levelling up by press and hold,
 * recycling, and the summon buttons with their level bar. Records and shard stacks are joined by
 * relic id into one observable map; `OwnedRows` turns its entries into rows, and `RelicListCache`
 * sorts them together with the relics not yet owned. The visible list is a copy of one sorted
 * view, taken by `refreshRelicList`. Lists live from `buildLists` at landing to `releaseLists` at
 * restart, while the screen's other subscriptions live from `setContent` to `hidePanel`. Clicks
 * act through `RelicController`, and changes come back through the observables.
 */
#include "game/screens/relics/relic_ui.h"

#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/numbers/number_display.h"
#include "core/singleton.h"
#include "core/text/format.h"
#include "core/text/localization_key.h"
#include "core/views/views.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/economy/stackable_item.h"
#include "framework/errors/error_handler.h"
#include "framework/errors/error_message.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/tables/records/currency_info.h"
#include "game/features/display/system_message.h"
#include "game/features/notifications/notification_path.h"
#include "game/features/relics/relic_helper.h"
#include "game/info/relic_info.h"
#include "game/info/relic_texts.h"
#include "game/screens/menu/home_menu_ui.h"
#include "game/screens/relics/relic_popups.h"
#include "game/screens/widgets/cell.h"
#include "game/screens/widgets/notification_elements.h"
#include "game/stats/global_modifier.h"
#include "runtime/scheduler/schedulers.h"
#include "ui/core/property_value_enum.h"

#include <algorithm>
#include <fmt/core.h>
#include <map>
#include <utility>

namespace Kelvo::Marchfall::UI {

namespace {

using ItemPtr = RelicUI::ItemPtr;
using Items = RelicUI::Items;
using Row = RelicUI::Row;
using State = RelicUI::RelicItemElement::State;

RelicController& relics() {
    return RelicController::instance();
}

StackableItemPtr shardStackOf(const std::string& relicId) {
    return InventoryController::instance().tryGetStackableItem(ItemTypes::RelicShard, relicId);
}

/// The summon's price of one relic of that rarity; empty without a row.
StackableList summonCostsOf(const RelicRarityInfo& row) {
    return CostHelper::asStackableCosts(row.summonCosts);
}

// Null stands for no price or no stack held, and both read as 0.
std::string plain(const StackableItemPtr& cost) {
    return cost ? cost->getAmountString() : std::string("0");
}

/// Orders the list: by state, then rarity, then level and id, all one way.
Items sorted(const Items& rows, bool ascending) {
    // State and level come from the row, not from its item: the item is refreshed in place before
    // the views are told, and they must still find the old row by the keys it was sorted under.
    // The state sorts by its enum value, so the order of the enumerators is the order on screen.
    // The id breaks ties, so two relics of equal level keep a fixed order.
    return rows->sortBy([](const Row& row) { return static_cast<int>(row.state); },
                        [](const Row& row) { return row.item->rarity(); },
                        [](const Row& row) { return std::make_pair(row.level, row.item->relicId()); }, ascending);
}

Row rowOf(const ItemPtr& item) {
    return {item, item->state(), item->level()};
}

// The list item, the held button and "level up all" share this test, so a button does not offer
// what the walk or the hold would then refuse.
bool canPayLevelUp(const std::string& relicId) {
    return relics().quoteLevelUp(relicId).isAllowed();
}

// At least one half of an entry must be set. A relic with shards but no record has a null `first`
// and takes its id from the stack.
const std::string& relicIdOf(const RelicUI::OwnedEntry& entry) {
    return entry.first ? entry.first->relicId : entry.second->templateId();
}

/// A row for each owned relic, over its record and shards. A relic's item is made once and refreshed in place as its
/// entry changes, and the views hear of the row after it. Inside a `ChangeScope`, which an operation on many relics
/// opens, a changed row waits for the scope to close and is refreshed and told once, with the entry it ends with; the
/// views then find it by the state and level it was last told with, however many times it changed meanwhile. A row
/// whose state and level stay as they were is not told again.
class OwnedRows final : public MapMutation<std::string, Row> {
public:
    using MakeItem = std::function<ItemPtr(const RelicUI::OwnedEntry&)>;

    OwnedRows(MapPtr<std::string, RelicUI::OwnedEntry> entries, MakeItem makeItem)
        : entries(std::move(entries)), makeItem(std::move(makeItem)) {
        // `this->` matters: the parameter of the same name has been moved from and is empty by
        // now.
        this->entries->forEach(
            [this](const std::string& id, const RelicUI::OwnedEntry& entry) { add(id, rowOf(itemFor(id, entry))); });
        // Rows that exist already were added above; from here on changes arrive one by one.
        // Additions and removals act at once, while a changed entry goes through `entryChanged`,
        // which can gather several changes of one relic into one refresh.
        follow(
            *this->entries,
            [this](const std::string& id, const RelicUI::OwnedEntry& entry) { upsert(id, rowOf(itemFor(id, entry))); },
            [this](const std::string& id, const RelicUI::OwnedEntry&) { removeIfPresent(id); },
            [this](const std::string& id, const RelicUI::OwnedEntry&, const RelicUI::OwnedEntry&) {
                entryChanged.notice(id);
            });
    }

    void unregister() override {
        following = false; // a refresh still waiting has nothing to tell
        MapMutation::unregister();
    }

private:
    // The item survives in `items` even when its row is removed, so a relic that returns gets the
    // same element back. An entry with shards alone is shown through a blank record made from the
    // id; when the real record arrives, the same item takes it over.
    ItemPtr itemFor(const std::string& id, const RelicUI::OwnedEntry& entry) {
        const auto found = items.find(id);
        if (found == items.end())
            return items.emplace(id, makeItem(entry)).first->second;
        found->second->setRecord(entry.first ? *entry.first : RelicRecord(id));
        return found->second;
    }

    void refresh(const std::string& id) {
        // The old row is read first, because `itemFor` below already changes the item it points
        // to. For example, a relic at level 3 gains a shard but still cannot pay: its count is
        // redrawn, the row compares equal and no view moves it. Once it can pay, the state differs
        // and the row is updated.
        const std::optional<Row> shown = tryGetValue(id);
        const std::optional<RelicUI::OwnedEntry> entry = following ? entries->tryGetValue(id) : std::nullopt;
        if (!shown || !entry)
            return; // gone meanwhile
        if (Row row = rowOf(itemFor(id, *entry)); row != *shown)
            update(id, std::move(row));
    }

    MapPtr<std::string, RelicUI::OwnedEntry> entries;
    MakeItem makeItem;
    std::map<std::string, ItemPtr, std::less<>> items; // made once a relic, for this view alone
    bool following = true;
    GatheredKeys<std::string> entryChanged{[this](const std::string& id) { refresh(id); }};
};

} // namespace

// --- list item ---

RelicUI::RelicItemElement::RelicItemElement(const RelicRecord& record, Action recycle, PressCallback down, Action up)
    : notification(add<NotificationElement>("notification")), registrationGroup(std::make_unique<RegistrationGroup>()),
      recordReg(std::make_unique<Registration>()), languageReg(std::make_unique<Registration>()),
      recycleCallback(std::move(recycle)), buttonDownCallback(std::move(down)), buttonUpCallback(std::move(up)) {
    // `followRecord` is not called on this path: `OwnedRows` refreshes the item, so `recordReg`
    // stays empty and `setRecord` adds no shard watch of its own.
    setRecord(record);
}

RelicUI::RelicItemElement::RelicItemElement(const RelicInfo& info)
    : notification(add<NotificationElement>("notification")), registrationGroup(std::make_unique<RegistrationGroup>()),
      recordReg(std::make_unique<Registration>()), languageReg(std::make_unique<Registration>()) {
    // Both are set before `setNotOwned`, which looks up the table and follows the record by
    // `relicId_`; the rarity is needed later for sorting.
    relicId_ = info.relicId;
    rarity_ = info.rarity;
    setNotOwned();
}

RelicUI::RelicItemElement::~RelicItemElement() = default;

// The registration itself is the flag: it is set while the repeating task runs and empty
// otherwise.
bool RelicUI::isLevelUpHeld() const {
    return static_cast<bool>(*levelUpLongPressCancelAction);
}

void RelicUI::cancelLevelUpHold() {
    *levelUpLongPressCancelAction = {};
}

// Watches are dropped first, so that no callback from an earlier record can paint the item as
// owned again. The text is set for level 0, and following the record comes last, so the item can
// turn into an owned one by itself.
void RelicUI::RelicItemElement::setNotOwned() {
    registrationGroup->unregister();
    affordWatch.stop();
    level_ = 0;
    isMaxLevel_ = false;
    setLeftClick({});
    setLeftMouseDown({});
    setLeftMouseUp({});
    setInteractable(false);
    setState(State::NotOwned);
    setProperty("successRate", std::string());
    setProperty("value", std::string("0"));
    setProperty("owned", std::string("0"));
    if (const RelicInfo* info = RelicInfo::manager().tryGetValue(relicId_))
        setInfo(*info, 0);
    followRecord();
}

// Passing over a null relic means that a vanished record leaves the item as it is.
void RelicUI::RelicItemElement::followRecord() {
    if (*recordReg) // it follows the relic's id, whatever the record
        return;
    *recordReg = relics().relicRecordMap()->monitorNewValue(relicId_, [this](const RelicPtr& relic) {
        if (relic)
            recordChanged.notice();
    });
}

// Reads the record as it is now rather than one handed along with a notice, so after several
// changes the latest is shown.
void RelicUI::RelicItemElement::showPresentRecord() {
    if (const RelicPtr relic = relics().relicRecordMap()->valueOr(relicId_))
        setRecord(*relic);
}

void RelicUI::RelicItemElement::showShards() {
    // At the last level this method alone decides between `Recycle` and `Max`, and with it the
    // click. Below that level it writes just the number of shards held; the state there belongs to
    // `showUpgrade` in `setRecord`.
    if (isMaxLevel_) {
        const bool any = relics().quoteRecycle(relicId_).isAllowed();
        setInteractable(any);
        // A hold that levels the relic up to its last level ends with a click on the recycling item; only a press
        // that began at the last level melts the shards.
        setLeftClick(any && recycleCallback ? Action([this] {
            if (!std::exchange(pressLevelsUp_, false))
                recycleCallback();
        })
                                            : Action{});
        setState(any ? State::Recycle : State::Max);
    }
    setProperty("owned", plain(shardStackOf(relicId_)));
}

void RelicUI::RelicItemElement::bindUpgrade(bool affordable) {
    // The item can be pressed even when the price is out of reach; what is missing then is the
    // click and the press handler that would start a hold.
    setInteractable(true);
    setLeftClick(affordable ? levelUpCallback : Action{});
    if (affordable && buttonDownCallback)
        setLeftMouseDown([this] {
            // Take a relic whose last level is 10, held at level 9. The press sets the mark, and
            // reaching 10 removes the release handler, so the mark is still set when the release
            // clicks: that click clears it and melts nothing. The next press begins at level 10,
            // sets it to false, and its click recycles.
            pressLevelsUp_ = true;
            // `shared_from_this` needs an owning `shared_ptr`, which `createOwnedItem` provides.
            // The screen receives it as a weak pointer, so a hold does not keep the item alive.
            buttonDownCallback(std::static_pointer_cast<RelicItemElement>(shared_from_this()));
        });
    else
        setLeftMouseDown({});
    // A release below the last level ends the press there; one at the last level leaves the mark to its click.
    setLeftMouseUp([this] {
        pressLevelsUp_ = false;
        if (buttonUpCallback)
            buttonUpCallback();
    });
}

// Works for a first fill and for each refresh, so the old shard watch goes first. The fields are
// set before the branches, since `showShards` and `showUpgrade` read them instead of the record.
void RelicUI::RelicItemElement::setRecord(const RelicRecord& record) {
    registrationGroup->unregister();
    relicId_ = record.relicId;
    rarity_ = record.rarity();
    level_ = record.levelRecord.level();
    isMaxLevel_ = record.levelRecord.isMaxLevel();

    if (isMaxLevel_) {
        affordWatch.stop();
        setProperty("successRate", std::string());
        setProperty("value", std::string("0"));
        setLeftMouseDown([this] { pressLevelsUp_ = false; }); // a press that begins here may recycle
        setLeftMouseUp({});
    } else {
        // Captures nothing but `this`, so the copy kept by `affordWatch` stays valid after the
        // method returns. The watch's own bool is ignored: the quote is asked again, and the item
        // follows the same verdict as the level up itself.
        const auto showUpgrade = [this] {
            const bool affordable = canPayLevelUp(relicId_);
            bindUpgrade(affordable);
            setState(affordable ? State::CanUpgrade : State::InProgress);
        };
        setProperty("successRate", formatNumber(record.successRate(), "P0"));
        setProperty("value", plain(record.getLevelUpShardCost()));
        showUpgrade();
        affordWatch.watch(record.getLevelUpCosts(), [showUpgrade](bool) { showUpgrade(); });
    }
    showShards();   // at the last level, whether they melt
    if (*recordReg) // one that follows its record itself follows the shards too
        *registrationGroup +=
            InventoryController::instance().getStackableMap(ItemTypes::RelicShard)->monitor(relicId_, [this] {
                shardsChanged.notice();
            });
    setInfo(record.relicInfo(), level_);
}

void RelicUI::RelicItemElement::setInfo(const RelicInfo& info, int level) {
    relicIcon.setCurrentState(info.rarity);
    icon.setSpriteName(info.iconName);
    setProperty("level", std::to_string(level));
    notification.setNotificationPath(NotificationPath::getClaimRelicPath(info.relicId));
    // A level without effects, such as that of a relic not yet found, tells what the first level with effects gives,
    // rather than the text with its blanks unfilled.
    const std::vector<int> levels = info.statInfos.keys();
    // With effects for levels 1 to 10, level 5 describes 5, while level 0 has none and describes
    // 1, although the level shown above stays 0. When no level has effects there is no first one
    // to take, and the level itself is kept.
    const int described = info.statInfos.find(level) || levels.empty() ? level : levels.front();
    // The relic is not compared, so an item must keep to one relic for its life, as rows keyed by
    // id do. A matching level is not enough alone: without a live registration the words have not
    // been set yet.
    if (*languageReg && described == describedLevel)
        return; // the same words, which follow the language already
    // `info` is held by reference for as long as the words follow the language, so it must be a
    // table row that outlives the item.
    describedLevel = described;
    *languageReg = localizeWith([this, &info, described] {
        setProperty(displayNameLabel, info.texts->displayName.toStringOrEmpty());
        setProperty(descriptionLabel, RelicHelper::getDescription(info, described));
    });
}

void RelicUI::RelicItemElement::playAnimation(std::string_view name) {
    // During a hold the same animation may still be running, so it is skipped to its end and
    // started anew in the next frame. The name is copied because the view may not last that long,
    // and the guard drops the call if the item is gone by then.
    animation.skipAnimation(name);
    NextFrame::execute(lifetime.guard([this, key = std::string(name)] { animation.playAnimation(key); }));
}

// --- list views ---

RelicUI::RelicListCache RelicUI::RelicListCache::create(const MapPtr<std::string, Row>& owned,
                                                        const MapPtr<std::string, Row>& all) {
    RelicListCache cache;
    cache.allRelicItemList = all;
    cache.ownedMap = owned;
    const Items ownedItems = owned->values();
    // An owned row wins over the not owned one with the same id, so a relic found in both maps
    // appears once, with its owned item.
    const Items allItems = owned->fallbackTo(all)->values();
    cache.ownedSeqAscending = sorted(ownedItems, true);
    cache.ownedSeqDescending = sorted(ownedItems, false);
    cache.allSeqAscending = sorted(allItems, true);
    cache.allSeqDescending = sorted(allItems, false);
    return cache;
}

// Before `buildLists` and after `releaseLists` the returned pointer is null, which the caller must
// test.
const Items& RelicUI::RelicListCache::choose(bool ownedOnly, SortingState sort) const {
    const bool ascending = sort == SortingState::ascending;
    if (ownedOnly)
        return ascending ? ownedSeqAscending : ownedSeqDescending;
    return ascending ? allSeqAscending : allSeqDescending;
}

// Each pointer is nulled after its release, so a second call finds nothing to do. Copies of a
// cache share these sequences: releasing one copy ends them for the others too.
void RelicUI::RelicListCache::unregister() {
    for (Items* items : {&ownedSeqAscending, &ownedSeqDescending, &allSeqAscending, &allSeqDescending}) {
        if (*items)
            (*items)->unregister();
        *items = nullptr;
    }
    allRelicItemList = nullptr;
    ownedMap = nullptr;
}

// --- the screen ---

RelicUI::RelicUI()
    : registrationGroup(std::make_unique<RegistrationGroup>()),
      summonLvExpRegistration(std::make_unique<Registration>()),
      summonCostRegistrationGroup(std::make_unique<RegistrationGroup>()), stateReg(std::make_unique<Registration>()),
      levelUpLongPressCancelAction(std::make_unique<Registration>()) {
    emptyLabel.setEnabled(false);
    // Set before the callback is bound below, so it cannot refresh a list that is not built yet.
    ownedOnlyToggle.setCurrentValue(false);

    levelUpAllButton.setLeftClick([this] { onLevelUpAllRelicClick(); });
    recycleAllButton.setLeftClick([this] { onRecycleAllRelicClick(); });
    ownedOnlyToggle.setOnToggle([this](bool) { refreshRelicList(); });
    sortingFilter.setOnSortChanged([this](SortingState) { refreshRelicList(); });

    std::vector<int> rarities;
    // Fills the gaps between the lowest and the highest rarity: rows for 1, 2 and 5 offer 1, 2, 3,
    // 4 and 5. Without rows the filter gets no values.
    if (RelicRarityInfo::manager().count() > 0) {
        int lowest = std::numeric_limits<int>::max();
        int highest = std::numeric_limits<int>::min();
        for (const RelicRarityInfo& row : RelicRarityInfo::manager().values()) {
            lowest = std::min(lowest, row.rarity);
            highest = std::max(highest, row.rarity);
        }
        for (int rarity = lowest; rarity <= highest; ++rarity)
            rarities.push_back(rarity);
    }
    sortingFilter.setFilterElement<int>(
        "rarityFilter", rarities, [this](std::optional<int> rarity) { onRefreshRarityFilter(rarity); },
        [this] { return rarityFilterValue; });

    // The relics and shards exist once the player has logged in, and are replaced by a restart.
    *stateReg = GameStateMachine::instance().onBeforeChangeStateFromTo().subscribe([this](GameStateID, GameStateID to) {
        // The event comes before the state changes, so the lists are ready when landing begins and
        // are gone before a restart goes on.
        if (to == GameStateID::Landing)
            buildLists();
        else if (to == GameStateID::RestartGame)
            releaseLists();
    });
}

RelicUI::~RelicUI() {
    releaseLists();
}

// The callbacks capture the id, not the record, so they stay right when the item is later
// refreshed with a new record.
ItemPtr RelicUI::createOwnedItem(const OwnedEntry& entry) {
    const RelicPtr& relic = entry.first;
    const std::string relicId = relicIdOf(entry);
    return std::make_shared<RelicItemElement>(
        relic ? *relic : RelicRecord(relicId), [this, relicId] { onRecycleRelicClick(relicId); },
        [this, relicId](const std::weak_ptr<RelicItemElement>& item) { onLevelUpRelicButtonDown(relicId, item); },
        [this] { onLevelUpRelicButtonUp(); });
}

MapPtr<std::string, Row> RelicUI::ownedRows(const MapPtr<std::string, OwnedEntry>& entries) {
    return std::make_shared<OwnedRows>(entries, [this](const OwnedEntry& entry) { return createOwnedItem(entry); });
}

MapPtr<std::string, Row> RelicUI::notOwnedItems(std::optional<int> rarity) const {
    std::vector<Row> rows;
    for (const RelicInfo& info : RelicInfo::manager().values()) {
        // A relic with a record keeps it while the lists live, and its owned row is always the one shown: one of these
        // for it would only follow its changes unseen.
        if (relics().relicRecordMap()->containsKey(info.relicId))
            continue;
        // A relic with shards but no record gets an item here as well; its owned row covers that
        // item in the combined list for as long as the row exists.
        if (!rarity || info.rarity == *rarity)
            rows.push_back(rowOf(std::make_shared<RelicItemElement>(info)));
    }
    return KeyedSet<std::string, Row>::create(std::move(rows), [](const Row& row) { return row.item->relicId(); });
}

// Releases first, so building again leaves no view of the former lists behind.
void RelicUI::buildLists() {
    releaseLists();
    const auto shards = InventoryController::instance().getStackableMap(ItemTypes::RelicShard);
    owenRelic_ShardMap = relics().relicRecordMap()->aggregate(shards)->filterBy([](const OwnedEntry& entry) {
        // Shards of a relic that the tables no longer have are no relic to show.
        return RelicInfo::manager().containsKey(relicIdOf(entry));
    });
    const auto values = owenRelic_ShardMap->values();
    const auto anyFor = [&values](RelicController::ShardUse use) {
        // `use` is captured by value because the predicate lives on with the flag, long after this
        // method has returned. An entry without a record counts for neither flag.
        return values->any([use](const OwnedEntry& entry) {
            return entry.first && RelicController::getShardUse(*entry.first, entry.second) == use;
        });
    };
    isAnyLevelAvailable = anyFor(RelicController::ShardUse::LevelUp);
    isAnyRecycleAvailable = anyFor(RelicController::ShardUse::Recycle);
    // Both caches now share the same sequences; a chosen rarity, kept from before, replaces
    // `cache` with its own views right after. Without one the visible list is not filled here but
    // by `setContent`.
    noFilterCache = RelicListCache::create(ownedRows(owenRelic_ShardMap), notOwnedItems(std::nullopt));
    cache = noFilterCache;
    if (rarityFilterValue)
        onRefreshRarityFilter(rarityFilterValue);
}

// Goes from the users to the source: the hold, the visible list, the caches and the flags, and
// last the joined map they are derived from.
void RelicUI::releaseLists() {
    cancelLevelUpHold();
    list.release();
    // The filtered cache has its own views only while a rarity is chosen. Otherwise it is a copy
    // of `noFilterCache`, whose views are released once, just below.
    if (cache.ownedMap != noFilterCache.ownedMap)
        cache.unregister();
    cache = {};
    noFilterCache.unregister();
    for (SingleSeqPtr<bool>* flag : {&isAnyLevelAvailable, &isAnyRecycleAvailable}) {
        if (*flag)
            (*flag)->unregister();
        *flag = nullptr;
    }
    if (owenRelic_ShardMap)
        owenRelic_ShardMap->unregister();
    owenRelic_ShardMap = nullptr;
}

void RelicUI::onPanelShown(const StateParamPtr& stateParam, int prevState) {
    UIPanelElement::onPanelShown(stateParam, prevState);
    setContent();
}

void RelicUI::setContent() {
    // Dropping the earlier subscriptions first lets the content be set repeatedly without a change
    // being handled twice.
    registrationGroup->unregister();
    *registrationGroup += relics().currentRarity().explicitHandle([this](int) { setRelicSummonLevel(); });
    setRelicSummonLevel();
    refreshRelicList();
    for (auto [flag, button] :
         {std::pair{isAnyLevelAvailable, &levelUpAllButton}, std::pair{isAnyRecycleAvailable, &recycleAllButton}}) {
        // The flags are null until the lists are built, and the buttons then stay off.
        if (!flag) {
            button->setInteractable(false);
            continue;
        }
        // Shows the present value at once; the subscription below keeps the button right from then
        // on.
        button->setInteractable(flag->contentOr(false));
        *registrationGroup +=
            flag->registerNewValue([target = button](int, bool value, bool) { target->setInteractable(value); });
    }
}

void RelicUI::hidePanel() {
    // The sorted lists and the state subscription stay, so the rows keep following the game while
    // the screen is hidden, and `setContent` takes up the rest again.
    UIPanelElement::hidePanel();
    sortingFilter.cancel(); // an open filter's list would still be open when the player comes back
    registrationGroup->unregister();
    summonCostRegistrationGroup->unregister();
    *summonLvExpRegistration = {};
    cancelLevelUpHold();
}

// --- summon ---

void RelicUI::setRelicSummonLevel() {
    *summonLvExpRegistration = {};
    const int rarity = relics().currentRarity().getValue();
    const RelicController::SummonProgress progress = relics().getSummonProgress(rarity);
    const RelicRarityInfo* row = RelicRarityInfo::manager().tryGetValue(rarity);
    // Being finished at a total of 0 means there is nothing to climb towards, so the screen shows
    // the top level.
    if (!row || progress.isFinished(0))
        return setMaxSummonLevel();

    const std::int64_t goal = progress.goal;
    dropRateButton.setLeftClick([rarity] { RelicDropRateUI::instance().inquire(rarity); });
    const SingleSeqPtr<int> total = relics().currentRarityTotalLevelSingleSeq();
    const std::int64_t sum = total->contentOr(0);
    // A present rarity that is already finished has no next one to move to, and counts as the
    // last.
    if (progress.isFinished(sum))
        return setMaxSummonLevel();

    setSummonButtons(rarity);
    // The range goes first, so the value is drawn against this rarity's goal: a sum of 30 with a
    // goal of 50 fills three fifths.
    levelBar.updateMinMax(0, goal);
    levelBar.setCurrent(sum, true);
    summonLevelState.setCurrentState(rarity);
    setProperty(summonLevelLabel, std::to_string(row->summonLevel));
    levelBarState.setCurrentState(UpgradeState::inProgress);
    *summonLvExpRegistration = total->registerNewValue([this, progress](int, int value, int) {
        levelBar.setCurrent(value, true);
        // On reaching the goal the whole display is set again, since the present rarity may have
        // moved on. That call must stay the last step, because it begins by dropping this very
        // subscription.
        if (!progress.isFinished(value))
            levelBarState.setCurrentState(UpgradeState::inProgress);
        else
            setRelicSummonLevel();
    });
}

void RelicUI::setMaxSummonLevel() {
    *summonLvExpRegistration = {};
    // With a range of 0 to 1 and a value of 1 the bar is full, whatever the totals are.
    levelBar.updateMinMax(0, 1);
    levelBar.setCurrent(1);
    levelBarState.setCurrentState(UpgradeState::max);
    const int highest = RelicInfo::manager().maxRarity();
    summonLevelState.setCurrentState(highest);
    dropRateButton.setLeftClick([highest] { RelicDropRateUI::instance().inquire(highest); });
    // Without a summon row for the highest rarity, that of the present one prices the refused buttons.
    const RelicRarityInfo* row = RelicRarityInfo::manager().tryGetValue(highest);
    if (!row)
        row = RelicRarityInfo::manager().tryGetValue(relics().currentRarity().getValue());
    if (row) {
        setProperty(summonLevelLabel, std::to_string(row->summonLevel));
        setMaxLevelSummonButton(*row);
    }
}

void RelicUI::setRelicSummonCurrencyIcon(const std::string& currencyId) {
    const CurrencyInfo* currency = CurrencyInfo::manager().tryGetValue(currencyId);
    const std::string icon = currency ? currency->iconName : std::string();
    summonRelicIcon.setSpriteName(icon);
    summonMultipleRelicsIcon.setSpriteName(icon);
}

void RelicUI::setSummonButtons(int rarity) {
    // Old watches go before any of the early returns, so no balance change can repaint the buttons
    // for a former rarity.
    summonCostRegistrationGroup->unregister();
    const RelicRarityInfo* row = RelicRarityInfo::manager().tryGetValue(rarity);
    if (!row)
        return LogUtil::logError(fmt::format("RelicRarityInfo not found: {0}", rarity));

    // Asked here but acted on only after the currencies are set, so the menu frame shows them even
    // when there is nothing left to summon.
    const bool allMax = relics().quoteSummon(1).refusal == ErrorMessage::RELIC_ALL_RELIC_ARE_MAX_LEVEL;
    const StackableList costs = summonCostsOf(*row);
    if (costs.empty())
        return setMaxLevelSummonButton(*row);
    // `front` is valid as an empty price has returned above. This first cost is the one whose icon
    // and amount the buttons show.
    const StackableItemPtr& main = costs.front();
    std::vector<std::string> currencyIds;
    for (const StackableItemPtr& cost : costs)
        currencyIds.push_back(cost->templateId());
    HomeMenuUI::instance().setCustomCurrencyList(currencyIds);
    setRelicSummonCurrencyIcon(main->templateId());
    if (allMax)
        return setMaxLevelSummonButton(*row);

    const auto showSummon = [this] { summonRelicButton.setInteractable(relics().quoteSummon(1).isAllowed()); };
    showSummon();
    summonRelicButton.setProperty(costLabel, plain(main));
    summonRelicButton.setLeftClick([this] { onSummonRelicClick(1); });
    *summonCostRegistrationGroup += GameItemExtension::monitorEnough(costs, [showSummon](bool) { showSummon(); });

    const auto showMultiple = [this] {
        // Were the bounds 5 and 30, a player able to pay for 3 would see 5, refused by the quote,
        // and one able to pay for 12 would see 12.
        const int count =
            std::clamp(relics().getAffordableSummonCount(maxSummonAmount), minSummonAmount, maxSummonAmount);
        // Price and permission come from one quote for the count on the label, and the click below
        // is bound anew with that same count, so the player buys what the button shows.
        const Quote summon = relics().quoteSummon(count);
        const BigInt price = summon.costs.empty() ? BigInt() : summon.costs.front()->bigAmount();
        summonMultipleRelicsButton.setProperty(costLabel, toDisplayString(price, 5, false));
        summonMultipleRelicsButton.setProperty(summonAmountLabel, std::to_string(count));
        summonMultipleRelicsButton.setInteractable(summon.isAllowed());
        summonMultipleRelicsButton.setLeftClick([this, count] { onSummonRelicClick(count); });
    };

    // The single button needs to know only whether there is enough, but the count here can change
    // with any change of a balance, so each cost's stack is watched itself.
    for (const StackableItemPtr& cost : costs)
        *summonCostRegistrationGroup += InventoryController::instance()
                                            .getStackableMap(cost->itemType())
                                            ->monitor(cost->templateId(), showMultiple);
    showMultiple();
}

void RelicUI::setMaxLevelSummonButton(const RelicRarityInfo& relicRarityInfo) {
    // Without this a balance change could turn the buttons on again after they were refused.
    summonCostRegistrationGroup->unregister();
    const StackableList costs = summonCostsOf(relicRarityInfo);
    const StackableItemPtr main = costs.empty() ? nullptr : costs.front();
    const Action refuse = [] {
        SystemMessage::trigger(SystemMessage::Type::Toast, LocalizationKey("RelicUI_MaxSummon").localized());
    };
    summonRelicButton.setInteractable(false);
    summonRelicButton.setProperty(costLabel, plain(main));
    summonRelicButton.setLeftClick(refuse);
    summonMultipleRelicsButton.setInteractable(false);
    // The price of the largest summon: at 100 for one and a maximum of 30 it reads 3000. Without a
    // cost it reads 0.
    summonMultipleRelicsButton.setProperty(costLabel,
                                           main ? (main->bigAmount() * BigInt(maxSummonAmount)).toString() : "0");
    summonMultipleRelicsButton.setProperty(summonAmountLabel, std::to_string(maxSummonAmount));
    summonMultipleRelicsButton.setLeftClick(refuse);
    std::vector<std::string> currencyIds;
    for (const StackableItemPtr& cost : costs)
        currencyIds.push_back(cost->templateId());
    if (main)
        setRelicSummonCurrencyIcon(main->templateId());
    HomeMenuUI::instance().setCustomCurrencyList(currencyIds);
}

void RelicUI::onSummonRelicClick(int count) {
    // A summon that the player cannot pay for is refused by an error that names the cost, shown as a toast.
    const Validation<RewardData> summoned = relics().summonRelic(count);
    if (ErrorHandler::handleError(summoned))
        return;
    RewardDispatcher::showNotice(summoned.value());
    // The rows have followed the new records already; the visible list is a copy and has to be
    // taken again to show their new order.
    refreshRelicList();
}

// --- the list ---

void RelicUI::refreshRelicList() {
    const Items& rows = cache.choose(ownedOnlyToggle.currentValue(), sortingFilter.currentSort());
    // The copy freezes the order on screen. A single level up redraws its item in place without
    // calling this method, so the pressed item does not move away during a hold, even though the
    // sorted views behind it have changed.
    std::vector<ItemPtr> copied;
    if (rows) {
        copied.reserve(static_cast<std::size_t>(rows->count()));
        for (const Row& row : *rows)
            copied.push_back(row.item);
    }
    emptyLabel.setEnabled(copied.empty());
    list.setSequence(std::move(copied));
    scrollRect.scrollToTop();
}

void RelicUI::onRefreshRarityFilter(std::optional<int> rarity) {
    rarityFilterValue = rarity;
    // Releases the former filter's views, but not those of `noFilterCache`, which `cache` shares
    // when no rarity was chosen.
    if (cache.ownedMap != noFilterCache.ownedMap)
        cache.unregister();
    // A rarity chosen before the lists exist is merely remembered, and `buildLists` applies it.
    if (!rarity || !owenRelic_ShardMap) {
        cache = noFilterCache;
        return refreshRelicList();
    }
    const int chosen = *rarity;
    const auto narrowed = owenRelic_ShardMap->filterBy([chosen](const OwnedEntry& entry) {
        const RelicInfo* info = RelicInfo::manager().tryGetValue(relicIdOf(entry));
        return info && info->rarity == chosen;
    });
    // The filtered view makes its own items, so a relic has one element here and another in the
    // unfiltered view, each refreshed by its own rows.
    cache = RelicListCache::create(ownedRows(narrowed), notOwnedItems(chosen));
    refreshRelicList();
}

void RelicUI::onLevelUpRelicButtonDown(const std::string& relicId, const std::weak_ptr<RelicItemElement>& item) {
    // A new press ends the former hold, so two repeating tasks never run together. The first
    // attempt is made at once; the task starts only if that could be made, and repeats after the
    // delay until an attempt is refused or the button is released.
    cancelLevelUpHold();
    if (!onLevelUpRelicClick(relicId, item))
        return;
    *levelUpLongPressCancelAction = cancelWhenDropped(UnscaledFrameTimeScheduler::Shared().addRepeatingTask(
        levelUpHoldDelay, levelUpHoldInterval, [this, relicId, item] {
            if (!onLevelUpRelicClick(relicId, item))
                cancelLevelUpHold();
        }));
}

void RelicUI::onLevelUpRelicButtonUp() {
    cancelLevelUpHold();
}

bool RelicUI::onLevelUpRelicClick(const std::string& relicId, const std::weak_ptr<RelicItemElement>& item) {
    // The result tells whether an attempt was made, not whether it succeeded: a failed roll still
    // returns true, so a hold goes on through bad luck and stops when the price cannot be paid or
    // an error comes back.
    if (!canPayLevelUp(relicId)) {
        cancelLevelUpHold();
        return false;
    }
    // Read before and after the attempt, because levels count towards the summon and one success
    // can move it to the next rarity.
    const int rarityBefore = relics().currentRarity().getValue();
    const Validation<bool> attempt = relics().levelUpRelicOnce(relicId);
    if (ErrorHandler::handleError(attempt)) {
        cancelLevelUpHold();
        return false;
    }
    const int rarityAfter = relics().currentRarity().getValue();
    if (rarityAfter != rarityBefore && RelicRarityInfo::manager().containsKey(rarityAfter))
        RelicSummonLevelUpUI::instance().inquire(rarityAfter);
    // The item may have been released meanwhile; the attempt counts all the same and just goes
    // without its animation.
    if (const ItemPtr pressed = item.lock())
        pressed->playAnimation(attempt.value() ? relicLevelUpSuccessAnimationKey : relicLevelUpFailedAnimationKey);
    return true;
}

void RelicUI::onLevelUpAllRelicClick() {
    const int rarityBefore = relics().currentRarity().getValue();
    // The ids are taken as a list first, since the walk changes the very map they come from.
    const std::vector<std::string> ids = relics().relicRecordMap()->keyList();
    std::vector<RelicLevelUpResult> results;
    {
        // The relics' levels change the fielded units' bonuses, which they take in once, at the end; the rows, the
        // dots and the balances show where the walk leaves them, once.
        const Dungeon::GlobalModifier::Batch bonusChanges;
        for (const std::string& id : ids) {
            // Asked at each relic's turn, so what earlier relics have spent is already counted.
            // One that cannot pay is passed over, while an error ends the walk and keeps the
            // results gathered so far.
            if (!canPayLevelUp(id))
                continue;
            const Validation<RelicLevelUpResult> result = relics().levelUpRelic(id);
            if (result.hasException())
                break;
            results.push_back(result.value());
        }
    }
    if (results.empty())
        return;
    // The scope above has closed by now, so the rows and balances are settled before the popup and
    // the list read them.
    const int rarityAfter = relics().currentRarity().getValue();
    Future<bool> shown = RelicUpgradeResultUI::instance().inquire(std::move(results));
    // The rise is told once the results are gone, however the player closed them.
    if (rarityAfter != rarityBefore && RelicRarityInfo::manager().containsKey(rarityAfter))
        shown.onComplete(
            [rarityAfter](const Validation<bool>&) { RelicSummonLevelUpUI::instance().inquire(rarityAfter); });
    // A failed answer asks for nothing more here, and the refresh below does not wait for the
    // popup to close.
    shown.onFailure([] {});
    refreshRelicList();
}

// The visible list is not taken again: the item redraws itself through its row and keeps its place
// until the next refresh.
void RelicUI::onRecycleRelicClick(const std::string& relicId) {
    const Validation<RewardData> recycled = relics().recycle(relicId);
    if (ErrorHandler::handleError(recycled))
        return;
    RewardDispatcher::showNotice(recycled.value());
}

void RelicUI::onRecycleAllRelicClick() {
    const std::vector<std::string> ids = relics().relicRecordMap()->keyList();
    GameItemList gathered;
    {
        const ChangeScope operation; // each row and balance shows where the walk leaves it, once
        for (const std::string& id : ids) {
            if (!relics().quoteRecycle(id).isAllowed())
                continue;
            const Validation<RewardData> recycled = relics().recycle(id);
            // Relics melted before the error keep their rewards, which are still gathered and
            // shown below.
            if (ErrorHandler::handleError(recycled))
                break;
            for (const GameItemPtr& item : recycled.value().rewards())
                gathered.push_back(item);
        }
    }
    if (gathered.empty())
        return;
    // One notice carries the rewards of the whole walk: three relics melted give a single notice,
    // not three.
    RewardDispatcher::showNotice(RewardData(gathered));
    refreshRelicList();
}

ZU_SINGLETON_ACCESSORS(RelicUI)

} // namespace Kelvo::Marchfall::UI
