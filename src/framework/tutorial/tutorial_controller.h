#pragma once

#include "core/events/smart_event.h"
#include "core/futures/fwd.h"
#include "core/time/date_time.h"
#include "engine/scene/component.h"
#include "framework/economy/reward_data.h"
#include "framework/player_data/feature_controller.h"
#include "framework/services/service.h"
#include "framework/tutorial/tutorial_state_id.h"

#include <map>
#include <memory>

namespace ZuGameEngine {

class ComponentTutorialController;

namespace TutorialTypes {
inline constexpr char MainTutorial[] = "MainTutorial";
}

struct TutorialProgressResult {
    std::string type;
    TutorialStateID tutorialId = TutorialStateID::None;
    DateTime time;
    RewardData rewards;
};

struct ITutorialService : IService {
    static std::unique_ptr<ITutorialService> createDefault();
    virtual Future<> flagTutorialProgress(const std::string& type, TutorialStateID tutorialId) = 0;
    virtual Future<TutorialProgressResult> flagTutorialProgressWithRewards(const std::string& type,
                                                                           TutorialStateID tutorialId) = 0;
};

/// For each type of tutorial: the steps that the player has passed, the scene controller that plays it, and a future
/// on which other features wait for its end.
class TutorialController final : public FeatureController {
public:
    static TutorialController& instance();
    static bool hasInstance();
    TutorialController(const TutorialController&) = delete;
    TutorialController& operator=(const TutorialController&) = delete;
    TutorialController();
    ~TutorialController() override;

    /// The highest flagged step, or `None`.
    TutorialStateID getCurrentTutorialProgress(const std::string& type);
    bool isTutorialProgressFlagged(const std::string& type, TutorialStateID tutorialId) const;
    Validation<> updateTutorialProgress(const std::string& type, TutorialStateID tutorialId, DateTime time);
    Future<RewardData> updateTutorialProgressWithRewards(const std::string& type, TutorialStateID tutorialId);

    void setTutorialController(const std::string& type, ComponentTutorialController& tutorialCtrl);
    bool hasTutorialController(const std::string& type) const { return getTutorialController(type) != nullptr; }
    ComponentTutorialController* getTutorialController(const std::string& type) const;
    bool isTutorialPlaying(const std::string& type) const;

    /// The back key is off from the start to the finish.
    void startTutorial(const std::string& type, TutorialStateID stateId);
    void onTutorialFinished(const std::string& type);
    /// May be asked for before the tutorial exists. It fails when a soft restart comes first.
    Future<bool> getTutorialFinishedFuture(const std::string& type);
    /// For a tutorial that need not be played.
    void resolveTutorialFinishedPromise(const std::string& type);

    /// Destroys the scene controllers and fails the pending futures. The restart state calls it.
    void clearTutorials();

private:
    void load(const UserData& data) override;
    void clear() override;
    bool clearsOnRestart() const override { return false; }
    Validation<> recordProgress(const std::string& type, TutorialStateID tutorialId, DateTime time);
    ComponentTutorialController& requireController(const std::string& type) const;

    std::map<std::string, std::map<TutorialStateID, DateTime>> tutorialProgress;
    std::map<std::string, TutorialStateID> currentTutorialDic;
    /// The scene controller and the promise of the end of each type, out of line, so that this header needs only
    /// the futures' names.
    struct TutorialItems;
    std::unique_ptr<TutorialItems> tutorials;
    SmartEvent<std::string, TutorialStateID, DateTime> onTutorialProgressUpdated;
};

} // namespace ZuGameEngine
