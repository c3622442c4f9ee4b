#pragma once

#include "engine/math/vector.h"
#include "framework/tables/config_info.h"
#include "game/info/namespaces.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Kelvo::Marchfall::Info {

/// One enemy of a boss fight, as its pattern's list names it.
struct BossSpawnInfo {
    std::string enemyId;
    std::optional<Engine::Vec2> offset; ///< From the camp's centre; without one, a random point of the camp.

    /// Reads "id" or "id(x,y)", white space aside. Throws FormatException for anything else.
    static BossSpawnInfo parse(std::string_view entry);

    bool operator==(const BossSpawnInfo&) const = default;
};

/// One boss fight.
struct BossPatternInfo : ConfigInfo<std::string, BossPatternInfo> {
    std::string key;
    std::string displayEnemyId;
    std::vector<std::string> enemies; ///< "id" spawns at a random point of the camp, "id(x,y)" at that offset.
    float timeLimit = 0;
    bool requireBossDefeatOnly = false;
    bool forceTargetBoss = false;

    /// `enemies` read, in their order, when the table is installed.
    std::vector<BossSpawnInfo> spawns;

    /// Fills `spawns` from `enemies`. A malformed entry is logged as an error, with the pattern's key, and left out.
    void readSpawns();

    class Manager;
    const Key& _key() const { return key; }
    static const RecordLayout& layout();
};

class BossPatternInfo::Manager final : public ConfigInfoManager<std::string, BossPatternInfo> {
    void onLoadComplete() override;
};

} // namespace Kelvo::Marchfall::Info
