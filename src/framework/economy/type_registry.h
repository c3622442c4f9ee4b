#pragma once

#include "core/throw_error.h"
#include "framework/namespaces.h"

#include <string>
#include <unordered_map>

namespace ZuGameEngine {

/// One operation for each type name, registered once.
template <class Operation>
class TypeRegistry {
public:
    void add(const std::string& type, Operation operation) {
        if (!operations.try_emplace(type, std::move(operation)).second)
            throwError<ArgumentException>("Already registered: " + type);
    }

    const Operation* find(const std::string& type) const {
        const auto found = operations.find(type);
        return found == operations.end() ? nullptr : &found->second;
    }

    /// A miss is a `NotSupportedException` of `complaint` followed by the type.
    const Operation& require(const std::string& type, const char* complaint) const {
        const Operation* operation = find(type);
        if (!operation)
            throwError<NotSupportedException>(complaint + type);
        return *operation;
    }

private:
    std::unordered_map<std::string, Operation> operations;
};

} // namespace ZuGameEngine
