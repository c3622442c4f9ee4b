/*
 * Turns a status request into live status objects and the groups that hold them. A table with one
 * row per type gives the stacking rule, the maker, the kind of multiplier request and, for wounds,
 * the companion debuffs. `tryGetRowFor` checks the number of effect values and fetches the info
 * row, `createGroup` builds the group for a type, and `addGroupStatus` makes the status and adds
 * it. For a wound the last two have to agree on the group ids, and the effect values have to
 * follow the order of the companions.
 */
#include "game/battle/status/status_factory.h"

#include "core/containers/property_block.h"
#include "core/enum_names.h"
#include "core/log.h"
#include "core/numbers/math.h"
#include "core/throw_error.h"
#include "game/battle/status/acting_statuses.h"
#include "game/battle/status/control_statuses.h"
#include "game/battle/status/protection_statuses.h"
#include "game/battle/status/status_group.h"
#include "game/info/status_effect_info.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::Dungeon::StatusEffect {
namespace {

using CombatEffectSystem::ResultType;
using Setup = Instance::Setup;
using Stats = UnitStatComponent;
using Stage = SingleStat::Stage;

/// A request's effect values. One that is missing reads as 0.
struct Values {
    float operator[](int index) const { return getOrDefault(all, index, 0); }

    // A view that owns nothing, so a maker must copy what it wants to keep beyond the call.
    std::span<const float> all;
};

using Maker = std::function<InstancePtr(const Setup&, Values)>;

/// What one type becomes.
struct Row {
    /// A debuff that comes with a damage over time. It is made as `type`, from the next of the request's values.
    struct Companion {
        // The key of the companion's group inside the combined group. `createGroup` stores under
        // it and `addGroupStatus` looks it up.
        const char* groupId;
        Type type;
    };

    Stacking stacking{};
    Maker make{}; ///< Empty for a type that cannot be applied.
    MultiplierType multiplierType = MultiplierType::None;
    // The order matters: the first companion starts at the request's second value, the next one at
    // the third.
    std::vector<Companion> companions{};
};

constexpr const char* damageGroupId = "dot";

/// Passes the fixed arguments to the kind's constructor, and then the first `valueCount` effect values.
template <class Kind, std::size_t valueCount = 0, class... Fixed>
Maker make(Fixed... fixed) {
    // `make<Barrier, 2>(UnitClass::Tank)` gives a maker that calls `Barrier(setup, Tank, e[0],
    // e[1])`. The fixed arguments are captured by copy, so one maker can build any number of
    // statuses.
    return [=](const Setup& setup, Values e) {
        return [&]<int... index>(std::integer_sequence<int, index...>) {
            return InstancePtr(new Kind(setup, fixed..., e[index]...));
        }
        (std::make_integer_sequence<int, valueCount>());
    };
}

/// The table stores a decrease as a positive number.
Maker negated(Maker maker) {
    return [maker = std::move(maker)](const Setup& setup, Values e) {
        // Only the first value is passed on, so this fits kinds that take a single one. The span
        // points at this local, which lives until the inner maker returns.
        const float value = -e[0];
        return maker(setup, {std::span(&value, 1)});
    };
}

/// Whatever the request says about how the status ends.
Maker endingByDefault(Maker maker) {
    return [maker = std::move(maker)](const Setup& setup, Values e) {
        // The duration and the id are kept, and only the request's behaviour is replaced.
        return maker({Behaviour::Default, setup.duration, setup.statusId}, e);
    };
}

Maker removeStatus(Tag tag) {
    // Only the id is taken from the setup. The kind sets its own behaviour and a duration of 0, as
    // it expires while being added.
    return [tag](const Setup& setup, Values) { return std::make_shared<RemoveStatus>(setup.statusId, tag); };
}

Maker ban(std::vector<Ban::Count> counts) {
    return make<Ban>(std::move(counts));
}

Maker onHit(Type applied, ResultType failures) {
    return [=](const Setup& setup, Values) {
        return std::make_shared<ApplyStatusAfterDealDamage>(
            setup, Factory::createRequest(applied, Behaviour::Default, {}), failures);
    };
}

InstancePtr makeBlockShield(const Setup& setup, Values e) {
    // The kind counts whole hits, so 2.8 becomes 3. A missing value gives 0, which still stops one
    // hit, as the shield expires only when it is consumed.
    return std::make_shared<BlockShield>(setup, roundToInt(e[0]));
}

InstancePtr makeRevive(const Setup& setup, Values e) {
    // The value is the share of maximum health to restore. The request's duration and behaviour
    // are not used.
    return std::make_shared<Revive>(setup.statusId, e[0]);
}

InstancePtr makeStiff(const Setup& setup, Values e) {
    // The duration comes from the first effect value, not from the request's own duration.
    return std::make_shared<Stiff>(Setup{setup.behaviour, e[0], setup.statusId});
}

InstancePtr makeAlert(const Setup& setup, Values e) {
    // The order is movement, damage reduction, defense and affiliation multiplier. If the fourth
    // value is missing it reads as 0, which makes the modifiers 0 for heroes of the affiliation.
    return std::make_shared<Alert>(setup, Alert::Values{e[0], e[1], e[2], e[3]});
}

InstancePtr makeFourSeasons(const Setup& setup, Values e) {
    const float interval = e[0];
    // Each season lasts one interval and shares the outer status's id and behaviour, while the
    // outer status keeps the request's duration.
    const Setup season{setup.behaviour, interval, setup.statusId};
    // A missing level falls back to 1, unlike the other values, which fall back to 0. The cast
    // clamps a float too large for an int.
    const int chillLevel = saturatingCast<int>(getOrDefault(e.all, 4, 1));
    const Request chill = Factory::createRequest(Type::AttackSpeedDown, chillLevel, Behaviour::Default, e[5], {});
    // Values 1 to 3 feed the first three seasons in this order, and the last one uses the chill
    // request built from values 4 and 5.
    std::vector<InstancePtr> seasons{
        std::make_shared<HealOverTime>(season, e[1]),
        std::make_shared<DamageIncrease>(season, e[2]),
        std::make_shared<BloodThirst>(season, e[3]),
        std::make_shared<ApplyStatusAfterDealDamage>(season, chill, ResultType::Miss),
    };
    return std::make_shared<SwapByIntervalEffect>(setup, std::move(seasons), interval);
}

/// Every type's row, by its number.
class TypeTable {
public:
    // A type that none of these calls adds keeps a default row with an empty maker, which is how
    // `hasGroup` and `createGroup` know that it cannot be applied.
    TypeTable() {
        addStatChanges();
        addEffectsOverTime();
        addControls();
        addProtections();
        addImmunities();
        addMultipliers();
        addSpecials();
    }

