#pragma once

#include "game/battle/world/battle_sinks.h"

namespace Kelvo::Marchfall::Dungeon {

/// Keeps what the battle reports, for a test to read. It brings the pet in `pet`, none at first.
class RecordingSinks final : public BattleSinks {
public:
    void stageStarted(const StartStageAnalyticsEvent& event) override { started.push_back(event); }
    void stageCompleted(const StageCompleteAnalyticsEvent& event) override { completed.push_back(event); }
    void tutorialEvent(const std::string& name) override { tutorialEvents.push_back(name); }
    const PetInfo* activePet() override { return pet; }

    std::vector<StartStageAnalyticsEvent> started;
    std::vector<StageCompleteAnalyticsEvent> completed;
    std::vector<std::string> tutorialEvents;
    const PetInfo* pet = nullptr;
};

} // namespace Kelvo::Marchfall::Dungeon
