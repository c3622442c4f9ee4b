#pragma once

#include "game/info/namespaces.h"

#include <functional>
#include <string>

namespace ZuRuntime::UI {
class ButtonElement;
}

namespace Kelvo::Marchfall {

/// Developer shortcuts that outlive any one screen: features opened for developers whatever their conditions, and
/// hidden "press so many times" triggers on ordinary buttons.
namespace DebugUtil {

void debugUnlockFeature(const std::string& featureId);
/// Whether a developer opened the feature. Feature navigation treats such a feature as unlocked.
bool isFeatureUnlocked(const std::string& featureId);

/// Counts the button's presses: `onDebugEnabled` runs at the `pressCount`-th press that comes within
/// `intervalThreshold` seconds of the first (a negative threshold sets no limit), while `canDebug` allows it. The
/// button's previous click callback still runs on every press that does not restart or outlast the series.
void withDebugPressEnable(ZuRuntime::UI::ButtonElement& button, std::function<bool()> canDebug,
                          std::function<void()> onDebugEnabled, int pressCount, float intervalThreshold);

} // namespace DebugUtil
} // namespace Kelvo::Marchfall