    static const Row& rowOf(Type type) {
        // Built on the first call and shared from then on. Nothing changes the table afterwards,
        // so references to its rows stay valid.
        static const TypeTable table;
        const auto index = static_cast<std::size_t>(type);
        // A negative number turns into a huge one in the cast, so this single test covers both
        // ends. The array ends at `Type::Alert`, so a type numbered after it is rejected here
        // until the array's size is changed.
        if (index >= table.rows.size()) {
            throwError<ArgumentOutOfRangeException>(fmt::format(
                "status effect type ({}) not handled in StatusEffect.Factory.addGroupStatus", static_cast<int>(type)));
        }
        return table.rows[index];
    }

private:
    static constexpr Stacking longest = Stacking::OneOnly_LongestDurationActive;
    static constexpr Stacking first = Stacking::OneOnly_NotReplaceable;
    static constexpr Stacking firstActing = Stacking::OneOnly_NotReplaceable_FixedUpdate;
    static constexpr Stacking highest = Stacking::OnePerLevel_HighestLevelActive;
    static constexpr Stacking ticking = Stacking::OnePerLevelInSender_HighestLevelUpdate;
    static constexpr Stacking perSender = Stacking::OnePerSender_OneLongestDurationActive;
    static constexpr MultiplierType onDamage = MultiplierType::Damage;
    static constexpr MultiplierType onHeal = MultiplierType::Heal;

    void add(Type type, Stacking stacking, Maker maker, MultiplierType multiplierType = MultiplierType::None) {
        // This replaces the whole row and leaves its companions empty, so companions have to be
        // set after the call.
        rows[static_cast<std::size_t>(type)] = {stacking, std::move(maker), multiplierType};
    }

