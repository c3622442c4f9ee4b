/*
 * Holds the gacha pages and the level of each page group, prices a roll and carries it out. load
 * restores the levels, then builds a page for each table row and refreshes it whenever one of its
 * conditions changes. gacha asks quoteGacha first, lets the service roll, and passes the result to
 * apply, which takes the cost, gives the rewards, counts the roll and raises the group's level.
 * The local service looks up its drop pool by that level.
 */
#include "framework/gacha/gacha_controller.h"

#include "core/error_ptr.h"
#include "core/events/smart_event.h"
#include "core/futures/future.h"
#include "core/lifetime.h"
#include "core/observable/change_scope.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "core/text/strings.h"
#include "core/throw_error.h"
#include "core/time/date_time.h"
#include "core/views/views.h"
#include "framework/conditions/condition_factory.h"
#include "framework/conditions/watched_conditions.h"
#include "framework/economy/cost_helper.h"
#include "framework/economy/drop_pool_manager.h"
#include "framework/economy/game_item_factory.h"
#include "framework/economy/inventory_controller.h"
#include "framework/economy/reward_dispatcher.h"
#include "framework/errors/error_message.h"
#include "framework/errors/exceptions.h"
#include "framework/levels/level_helper.h"
#include "framework/player_data/user_data.h"
#include "framework/protocol/protocol.h"
#include "framework/services/service_manager.h"
#include "framework/statistics/statistics_controller.h"
#include "framework/tables/records/gacha_info.h"
#include "framework/tables/records/level_table_info.h"
#include "framework/tables/records/timed_gacha_info.h"
#include "runtime/time/synchronized_time.h"
#include "runtime/time/time_window.h"

#include <fmt/core.h>

