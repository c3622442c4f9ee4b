#pragma once

#include "core/futures/fwd.h"
#include "runtime/asset/asset_manager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZuRuntime {

using TemplateClones = std::vector<Engine::Handle<Engine::SceneObject>>;

/// The right to a number of inactive clones that are being prepared. It can be claimed once; a ticket that is dropped
/// unclaimed releases its clones.
class TemplatePreloadTicket {
public:
    TemplatePreloadTicket(std::uint32_t id, std::string assetPath, int instanceCount);
    TemplatePreloadTicket(const TemplatePreloadTicket&) = delete;
    TemplatePreloadTicket& operator=(const TemplatePreloadTicket&) = delete;
    ~TemplatePreloadTicket();

    bool claimed() const;
    /// The clones, which then belong to the caller.
    Future<TemplateClones> claim();
    /// Completes once the ticket is claimed and its clones are ready; aborted when it is released, also when that was
    /// before the call.
    Future<> claimFuture();
    /// Does nothing once claimed.
    void release();

    const std::uint32_t id;
    const std::string assetPath;
    const int instanceCount;

private:
    /// The claim's future and promise, in the source: the screens that only hand tickets on need no futures.
    struct Claim;

    std::unique_ptr<Claim> claim_;
    bool released = false;
};

/// Loads templates and clones them ahead of need, so that a screen opens without a hitch.
class TemplatePreloadManager {
public:
    static TemplatePreloadManager& instance();
    static bool hasInstance();
    TemplatePreloadManager(const TemplatePreloadManager&) = delete;
    TemplatePreloadManager& operator=(const TemplatePreloadManager&) = delete;
    TemplatePreloadManager();
    ~TemplatePreloadManager();

    std::shared_ptr<TemplatePreloadTicket> request(const std::string& assetPath, int spawnCount);
    Future<TemplateClones> claim(std::uint32_t id);
    void release(std::uint32_t id);

    /// Only loads the template.
    Future<> preload(const std::string& assetPath);
    /// A tracked load whose failure is logged.
    static Future<TemplateHandle> loadTemplate(const std::string& assetPath);

private:
    /// A request's template load and its clones, kept by ticket id in the source.
    struct Requests;

    TemplateClones spawn(const Engine::SceneObject& template_, int count);

    Engine::Handle<Engine::SceneObject> root;
    std::unique_ptr<Requests> catalog;
    std::uint32_t ticketId = 0;
};

} // namespace ZuRuntime
