#pragma once

#include "framework/conditions/condition.h"

namespace ZuGameEngine {

namespace TriggerTypes {
inline constexpr char StateChangedFrom[] = "StateChangedFrom";
inline constexpr char StateChangedTo[] = "StateChangedTo";
inline constexpr char StateChangedFromTo[] = "StateChangedFromTo";
inline constexpr char NOT[] = "NOT";
inline constexpr char AND[] = "AND";
inline constexpr char OR[] = "OR";
} // namespace TriggerTypes

using TriggerDecoder = std::function<TriggerPtr(const std::vector<std::string>& variables)>;

/// Builds triggers from strings such as "StateChangedTo(UI_Shop)" or "Statistics_UseFeature(Gacha-*)".
namespace TriggerFactory {

TriggerPtr makeTrigger(std::string_view command);
/// Null for an unknown name; other failures are thrown.
TriggerPtr tryMakeTrigger(std::string_view command);
void registerDecoder(const std::string& type, TriggerDecoder decoder);

} // namespace TriggerFactory

} // namespace ZuGameEngine