    // clang-format off
    void addStatChanges() {
        // An order does what the plain increase does, under a key of its own, so that the two add up.
        const auto stat = [this](ModifierBuffer::Stat stat, Stage stage, std::initializer_list<Type> ups, Type down) {
            const Maker maker = make<SingleStat, 1>(stat, stage);
            for (const Type up : ups)
                add(up, highest, maker);
            // A request for `FinalAttackDown` with 0.1 puts -0.1 on the stat, through the same
            // kind as the increases.
            add(down, highest, negated(maker));
        };
        using enum Type;
        using enum SingleStat::Stage;
        stat(&Stats::AttackDamage, BasePercentAdd, {FinalAttackUp, AttackOrder}, FinalAttackDown);
        stat(&Stats::Defense, BasePercentAdd, {FinalDefenseUp, DefenseOrder}, FinalDefenseDown);
        stat(&Stats::Accuracy, BasePercentAdd, {FinalAccuracyUp, AccuracyOrder}, FinalAccuracyDown);
        stat(&Stats::Evasion, BasePercentAdd, {FinalEvasionUp, EvasionOrder}, FinalEvasionDown);
        stat(&Stats::CriticalChance, BaseAdd, {FinalCriticalChanceUp, CriticalChanceOrder}, FinalCriticalChanceDown);
        stat(&Stats::CriticalResist, BaseAdd, {FinalCriticalResistUp, CriticalResistOrder}, FinalCriticalResistDown);
        stat(&Stats::CriticalDamageMultiplier, BasePercentAdd,
             {FinalCriticalDamageUp, CriticalDamageOrder}, FinalCriticalDamageDown);
        stat(&Stats::AttackSpeed, BasePercentMultiply, {AttackSpeedUp, AttackSpeedOrder}, AttackSpeedDown);
        stat(&Stats::MovementSpeed, BasePercentAdd, {MovementSpeedUp}, MovementSpeedDown);
        stat(&Stats::VulnerableHitChance, BaseAdd,
             {VulnerableHitChanceUp, VulnerableHitChanceOrder}, VulnerableHitChanceDown);
        stat(&Stats::VulnerableHitDamageMultiplier, BasePercentAdd,
             {VulnerableHitDamageUp, VulnerableHitDamageOrder}, VulnerableHitDamageDown);
        stat(&Stats::DamageReductionChance, BaseAdd, {DamageReductionChanceUp}, DamageReductionChanceDown);
        // The empty list leaves this stat without an increase type. A table value of -0.2 is
        // negated and reaches the modifier as 0.2.
        stat(&Stats::AbilityCooldownSpeed, BasePercentMultiply, {}, Haste); // so its table values are negative
    }

    void addEffectsOverTime() {
        add(Type::HealOverTime, ticking, make<HealOverTime, 1>());
        add(Type::Poison, ticking, make<Poison, 1>());
        add(Type::Venom, Stacking::OneOnly_ShortestDurationActive, make<Venom>());

        const auto wound = [this](Type type, std::vector<Row::Companion> companions) {
            // The wounds share one kind, so the type is passed on to tell them apart. It reads the
            // first value, and the companions read the rest.
            add(type, ticking, make<DOT_SenderAttackPercentage, 1>(type));
            rows[static_cast<std::size_t>(type)].companions = std::move(companions);
        };
        // Bleed therefore needs three values: damage, heal reduction and critical chance, in that
        // order.
        wound(Type::Bleed, {{"debuff-heal_reduction", Type::HealReduction},
                            {"debuff-critical_chance", Type::FinalCriticalChanceDown}});
        wound(Type::Burn, {{"debuff", Type::FinalAttackDown}});
        wound(Type::Frostbite, {{"debuff_attack_speed", Type::AttackSpeedDown},
                                {"debuff_movement_speed", Type::MovementSpeedDown}});
    }

    void addControls() {
        add(Type::Trap, longest, make<Trap>());
        add(Type::Stiff, first, makeStiff);
        add(Type::Stun, longest, make<Stun>());
        add(Type::Paralyse, longest, make<Paralyse, 2>());
        add(Type::Sleep, longest, make<Sleep, 1>(), onDamage);
        add(Type::Taunt, first, make<Taunt>());
        add(Type::Gravity, firstActing, make<Gravity>());
        // One status raises both counters, so casting and cooldown are banned together.
        add(Type::Silence, longest, ban({&Stats::banAbilityCastCount, &Stats::banAbilityCooldownCount}));
        add(Type::Knockback, first, endingByDefault(make<Knockback, 1>()));
        add(Type::Madness, longest, make<Madness>());
        add(Type::Punishment, longest, endingByDefault(make<Punishment, 1>()), MultiplierType::Both);
    }

