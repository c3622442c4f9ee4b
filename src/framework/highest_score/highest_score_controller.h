#pragma once

#include "core/observable/fwd.h"
#include "framework/player_data/feature_controller.h"

#include <map>

namespace ZuGameEngine {

/// Keeps the highest value ever reported under each score id, and for each subscriber the highest since it subscribed.
/// A score that was never reported is 0. Watches last through soft restarts.
class HighestScoreController final : public FeatureController {
public:
    static HighestScoreController& instance();
    static bool hasInstance();
    HighestScoreController(const HighestScoreController&) = delete;
    HighestScoreController& operator=(const HighestScoreController&) = delete;

    HighestScoreController();

    void updateHighestScore(const std::string& scoreId, double score);
    double getHighestScore(const std::string& scoreId) const;
    Registration monitorHighestScore(const std::string& scoreId, std::function<void()> action);

    /// These three tell whether there was anything to do.
    bool trySubscribeHighestScore(const std::string& scoreId, const std::string& subscriberId);
    bool tryUnsubscribeHighestScore(const std::string& scoreId, const std::string& subscriberId);
    bool tryResetSubscribedHighestScore(const std::string& scoreId, const std::string& subscriberId);
    double getSubscribedHighestScore(const std::string& scoreId, const std::string& subscriberId) const;
    Registration monitorSubscriber(const std::string& scoreId, const std::string& subscriberId,
                                   std::function<void()> action);

private:
    using Subscriber = std::pair<std::string, std::string>; // score id, subscriber id

    void load(const UserData& data) override;
    void clear() override;
    void writeBackChanges(const UserData& data);

    MutableMapPtr<std::string, double> scores;
    MutableMapPtr<Subscriber, double> subscribedScores;
};

} // namespace ZuGameEngine
