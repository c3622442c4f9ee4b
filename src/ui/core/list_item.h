#pragma once

#include "core/observable/fwd.h"
#include "ui/namespaces.h"

#include <string>

namespace ZuRuntime::UI {

class PropertyMap;
using PropertyMapPtr = std::shared_ptr<PropertyMap>;

/// What a list binder sees of an item: its properties and, in a keyed list, the key that picks its view.
struct ListItem {
    PropertyMapPtr map;
    std::string key = {};

    bool operator==(const ListItem&) const = default;
};

/// The value of the property "list".
using ItemListPtr = SeqPtr<ListItem>;

} // namespace ZuRuntime::UI
