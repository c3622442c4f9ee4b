#pragma once

#include "ui/core/binder.h"

namespace ZuRuntime::UI {

/// A binder that writes down the values of one key.
class Probe final : public CanvasBinder {
public:
    using CanvasBinder::dispatch;

    std::string last() const { return heard.empty() ? "" : heard.back(); }

    std::string key = "text";
    std::vector<std::string> heard;

private:
    void monitorProperties() override {
        CanvasBinder::monitorProperties();
        monitorProperty(key, [this](const PropertyValue& value) { heard.push_back(value.toText()); });
    }

    ENGINE_FIELDS(CanvasBinder, key)
};

} // namespace ZuRuntime::UI
