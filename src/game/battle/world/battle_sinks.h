#pragma once

#include "game/info/namespaces.h"

#include <memory>
#include <string>
#include <vector>

namespace Kelvo::Marchfall::Info {
struct PetInfo;
} // namespace Kelvo::Marchfall::Info

namespace Kelvo::Marchfall::Dungeon {

/// Where services that the battle does not know plug in: analytics, the tutorial's events and the pets. The application
/// implements every one and installs them before a battle starts; a battle without them is a fault.
class BattleSinks {
public:
    struct StartStageAnalyticsEvent {
        std::string arenaId;
        int stage = 0;
    };
    struct StageCompleteAnalyticsEvent {
        std::string arenaId;
        int stage = 0;
        bool isWin = false;
        std::vector<std::string> teamFormation;
    };

    virtual ~BattleSinks() = default;

    /// The sinks in force; an `InvalidOperationException` while none are installed.
    static BattleSinks& active();
    static void setActive(std::shared_ptr<BattleSinks> sinks);

    virtual void stageStarted(const StartStageAnalyticsEvent& event) = 0;
    virtual void stageCompleted(const StageCompleteAnalyticsEvent& event) = 0;
    virtual void tutorialEvent(const std::string& name) = 0;
    /// The pet whose template a stage has to load; null for none.
    virtual const PetInfo* activePet() = 0;
};

} // namespace Kelvo::Marchfall::Dungeon
