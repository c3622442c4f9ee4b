#pragma once

#include "framework/conditions/fwd.h"

#include <map>
#include <memory>
#include <string>

namespace ZuEngine {
class Registration;
} // namespace ZuEngine

namespace ZuGameEngine {

/// The live conditions under which screens and tabs open. A feature id is the name of a game state or of a tab.
class FeatureUnlockController {
public:
    static FeatureUnlockController& instance();
    static bool hasInstance();
    FeatureUnlockController(const FeatureUnlockController&) = delete;
    FeatureUnlockController& operator=(const FeatureUnlockController&) = delete;

    FeatureUnlockController();
    ~FeatureUnlockController();

    /// Null for a feature without a row. The list is built on first request and lasts until a soft restart.
    const ConditionList* getUnlockCondition(const std::string& featureId);
    bool isUnlocked(const std::string& featureId);
    void clearConditions();

private:
    std::map<std::string, ConditionList> conditions;
    std::unique_ptr<Registration> restartWatch; // by pointer, so that this header needs only the token's name
};

} // namespace ZuGameEngine
