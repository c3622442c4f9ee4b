/*
 * Folds keys to lower case both when a table indexes its records and when a caller looks one up,
 * so that the base class's exact lookup serves any letter case.
 */
#pragma once

#include "core/text/strings.h"
#include "framework/tables/config_info_manager.h"

#include <string>
#include <string_view>
#include <typeinfo>

namespace ZuGameEngine {

/// A table whose keys are found in any letter case.
template <class TValue>
class CaseInsensitiveConfigInfoManager : public ConfigInfoManager<std::string, TValue> {
    using Base = ConfigInfoManager<std::string, TValue>;

public:
    const TValue* get(std::string_view key) const { return Base::get(toLower(key)); }
    const TValue& at(std::string_view key) const { return Base::at(toLower(key)); }
    const TValue* tryGetValue(std::string_view key) const { return Base::tryGetValue(toLower(key)); }
    bool containsKey(std::string_view key) const { return Base::containsKey(toLower(key)); }

private:
    // Keys that differ in case alone collide here: records keyed "Sword" and "sword" both index as
    // "sword", and the load fails as for any duplicate. The records keep their own spelling.
    std::string indexKey(const TValue& record) const final { return toLower(record._key()); }

    std::string_view className() const final {
        return typeid(*this) == typeid(CaseInsensitiveConfigInfoManager) ? "CaseInsensitiveConfigInfoManager`1"
                                                                         : "Manager";
    }
};

} // namespace ZuGameEngine