    void addProtections() {
        add(Type::BlockShield, Stacking::OnePerLevel_Shield, makeBlockShield);
        add(Type::HealthShield, Stacking::OnePerLevel_Shield, make<HealthShield, 1>());
        // The same kind as `HealthShield`, but under the rule for a single status instead of the
        // shield rule.
        add(Type::GuardianOath, first, make<HealthShield, 1>());
        add(Type::Unbreakable, first, make<Unbreakable>(), onHeal);
        add(Type::Revive, first, makeRevive, onHeal);
        add(Type::Invisible, longest, ban({&Stats::banAsCombatTargetCount}));
        add(Type::RemoveDebuffs, first, removeStatus(Tag::Debuff));
        add(Type::RemoveBuffs, first, removeStatus(Tag::Buff));
        // The barriers differ only in the class whose hits use up charges. The first value is the
        // damage reduction and the second the number of charges.
        add(Type::Barrier, Stacking::Barrier, make<Barrier, 2>(UnitClass::ALL), onDamage);
        add(Type::BarrierVsTank, Stacking::Barrier, make<Barrier, 2>(UnitClass::Tank), onDamage);
        add(Type::BarrierVsMelee, Stacking::Barrier, make<Barrier, 2>(UnitClass::Melee), onDamage);
        add(Type::BarrierVsRanged, Stacking::Barrier, make<Barrier, 2>(UnitClass::Ranged), onDamage);
        add(Type::BarrierVsSupport, Stacking::Barrier, make<Barrier, 2>(UnitClass::Support), onDamage);
    }

    // The loop pairs `ImmunePoison + i` with `Poison + i`, up to and including `Knockback`. A tag
    // inserted in that range needs its immunity type at the same place, or the later pairs shift.
    // The combined immunities are listed by hand, and stack per sender unless they name another
    // rule.
    void addImmunities() {
        const auto immune = [this](Type type, std::vector<Tag> tags, Stacking stacking = perSender) {
            add(type, stacking, make<StatusEffectGroupShield>(std::move(tags)));
        };
        // The single immunities are in the order of their tags.
        for (int i = 0; i <= static_cast<int>(Tag::Knockback) - static_cast<int>(Tag::Poison); ++i)
            immune(Type(static_cast<int>(Type::ImmunePoison) + i), {Tag(static_cast<int>(Tag::Poison) + i)});

        using enum Tag;
        immune(Type::ImmunePoison_Bleed, {Poison, Bleed});
        immune(Type::ImmuneStun_Knockback_Sleep, {Stun, Knockback, Sleep});
        immune(Type::ImmunePoison_Paralyse_Sleep, {Poison, Paralyse, Sleep});
        immune(Type::ImmuneFrostbite_Burn_Stun_Stiff_Paralyse_Sleep, {Frostbite, Burn, Stun, Stiff, Paralyse, Sleep});
        immune(Type::ImmuneFrostbite_Burn_Bleed_Stun_Stiff_Paralyse, {Frostbite, Burn, Bleed, Stun, Stiff, Paralyse});
        immune(Type::ImmuneFrostbite_Burn_Silence_Stiff, {Frostbite, Burn, Silence, Stiff});
        immune(Type::ImmuneFrostbite_Burn_Stun_Trap_Gravity, {Frostbite, Burn, Stun, Trap, Gravity});
        immune(Type::ImmuneCurse_Stiff_Knockback_Stun_Sleep_Trap_Silence_Gravity_Taunt_MovementDown,
               {Curse, Stiff, Knockback, Stun, Sleep, Trap, Silence, Gravity, Taunt, MovementDown});
        immune(Type::ImmuneStiff_Knockback_Stun_Paralyse_Trap_Taunt_Gravity,
               {Stiff, Knockback, Stun, Paralyse, Trap, Taunt, Gravity});
        immune(Type::ImmuneCurse_Knockback_Stun_Paralyse_Silence_Burn_Frostbite,
               {Curse, Knockback, Stun, Paralyse, Silence, Burn, Frostbite});
        immune(Type::ImmuneStiff_Knockback_Stun_Paralyse_Sleep_Trap_Taunt_Gravity,
               {Stiff, Knockback, Stun, Paralyse, Sleep, Trap, Taunt, Gravity});
        immune(Type::ImmuneCurse_Stun_Paralyse_Sleep_Silence_Gravity_Poison,
               {Curse, Stun, Paralyse, Sleep, Silence, Gravity, Poison});
        immune(Type::HolyImmunity,
               {Stiff, Knockback, Stun, Paralyse, Sleep, Trap, Silence, Gravity, Taunt, MovementDown, AttackSpeedDown});
        immune(Type::Lively, {Stiff, Trap, Gravity, MovementDown, Taunt});
        immune(Type::ArchdruidBlessing, {Curse, Stiff, Knockback, Stun, Paralyse, Sleep, Trap, Silence, Gravity, Taunt,
                                         Frostbite, Burn, Poison, Bleed, MovementDown}, longest);
        immune(Type::FreedomOfTheSky, {Stiff, Knockback, Stun, Paralyse, Trap, Gravity, Silence, MovementDown}, longest);
        immune(Type::TentacleProtection, {Stiff, Knockback, Stun, Paralyse, Trap, Silence, Burn, Gravity}, longest);
        immune(Type::HeroPower, {HeroEmpowerImmune}, longest);
        // This one has its own kind because it also answers damage requests: its single value is
        // the extra damage taken while burning.
        add(Type::RuinsProtection, longest,
            make<RuinsProtection, 1>(std::vector{Stiff, Knockback, Stun, Sleep, Silence, Gravity, Poison, Frostbite}),
            onDamage);
    }

