#pragma once

#include "ui/namespaces.h"

#include <string>

namespace ZuRuntime::UI {

/// A binder that takes the text of the label beside it as its template, and is told when that is translated anew.
struct ITextTemplateUser {
    virtual void changeTemplate(const std::string& text) = 0;

protected:
    ~ITextTemplateUser() = default;
};

} // namespace ZuRuntime::UI
