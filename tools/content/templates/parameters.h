#pragma once

#include "content/yaml.h"

#include <map>
#include <string>

namespace ContentTools {

/// The values that `$name` and `${name}` stand for in one template.
class Parameters {
public:
    void set(const std::string& name, ContentNode value) { values[name] = std::move(value); }

    /// Replaces the parameters at any depth. An entry of a map that is just a parameter set to nothing is left out.
    ContentNode substitute(const ContentNode& node) const;
    std::string substituteKey(const ContentNode& entry) const;
    /// Whether the node is just a parameter, and that is set to nothing.
    bool isUnset(const ContentNode& node) const;
    /// Whether the `if` and `unless` of a map, where it has them, let it stay.
    bool admits(const ContentNode& node) const;

private:
    /// What the node stands for if it is just a parameter, else null.
    const ContentNode* wholeValue(const ContentNode& node) const;
    const ContentNode& lookUp(std::string_view name, const ContentNode& user) const;
    std::string interpolate(std::string_view text, const ContentNode& user) const;

    std::map<std::string, ContentNode, std::less<>> values;
};

} // namespace ContentTools
