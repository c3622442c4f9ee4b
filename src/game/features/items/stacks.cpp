#include "game/features/items/stacks.h"

#include "core/json/json.h"
#include "game/info/consumable_texts.h"

namespace Kelvo::Marchfall {

Json ConsumableItem::toJson() const {
    Json json = RecordStack::toJson();
    json.set("rarity", info().rarity);
    json.set("iconName", info().iconName);
    json.set("displayName", info().texts->displayName.key);
    json.set("description", info().texts->description.key);
    return json;
}

} // namespace Kelvo::Marchfall