    void addMultipliers() {
        constexpr Stacking strongest = Stacking::DamageIncreaseOver;
        add(Type::Curse, highest, make<Curse>(), onHeal);
        add(Type::EvilCurse, highest, make<EvilCurse>(), onHeal);
        // The kind subtracts its value, so this one's table values are negative too.
        add(Type::HealReduction, Stacking::OnePerLevelInSender_HighestAmongAllActive,
            negated(make<HealReduction, 1>()), onHeal);
        add(Type::FinalDamageUpVsTank, strongest, make<DamageIncreaseOverClass, 1>(UnitClass::Tank), onDamage);
        add(Type::FinalDamageUpVsMelee, strongest, make<DamageIncreaseOverClass, 1>(UnitClass::Melee), onDamage);
        add(Type::FinalDamageUpVsRanged, strongest, make<DamageIncreaseOverClass, 1>(UnitClass::Ranged), onDamage);
        add(Type::FinalDamageUpVsSupport, strongest, make<DamageIncreaseOverClass, 1>(UnitClass::Support), onDamage);
        add(Type::FinalDamageUpVsBurn, strongest, make<DamageIncreaseOverStatus, 1>(Tag::Burn), onDamage);
        add(Type::FinalDamageUpVsSilence, strongest, make<DamageIncreaseOverStatus, 1>(Tag::Silence), onDamage);
        add(Type::FinalDamageUpVsSleep, strongest, make<DamageIncreaseOverStatus, 1>(Tag::Sleep), onDamage);
        // The first value is the health interval and the second the increase for each interval
        // lost.
        add(Type::CounterAttack, first, make<CounterAttack, 2>(), onDamage);
    }

    void addSpecials() {
        add(Type::CooldownReduction, first, make<CooldownReduction, 1>());
        add(Type::BloodThirst, longest, make<BloodThirst, 1>());
        add(Type::Purify, first, onHit(Type::RemoveBuffs, ResultType::Miss));
        // The second argument is a set of flags, so two results are joined here, where Purify
        // names one.
        add(Type::ElectricShock, first, onHit(Type::Stiff, ResultType::Miss | ResultType::IsBlocked));
        add(Type::HeroEncouragement, first, make<HeroEncouragement, 1>());
        add(Type::OperationOfQi, longest, make<OperationOfQi, 3>());
        // One of its seasons is a `DamageIncrease`, which answers damage requests, so the row
        // names that type.
        add(Type::FourSeasons, firstActing, makeFourSeasons, onDamage);
        add(Type::Alert, longest, makeAlert);
    }
    // clang-format on

    std::array<Row, static_cast<std::size_t>(Type::Alert) + 1> rows;
};

InstancePtr createStatus(Type type, const Request& request, std::span<const float> values, VisualData visual,
                         std::span<const Tag> tags) {
    // Each call takes a fresh id, so a wound and its companions mark their modifiers with
    // different ones.
    const Setup setup{request.behaviour, request.param.duration, Factory::nextUniqueEffectId()};
    // Calling an empty maker throws `std::bad_function_call`, so the type must be one for which
    // `hasGroup` is true.
    InstancePtr status = TypeTable::rowOf(type).make(setup, {values});
    // The visual and the tags have to be in place before a group gets the status, because
    // activation reads the template path.
    status->setData(std::move(visual), tags);
    return status;
}

void addStatusToGroupIfNotNull(StatusEffectGroup* group, const StatusEffectGroup::AddRequest& addRequest,
                               InstancePtr status) {
    if (group)
        return group->add(addRequest, std::move(status));
    // The status is dropped after the report, and the caller goes on with the remaining
    // companions.
    logNewError<ArgumentNullException>(
        fmt::format("Factory.addStatusToGroupIfNotNull: group is null, cannot add status. addRequest=({}, {})",
                    addRequest.statusEffectLevel, addRequest.senderId));
}

} // namespace

