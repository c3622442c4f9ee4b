/*
 * Keeps the set of features that a developer unlocked and adds hidden press counters to buttons.
 * The set lives in a singleton in memory, written by debugUnlockFeature and read by
 * isFeatureUnlocked. withDebugPressEnable replaces a button's left-click callback with one that
 * feeds a shared PressSeries, which counts, runs the action when the series is complete and passes
 * the click on to the callback that was there before.
 */
#include "devtools/debug_util.h"

#include "core/singleton.h"
#include "engine/time.h"
#include "ui/core/binder_property.h"
#include "ui/elements/interactive.h"

#include <limits>
#include <unordered_set>

namespace Kelvo::Marchfall {
namespace {

struct DebugUnlockedFeatures : Singleton<DebugUnlockedFeatures> {
    std::unordered_set<std::string> debugUnlockedFeatureMap;
};

/// The state of one counting callback.
struct PressSeries {
    std::function<bool()> canDebug;
    std::function<void()> onDebugEnabled;
    ZuRuntime::UI::OnElementCallback previous;
    int pressCount = 0;
    float intervalThreshold = 0;
    int count = 0;
    double firstPressTime = std::numeric_limits<float>::max();

    // With pressCount 3 and a threshold of 2, presses at 10.0, 10.5 and 11.0 run the action on the
    // third. If the third came at 12.5 instead, it would start a new series as press one. Every
    // branch ends in runPrevious, so the button's ordinary action also runs.
    void press(Engine::Component* sender, ZuRuntime::UI::CallbackArgs args) {
        // A press that is not allowed leaves the count and the start time as they were.
        if (!canDebug || !canDebug())
            return runPrevious(sender, args);
        const double now = Engine::Time::time();
        // Applies only to a positive threshold; a negative one skips both time checks, so the
        // presses may be any time apart.
        if (count > 0 && intervalThreshold > 0 && now - firstPressTime > intervalThreshold) {
            count = 1;
            firstPressTime = now;
            return runPrevious(sender, args);
        }
        ++count;
        if (count == 1) {
            firstPressTime = now;
        } else if (intervalThreshold >= 0 && now - firstPressTime >= intervalThreshold) {
            return runPrevious(sender, args);
        } else if (count >= pressCount) {
            // Reset before the action runs, so the next press begins a new series.
            count = 0;
            firstPressTime = std::numeric_limits<float>::max();
            if (onDebugEnabled) {
                const auto enabled = onDebugEnabled; // the action may replace this very callback
                enabled();
            }
        }
        runPrevious(sender, args);
    }

    void runPrevious(Engine::Component* sender, ZuRuntime::UI::CallbackArgs args) const {
        if (previous) {
            // Copied for the same reason as the action above: the call may replace the callback
            // that holds this object.
            const ZuRuntime::UI::OnElementCallback callback = previous;
            callback(sender, args);
        }
    }
};

} // namespace

void DebugUtil::debugUnlockFeature(const std::string& featureId) {
    DebugUnlockedFeatures::instance().debugUnlockedFeatureMap.insert(featureId);
}

bool DebugUtil::isFeatureUnlocked(const std::string& featureId) {
    // Asking must not create the singleton; before the first unlock the answer is simply false.
    return DebugUnlockedFeatures::hasInstance() &&
           DebugUnlockedFeatures::instance().debugUnlockedFeatureMap.contains(featureId);
}

void DebugUtil::withDebugPressEnable(ZuRuntime::UI::ButtonElement& button, std::function<bool()> canDebug,
                                     std::function<void()> onDebugEnabled, int pressCount, float intervalThreshold) {
    using namespace ZuRuntime::UI;
    // Shared ownership lets every copy of the callback advance the same count and keeps the state
    // alive as long as one copy exists.
    auto series = std::make_shared<PressSeries>();
    series->canDebug = std::move(canDebug);
    series->onDebugEnabled = std::move(onDebugEnabled);
    series->pressCount = pressCount;
    series->intervalThreshold = intervalThreshold;
    // Must be read before setCallback overwrites it. A second call on the same button therefore
    // chains, with the earlier series as the previous callback.
    const PropertyValue previous = button.getProperty(BinderProperty::leftClickCallback);
    if (previous.isCallback())
        series->previous = previous.as<OnElementCallback>();
    button.setCallback(BinderProperty::leftClickCallback,
                       [series](Engine::Component* sender, CallbackArgs args) { series->press(sender, args); });
}

} // namespace Kelvo::Marchfall
