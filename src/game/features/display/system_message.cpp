/*
 * Keeps a pointer to the one active message element and passes messages and displayable errors to
 * it. The element is not owned here, so it has to be cleared before it goes away. Without an
 * active element, messages and errors end up in the log instead.
 */
#include "game/features/display/system_message.h"

#include "core/enum_names.h"
#include "core/error_ptr.h"
#include "core/errors.h"
#include "core/futures/future.h"
#include "core/log.h"
#include "core/singleton.h"
#include "framework/economy/not_enough_cost_exception.h"
#include "framework/errors/error_handler.h"
#include "game/features/display/system_message_exception.h"

#include <fmt/core.h>

namespace Kelvo::Marchfall::SystemMessage {

namespace {

struct Active : Singleton<Active> {
    IElement* element = nullptr;
};

} // namespace

IElement* active() {
    // Asking first whether the singleton exists keeps a mere lookup from creating it.
    return Active::hasInstance() ? Active::instance().element : nullptr;
}

void setActiveElement(IElement& element) {
    // Setting the same element again must not reach clear, which would deactivate it.
    if (active() == &element)
        return;
    clear();
    Active::instance().element = &element;
}

void clear() {
    // The pointer is emptied before the element is told, so a call back into active or clear from
    // there already finds none.
    if (active())
        std::exchange(Active::instance().element, nullptr)->deactivateMessages();
}

void trigger(Type type, const std::string& message) {
    if (IElement* element = active())
        element->showMessage(type, message);
    else
        LogUtil::logError(
            fmt::format("System Message Element not exist - type: {}, message: {}", enumName(type), message));
}

bool handleError(Type type, const ErrorPtr& error) {
    // These two count as settled without a message, even when no element is active.
    if (error.is<ZuServerException>() || error.is<OperationCanceledException>())
        return true;
    if (!active()) {
        LogUtil::logError(fmt::format("System Message Element not exist - type: {}, exception: {}", enumName(type),
                                      error ? error->toString() : ""));
        return false;
    }
    if (const auto* explained = error.as<ZuException>()) {
        active()->showMessage(type, explained->localized());
        return true;
    }
    LogUtil::logError(fmt::format("System Message Exception not displayable - type: {}", enumName(type)));
    if (error)
        LogUtil::logException(error);
    return false;
}

void registerErrorHandlers() {
    // The toast's outcome is dropped and the resolution options are handed back unchanged.
    const auto toast = [](const ErrorPtr& error, ErrorResolution options) {
        handleError(Type::Toast, error);
        return futures::success(options);
    };
    ErrorHandler::addHandler<NotEnoughCostException>(toast);
    ErrorHandler::addHandler<SystemMessageException>(toast);
}

} // namespace Kelvo::Marchfall::SystemMessage
