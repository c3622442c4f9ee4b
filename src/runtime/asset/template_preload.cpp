#include "runtime/asset/template_preload.h"

#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/throw_error.h"
#include "engine/scene/scene_object.h"
#include "runtime/threading/thread_util.h"

#include <fmt/core.h>

namespace ZuRuntime {

Future<TemplateClones> TemplatePreloadTicket::claim() {
    if (claimed())
        return futures::failure<TemplateClones>("Template Preload Ticket is Claimed");
    Future<TemplateClones> clones = claimedClones = TemplatePreloadManager::instance().claim(id);
    if (claimPromise)
        claimPromise->completeWith(clones.asAny());
    return clones;
}

Future<> TemplatePreloadTicket::claimFuture() {
    if (!claimPromise) {
        claimPromise.emplace();
        if (claimed())
            claimPromise->completeWith(claimedClones.asAny());
        else if (released)
            claimPromise->reject(futures::abortedError());
    }
    return claimPromise->future();
}

void TemplatePreloadTicket::release() {
    if (claimed() || released || !TemplatePreloadManager::hasInstance())
        return;
    released = true;
    LogUtil::logFailures([&] {
        TemplatePreloadManager::instance().release(id);
        if (claimPromise)
            claimPromise->reject(futures::abortedError());
    });
}

std::shared_ptr<TemplatePreloadTicket> TemplatePreloadManager::request(const std::string& assetPath, int spawnCount) {
    const Promise<TemplateHandle> template_;
    const auto clones = template_.future().tryMap(
        [this, spawnCount](const TemplateHandle& loaded) { return spawn(*loaded, spawnCount); });
    template_.completeWith(loadTemplate(assetPath));

    const std::uint32_t id = ticketId++;
    catalog.emplace(id, Request{template_, clones});
    return std::make_shared<TemplatePreloadTicket>(id, assetPath, spawnCount);
}

Future<TemplateClones> TemplatePreloadManager::claim(std::uint32_t id) {
    if (const auto entry = catalog.extract(id))
        return entry.mapped().clones;
    return futures::failure<TemplateClones>(fmt::format("Template Preload Request Not Found: {0}", id));
}

void TemplatePreloadManager::release(std::uint32_t id) {
    const auto entry = catalog.extract(id);
    if (!entry)
        return;
    entry.mapped().template_.reject(futures::abortedError());
    entry.mapped().clones.onSuccess([](const TemplateClones& clones) {
        MainThreadExecutor::submit([clones] {
            for (const auto& clone : clones) {
                if (clone)
                    clone->destroy();
            }
        });
    });
}

Future<> TemplatePreloadManager::preload(const std::string& assetPath) {
    return AssetManager::instance().loadTemplateAsync(assetPath, AssetLoadOption::TrackAssetExist).asAny();
}

Future<TemplateHandle> TemplatePreloadManager::loadTemplate(const std::string& assetPath) {
    return AssetManager::instance()
        .loadTemplateAsync(assetPath, AssetLoadOption::TrackAssetExist)
        .tryMap([assetPath](const TemplateHandle& loaded) {
            if (!loaded)
                throwError<NullReferenceException>("loaded template is null: " + assetPath);
        })
        .logFailureError("Failed to load template: " + assetPath, true);
}

TemplateClones TemplatePreloadManager::spawn(const Engine::SceneObject& template_, int count) {
    if (!root)
        root = &Engine::SceneObject::create("TemplatePreloadManager");
    TemplateClones clones;
    for (int i = 0; i < count; ++i)
        clones.emplace_back(&template_.instantiate(root.get()))->setActive(false);
    return clones;
}

ZU_SINGLETON_ACCESSORS(TemplatePreloadManager)

} // namespace ZuRuntime