namespace ZuGameEngine {
namespace {

constexpr const char* recordsKey = "gachaRecords";
constexpr const char* legacyGroupId = "character";

const GachaRollInfo& rollInfoAt(const GachaInfo& info, int index) {
    if (index < 0 || index >= std::ssize(info.rollInfos))
        throwError<ArgumentOutOfRangeException>(fmt::format("The gacha page {} has no roll {}", info.pageId, index));
    return info.rollInfos[index];
}

/// The last of the row's alternative prices, where a blank one ends them.
const std::string& lastPriceOf(const GachaRollInfo& roll) {
    // A blank secondary price ends the list even if a tertiary one follows: with A, blank, C the
    // last price is A.
    if (isBlank(roll.secondaryCost))
        return roll.primaryCost;
    return isBlank(roll.tertiaryCost) ? roll.secondaryCost : roll.tertiaryCost;
}

struct LocalGachaService final : IGachaService {
    Future<GachaResult> gacha(const std::string& pageId, int gachaIndex) override {
        const GachaInfo& info = GachaInfo::manager().at(pageId);
        const int rollCount = rollInfoAt(info, gachaIndex).rollCount;
        const auto& pool = info.dropPoolInfos.at(GachaController::instance().getGachaLevel(info.groupId));

        std::vector<std::string> items;
        int dropCount = 0;
        for (int roll = 0; roll < rollCount; ++roll) {
            const DropPoolManager::Drops drops = DropPoolManager::rollDrops(pool.dropPoolId);
            items.insert(items.end(), drops.results.begin(), drops.results.end());
            dropCount += drops.count;
        }
        return futures::success(GachaResult{RewardData::predictReward(items), dropCount});
    }
};

SeqPtr<GachaPagePtr> visibleInOrder(const SeqPtr<GachaPagePtr>& pages) {
    // The filter reads isVisible, so a page's status has to change inside gachaSet's update, as in
    // refreshGachaPage, for the groups to hear of it. Pages of equal displayOrder are ordered by
    // pageId.
    return pages->filterBy([](const GachaPagePtr& page) { return page->isVisible; })
        ->sortBy([](const GachaPagePtr& page) { return page->gachaInfo->displayOrder; }, &GachaPage::pageId);
}

ConditionList allConditionsOf(const GachaPage& page) {
    ConditionList all = page.conditions;
    all.insert(all.end(), page.timedConditions.begin(), page.timedConditions.end());
    return all;
}

} // namespace

std::unique_ptr<IGachaService> IGachaService::createDefault() {
    return std::make_unique<LocalGachaService>();
}

GachaPage::GachaPage(const GachaInfo& info)
    : gachaInfo(&info), conditions(ConditionFactory::makeConditions(info.conditions)) {}

std::optional<TimeWindow> GachaPage::getTimed() const {
    for (const auto& window : timedConditions) {
        if (window->isCompleted())
            return ITimedExtension::windowOf(*window);
    }
    return std::nullopt;
}

const std::string& GachaPage::pageId() const {
    return gachaInfo->pageId;
}

void GachaPage::setTimedInfo(const TimedGachaInfo& timed) {
    // A window that ends exactly now is already past. One that has yet to start is kept, since its
    // condition can open the page later.
    if (SynchronizedTime::now() < timed.expiryTime)
        timedConditions.push_back(std::make_shared<DateTimeCondition>(timed.startTime, timed.expiryTime));
}

void GachaPage::updateStatus() {
    // A hidden page shows only while one of its windows is open. With an open window and an unmet
    // condition it is visible but not available.
    isVisible = !gachaInfo->hidden || getTimed();
    isAvailable = isVisible && ConditionHelper::isAllCompleted(conditions);
}

// Each view is derived from the member named before it, so gachaSet, gachaGroups_ and
// sortedVisibleGachaGroups_ must also be declared in this order.
GachaController::GachaController()
    : gachaSet(KeyedSet<std::string, GachaPagePtr>::create(&GachaPage::pageId)),
      gachaGroups_(gachaSet->values()->groupBy([](const GachaPagePtr& page) { return page->gachaInfo->groupId; })),
      sortedVisibleGachaGroups_(gachaGroups_->mapValue(visibleInOrder)),
      levels(MutableMap<std::string, LevelRecord>::create()), rolled(std::make_unique<SmartEvent<GachaEventParam>>()) {}

GachaController::~GachaController() = default;

void GachaController::load(const UserData& data) {
    emptyOnClear(gachaSet);
    emptyOnClear(levels);
    loadLevels(data);
    addPages();
    // Registered after loading, so the levels read or added there do not go straight back to the
    // save. It hears updates alone, such as the one upgradeGachaLevel makes after a roll.
    writeBack(levels->registerUpdateOnly([data](const std::string& groupId, const LevelRecord& level, const auto&) {
        data.editLocalRecordInCollection(recordsKey, "groupId", groupId,
                                         [&](Json& record) { record.set("levelRecord", Protocol::toJson(level)); });
    }));
}

MapPtr<std::string, GachaPagePtr> GachaController::gachaPages() const {
    return gachaSet;
}
MapPtr<std::string, LevelRecord> GachaController::gachaLevelRecordMap() const {
    return levels;
}

void GachaController::loadLevels(const UserData& data) {
    loadRecords(data, recordsKey, keyMember("groupId"), [this](const Json& record) {
        const std::string groupId = record.getString("groupId");
        auto level = Protocol::getObject<LevelRecord>(record, "levelRecord");
        // The legacy level is left as it is here, because migrateLegacyGroup clamps it once its
        // table id is replaced. The inner max keeps the upper bound from falling below 0, which
        // std::clamp does not allow.
        if (groupId != legacyGroupId)
            level.levelIndex = std::clamp(level.levelIndex, 0, std::max(0, level.maxLevelIndex()));
        levels->upsert(groupId, level);
        return true;
    });
    migrateLegacyGroup();
    // Has to follow the migration: a fresh CharacterGacha level added first would make
    // migrateLegacyGroup discard the old one.
    for (const GachaGroupInfo& group : GachaGroupInfo::manager().values()) {
        if (!levels->containsKey(group.groupId))
            levels->add(group.groupId, LevelRecord(group.levelTableId));
    }
}

void GachaController::migrateLegacyGroup() {
    // Read before it is removed. The old entry goes in every case, and a level that the player
    // already has under CharacterGacha takes precedence over it.
    std::optional<LevelRecord> level = levels->tryGetValue(legacyGroupId);
    levels->removeIfPresent(legacyGroupId);
    if (!level || levels->containsKey("CharacterGacha"))
        return;
    level->levelTableId = "Gacha_CharacterGacha";
    // The old group's levels were counted in another table: without the new one there is nothing to carry over, and
    // a level beyond its last row stops at that row.
    if (!LevelTableInfo::manager().containsKey(level->levelTableId))
        return;
    level->levelIndex = std::clamp(level->levelIndex, 0, std::max(0, level->maxLevelIndex()));
    levels->add("CharacterGacha", *level);
}

void GachaController::addPages() {
    for (const GachaInfo& info : GachaInfo::manager().values()) {
        const auto page = std::make_shared<GachaPage>(info);
        for (const TimedGachaInfo& timed : TimedGachaInfo::manager().values()) {
            if (timed.pageId == info.pageId)
                page->setTimedInfo(timed);
        }
        // The status is settled before the page joins gachaSet, so the visible groups place it by
        // its real state from the start.
        page->updateStatus();
        for (const ConditionPtr& condition : allConditionsOf(*page))
            regs() += condition->onCompletionChanged().subscribe([this, id = info.pageId] { refreshGachaPage(id); });
        gachaSet->add(page);
    }
}

void GachaController::clear() {
    for (const GachaPagePtr& page : gachaSet->valueList()) {
        for (const ConditionPtr& condition : allConditionsOf(*page))
            condition->dispose();
    }
}

void GachaController::refreshGachaPage(const std::string& pageId) {
    // A condition can report a change while its page is not in the set, for example before
    // addPages has added it.
    if (gachaSet->containsKey(pageId))
        gachaSet->update(pageId, [](GachaPage& page) { page.updateStatus(); });
}

int GachaController::getGachaLevel(const std::string& groupId) const {
    return levels->at(groupId).level();
}

bool GachaController::isGroupUnlocked(const std::string& groupId) {
    const GachaGroupInfo* group = GachaGroupInfo::manager().tryGetValue(groupId);
    if (!group || isBlank(group->condition))
        return true;
    // Made for this one question: the answer is kept before the condition is disposed, and nothing
    // here watches for later changes.
    const ConditionPtr condition = ConditionFactory::makeCondition(group->condition);
    const bool isMet = condition->isCompleted();
    condition->dispose();
    return isMet;
}

Quote GachaController::quoteGacha(const std::string& pageId, int index) const {
    const GachaInfo* info = GachaInfo::manager().tryGetValue(pageId);
    // Refusals come in a fixed order: unknown page or roll, closed page, then missing funds. A
    // closed page that the player cannot afford either is thus refused as closed, but still shows
    // its price.
    if (!info || index < 0 || index >= std::ssize(info->rollInfos))
        return {{}, ErrorMessage::NOT_FOUND};
    const GachaRollInfo& roll = info->rollInfos[index];
    const auto cost = CostHelper::validateEnoughCosts(roll.primaryCost, roll.secondaryCost, roll.tertiaryCost);
    // A refusal shows the last price tried, which is the one that its message names.
    StackableList costs;
    if (!cost.hasException())
        costs.push_back(cost.value());
    else if (const std::string& last = lastPriceOf(roll); !isBlank(last))
        costs.push_back(GameItemFactory::decodeAs<StackableItem>(last));
    // A page that closes while it is rolled again and again is of the ordinary course of play.
    const std::optional<GachaPagePtr> page = gachaSet->tryGetValue(pageId);
    if (!page || !*page || !(*page)->isAvailable)
        return {std::move(costs), ErrorMessage::CONDITION_FAILED, false};
    if (cost.hasException())
        return {std::move(costs), ErrorMessage::NOT_ENOUGH_COSTS, false};
    return {std::move(costs), {}, false};
}

Future<RewardData> GachaController::gacha(const std::string& pageId, int index) {
    const GachaInfo& info = GachaInfo::manager().at(pageId);
    // Called for its check alone: a bad index throws here and does not come back as a NOT_FOUND
    // quote.
    rollInfoAt(info, index);
    const Quote quote = quoteGacha(pageId, index);
    if (!quote.isAllowed())
        return futures::failure<RewardData>(quote.error());

    // The cost is copied from the quote before the service is asked, so the price quoted is the
    // one taken, even if balances change meanwhile. An allowed quote holds exactly one cost, so
    // front() exists.
    return ServiceManager::getService<IGachaService>()
        ->gacha(pageId, index)
        .flatmap([this, &info, cost = quote.costs.front(), login = lifetime().token()](const GachaResult& result) {
            // The reply can come after the login has ended; it is then dropped before it touches
            // the inventory or the levels.
            if (!login.isAlive())
                return futures::failure<RewardData>(futures::abort().exception());
            return Future<RewardData>(ZuFeatureProcessException::guard([&] {
                apply(info, cost, result);
                return result.rewards;
            }));
        });
}

void GachaController::apply(const GachaInfo& info, const StackableItemPtr& cost, const GachaResult& result) {
    // A roll of ten changes the stacks, heroes and counts many times over: what only shows where the roll leaves them
    // (the balances, the dots, the objectives) answers once, when it ends.
    const ChangeScope roll;
    // Payment comes first: if it throws, no reward is given, and neither the statistics nor the
    // level move.
    InventoryController::instance().deductStackableItem(cost);
    RewardDispatcher::dispatch(result.rewards);
    auto& statistics = StatisticsController::instance();
    statistics.spendCost(*cost);
    statistics.useFeature(StatisticsController::getGachaStatisticsKey(info.groupId, info.pageId), result.rollCount);
    // Fired before upgradeGachaLevel, so listeners get the level at which the roll was made and
    // not the one it leads to.
    rolled->fire({info.pageId, result.rollCount, getGachaLevel(info.groupId), cost->templateId()});
    upgradeGachaLevel(info.groupId, result.rollCount);
}

void GachaController::upgradeGachaLevel(const std::string& groupId, int rollCount) {
    // Each counted roll is worth one point of experience, so a rollCount of 10 adds 10.
    levels->update(groupId, LevelHelper::upgradeWithExp(levels->at(groupId), rollCount, true));
}

void GachaController::registerConditions() {
    // Parameter 0 names the group and parameter 1 the level to reach. The level lambda copies
    // groupId, as it is called long after param is gone.
    ConditionFactory::registerObjective(ConditionTypes::GachaLevel, [](const ConditionDecodeParam& param) {
        const std::string& groupId = param.text(0);
        // Quests build their objectives before the groups have loaded.
        const auto level = [groupId] {
            return instance().levels->containsKey(groupId) ? instance().getGachaLevel(groupId) : 0;
        };
        return std::make_shared<WatchedObjective>(level, watchKey(instance().levels, groupId), param.integer(1),
                                                  ObjectiveRule::StopWhenCompleted);
    });
}

ZU_SINGLETON_ACCESSORS(GachaController)

const Event<GachaEventParam>& GachaController::onGacha() const {
    return *rolled;
}

} // namespace ZuGameEngine
