#pragma once

#include "core/state_param.h"
#include "framework/formation/formation_record.h"
#include "game/info/namespaces.h"

#include <optional>

namespace Kelvo::Marchfall::Info {
struct FormationSizeInfo;
struct StageInfo;
struct WorldInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall::Dungeon {

/// What a battle is started with: the stage to fight and the formation to field.
class StageParam final : public StateParamOf<StageParam> {
public:
    StageParam() = default;
    /// With one of the player's saved formations.
    StageParam(std::string worldId, int stage, std::string formationKey, int formationPage,
               bool skipToBossFight = false, bool isSideDungeon = false);
    /// With a formation of its own.
    StageParam(std::string worldId, int stage, FormationRecord formation, bool skipToBossFight = false,
               bool isSideDungeon = false);

    /// These throw KeyNotFoundException for what does not exist.
    const WorldInfo& worldInfo() const;
    const StageInfo& stageInfo() const;
    const FormationSizeInfo& formationSizeInfo() const;
    /// A saved formation is read as it is now.
    FormationRecord formationRecord() const;

    std::string worldId;
    int stage = 0;
    std::string formationKey;
    int formationPage = 0;
    bool skipToBossFight = false;
    bool isSideDungeon = false;

private:
    std::optional<FormationRecord> ownFormation;
};

} // namespace Kelvo::Marchfall::Dungeon
