#pragma once

#include "core/values/pair.h"
#include "game/battle/combat/point_index.h"
#include "game/battle/formation/unit_formation_settings.h"
#include "game/battle/formation/unit_group.h"

#include <memory>

namespace Engine {
class Collider;
}

namespace ZuEngine {
template <class K, class V>
class Map;
class Registration;
} // namespace ZuEngine

namespace Kelvo::Marchfall {
class PetItem;
namespace Info {
struct FormationSizeInfo;
}
} // namespace Kelvo::Marchfall

namespace Kelvo::Marchfall::Dungeon {

class PetUnitController;
class StageParam;

/// The player's side of the battle: a grid of slots, each empty or holding a group, laid out around the group that
/// leads. When that one falls the first living group takes over, and when none is left the battle is lost.
class UnitFormationController {
public:
    using SpawnCallback = std::function<void(CharacterController&)>;
    /// By slot; null leaves it empty.
    using CharacterItems = std::vector<std::shared_ptr<const CharacterItem>>;

    explicit UnitFormationController(const UnitFormationSettings& settings);
    UnitFormationController(const UnitFormationController&) = delete;
    ~UnitFormationController();

    /// Each of these builds the formation anew, from templates that have been preloaded.
    void initialize(const StageParam& param, Engine::Vec2 formationOriginPosition, int targetLayerMask,
                    SpawnCallback onCharacterSpawnCallback);
    /// Without deploy bonuses.
    void initializeTutorial(const CharacterItems& characterItems, const FormationSizeInfo& formationSizeInfo,
                            int leaderIndex, Engine::Vec2 formationOriginPosition, int targetLayerMask,
                            SpawnCallback onCharacterSpawnCallback);
    void initializeTest(const CharacterItems& characterItems, const FormationSizeInfo& formationSizeInfo,
                        int leaderIndex, Engine::Vec2 formationOriginPosition, int targetLayerMask,
                        std::vector<StringPair> bonusModifiers, SpawnCallback onCharacterSpawnCallback);

    /// The player's active pet joins in `initialize`. This brings in any pet, whose template has been preloaded; the
    /// pet keeps up with the changes that `updates` (which may be null) tells of.
    void initializePet(const PetItem& petItem, int targetLayerMask,
                       const std::shared_ptr<Map<std::string, std::shared_ptr<const PetItem>>>& updates);
    /// Null without a pet.
    PetUnitController* pet() const;

    /// A phase of the battle begins with `reset`, `start` and `moveToAveragePosition`.
    void reset();
    void start();
    /// Centres the occupied slots on the formation's origin, and puts the pet beside the leader.
    void moveToAveragePosition();
    /// Puts the leader there, and everyone else in their places around it.
    void moveFormation(Engine::Vec2 targetPosition);
    void updateFormationHorizontalFacing(float directionX);
    void clear();

    const UnitFormationSettings& settings() const { return settings_; }
    /// Whether members keep to their places until somebody attacks, rather than hunt on their own.
    bool followsLayout() const {
        return settings_.memberMoveType == UnitFormationMemberMoveType::FollowFormationLayout;
    }
    /// By slot; null for an empty one.
    const std::vector<UnitGroupPtr>& unitGroups() const { return unitGroups_; }
    Engine::Vec2 formationOriginPosition() const { return origin; }
    void setFormationOriginPosition(Engine::Vec2 position) { origin = position; }
    Engine::Vec2 getUnitGroupOriginPosition(int index) const;

    /// -1 when nobody leads.
    int leaderIndex() const { return leaderIndex_; }
    bool isLeaderExist() const { return leaderIndex_ >= 0; }
    bool isLeader(int index) const { return index == leaderIndex_; }
    /// Null when nobody leads.
    IFormationUnitGroup* leaderGroup() const;
    /// Without a leader, these are the formation's origin, and right.
    Engine::Vec2 leaderPosition() const;
    Engine::Vec2 leaderGroupOriginPosition() const;
    HorizontalFacingDirection leaderHorizontalFacingDirection() const;
    void onFormationUnitGroupDie(const IFormationUnitGroup& unitGroup);
    /// Listen with `AddOnce`; `clear` drops the listeners.
    const RelayLink<>& onAllUnitsDieEventOnce() const { return onAllUnitsDie; }

    /// What a query for the colliders on some layers in the circle of the activity area around the leader finds.
    struct ActivityAreaScan {
        /// In the query's order, with the target of each (null for none, even when it is not valid) and that
        /// target's position.
        std::vector<Engine::Collider*> colliders;
        std::vector<ITarget*> targets;
        std::vector<Engine::Vec2> positions;
        /// The positions by place, for the nearest find to each member.
        PointIndex byPlace;

        std::uint64_t generation = 0;
        Engine::Vec2 center{};
        int targetLayerMask = 0;
        bool isKept = false;
    };
    /// As the query would answer now. The members searching the area share one query while no collider moves, comes
    /// or goes and the leader stays put; whether a target is valid is for the caller to ask. A layer changed meanwhile
    /// would go unseen, as the physics' generation does not count layers: the battle's units keep theirs.
    const ActivityAreaScan& scanActivityArea(int targetLayerMask) const;
    bool isTargetInActivityArea(const ITarget& target) const;
    bool isTargetInSafeArea(const ITarget& target) const;
    void onStartAttack(int attackerTargetId);
    bool isAnyFormationMemberUnitInCombat() const;
    bool isAnyUnitAttacking() const;
    /// Whom the formation is fighting, in the order of its slots. Good until the next call.
    const std::vector<ITarget*>& getCombatValidTargets();

private:
    struct Muster;

    void initializeUnits(const Muster& muster);
    void disband();
    void setUnitGroupRole(int index);
    bool trySetAsLeader(int index);
    void resetLeaderIndex();
    Engine::Vec2 getFormationCenterOffset() const;
    /// From the leader's slot to that offset, the way the leader faces.
    Engine::Vec2 seenFromLeader(Engine::Vec2 slotOffset) const;
    void placeUnitsOnOrigins();

    UnitFormationSettings settings_;
    std::vector<UnitGroupPtr> unitGroups_;
    std::vector<Engine::Vec2> unitPositionOffsets;
    Engine::Vec2 origin{};
    int initialLeaderIndex = -1;
    int leaderIndex_ = -1;
    std::unique_ptr<Registration> leaderWatch; // by pointer, so that this header needs only the token's name
    Relay<> onAllUnitsDie;
    std::vector<ITarget*> combatTargets;
    mutable ActivityAreaScan activityAreaScan;
    TargetHandle pet_;
};

} // namespace Kelvo::Marchfall::Dungeon
