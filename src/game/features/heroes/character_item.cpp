/*
 * Answers questions about a hero by looking up its table row through the template id. The row is
 * not kept in the item, so each getter goes through `characterInfo()`, while level and star come
 * from the base class.
 */
#include "game/features/heroes/character_item.h"

#include "game/features/items/upgrade_costs.h"
#include "game/info/character_info.h"
#include "game/info/character_texts.h"
#include "game/info/squad_info.h"

namespace Kelvo::Marchfall {

CharacterItem::CharacterItem(const std::string& templateId) : CharacterItem(CharacterInfo::manager().at(templateId)) {}

// The row names the level and star tables that the base class works with, which is why it must be
// found before the base is built.
CharacterItem::CharacterItem(const CharacterInfo& info)
    : ItemKind(info.characterId, info.levelTable, info.starLevelTable) {}

const CharacterInfo& CharacterItem::characterInfo() const {
    return CharacterInfo::manager().at(templateId());
}

CharacterType CharacterItem::characterType() const {
    return characterInfo().type;
}

CharacterClass CharacterItem::characterClass() const {
    return characterInfo().class_;
}

int CharacterItem::rarity() const {
    return characterInfo().rarity;
}

std::string CharacterItem::displayIconName() const {
    return characterInfo().iconName;
}

LocalizationKey CharacterItem::displayName() const {
    return characterInfo().texts->displayName;
}

LocalizationKey CharacterItem::description() const {
    return characterInfo().texts->description;
}

// The hero's own id is the key, so shards are counted per hero.
ShardOwner CharacterItem::shardOwner() const {
    return {ItemTypes::CharacterShard, templateId()};
}

int CharacterItem::getSquadUnitCount() const {
    if (characterInfo().squadTable.empty()) // a hero marches alone
        return 1;
    // The key includes the star, so the count can change when the star does.
    return CharacterSquadUnitInfo::manager().at({characterInfo().squadTable, starLevel()}).unitCount;
}

} // namespace Kelvo::Marchfall
