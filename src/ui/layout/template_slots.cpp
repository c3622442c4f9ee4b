/*
 * Fills a slot in the UI with one view at a time, made from a template, and binds a property map
 * to it. The shared base holds the view that is shown and a map that came too early; both binders
 * hide the old view before they ask for a new one. One binder claims an instance by ticket and
 * keeps it for reuse, while the other borrows an instance and gives it back. Answers may arrive
 * after the wish has changed, so each callback checks whether its view is still wanted.
 */
#include "ui/layout/template_slots.h"

#include "core/futures/future.h"
#include "core/lifetime.h"
#include "core/log.h"
#include "engine/scene/component_class.h"
#include "engine/scene/scene_object.h"
#include "runtime/asset/template_preload.h"
#include "ui/core/binder.h"
#include "ui/layout/components.h"
#include "ui/lists/reusable_templates.h"

namespace ZuRuntime::UI {

using namespace Engine;

namespace {

/// Shows one view at a time, bound to "subProperty". A map that comes while there is no view waits for the next.
class TemplateSlotBinder : public CanvasBinder {
protected:
    void monitorSubProperty() {
        monitorProperty(BinderProperty::subProperty, [this](const PropertyMapPtr& map) {
            if (currentScope)
                currentScope->setProperty(map);
            else
                cacheSubProperty = map;
        });
    }

    void show(SceneObject& view) {
        view.setActive(true);
        currentScope = &view.getOrAddComponent<ZuScope>();
        // The waiting map is handed over once; without one, the view is given null.
        currentScope->setProperty(std::exchange(cacheSubProperty, nullptr));
    }
    /// Answers the view that was shown, if any.
    SceneObject* hide() {
        // Cleared first, so that a map set from here on waits for the next view instead of
        // reaching the hidden one.
        const Handle<ZuScope> scope = std::exchange(currentScope, {});
        if (!scope)
            return nullptr;
        scope->sceneObject().setActive(false);
        scope->unsetProperty();
        return &scope->sceneObject();
    }

private:
    Handle<ZuScope> currentScope;
    PropertyMapPtr cacheSubProperty;
};

// Keeps its instances by asset path, so going from A to B and back to A shows the first A again
// without a second claim.
class CanvasTemplatePreloadBinder final : public TemplateSlotBinder {
    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        monitorProperty(BinderProperty::templateTicket, &CanvasTemplatePreloadBinder::spawnTemplate);
        monitorSubProperty();
    }

    void spawnTemplate(const std::shared_ptr<TemplatePreloadTicket>& ticket) {
        hide();
        wantedPath = ticket ? ticket->assetPath : "";
        if (!ticket)
            return;
        if (const auto kept = spawnedTemplates.find(wantedPath); kept != spawnedTemplates.end()) {
            // The instance is here or on its way, so this ticket is not needed. While the claim is
            // pending the entry is null, and the claim's callback does the showing.
            ticket->release();
            if (kept->second)
                show(*kept->second);
        } else if (ticket->claimed()) {
            LogUtil::logError("Received a claimed ticket on missing template instance: " + wantedPath);
        } else if (ticket->instanceCount == 1) {
            claimTicket(*ticket);
        } else {
            LogUtil::logError((ticket->instanceCount == 0 ? "Received a ticket with 0 instance count: "
                                                          : "Received a ticket with instance count > 1: ") +
                              wantedPath);
        }
    }

    /// An instance that is no longer wanted when it arrives is kept, hidden, for later.
    void claimTicket(TemplatePreloadTicket& ticket) {
        // Entered before the claim, so that a second ticket for the same path finds it, and so
        // that an answer that comes at once is not overwritten.
        spawnedTemplates[ticket.assetPath] = nullptr;
        ticket.claim().onComplete(
            lifetime.guard([this, path = ticket.assetPath](const Validation<TemplateClones>& claim) {
                if (claim.hasException() || claim.value().empty()) {
                    // Erased, so that a later ticket for this path can claim afresh.
                    spawnedTemplates.erase(path);
                    return claim.hasException() ? LogUtil::logException(claim.exception())
                                                : LogUtil::logError("Ticket contains no instance");
                }
                const Handle<SceneObject> view = spawnedTemplates[path] = claim.value().front();
                view->setParent(&sceneObject(), Keep::Local);
                if (path == wantedPath)
                    show(*view);
            }));
    }

    std::map<std::string, Handle<SceneObject>> spawnedTemplates; // empty while its claim is pending
    std::string wantedPath;
    Lifetime lifetime;
};

class CanvasReusableTemplatePreloadBinder final : public TemplateSlotBinder {
    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        monitorProperty(BinderProperty::assetPath, &CanvasReusableTemplatePreloadBinder::spawnTemplate);
        monitorSubProperty();
    }

    void spawnTemplate(const std::string& path) {
        if (path == wantedPath)
            return;
        auto& lender = ReusableTemplatePreloadManager::instance();
        // wantedPath must still name the old view here, as the lender gets it back under that
        // path.
        if (SceneObject* shown = hide())
            lender.returnTemplateInstance(wantedPath, shown, *this);
        wantedPath = path;
        // Going from A to B and back to A makes requests 1, 2 and 3. By path alone, answers 1 and
        // 3 would both be shown; the number sends the first back to the lender. An empty path
        // counts too, so a loan still pending is returned when it arrives.
        const int number = ++requestCount;
        if (path.empty())
            return;
        lender.getTemplateInstance(path, *this)
            .onComplete(lifetime.guard([this, path, number](const Validation<Handle<SceneObject>>& lent) {
                const bool isLatest = number == requestCount;
                if (lent.hasException()) {
                    if (isLatest)
                        wantedPath.clear(); // so that the same path can be tried again
                    LogUtil::logException(lent.exception());
                } else if (isLatest) {
                    lent.value()->setParent(&sceneObject(), Keep::Local);
                    show(*lent.value());
                } else {
                    ReusableTemplatePreloadManager::instance().returnTemplateInstance(path, lent.value().get(), *this);
                }
            }));
    }

    std::string wantedPath;
    int requestCount = 0;
    Lifetime lifetime;
};

} // namespace

void registerTemplateSlots(ComponentRegistry& registry) {
    registry.add<CanvasTemplatePreloadBinder, CanvasReusableTemplatePreloadBinder>();
}

} // namespace ZuRuntime::UI
