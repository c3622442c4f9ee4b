/*
 * Writes a consumable's stored stack together with its rarity, icon and text keys from the table,
 * leaving the texts themselves to be looked up by key.
 */
#include "game/features/items/stacks.h"

#include "core/json/json.h"
#include "game/info/consumable_texts.h"

namespace Kelvo::Marchfall {

Json ConsumableItem::toJson() const {
    Json json = RecordStack::toJson();
    json.set("rarity", consumableInfo().rarity);
    json.set("iconName", consumableInfo().iconName);
    json.set("displayName", consumableInfo().texts->displayName.key);
    json.set("description", consumableInfo().texts->description.key);
    return json;
}

} // namespace Kelvo::Marchfall
