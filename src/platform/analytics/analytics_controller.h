#pragma once

#include "core/json/json.h"
#include "core/singleton.h"
#include "platform/namespaces.h"

#include <memory>

namespace Kelvo::Platform {

struct AnalyticsStartParam {
    std::string userId;
    bool isNewUser = false;
};

struct AnalyticsEvent {
    std::string name;
    JsonObject parameters;
};

/// One receiver of analytics. It never fails its caller: what it cannot do, it logs and drops.
class IAnalyticsBridge {
public:
    virtual ~IAnalyticsBridge() = default;

    virtual void start(const AnalyticsStartParam& param) = 0;
    virtual void send(const AnalyticsEvent& event) = 0;
};

/// Hands each event to every bridge. This build's one bridge writes "analytics.jsonl" in the data folder, and sends
/// nothing anywhere. Without `initialize`, nothing is recorded.
class AnalyticsController : public Singleton<AnalyticsController> {
public:
    void initialize();
    /// After the login. Earlier events are dropped.
    void start(const AnalyticsStartParam& param);
    void send(const AnalyticsEvent& event);

private:
    std::vector<std::unique_ptr<IAnalyticsBridge>> bridges;
};

} // namespace Kelvo::Platform
