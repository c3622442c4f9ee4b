#pragma once

#include "core/values/pair.h"
#include "framework/tables/config_info.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {

/// The account-wide actions granted at one level. A pair's key is the action, "Type(id,value)", and its value
/// names the heroes it applies to, as type and class conditions separated by "|".
struct EffectLevelInfo {
    int level = 0;
    std::vector<StringPair> actions;

    int index() const { return level; }
    static const RecordLayout& layout();
};

} // namespace Kelvo::Marchfall::Info
