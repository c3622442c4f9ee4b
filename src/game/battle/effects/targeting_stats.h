#pragma once

#include "game/battle/effects/hit_response.h"
#include "game/battle/effects/requests.h"
#include "game/battle/effects/target.h"
#include "game/stats/status_request.h"

#include <functional>

namespace Kelvo::Marchfall::Dungeon {

enum class TargetingStatsType : std::uint8_t { Unknown = 0, Damage = 1, Heal = 2, ApplyStatusEffect = 4 };
ZU_FLAG_OPERATORS(TargetingStatsType)

/// How a projectile scales the record it delivers.
struct TargetingStatsMultiplier {
    float healMultiplier = 1;
    float damageMultiplier = 1;

    static const TargetingStatsMultiplier Default;

    bool operator==(const TargetingStatsMultiplier&) const = default;
};
inline constexpr TargetingStatsMultiplier TargetingStatsMultiplier::Default{};
BOOST_DESCRIBE_STRUCT(TargetingStatsMultiplier, (), (healMultiplier, damageMultiplier))

/// The record in which every effect travels from its sender to its targets. The sender makes it once and shares it with
/// its projectiles and delayed actions.
class TargetingStats {
public:
    using OnHit = std::function<void(const HitResponse&)>;

    struct Info {
        TargetingStatsType actionType = TargetingStatsType::Unknown;
        int senderId = -1; ///< -1 when no unit sent it.
    };

    TargetingStats() = default;
    TargetingStats(const TargetingStats&) = default;
    TargetingStats(TargetingStats&&) = default;
    virtual ~TargetingStats() = default;

    static TargetingStatsPtr create(int senderId, TargetingStatsType actionType,
                                    std::optional<AttackRequest> attackRequest, std::optional<HealRequest> healRequest,
                                    StatusEffect::Request statusRequest, OnHit onHitAction = {});
    static TargetingStatsPtr createAttackStats(int senderId, AttackRequest attackRequest, OnHit onHitAction = {});
    static TargetingStatsPtr createHealStats(int senderId, HealRequest healRequest, OnHit onHitAction = {});
    static TargetingStatsPtr createStatusEffectStats(int senderId, StatusEffect::Request statusRequest,
                                                     OnHit onHitAction = {});
    static TargetingStatsPtr createDeployStatus(StatusEffect::Request statusRequest);
    /// Held by whoever has nothing to deliver. It is never to be changed.
    static const TargetingStatsPtr& empty();

    /// Of the same kind as this one.
    virtual TargetingStatsPtr clone() const;
    TargetingStatsPtr cloneCritical(bool isCritical) const;
    TargetingStatsPtr cloneMultiplied(TargetingStatsMultiplier multiplier) const;

    void fireOnHit(const HitResponse& response) const;

    Info info;
    std::optional<HealRequest> healRequest;
    std::optional<AttackRequest> attackRequest;
    StatusEffect::Request statusRequest{};
    OnHit onHitAction;
};

namespace TargetingStatsExtension {

/// Only a revival reaches the dead.
bool canTargetTakeEffect(const TargetingStats& targetingStats, const ITarget& target);
/// The record itself for the default multiplier, and otherwise a scaled copy.
TargetingStatsPtr multiplied(const TargetingStatsPtr& targetingStats, TargetingStatsMultiplier multiplier);
/// Has the target take the record, if there is a target and the record can reach it.
void deliver(TargetingStatsPtr targetingStats, ITarget* target);

} // namespace TargetingStatsExtension

/// An effect on every unit within a shape. Each kind is made from a plain record, which gives it the payload:
///
///     SectorAreaTargetingStats::create(*TargetingStats::createAttackStats(id, attack), 360, radius, layerMask)
class CustomAreaTargetingStats : public TargetingStats {
public:
    /// The scale at which a picture of `referenceSize` covers the area.
    virtual Engine::Vec2 getScalarFromReference(Engine::Vec2 referenceSize) const = 0;

    int layer; ///< A mask.
    UnitClass unitFilter;

protected:
    CustomAreaTargetingStats(const TargetingStats& effect, int layer, UnitClass unitFilter)
        : TargetingStats(effect), layer(layer), unitFilter(unitFilter) {}
};

class BoxAreaTargetingStats : public CustomAreaTargetingStats {
public:
    BoxAreaTargetingStats(const TargetingStats& effect, Engine::Vec2 size, int layer, UnitClass unitFilter)
        : CustomAreaTargetingStats(effect, layer, unitFilter), size(size) {}
    static TargetingStatsPtr create(const TargetingStats& effect, Engine::Vec2 size, int layer,
                                    UnitClass unitFilter = UnitClass::ALL);

    TargetingStatsPtr clone() const override;
    Engine::Vec2 getScalarFromReference(Engine::Vec2 referenceSize) const override { return size / referenceSize; }

    Engine::Vec2 size; ///< The whole width and height.
};

class SectorAreaTargetingStats : public CustomAreaTargetingStats {
public:
    SectorAreaTargetingStats(const TargetingStats& effect, float forwardAngle, float radius, int layer,
                             UnitClass unitFilter)
        : CustomAreaTargetingStats(effect, layer, unitFilter), radius(radius), forwardAngle(forwardAngle) {}
    static TargetingStatsPtr create(const TargetingStats& effect, float forwardAngle, float radius, int layer,
                                    UnitClass unitFilter = UnitClass::ALL);

    TargetingStatsPtr clone() const override;
    Engine::Vec2 getScalarFromReference(Engine::Vec2 referenceSize) const override {
        return 2 * radius / referenceSize;
    }

    float radius;
    float forwardAngle; ///< The whole opening, in degrees.
};

/// An area that is shown on the ground for some seconds before it is struck.
class IPreviewTargetingStats {
public:
    float previewDuration() const { return previewDuration_; }
    /// Ends the warning.
    void setExpired() { previewDuration_ = 0; }

protected:
    explicit IPreviewTargetingStats(float previewDuration) : previewDuration_(previewDuration) {}
    ~IPreviewTargetingStats() = default;

private:
    float previewDuration_;
};

/// `std::make_shared<PreviewBoxAreaTargetingStats>(area, seconds)` makes the warning of an area.
template <class Area>
class PreviewAreaTargetingStats final : public Area, public IPreviewTargetingStats {
public:
    PreviewAreaTargetingStats(const Area& area, float previewDuration)
        : Area(area), IPreviewTargetingStats(previewDuration) {}

    TargetingStatsPtr clone() const override { return std::make_shared<PreviewAreaTargetingStats>(*this); }
};
using PreviewBoxAreaTargetingStats = PreviewAreaTargetingStats<BoxAreaTargetingStats>;
using PreviewSectorAreaTargetingStats = PreviewAreaTargetingStats<SectorAreaTargetingStats>;

/// Carries no effect, but the id of an enemy for a boss to summon.
class SpawnBossEnemyTargetingStats final : public TargetingStats {
public:
    static TargetingStatsPtr create(int senderId, std::string bossEnemyId);
    static void createAttackStats() = delete;
    static void createHealStats() = delete;
    static void createStatusEffectStats() = delete;

    TargetingStatsPtr clone() const override;

    std::string bossEnemyId;
};

} // namespace Kelvo::Marchfall::Dungeon
