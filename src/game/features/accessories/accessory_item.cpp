/*
 * Models one hero's accessory, identified by the hero's id and the accessory's id joined with a
 * dash. It is written and read in two forms, a command string and a stored JSON record, and both
 * readers build the item through the constructor, which sets up its level record. Bonuses and
 * costs are then looked up from that record in the tables.
 */
#include "game/features/accessories/accessory_item.h"

#include "core/text/command.h"
#include "core/text/parse.h"
#include "core/text/strings.h"
#include "core/time/date_time.h"
#include "framework/economy/arguments.h"
#include "framework/economy/cost_helper.h"
#include "framework/protocol/protocol.h"
#include "game/features/items/starred_item.h"
#include "game/features/items/upgrade_costs.h"
#include "game/info/accessory_info.h"
#include "runtime/time/synchronized_time.h"

namespace Kelvo::Marchfall {

AccessoryItem::AccessoryItem(const std::string& characterId, const std::string& accessoryId, std::optional<int> level)
    : ItemKind(characterId + "-" + accessoryId), accessoryId(accessoryId), characterId(characterId),
      createdAtTicks(SynchronizedTime::now().ticks()) {
    // The accessory id must exist in the table, because accessoryInfo looks it up with at(). It
    // reads the member set in the initialiser list, so this has to stay in the body.
    const std::string& table = accessoryInfo().levelTableId;
    levelRecord = level ? LevelRecord(table, *level) : LevelRecord(table);
}

GameItemPtr AccessoryItem::decode(const std::vector<std::string>& variables) {
    // The order is template id, accessory id, hero id, level, and encode must write the same.
    // "knight-ring" alone yields hero "knight" and accessory "ring"; a fourth value of "4" sets
    // level 4. When both ids are given, the template id is rebuilt from them and the first value
    // has no effect.
    const std::string& templateId = argumentAt(variables, 0);
    return std::make_shared<AccessoryItem>(variables.size() > 2 ? variables[2] : before(templateId, '-'),
                                           variables.size() > 1 ? variables[1] : after(templateId, '-'),
                                           variables.size() > 3 ? std::optional(parseInt(variables[3])) : std::nullopt);
}

std::string AccessoryItem::encode(const GameItem& item) {
    // Throws std::bad_cast if the item is of another kind.
    const auto& accessory = dynamic_cast<const AccessoryItem&>(item);
    return InfoUtil::buildCommandString(ITEM_TYPE, {item.templateId(), accessory.accessoryId, accessory.characterId,
                                                    std::to_string(accessory.levelRecord.level())});
}

GameItemPtr AccessoryItem::convert(const Json& stored) {
    const std::string templateId = stored.getString("templateId");
    const auto item = std::make_shared<AccessoryItem>(stored.getString("characterId", before(templateId, '-')),
                                                      stored.getString("accessoryId", after(templateId, '-')));
    // A record without this field keeps the level record that the constructor made; the creation
    // time below falls back in the same way.
    item->levelRecord =
        Protocol::getObject<std::optional<LevelRecord>>(stored, "levelRecord").value_or(item->levelRecord);
    item->createdAtTicks = Protocol::getObject<std::optional<DateTime>>(stored, "createdAt")
                               .value_or(DateTime::fromTicks(item->createdAtTicks))
                               .ticks();
    // Comes after the stored level record has been taken over, since that is the one to be fitted
    // to the table.
    clampToTable(item->levelRecord);
    return item;
}

Json AccessoryItem::toJson() const {
    Json json = GameItem::toJson();
    json.set("accessoryId", accessoryId);
    json.set("characterId", characterId);
    json.set("levelRecord", Protocol::toJson(levelRecord));
    json.set("createdAt", Protocol::toJson(DateTime::fromTicks(createdAtTicks)));
    return json;
}

const AccessoryInfo& AccessoryItem::accessoryInfo() const {
    return AccessoryInfo::manager().at(accessoryId);
}

AccessoryType AccessoryItem::accessoryType() const {
    return accessoryInfo().type;
}

const AccessoryLevelInfo& AccessoryItem::getAccessoryLevelInfo() const {
    return accessoryInfo().levelInfos.at(levelRecord.level());
}

const AccessoryLevelInfo* AccessoryItem::tryGetNextLevelInfo() const {
    return levelRecord.isMaxLevel() ? nullptr : accessoryInfo().levelInfos.find(levelRecord.level() + 1);
}

bool AccessoryItem::canUpgrade() const {
    // The maximum is tested first, so costs are not looked up for a level that has no next one.
    return !levelRecord.isMaxLevel() && CostHelper::hasEnough(getUpgradeCosts());
}

const StackableList& AccessoryItem::getUpgradeCosts() const {
    return CostTemplateLevelUpgradeInfo::of(levelRecord.levelInfo()).costsToNextLevel();
}

CurrencyItemPtr AccessoryItem::getUpgradeCurrencyCost() const {
    return CostTemplateLevelUpgradeInfo::of(levelRecord.levelInfo()).getCurrencyCostToNextLevel();
}

} // namespace Kelvo::Marchfall
