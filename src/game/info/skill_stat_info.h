#pragma once

#include "core/containers/property_block.h"
#include "framework/tables/config_info.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall::Info {

/// The parameters of a skill at one star level.
struct SkillStatInfo {
    int star = 0;
    PropertyBlock extraData;

    int index() const { return star; }
};

} // namespace Kelvo::Marchfall::Info
