/*
 * Turns text commands into bonuses for heroes, along two paths. A stage command is parsed into a
 * class, an effect and a value, and an effect with its value can then be made into an endless
 * status. A formation slot's request becomes a passive event that delivers its status to the owner
 * when triggered, and again at an interval in the periodic form. On the stage path a command that
 * fails to parse is logged and skipped, so the remaining ones still count.
 */
#include "game/battle/combat/bonus_effects.h"

#include "core/enum_names.h"
#include "core/events/registration.h"
#include "core/log.h"
#include "core/text/command.h"
#include "core/text/command_enum.h"
#include "core/text/parse.h"
#include "game/battle/effects/dungeon_scheduler.h"
#include "game/battle/effects/dungeon_time.h"
#include "game/battle/effects/targeting_stats.h"
#include "game/battle/status/stat_statuses.h"
#include "game/battle/units/unit_controller.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::Dungeon {
namespace {

// The interval type shares OnAssign because assignment is what starts its timer; the later
// repetitions come from the scheduler, not from a passive occasion.
UnitPassiveEvent::Type toPassiveType(DeployBonus::TriggerType type) {
    switch (type) {
    case DeployBonus::TriggerType::OnAssign:
    case DeployBonus::TriggerType::OnReachInterval: return UnitPassiveEvent::Type::OnAssign;
    case DeployBonus::TriggerType::OnBeforeDie: return UnitPassiveEvent::Type::OnBeforeDie;
    case DeployBonus::TriggerType::OnDead: return UnitPassiveEvent::Type::OnDead;
    }
    return UnitPassiveEvent::Type::None;
}

/// Acts when it is assigned, and then at an interval while its owner lives. It waits among the owner's events, so it
/// ends when the owner is reset or recycled.
class PeriodicTriggerDeployBonus final : public DeployBonus,
                                         public std::enable_shared_from_this<PeriodicTriggerDeployBonus> {
public:
    PeriodicTriggerDeployBonus(StatusEffect::Request request, float interval)
        : DeployBonus(TriggerType::OnReachInterval, std::move(request)), interval(interval) {}

    void trigger(Param* param) override {
        // The task captures a bare this, so its registration has to live in this object: dropping
        // it is what cancels the task.
        repetition = cancelWhenDropped(DungeonTime::dungeonScheduler().addRepeatingTask(interval, interval, [this] {
            // The delivery may make the owner drop this bonus, so a second reference keeps it
            // alive until the call returns. That needs a bonus held by a shared_ptr, as the
            // factory makes it.
            const auto pinned = shared_from_this();
            // A tick that finds the owner dead is skipped without cancelling the timer.
            if (!isExpired() && owner() && owner()->isAlive())
                DeployBonus::trigger(nullptr);
        }));
        // The first delivery does not wait for the timer: an interval of 2 delivers at 0, 2, 4 and
        // so on.
        DeployBonus::trigger(param);
    }

private:
    double interval;
    Registration repetition;
};

} // namespace

// For "FinalDamageIncrease(Melee,0.2)" the name gives the effect, the first argument the class and
// the second the value; further arguments are ignored. The range of the value is not checked here
// but in tryGetEffectInstance.
std::optional<ClassBonusEffect> BonusEffectsHelper::tryGetEffectAction(const std::string& command) {
    const auto fail = [&](const char* reason) {
        LogUtil::logWarning(reason + command);
        return std::nullopt;
    };
    const auto [name, args] = InfoUtil::parseCommand(command);
    const auto effect = tryParseEnum<BonusEffect>(name, true);
    if (!effect)
        return fail("Failed to parse BonusEffect for ");
    if (args.size() < 2)
        return fail("Incorrect format (array length) for ");
    const auto characterClass = tryParseEnum<CharacterClass>(args[0], true);
    if (!characterClass)
        return fail("Failed to parse CharacterClass for ");
    const auto value = tryParseFloat(args[1]);
    if (!value)
        return fail("Failed to parse Value for ");
    return ClassBonusEffect{*characterClass, {*effect, *value}};
}

// Runs the full parse, so a command with an unknown class gives no value even when its number is
// fine.
std::optional<float> BonusEffectsHelper::tryGetEffectValue(const std::string& command) {
    const auto action = tryGetEffectAction(command);
    return action ? std::optional(action->second.effectValue) : std::nullopt;
}

std::vector<ClassBonusEffect>
BonusEffectsHelper::createBonusEffectStatusRequest(std::span<const std::string> commands) {
    // Keeps the order of the commands, and repeated ones stay separate entries.
    std::vector<ClassBonusEffect> requests;
    for (const std::string& command : commands) {
        if (const auto action = tryGetEffectAction(command))
            requests.push_back(*action);
        else
            LogUtil::logWarning(fmt::format("Failed to parse command {} into actions", command));
    }
    return requests;
}

StatusEffect::InstancePtr BonusEffectsHelper::tryGetEffectInstance(BonusEffect effect, float value) {
    using namespace StatusEffect;
    const std::string description = fmt::format("{}({})", enumToString(effect), value);
    if (value <= 0) {
        LogUtil::logWarning("Value of effect less than 0 for " + description);
        return nullptr;
    }
    LogUtil::log("Creating instance for Effect: " + description);
    if (effect != BonusEffect::FinalDamageIncrease) {
        LogUtil::logWarning("Unknown BonusEffect for " + description);
        return nullptr;
    }
    // A fresh id for each call keeps two bonuses with the same effect and value apart.
    const Instance::Setup setup{Behaviour::NeverExpire, forever, Factory::nextUniqueEffectId()};
    auto status = std::make_shared<DamageIncreaseOverClass>(setup, UnitClass::E_ALL, value);
    status->setData({}, std::array{Tag::Buff});
    return status;
}

// The status record is built once, with the bonus, and each trigger delivers that same record to
// the owner.
DeployBonus::DeployBonus(TriggerType type, StatusEffect::Request statusRequest)
    : UnitPassiveEventNoParam(toPassiveType(type),
                              type == TriggerType::OnReachInterval ? TriggerMode::Repeated : TriggerMode::Once,
                              [status = TargetingStats::createDeployStatus(std::move(statusRequest))](
                                  UnitController& owner) { TargetingStatsExtension::deliver(status, &owner); }) {}

std::shared_ptr<DeployBonus> DeployBonus::Factory::create(const Request& request) {
    const auto [type, args] = InfoUtil::parseCommand<TriggerType>(request.triggerCommand);
    // An argument counts only for the interval trigger. Without one, that trigger takes the plain
    // form below, which has no timer.
    const auto interval = type == TriggerType::OnReachInterval && !args.empty() ? tryParseFloat(args[0]) : std::nullopt;
    if (interval && static_cast<double>(*interval) > 0.001)
        return std::make_shared<PeriodicTriggerDeployBonus>(request.statusRequest, *interval);
    if (interval) {
        LogUtil::logError(fmt::format("DeployBonus.Factory.create: cannot create PeriodicTriggerDeployBonus with "
                                      "interval <= 0, got: {}, default to max value",
                                      *interval));
    }
    return std::make_shared<DeployBonus>(type, request.statusRequest);
}

} // namespace Kelvo::Marchfall::Dungeon
