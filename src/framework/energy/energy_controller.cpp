/*
 * Refills energies as time passes. Saved energies from `load` and new ones from `addEnergy` both
 * go through `track`, which completes the record and sets up a watch on the amount and a repeating
 * task. Both of these call `updateEnergy`, which stops the clock of a full energy, starts that of
 * one below its maximum, or pays out the refills that are due. A `nextTick` of
 * `DateTime::minValue()` means that no refill is running.
 */
#include "framework/energy/energy_controller.h"

#include "core/events/registration.h"
#include "core/numbers/big_int.h"
#include "core/observable/keyed_set.h"
#include "core/singleton.h"
#include "core/time/date_time.h"
#include "framework/economy/currency_item.h"
#include "framework/economy/inventory_controller.h"
#include "framework/player_data/user_data.h"
#include "framework/protocol/protocol.h"
#include "framework/tables/records/currency_info.h"
#include "runtime/scheduler/schedulers.h"
#include "runtime/time/synchronized_time.h"

namespace ZuGameEngine {

int EnergyRecord::currentAmount() const {
    return InventoryController::instance().getStackableItemAmount<int>(type, templateId);
}

double EnergyRecord::secondsUntilNextTick() const {
    return SynchronizedTime::timeUntil(nextTick).totalSeconds();
}

double EnergyRecord::secondsUntilFull() const {
    const double missing = static_cast<double>(max) - currentAmount();
    const double secondsEach = regenTime / 1000.0;
    // The refill in progress counts for its remaining time and the others for a full interval.
    // With 3 missing, 60 seconds each and 20 seconds left, that is 60 * 2 + 20 = 140; with no
    // refill running it is 180.
    return missing < 1 ? 0 : secondsEach * (missing - 1) + (isRefilling() ? secondsUntilNextTick() : secondsEach);
}

// Records are keyed by template id here, but by unique key in the save.
EnergyController::EnergyController()
    : energyRecords(KeyedSet<std::string, EnergyRecord>::create(&EnergyRecord::templateId)) {}

void EnergyController::load(const UserData& data) {
    energyRecords->clear();
    const Json stackables = data.getSingletonRecord("stackables").value_or(Json::object());
    for (const auto& [key, record] : Protocol::getObject<OrderedMap<std::string, EnergyRecord>>(stackables, "energies"))
        track(key, record);
    // Registered after the loop, so the saved records are already in place before changes are
    // observed. The callback owns a copy of `data`, as it outlives this call.
    writeBack(energyRecords->registerNewValue([data](const std::string&, const EnergyRecord& record, const auto&) {
        data.editLocalSingletonRecord(
            "stackables", [&](Json& stored) { stored["energies"][record.uniqueKey] = Protocol::toJson(record); });
    }));
}

MapPtr<std::string, EnergyRecord> EnergyController::energyMap() const {
    return energyRecords;
}

void EnergyController::addEnergy(const EnergyItem& item) {
    // The empty record makes `track` take both rate and maximum from the table.
    track(item.uniqueKey(), {});
}

void EnergyController::track(const std::string& uniqueKey, EnergyRecord record) {
    const GameItemFactory::ItemId id = GameItemFactory::parseItemId(uniqueKey);
    const EnergyInfo* info = EnergyInfo::manager().tryGetValue(id.templateId);
    // An id missing from the table is ignored, and so is one already tracked, which would
    // otherwise get a second watch and task.
    if (!info || energyRecords->containsKey(id.templateId))
        return;
    record.uniqueKey = uniqueKey;
    record.type = id.type;
    record.templateId = id.templateId;
    // A positive saved rate wins over the table's. The floor of 1 keeps the interval above zero,
    // as `updateEnergy` divides by it. For the maximum, only zero counts as unset.
    record.regenTime = record.regenTime > 0 ? record.regenTime : std::max(1, info->regenTime);
    record.max = record.max != 0 ? record.max : info->maxCap;
    // Added before the triggers below are set up, because `updateEnergy` ignores an energy that
    // has no record.
    energyRecords->add(record);

    const auto update = [this, id] { updateEnergy(id.templateId); };
    regs() += InventoryController::instance().getStackableMap(id.type)->monitor(id.templateId, update);
    regs() += cancelWhenDropped(FrameTimeScheduler::Shared().addRepeatingTask(1, 1, update));
}

void EnergyController::updateMax(const std::string& templateId, int max, bool resetCurrentToMax) {
    const std::optional<EnergyRecord> old = energyRecords->tryGetValue(templateId);
    if (!old)
        return;
    energyRecords->update(templateId, [max](EnergyRecord& record) { record.max = max; });
    // `old` is a copy, but its amount is read from the inventory now. An amount already above the
    // new maximum is left as it is.
    if (resetCurrentToMax && old->currentAmount() < max)
        InventoryController::instance().setStackableItemAmount(old->type, templateId, max);
    // A new maximum can make a full energy refillable or the reverse, so the clock is set again at
    // once.
    updateEnergy(templateId);
}

void EnergyController::updateEnergy(const std::string& templateId) {
    const std::optional<EnergyRecord> record = energyRecords->tryGetValue(templateId);
    if (!record)
        return;
    // Writes only a real change, so the check made every second does not store the same record
    // again and again.
    const auto setNextTick = [&](DateTime time) {
        if (time != record->nextTick)
            energyRecords->update(templateId, [time](EnergyRecord& changed) { changed.nextTick = time; });
    };
    const int amount = record->currentAmount();
    const DateTime now = SynchronizedTime::now();
    const TimeSpan interval = TimeSpan::fromMilliseconds(record->regenTime);
    if (amount >= record->max) {
        setNextTick(DateTime::minValue());
    } else if (!record->isRefilling()) {
        setNextTick(now + interval);
    } else if (now >= record->nextTick) {
        // NOLINTNEXTLINE(clang-analyzer-core.DivideZero): track() keeps every refill time at a millisecond or more
        const std::int64_t refills = (now - record->nextTick).ticks() / interval.ticks() + 1;
        // The tick moves by whole intervals, so time already waited is kept. With an interval of
        // 60 seconds, a tick at 100 and now at 230, 130 / 60 + 1 gives 3 refills and the next tick
        // is at 280. It is stored before the amount, since changing the amount can lead back here
        // through the watch, and the old tick would pay the same refills twice.
        setNextTick(record->nextTick + TimeSpan::fromTicks(refills * interval.ticks()));
        InventoryController::instance().setStackableItemAmount(record->type, templateId,
                                                               std::min<std::int64_t>(amount + refills, record->max));
    }
}

ZU_SINGLETON_ACCESSORS(EnergyController)

} // namespace ZuGameEngine
