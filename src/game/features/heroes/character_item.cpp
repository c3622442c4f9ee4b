#include "game/features/heroes/character_item.h"

#include "game/features/items/upgrade_costs.h"
#include "game/info/squad_info.h"

namespace Kelvo::Marchfall {

CharacterItem::CharacterItem(const std::string& templateId) : CharacterItem(CharacterInfo::manager().at(templateId)) {}

CharacterItem::CharacterItem(const CharacterInfo& info)
    : ItemKind(info.characterId, info.levelTable, info.starLevelTable) {}

ShardOwner CharacterItem::shardOwner() const {
    return {ItemTypes::CharacterShard, templateId()};
}

int CharacterItem::getSquadUnitCount() const {
    if (characterInfo().squadTable.empty()) // a hero marches alone
        return 1;
    return CharacterSquadUnitInfo::manager().at({characterInfo().squadTable, starLevel()}).unitCount;
}

} // namespace Kelvo::Marchfall
