#pragma once

#include "core/values/pair.h"
#include "framework/tables/config_info.h"
#include "game/info/namespaces.h"

#include <glm/vec2.hpp>

namespace Kelvo::Marchfall::Info {

/// A cell of a squad's grid: x is the column and y the row.
struct CharacterSquadSlotInfo {
    int index = 0;
    glm::ivec2 slot{};

    static const RecordLayout& layout();
};

/// The shape in which a squad's soldiers stand.
struct CharacterSquadFormationInfo : ConfigInfo<std::string, CharacterSquadFormationInfo> {
    std::string type;
    int rowCount = 0;
    int columnCount = 0;
    glm::vec2 unitSpacing{};
    std::vector<CharacterSquadSlotInfo> slotInfos; ///< By ascending `index`: soldier k stands in the k-th.

    class Manager;
    const Key& _key() const { return type; }
    static const RecordLayout& layout();
};

class CharacterSquadFormationInfo::Manager final : public ConfigInfoManager<std::string, CharacterSquadFormationInfo> {
    void onLoadComplete() override;
};

/// How many soldiers a squad fields at one star level.
struct CharacterSquadUnitInfo : ConfigInfo<StringIntPair, CharacterSquadUnitInfo> {
    std::string key;
    int star = 0;
    int unitCount = 0;

    class Manager;
    Key _key() const { return {key, star}; }
    static const RecordLayout& layout();
};

class CharacterSquadUnitInfo::Manager final : public ConfigInfoManager<StringIntPair, CharacterSquadUnitInfo> {};

} // namespace Kelvo::Marchfall::Info
