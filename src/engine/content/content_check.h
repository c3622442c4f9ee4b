#pragma once

#include "engine/namespaces.h"

#include <string>

namespace Engine {

/// Given to `Component::checkContent` when the build checks a template. Problems are reported with the component's file
/// and line, and fail the build. An empty name is taken as "none" and always passes.
class ContentCheck {
public:
    enum class Kind { TextKey, Sound, Sprite, Template };

    /// Reports a problem unless something of that kind and name exists.
    virtual void require(Kind kind, const std::string& name) = 0;
    virtual void fail(const std::string& reason) = 0;

protected:
    ~ContentCheck() = default;
};

} // namespace Engine
