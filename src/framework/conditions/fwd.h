#pragma once

#include "framework/namespaces.h"

#include <memory>
#include <vector>

namespace ZuGameEngine {

class ICondition;
class IObjective;
class ITrigger;
class ObjectiveStartMarker;

// Dropping the last pointer disposes of the object.
using ConditionPtr = std::shared_ptr<ICondition>;
using ObjectivePtr = std::shared_ptr<IObjective>;
using TriggerPtr = std::shared_ptr<ITrigger>;
using ConditionList = std::vector<ConditionPtr>;

} // namespace ZuGameEngine
