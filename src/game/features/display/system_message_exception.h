#pragma once

#include "framework/errors/exceptions.h"
#include "game/info/namespaces.h"

namespace Kelvo::Marchfall {

/// An error that the player sees as a toast rather than in a dialog.
class SystemMessageException : public ZuException {
public:
    using ZuException::ZuException;
};

} // namespace Kelvo::Marchfall
