#pragma once

#include "ui/namespaces.h"

#include <memory>
#include <string>

namespace ZuEngine {
template <class T>
class Seq;
} // namespace ZuEngine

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
using ItemListPtr = std::shared_ptr<Seq<ListItem>>;

} // namespace ZuRuntime::UI
