#include "runtime/asset/template_preload.h"

#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/throw_error.h"
#include "engine/scene/scene_object.h"
#include "runtime/threading/thread_util.h"

#include <fmt/core.h>
#include <optional>

namespace ZuRuntime {

struct TemplatePreloadTicket::Claim {
    Future<TemplateClones> claimedClones;
    std::optional<Promise<>> claimPromise;
};

TemplatePreloadTicket::TemplatePreloadTicket(std::uint32_t id, std::string assetPath, int instanceCount)
    : id(id), assetPath(std::move(assetPath)), instanceCount(instanceCount), claim_(std::make_unique<Claim>()) {}

TemplatePreloadTicket::~TemplatePreloadTicket() {
    release();
}

bool TemplatePreloadTicket::claimed() const {
    return static_cast<bool>(claim_->claimedClones);
}

Future<TemplateClones> TemplatePreloadTicket::claim() {
    if (claimed())
        return futures::failure<TemplateClones>("Template Preload Ticket is Claimed");
    Future<TemplateClones> clones = claim_->claimedClones = TemplatePreloadManager::instance().claim(id);
    if (claim_->claimPromise)
        claim_->claimPromise->completeWith(clones.asAny());
    return clones;
}

Future<> TemplatePreloadTicket::claimFuture() {
    if (!claim_->claimPromise) {
        claim_->claimPromise.emplace();
        if (claimed())
            claim_->claimPromise->completeWith(claim_->claimedClones.asAny());
        else if (released)
            claim_->claimPromise->reject(futures::abortedError());
    }
    return claim_->claimPromise->future();
}

void TemplatePreloadTicket::release() {
    if (claimed() || released || !TemplatePreloadManager::hasInstance())
        return;
    released = true;
    LogUtil::logFailures([&] {
        TemplatePreloadManager::instance().release(id);
        if (claim_->claimPromise)
            claim_->claimPromise->reject(futures::abortedError());
    });
}

struct TemplatePreloadManager::Requests {
    struct Request {
        Promise<TemplateHandle> template_;
        Future<TemplateClones> clones;
    };

    std::map<std::uint32_t, Request> byId;
};

TemplatePreloadManager::TemplatePreloadManager() : catalog(std::make_unique<Requests>()) {}

TemplatePreloadManager::~TemplatePreloadManager() = default;

std::shared_ptr<TemplatePreloadTicket> TemplatePreloadManager::request(const std::string& assetPath, int spawnCount) {
    const Promise<TemplateHandle> template_;
    const auto clones = template_.future().tryMap(
        [this, spawnCount](const TemplateHandle& loaded) { return spawn(*loaded, spawnCount); });
    template_.completeWith(loadTemplate(assetPath));

    const std::uint32_t id = ticketId++;
    catalog->byId.emplace(id, Requests::Request{template_, clones});
    return std::make_shared<TemplatePreloadTicket>(id, assetPath, spawnCount);
}

Future<TemplateClones> TemplatePreloadManager::claim(std::uint32_t id) {
    if (const auto entry = catalog->byId.extract(id))
        return entry.mapped().clones;
    return futures::failure<TemplateClones>(fmt::format("Template Preload Request Not Found: {0}", id));
}

void TemplatePreloadManager::release(std::uint32_t id) {
    const auto entry = catalog->byId.extract(id);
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
