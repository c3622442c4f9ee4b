/*
 * Covers the start-up with the game's title until its time is up or the player skips it. A custom
 * splash, if one was set, takes over entirely; otherwise a routine checks the clock and the input
 * on each run, removes the splash and then resolves the promise that the caller waits on.
 */
#include "app/startup/splash_screen.h"

#include "core/futures/future.h"
#include "core/singleton.h"
#include "engine/input/input.h"
#include "engine/math/color.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "runtime/threading/routine_executor.h"

namespace Kelvo::Marchfall {

namespace {

constexpr int splashSortingOrder = 2000; // above everything that the start-up shows behind it
constexpr float titleSize = 96;

/// The game's name on its darkest colour, over the whole screen.
Engine::SceneObject& createSplash() {
    Engine::SceneObject& root = Engine::SceneObject::create("SplashScreen", nullptr);
    root.addComponent<Engine::Canvas>().setSortingOrder(splashSortingOrder);
    Engine::SceneObject& background = Engine::SceneObject::create("Background", &root);
    background.rectTransform().fillParent();
    background.addComponent<Engine::Image>().setColor(Engine::Color::rgb(0x241a36));
    Engine::SceneObject& title = Engine::SceneObject::create("Title", &root);
    title.rectTransform().fillParent();
    Engine::Text& text = title.addComponent<Engine::Text>();
    text.setText("Marchfall");
    text.setFontSize(titleSize);
    text.setColor(Engine::Color::rgb(0xf3e6c8));
    return root;
}

bool wasSkipped() {
    const Engine::Input& input = Engine::Input::instance();
    return input.wasPointerPressed() || input.wasKeyPressed(Engine::Key::Escape) ||
           input.wasKeyPressed(Engine::Key::Enter) || input.wasKeyPressed(Engine::Key::Space);
}

} // namespace

Future<bool> SplashScreenController::showSplashScreen(bool allowSkip) {
    return customSplashScreenFunc ? customSplashScreenFunc(allowSkip) : showBuiltInSplashScreen(allowSkip);
}

Future<bool> SplashScreenController::showBuiltInSplashScreen(bool allowSkip) {
    const Promise<bool> promise;
    const Engine::Handle<Engine::SceneObject> splash(&createSplash());
    // Unscaled time keeps the length the same when the game's time is slowed or paused. A splash
    // shown at 5.0 ends on the first run at or after 7.0.
    const double end = Engine::Time::unscaledTime() + builtInDuration;
    RoutineExecutor::instance().execute([promise, splash, end, allowSkip] {
        const bool finished = Engine::Time::unscaledTime() >= end;
        // The clock goes first: a press on the run in which the time is up still counts as a
        // splash seen to its end.
        const bool skipped = !finished && allowSkip && wasSkipped();
        if (!finished && !skipped)
            return true;
        // The handle gives null if the splash is already gone. It is taken down before the promise
        // resolves, so that what follows does not start behind it.
        if (Engine::SceneObject* shown = splash.get())
            shown->destroy();
        promise.resolve(finished);
        return false;
    });
    return promise.future();
}

ZU_SINGLETON_ACCESSORS(SplashScreenController)

} // namespace Kelvo::Marchfall
