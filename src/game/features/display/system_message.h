#pragma once

#include "game/info/namespaces.h"

#include <boost/describe/enum.hpp>
#include <cstdint>
#include <string>

namespace ZuEngine {
class ErrorPtr;
} // namespace ZuEngine

namespace Kelvo::Marchfall {

/// Routes short messages to the one place on screen that shows them.
namespace SystemMessage {

enum class Type : std::uint8_t { Announcement, Toast };
BOOST_DESCRIBE_ENUM(Type, Announcement, Toast)

/// The message area. It calls `clear` before it is destroyed, if it is still the active one.
class IElement {
public:
    virtual void showMessage(Type type, const std::string& message) = 0;
    /// It receives no more messages.
    virtual void deactivateMessages() = 0;

protected:
    ~IElement() = default;
};

/// Null when there is none.
IElement* active();
void setActiveElement(IElement& element);
void clear();

void trigger(Type type, const std::string& message);
/// Shows the error if it has a text for the player, and tells whether that settles it.
bool handleError(Type type, const ErrorPtr& error);
/// Has the error handler show a lack of funds, and a `SystemMessageException`, as a toast.
void registerErrorHandlers();

} // namespace SystemMessage

} // namespace Kelvo::Marchfall
