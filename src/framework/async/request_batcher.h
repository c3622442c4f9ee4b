#pragma once

#include "core/events/registration.h"
#include "core/futures/future.h"
#include "framework/namespaces.h"
#include "runtime/scheduler/date_time_schedulers.h"
#include "runtime/scheduler/schedulers.h"

namespace ZuGameEngine {

/// Gathers the requests for one identifier for a moment, and sends them as one call. A request for another identifier
/// sends the waiting batch first.
template <class TIdentifier, class TPayload, class TOutput>
class RequestBatcher {
public:
    using BatchFn = std::function<Future<TOutput>(const TIdentifier&, const std::vector<TPayload>&)>;

    RequestBatcher(BatchFn batchFn, float batchDelaySeconds)
        : batchFn(std::move(batchFn)), batchDelay(batchDelaySeconds) {}
    RequestBatcher(const RequestBatcher&) = delete;
    RequestBatcher& operator=(const RequestBatcher&) = delete;

    bool isWaiting() const { return batch.has_value(); }
    /// The answer that all requests of the waiting batch share; empty while none waits.
    Future<TOutput> future() const { return batch ? batch->promise.future() : Future<TOutput>(); }

    void submit(const TIdentifier& id, TPayload payload) {
        if (batch && !(batch->id == id))
            flush();
        if (!batch) {
            batch.emplace(Batch{id, {}, {}});
            sendTask = cancelWhenDropped(DateTimeScheduler::Shared().addTask(batchDelay, [this] { flush(); }));
        }
        batch->payloads.push_back(std::move(payload));
    }

    void flush() {
        sendTask = {};
        if (const std::optional<Batch> sent = std::exchange(batch, std::nullopt))
            sent->promise.completeWith(futures::exceptionToFailure([&] { return batchFn(sent->id, sent->payloads); }));
    }

private:
    struct Batch {
        TIdentifier id;
        std::vector<TPayload> payloads;
        Promise<TOutput> promise;
    };

    BatchFn batchFn;
    float batchDelay;
    std::optional<Batch> batch;
    Registration sendTask;
};

} // namespace ZuGameEngine
