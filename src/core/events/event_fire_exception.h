#pragma once

#include "core/aggregate_exception.h"

#include <string>
#include <vector>

namespace ZuEngine {

/// Thrown by a fire, after all its listeners have run, when any of them failed.
class EventFireException : public AggregateException {
public:
    explicit EventFireException(std::vector<ErrorPtr> exceptions) : AggregateException(std::move(exceptions)) {}

    std::string toString() const override;
};

} // namespace ZuEngine
