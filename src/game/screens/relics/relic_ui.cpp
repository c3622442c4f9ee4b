#include "game/screens/relics/relic_ui.h"

#include "core/log.h"
#include "core/numbers/number_display.h"
#include "core/singleton.h"
#include "core/text/format.h"
#include "core/views/views.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/economy/stackable_item.h"
#include "framework/errors/error_handler.h"
#include "framework/game_states/game_state_machine.h"
#include "framework/tables/records/currency_info.h"
#include "game/features/display/system_message.h"
#include "game/features/notifications/notification_path.h"
#include "game/features/relics/relic_helper.h"
#include "game/screens/menu/home_menu_ui.h"
#include "game/screens/relics/relic_popups.h"
#include "game/screens/widgets/cell.h"
#include "game/screens/widgets/notification_elements.h"
#include "runtime/scheduler/schedulers.h"

#include <algorithm>
#include <fmt/core.h>
#include <map>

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

std::string plain(const StackableItemPtr& cost) {
    return cost ? cost->getAmountString() : std::string("0");
}

/// Orders the list: by state, then rarity, then level and id, all one way.
Items sorted(const Items& rows, bool ascending) {
    return rows->sortBy([](const Row& row) { return static_cast<int>(row.state); },
                        [](const Row& row) { return row.item->rarity(); },
                        [](const Row& row) { return std::make_pair(row.level, row.item->relicId()); }, ascending);
}

Row rowOf(const ItemPtr& item) {
    return {item, item->state(), item->level()};
}

bool canPayLevelUp(const std::string& relicId) {
    return relics().quoteLevelUp(relicId).isAllowed();
}

} // namespace

// --- list item ---

RelicUI::RelicItemElement::RelicItemElement(const RelicRecord& record, Action recycle, PressCallback down, Action up)
    : notification(add<NotificationElement>("notification")), recycleCallback(std::move(recycle)),
      buttonDownCallback(std::move(down)), buttonUpCallback(std::move(up)) {
    setRecord(record);
}

RelicUI::RelicItemElement::RelicItemElement(const RelicInfo& info)
    : notification(add<NotificationElement>("notification")) {
    relicId_ = info.relicId;
    rarity_ = info.rarity;
    setNotOwned();
}

