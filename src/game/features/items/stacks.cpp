#include "game/features/items/stacks.h"

#include "core/json/json.h"

namespace Kelvo::Marchfall {

Json ConsumableItem::toJson() const {
    Json json = RecordStack::toJson();
    json.set("rarity", info().rarity);
    json.set("iconName", info().iconName);
    json.set("displayName", info().displayName.key);
    json.set("description", info().description.key);
    return json;
}

} // namespace Kelvo::Marchfall
