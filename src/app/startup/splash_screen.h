#pragma once

#include "core/futures/fwd.h"
#include "game/info/namespaces.h"

#include <functional>

namespace Kelvo::Marchfall {

/// Shows the splash screen of the start-up: the game's own, or one that a platform puts in its place.
class SplashScreenController {
public:
    static SplashScreenController& instance();
    static bool hasInstance();
    SplashScreenController(const SplashScreenController&) = delete;
    SplashScreenController& operator=(const SplashScreenController&) = delete;
    SplashScreenController() = default;

    /// Answers true when the splash ran to its end, false when the player skipped it.
    using SplashScreen = std::function<Future<bool>(bool allowSkip)>;

    /// How long the game's own splash lasts, in real seconds.
    static constexpr double builtInDuration = 2.0;

    void setCustomSplashScreen(SplashScreen splash) { customSplashScreenFunc = std::move(splash); }
    Future<bool> showSplashScreen(bool allowSkip);

private:
    static Future<bool> showBuiltInSplashScreen(bool allowSkip);

    SplashScreen customSplashScreenFunc;
};

} // namespace Kelvo::Marchfall
