#include "platform/analytics/analytics_controller.h"

#include "core/log.h"
#include "platform/journal.h"

#include <optional>

namespace Kelvo::Platform {

namespace {

class ZuEngineAnalyticsBridge final : public IAnalyticsBridge {
public:
    void start(const AnalyticsStartParam& param) override { userId = param.userId; }

    void send(const AnalyticsEvent& event) override {
        if (!userId)
            return LogUtil::logWarning("[EngineAnalytics] init future is null");
        journal.append({{"event", event.name}, {"user", *userId}, {"parameters", event.parameters}});
    }

private:
    Journal journal{"analytics.jsonl"};
    std::optional<std::string> userId;
};

} // namespace

void AnalyticsController::initialize() {
    if (!bridges.empty())
        return LogUtil::logWarning("Analytics controller already initialized");
    bridges.push_back(std::make_unique<ZuEngineAnalyticsBridge>());
}

void AnalyticsController::start(const AnalyticsStartParam& param) {
    for (const auto& bridge : bridges)
        bridge->start(param);
}

void AnalyticsController::send(const AnalyticsEvent& event) {
    for (const auto& bridge : bridges)
        bridge->send(event);
}

} // namespace Kelvo::Platform
