#pragma once

#include "core/events/event_slot.h"
#include "engine/scene/component.h"
#include "game/battle/fwd.h"
#include "game/battle/world/battle_context.h"

namespace Kelvo::Marchfall::Dungeon {

class StageParam;
class StagePreloader;
struct UnitFormationSettings;

/// The battle scene's one manager. It owns what outlasts a stage, which is the formation, and takes each stage's world
/// and camera from their pools. The battle finds all three through its static functions. A test scene derives its own
/// manager, which lends the battle a world, a camera and a formation of its own instead.
class DungeonManager : public Engine::Component {
public:
    DungeonManager();
    ~DungeonManager() override;

    /// Null until the battle scene is loaded.
    static DungeonManager* instance();
    /// Throws until then.
    static DungeonManager& ensureInstance();

    /// Both are null between stages, and without a battle scene.
    static WorldInstance* getWorld();
    static DungeonCamera* getCamera();
    static UnitFormationController& getFormation();
    /// The characters of every group of the formation, dead or alive.
    static std::vector<CharacterController*> getFormationCharacters();
    /// How many characters the formation of the current stage has.
    static int currentUnitLimit();
    /// What the battle scene hands its worlds; without a battle scene, the open field's.
    static const BattleContext& context();
    /// For units that fight outside a battle scene, as a test fields them: the game's own until another is given. The
    /// clock changes at once unless a battle scene is loaded.
    static void setOpenFieldContext(const BattleContext& context);

    /// For a battle that is replayed or tested apart from the game. The clock changes at once, the rest with the next
    /// stage.
    void setContext(const BattleContext& context);

    /// Loads what the stages show and fills the pools for them ("game/battle/world/stage_preloader.h").
    StagePreloader& stagePreloader() { return *preloader; }
    /// Replaces the current world by that of a preloaded stage, and starts it.
    void createWorld(const StageParam& param);
    /// Stops the clock and returns everything to its pool.
    void clear();

    const Event<DungeonCamera*>& onCameraChangeEvent() const;

    void onCreated() override;
    void onQuit() override { clear(); }

protected:
    /// Makes this the manager that the battle finds.
    void becomeInstance();
    void lendWorld(WorldInstance* world);
    void lendCamera(DungeonCamera* value);
    /// The formation that the battle fights with; it must outlive its use here.
    void setFormation(UnitFormationController& formation) { unitFormation_ = &formation; }

private:
    void clearWorld();
    void clearCamera();
    void setCamera(const std::string& path);

    std::shared_ptr<UnitFormationSettings> unitFormationSettings;
    std::unique_ptr<UnitFormationController> ownFormation;
    UnitFormationController* unitFormation_ = nullptr;
    std::unique_ptr<StagePreloader> preloader;
    std::optional<BattleContext> context_; // the game's, from the scene's start, unless one is given
    Engine::Handle<WorldInstance> currentWorld;
    Engine::Handle<DungeonCamera> camera;
    EventSlot<DungeonCamera*> _onCameraChangeEvent;

    ENGINE_FIELDS(Engine::Component, unitFormationSettings)
};

} // namespace Kelvo::Marchfall::Dungeon
