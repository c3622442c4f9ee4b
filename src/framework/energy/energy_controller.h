#pragma once

#include "core/observable/fwd.h"
#include "core/time/date_time.h"
#include "framework/player_data/feature_controller.h"

namespace ZuGameEngine {

class EnergyItem;

/// How one energy refills. Its amount is in the inventory.
struct EnergyRecord {
    int currentAmount() const;
    /// Negative when the refill is due.
    double secondsUntilNextTick() const;
    double secondsUntilFull() const;
    bool isRefilling() const { return nextTick != DateTime::minValue(); }

    std::string uniqueKey;
    std::string type;
    std::string templateId;
    int regenTime = 0; ///< Milliseconds per refill.
    int max = 0;
    DateTime nextTick;
};
BOOST_DESCRIBE_STRUCT(EnergyRecord, (), (uniqueKey, type, templateId, regenTime, max, nextTick))

/// Refills energies on the server's clock: every second, and whenever their amount changes or is checked.
class EnergyController final : public FeatureController {
public:
    static EnergyController& instance();
    static bool hasInstance();
    EnergyController(const EnergyController&) = delete;
    EnergyController& operator=(const EnergyController&) = delete;

    EnergyController();

    MapPtr<std::string, EnergyRecord> energyMap() const;
    /// Starts refilling it, at the table's rate.
    void addEnergy(const EnergyItem& item);
    /// These two do nothing for an energy that was never added.
    void updateMax(const std::string& templateId, int max, bool resetCurrentToMax);
    void updateEnergy(const std::string& templateId);

private:
    void load(const UserData& data) override;
    void track(const std::string& uniqueKey, EnergyRecord record);

    KeyedSetPtr<std::string, EnergyRecord> energyRecords;
};

} // namespace ZuGameEngine