void RelicUI::RelicItemElement::setNotOwned() {
    registrationGroup.unregister();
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

void RelicUI::RelicItemElement::followRecord() {
    if (recordReg) // it follows the relic's id, whatever the record
        return;
    recordReg = relics().relicRecordMap()->monitorNewValue(relicId_, [this](const RelicPtr& relic) {
        if (relic)
            setRecord(*relic);
    });
}

void RelicUI::RelicItemElement::bindUpgrade(bool affordable) {
    setInteractable(true);
    setLeftClick(affordable ? levelUpCallback : Action{});
    if (affordable && buttonDownCallback)
        setLeftMouseDown(
            [this] { buttonDownCallback(std::static_pointer_cast<RelicItemElement>(shared_from_this())); });
    else
        setLeftMouseDown({});
    setLeftMouseUp(buttonUpCallback);
}

void RelicUI::RelicItemElement::setRecord(const RelicRecord& record) {
    registrationGroup.unregister();
    relicId_ = record.relicId;
    rarity_ = record.rarity();
    level_ = record.levelRecord.level();
    isMaxLevel_ = record.levelRecord.isMaxLevel();
    const StackableItemPtr stack = shardStackOf(relicId_);
    const auto shardMap = InventoryController::instance().getStackableMap(ItemTypes::RelicShard);

    if (isMaxLevel_) {
        affordWatch.stop();
        setProperty("successRate", std::string());
        setProperty("value", std::string("0"));
        setLeftMouseDown({});
        setLeftMouseUp({});
        const auto showRecycle = [this](const StackableItemPtr& shards) {
            const bool any = relics().quoteRecycle(relicId_).isAllowed();
            setInteractable(any);
            setLeftClick(any ? recycleCallback : Action{});
            setState(any ? State::Recycle : State::Max);
            setProperty("owned", plain(shards));
        };
        showRecycle(stack);
        registrationGroup +=
            shardMap->monitor(relicId_, [showRecycle](const std::string&, const StackableItemPtr& shards,
                                                      const StackableItemPtr&) { showRecycle(shards); });
    } else {
        const auto showUpgrade = [this] {
            const bool affordable = canPayLevelUp(relicId_);
            bindUpgrade(affordable);
            setState(affordable ? State::CanUpgrade : State::InProgress);
        };
        setProperty("successRate", formatNumber(record.successRate(), "P0"));
        setProperty("value", plain(record.getLevelUpShardCost()));
        showUpgrade();
        affordWatch.watch(record.getLevelUpCosts(), [showUpgrade](bool) { showUpgrade(); });
        registrationGroup +=
            shardMap->monitor(relicId_, [this](const std::string&, const StackableItemPtr& shards,
                                               const StackableItemPtr&) { setProperty("owned", plain(shards)); });
        setProperty("owned", plain(stack));
    }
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
    const int described = info.statInfos.find(level) || levels.empty() ? level : levels.front();
    if (languageReg && described == describedLevel)
        return; // the same words, which follow the language already
    describedLevel = described;
    languageReg = localizeWith([this, &info, described] {
        setProperty(displayNameLabel, info.displayName.toStringOrEmpty());
        setProperty(descriptionLabel, RelicHelper::getDescription(info, described));
    });
}

void RelicUI::RelicItemElement::playAnimation(std::string_view name) {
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
    const Items allItems = owned->fallbackTo(all)->values();
    cache.ownedSeqAscending = sorted(ownedItems, true);
    cache.ownedSeqDescending = sorted(ownedItems, false);
    cache.allSeqAscending = sorted(allItems, true);
    cache.allSeqDescending = sorted(allItems, false);
    return cache;
}

const Items& RelicUI::RelicListCache::choose(bool ownedOnly, SortingState sort) const {
    const bool ascending = sort == SortingState::ascending;
    if (ownedOnly)
        return ascending ? ownedSeqAscending : ownedSeqDescending;
    return ascending ? allSeqAscending : allSeqDescending;
}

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

RelicUI::RelicUI() {
    emptyLabel.setEnabled(false);
    ownedOnlyToggle.setCurrentValue(false);

    levelUpAllButton.setLeftClick([this] { onLevelUpAllRelicClick(); });
    recycleAllButton.setLeftClick([this] { onRecycleAllRelicClick(); });
    ownedOnlyToggle.setOnToggle([this](bool) { refreshRelicList(); });
    sortingFilter.setOnSortChanged([this](SortingState) { refreshRelicList(); });

    std::vector<int> rarities;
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
    stateReg = GameStateMachine::instance().onBeforeChangeStateFromTo().subscribe([this](GameStateID, GameStateID to) {
        if (to == GameStateID::Landing)
            buildLists();
        else if (to == GameStateID::RestartGame)
            releaseLists();
    });
}

RelicUI::~RelicUI() {
    releaseLists();
}

ItemPtr RelicUI::createOwnedItem(const OwnedEntry& entry) {
    const auto& [relic, shards] = entry;
    const std::string relicId = relic ? relic->relicId : shards->templateId();
    return std::make_shared<RelicItemElement>(
        relic ? *relic : RelicRecord(relicId), [this, relicId] { onRecycleRelicClick(relicId); },
        [this, relicId](const std::weak_ptr<RelicItemElement>& item) { onLevelUpRelicButtonDown(relicId, item); },
        [this] { onLevelUpRelicButtonUp(); });
}

MapPtr<std::string, Row> RelicUI::ownedRows(const MapPtr<std::string, OwnedEntry>& entries) {
    // Made for this map alone, so that each item has one source of refreshes.
    auto items = std::make_shared<std::map<std::string, ItemPtr, std::less<>>>();
    return entries->mapValue([this, items](const OwnedEntry& entry) {
        const auto& [relic, shards] = entry;
        const std::string& relicId = relic ? relic->relicId : shards->templateId();
        const auto found = items->find(relicId);
        if (found == items->end())
            return rowOf(items->emplace(relicId, createOwnedItem(entry)).first->second);
        found->second->setRecord(relic ? *relic : RelicRecord(relicId));
        return rowOf(found->second);
    });
}

MapPtr<std::string, Row> RelicUI::notOwnedItems(std::optional<int> rarity) const {
    std::vector<Row> rows;
    for (const RelicInfo& info : RelicInfo::manager().values()) {
        if (!rarity || info.rarity == *rarity)
            rows.push_back(rowOf(std::make_shared<RelicItemElement>(info)));
    }
    return KeyedSet<std::string, Row>::create(std::move(rows), [](const Row& row) { return row.item->relicId(); });
}

void RelicUI::buildLists() {
    releaseLists();
    const auto shards = InventoryController::instance().getStackableMap(ItemTypes::RelicShard);
    owenRelic_ShardMap = relics().relicRecordMap()->aggregate(shards)->filterBy([](const OwnedEntry& entry) {
        // Shards of a relic that the tables no longer have are no relic to show.
        const std::string& id = entry.first ? entry.first->relicId : entry.second->templateId();
        return RelicInfo::manager().containsKey(id);
    });
    const auto values = owenRelic_ShardMap->values();
    const auto anyFor = [&values](RelicController::ShardUse use) {
        return values->any([use](const OwnedEntry& entry) {
            return entry.first && RelicController::getShardUse(*entry.first, entry.second) == use;
        });
    };
    isAnyLevelAvailable = anyFor(RelicController::ShardUse::LevelUp);
    isAnyRecycleAvailable = anyFor(RelicController::ShardUse::Recycle);
    noFilterCache = RelicListCache::create(ownedRows(owenRelic_ShardMap), notOwnedItems(std::nullopt));
    cache = noFilterCache;
    if (rarityFilterValue)
        onRefreshRarityFilter(rarityFilterValue);
}

void RelicUI::releaseLists() {
    cancelLevelUpHold();
    list.release();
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
    registrationGroup.unregister();
    registrationGroup += relics().currentRarity().explicitHandle([this](int) { setRelicSummonLevel(); });
    setRelicSummonLevel();
    refreshRelicList();
    for (auto [flag, button] :
         {std::pair{isAnyLevelAvailable, &levelUpAllButton}, std::pair{isAnyRecycleAvailable, &recycleAllButton}}) {
        if (!flag) {
            button->setInteractable(false);
            continue;
        }
        button->setInteractable(flag->contentOr(false));
        registrationGroup +=
            flag->registerNewValue([target = button](int, bool value, bool) { target->setInteractable(value); });
    }
}

void RelicUI::hidePanel() {
    UIPanelElement::hidePanel();
    registrationGroup.unregister();
    summonCostRegistrationGroup.unregister();
    summonLvExpRegistration = {};
    cancelLevelUpHold();
}

// --- summon ---

void RelicUI::setRelicSummonLevel() {
    summonLvExpRegistration = {};
    const int rarity = relics().currentRarity().getValue();
    const RelicController::SummonProgress progress = relics().getSummonProgress(rarity);
    const RelicRarityInfo* row = RelicRarityInfo::manager().tryGetValue(rarity);
    if (!row || progress.isFinished(0))
        return setMaxSummonLevel();

    const std::int64_t goal = progress.goal;
    dropRateButton.setLeftClick([rarity] { RelicDropRateUI::instance().inquire(rarity); });
    const SingleSeqPtr<int> total = relics().currentRarityTotalLevelSingleSeq();
    const std::int64_t sum = total->contentOr(0);
    if (progress.isFinished(sum))
        return setMaxSummonLevel();

    setSummonButtons(rarity);
    levelBar.updateMinMax(0, goal);
    levelBar.setCurrent(sum, true);
    summonLevelState.setCurrentState(rarity);
    setProperty(summonLevelLabel, std::to_string(row->summonLevel));
    levelBarState.setCurrentState(UpgradeState::inProgress);
    summonLvExpRegistration = total->registerNewValue([this, progress](int, int value, int) {
        levelBar.setCurrent(value, true);
        if (!progress.isFinished(value))
            levelBarState.setCurrentState(UpgradeState::inProgress);
        else
            setRelicSummonLevel();
    });
}

void RelicUI::setMaxSummonLevel() {
    summonLvExpRegistration = {};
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
    summonCostRegistrationGroup.unregister();
    const RelicRarityInfo* row = RelicRarityInfo::manager().tryGetValue(rarity);
    if (!row)
        return LogUtil::logError(fmt::format("RelicRarityInfo not found: {0}", rarity));

    const bool allMax = relics().quoteSummon(1).refusal == ErrorMessage::RELIC_ALL_RELIC_ARE_MAX_LEVEL;
    const StackableList costs = summonCostsOf(*row);
    if (costs.empty())
        return setMaxLevelSummonButton(*row);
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
    summonCostRegistrationGroup += GameItemExtension::monitorEnough(costs, [showSummon](bool) { showSummon(); });

    const auto showMultiple = [this] {
        const int count =
            std::clamp(relics().getAffordableSummonCount(maxSummonAmount), minSummonAmount, maxSummonAmount);
        const Quote summon = relics().quoteSummon(count);
        const BigInt price = summon.costs.empty() ? BigInt() : summon.costs.front()->bigAmount();
        summonMultipleRelicsButton.setProperty(costLabel, toDisplayString(price, 5, false));
        summonMultipleRelicsButton.setProperty(summonAmountLabel, std::to_string(count));
        summonMultipleRelicsButton.setInteractable(summon.isAllowed());
        summonMultipleRelicsButton.setLeftClick([this, count] { onSummonRelicClick(count); });
        // A summon of one is the single button's, and two buttons alike would only ask which one to press.
        summonMultipleRelicsButton.setEnabled(count > 1);
    };

    for (const StackableItemPtr& cost : costs)
        summonCostRegistrationGroup += InventoryController::instance()
                                           .getStackableMap(cost->itemType())
                                           ->monitor(cost->templateId(), showMultiple);
    showMultiple();
}

void RelicUI::setMaxLevelSummonButton(const RelicRarityInfo& relicRarityInfo) {
    summonCostRegistrationGroup.unregister();
    const StackableList costs = summonCostsOf(relicRarityInfo);
    const StackableItemPtr main = costs.empty() ? nullptr : costs.front();
    const Action refuse = [] {
        SystemMessage::trigger(SystemMessage::Type::Toast, LocalizationKey("RelicUI_MaxSummon").localized());
    };
    summonRelicButton.setInteractable(false);
    summonRelicButton.setProperty(costLabel, plain(main));
    summonRelicButton.setLeftClick(refuse);
    summonMultipleRelicsButton.setEnabled(true);
    summonMultipleRelicsButton.setInteractable(false);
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
    refreshRelicList();
}

// --- the list ---

void RelicUI::refreshRelicList() {
    const Items& rows = cache.choose(ownedOnlyToggle.currentValue(), sortingFilter.currentSort());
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
    if (cache.ownedMap != noFilterCache.ownedMap)
        cache.unregister();
    if (!rarity || !owenRelic_ShardMap) {
        cache = noFilterCache;
        return refreshRelicList();
    }
    const int chosen = *rarity;
    const auto narrowed = owenRelic_ShardMap->filterBy([chosen](const OwnedEntry& entry) {
        const std::string& id = entry.first ? entry.first->relicId : entry.second->templateId();
        const RelicInfo* info = RelicInfo::manager().tryGetValue(id);
        return info && info->rarity == chosen;
    });
    cache = RelicListCache::create(ownedRows(narrowed), notOwnedItems(chosen));
    refreshRelicList();
}

void RelicUI::onLevelUpRelicButtonDown(const std::string& relicId, const std::weak_ptr<RelicItemElement>& item) {
    cancelLevelUpHold();
    if (!onLevelUpRelicClick(relicId, item))
        return;
    levelUpLongPressCancelAction = cancelWhenDropped(UnscaledFrameTimeScheduler::Shared().addRepeatingTask(
        levelUpHoldDelay, levelUpHoldInterval, [this, relicId, item] {
            if (!onLevelUpRelicClick(relicId, item))
                cancelLevelUpHold();
        }));
}

void RelicUI::onLevelUpRelicButtonUp() {
    cancelLevelUpHold();
}

bool RelicUI::onLevelUpRelicClick(const std::string& relicId, const std::weak_ptr<RelicItemElement>& item) {
    if (!canPayLevelUp(relicId)) {
        cancelLevelUpHold();
        return false;
    }
    const int rarityBefore = relics().currentRarity().getValue();
    const Validation<bool> attempt = relics().levelUpRelicOnce(relicId);
    if (ErrorHandler::handleError(attempt)) {
        cancelLevelUpHold();
        return false;
    }
    const int rarityAfter = relics().currentRarity().getValue();
    if (rarityAfter != rarityBefore && RelicRarityInfo::manager().containsKey(rarityAfter))
        RelicSummonLevelUpUI::instance().inquire(rarityAfter);
    if (const ItemPtr pressed = item.lock())
        pressed->playAnimation(attempt.value() ? relicLevelUpSuccessAnimationKey : relicLevelUpFailedAnimationKey);
    return true;
}

void RelicUI::onLevelUpAllRelicClick() {
    const int rarityBefore = relics().currentRarity().getValue();
    const std::vector<std::string> ids = relics().relicRecordMap()->keyList();
    std::vector<RelicLevelUpResult> results;
    for (const std::string& id : ids) {
        if (!canPayLevelUp(id))
            continue;
        const Validation<RelicLevelUpResult> result = relics().levelUpRelic(id);
        if (result.hasException())
            break;
        results.push_back(result.value());
    }
    if (results.empty())
        return;
    const int rarityAfter = relics().currentRarity().getValue();
    Future<bool> shown = RelicUpgradeResultUI::instance().inquire(std::move(results));
    if (rarityAfter != rarityBefore && RelicRarityInfo::manager().containsKey(rarityAfter))
        shown.onSuccess([rarityAfter](bool) { RelicSummonLevelUpUI::instance().inquire(rarityAfter); });
    shown.onFailure([] {});
    refreshRelicList();
}

void RelicUI::onRecycleRelicClick(const std::string& relicId) {
    const Validation<RewardData> recycled = relics().recycle(relicId);
    if (ErrorHandler::handleError(recycled))
        return;
    RewardDispatcher::showNotice(recycled.value());
}

void RelicUI::onRecycleAllRelicClick() {
    const std::vector<std::string> ids = relics().relicRecordMap()->keyList();
    GameItemList gathered;
    for (const std::string& id : ids) {
        if (!relics().quoteRecycle(id).isAllowed())
            continue;
        const Validation<RewardData> recycled = relics().recycle(id);
        if (ErrorHandler::handleError(recycled))
            break;
        for (const GameItemPtr& item : recycled.value().rewards())
            gathered.push_back(item);
    }
    if (gathered.empty())
        return;
    RewardDispatcher::showNotice(RewardData(gathered));
    refreshRelicList();
}

ZU_SINGLETON_ACCESSORS(RelicUI)

} // namespace Kelvo::Marchfall::UI