bool Factory::hasGroup(Type type) {
    return TypeTable::rowOf(type).make != nullptr;
}

const StatusEffectInfo* Factory::tryGetRowFor(const Request& request) {
    const std::size_t companions = TypeTable::rowOf(request.type).companions.size();
    // A wound needs one value for itself and one for each companion: Burn with a single value
    // fails, as 1 <= 1. This keeps `addGroupStatus` from stepping past the end of the values.
    // Other types are not checked, and their missing values read as 0.
    if (companions > 0 && request.param.effectValues.size() <= companions) {
        LogUtil::logError(fmt::format("Status {} needs {} effect values, but has {}", enumName(request.type),
                                      companions + 1, request.param.effectValues.size()));
        return nullptr;
    }
    return StatusEffectInfo::manager().get({request.type, request.statusEffectLevel});
}

std::shared_ptr<StatusEffectGroup> Factory::createGroup(Type type, UnitController& unit) {
    const Row& row = TypeTable::rowOf(type);
    // A type without a maker gets no group, so callers have to expect null.
    if (!row.make)
        return nullptr;
    auto group = StatusEffectGroup::create(row.stacking, unit, row.multiplierType);
    if (row.companions.empty())
        return group;

    auto combined = std::make_shared<StatusEffectCombinedGroup>();
    combined->addGroup(damageGroupId, std::move(group));
    for (const Row::Companion& companion : row.companions) {
        // A companion's group takes only the multiplier type from the companion's own row. The
        // stacking rule is fixed: `FinalAttackDown` uses `highest` when applied by itself, but
        // this rule when it comes with Burn.
        combined->addGroup(companion.groupId,
                           StatusEffectGroup::create(Stacking::OnePerLevelInSender_HighestAmongAllActive, unit,
                                                     TypeTable::rowOf(companion.type).multiplierType));
    }
    return combined;
}

// Expects a group that `createGroup` made for the same type, and a request that `tryGetRowFor` has
// accepted. The values are viewed in place, so the request must stay unchanged during the call.
void Factory::addGroupStatus(StatusEffectGroup& group, int senderId, const Request& request,
                             const StatusEffectInfo& row) {
    const StatusEffectGroup::AddRequest addRequest{request.statusEffectLevel, senderId};
    std::span<const float> values = request.param.effectValues;
    InstancePtr status = createStatus(request.type, request, values, {row.templatePath, row.vfxRefPoint}, row.tags);

    const auto& companions = TypeTable::rowOf(request.type).companions;
    if (companions.empty())
        return group.add(addRequest, std::move(status));

    // A plain group has no place for the companions, so the wound is not added at all, not even
    // its damage part.
    const auto* combined = dynamic_cast<StatusEffectCombinedGroup*>(&group);
    if (!combined) {
        return LogUtil::logError(
            "StatusEffect.Factory.addGroupStatus: burn statusGroup is not StatusEffectCombinedGroup");
    }
    addStatusToGroupIfNotNull(combined->getGroup(damageGroupId), addRequest, std::move(status));
    for (const Row::Companion& companion : companions) {
        // Bleed with {0.5, -0.3, 0.1} deals damage by 0.5. The first step leaves {-0.3, 0.1}, so
        // heal reduction reads -0.3, which its maker negates to 0.3. The second leaves {0.1}, and
        // critical chance gets -0.1.
        values = values.subspan(1);
        // The companion shares the wound's level, sender and duration. Its visual is empty, so
        // only the damage part shows one, and it carries the tags of the wound's row instead of
        // those of its own type.
        addStatusToGroupIfNotNull(combined->getGroup(companion.groupId), addRequest,
                                  createStatus(companion.type, request, values, {}, row.tags));
    }
}

} // namespace Kelvo::Marchfall::Dungeon::StatusEffect
