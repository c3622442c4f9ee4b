/*
 * Both functions only start work and return at once: a finished load copies the rows of its lists,
 * and a waiting inquiry runs from the executor.
 */
#include "game/screens/widgets/result_popups.h"

#include "core/futures/future.h"
#include "core/text/strings.h"
#include "runtime/threading/routine_executor.h"
#include "ui/lists/list_binder.h"
#include "ui/panels/panel.h"
#include "ui/panels/ui_root.h"

namespace Kelvo::Marchfall::UI {

void ResultPopups::prepareView(const UIPanelElement& panel) {
    const std::string& path = panel.panelPath();
    if (isBlank(path) || UIRoot::instance().findPanel(path))
        return;
    UIRoot::instance()
        .loadPanel(path, false)
        .onSuccess([](const Engine::Handle<Engine::SceneObject>& view) {
            if (view)
                preloadListCopies(*view);
        })
        .onFailure([] {});
}

void ResultPopups::inquireAtNextStep(Lifetime& pending, std::function<void()> inquire) {
    // The reset comes before the new guard, so two taps within one step leave one inquiry, the
    // later.
    pending.reset();
    RoutineExecutor::instance().nextStep().onSuccess(pending.guard(std::move(inquire)));
}

} // namespace Kelvo::Marchfall::UI
