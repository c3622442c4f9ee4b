#pragma once

#include "core/random.h"
#include "game/battle/enemies/boss_controller.h"
#include "game/battle/enemies/enemy_controller.h"
#include "game/battle/formation/unit_formation_controller.h"
#include "game/battle/support/choices.h"
#include "game/battle/support/recording_sinks.h"
#include "game/battle/units/character_controller.h"
#include "game/features/support/features_test.h"
#include "game/info/stage_info.h"
#include "game/stats/unit_stat_component.h"

namespace Kelvo::Marchfall::Dungeon {

/// Adds to the sample tables what their characters need to fight, and three opponents: the enemy "slime" (three to a
/// camp), the boss "ogre" and its minion "imp". All have 1000 health, 50 attack and no defense. Their templates are
/// "Units/" and the id.
void installUnitTables();

/// Units from the base templates on an open field: the battle's clock runs, but there is no world. The field's context
/// is the test's own: the engine's clocks, a source seeded with 1 (`random`), choices with automatic combat on
/// (`choices`, changed by `choose`) and `sinks`.
class UnitsTest : public FeaturesTest {
protected:
    UnitsTest();
    /// With a formation of other measures.
    explicit UnitsTest(const UnitFormationSettings& settings);
    ~UnitsTest() override;

    /// The measures of the formation by default.
    static UnitFormationSettings sampleFormationSettings();

    /// Makes `yaml` the template of that unit. Call it before the first such unit is spawned.
    void setUnitTemplate(const std::string& id, const std::string& yaml) { addTemplate("Template/Units/" + id, yaml); }
    void preloadUnit(const std::string& id);

    /// Fields these characters by slot, "" for an empty one, giving the player those that are missing. They are
    /// started.
    void field(const std::vector<std::string>& characterIds, int leaderIndex = 0,
               std::vector<StringPair> bonusModifiers = {});
    IFormationUnitGroup& group(int slot) { return *formation.unitGroups().at(slot); }
    CharacterController& character(int slot, int index = 0) { return *group(slot).units().at(index); }

    /// Both are started, and belong to no camp.
    EnemyController& spawnEnemy(Engine::Vec2 position, const std::string& id = "slime");
    BossController& spawnBoss(Engine::Vec2 position, const std::string& id = "ogre");

    /// Leaves the player's options alone.
    void choose(const std::function<void(BattleOptions::Choices&)>& change) { changeChoices(choices, change); }

    /// A fixed amount, from nobody.
    static void hurt(UnitController& unit, const BigInt& amount);
    static void kill(UnitController& unit) { hurt(unit, unit.stat().MaxHealth.finalValue()); }
    static BigInt health(const UnitController& unit) { return unit.stat().CurrentHealth().getValue(); }

    StageInfo stage{.worldId = "meadow", .stage = 1, .enemyIds = {"slime"}};
    std::shared_ptr<RecordingSinks> sinks = std::make_shared<RecordingSinks>();
    Random random{1};
    BattleOptions choices{{.autoCombat = true}};
    UnitFormationController formation;
};

} // namespace Kelvo::Marchfall::Dungeon
