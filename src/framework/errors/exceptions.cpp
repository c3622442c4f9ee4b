/*
 * Builds the errors that the player can be told about and turns them into text. A key goes through
 * `getLocalized`; a wrapped `ZuException` speaks for its wrapper, and the save errors fill in file
 * names or a reason found by walking the chain of inner exceptions. Constructing a
 * `SanityCheckException` or a `ZuFeatureProcessException` fires an event shared by all instances
 * of that type, and the `create` functions also log the new error.
 */
#include "framework/errors/exceptions.h"

#include "core/enum_names.h"
#include "core/error_ptr.h"
#include "core/events/smart_event.h"
#include "core/futures/validation.h"
#include "core/io/file_system_exception.h"
#include "core/io/files.h"
#include "core/log.h"
#include "core/singleton.h"
#include "core/text/format.h"
#include "core/text/localization_key.h"
#include "framework/errors/damaged_save_exception.h"

#include <cerrno>
#include <fmt/core.h>

namespace ZuGameEngine {
namespace {

// Holds the events outside the exceptions, so that one subscription covers all instances.
// `onCreated` hands them out as const; they are fired only in this file.
struct CreationEvents : Singleton<CreationEvents> {
    SmartEvent<> sanityCheck;
    SmartEvent<> featureProcess;
};

ErrorPtr logged(ErrorPtr error) {
    LogUtil::logException(error);
    return error;
}

} // namespace

ZuException::ZuException(std::string key) : Exception(std::move(key)) {}

ZuException::ZuException(std::string key, ErrorPtr inner) : Exception(std::move(key), std::move(inner)) {}

ZuException::ZuException(const ErrorPtr& inner) : Exception(inner->message(), inner) {}

// With A around B around a plain error, A asks B, and B, having no `ZuException` inside, looks up
// its own message. The call is virtual, so an inner type's own wording is kept.
std::string ZuException::localized() const {
    const auto* inner = innerException().as<ZuException>();
    return inner ? inner->localized() : getLocalized(message());
}

// Zero counts as a code: 0 puts "(0) " before the text, while -1 gives the text alone.
std::string ZuException::getLocalized(std::string_view message, int errorCode) {
    std::string text = LocalizationKey(ErrorMessage::getLocalizationKey(message)).toString();
    return errorCode < 0 ? text : fmt::format("({}) {}", errorCode, text);
}

DamagedSaveException::DamagedSaveException(std::string message, std::vector<std::string> files, ErrorPtr cause)
    : FileLoadException(std::move(message), std::move(cause)), files(std::move(files)) {}

std::string DamagedSaveException::localized() const {
    std::string names;
    for (const std::string& file : files)
        names += (names.empty() ? "" : ", ") + Paths::fileName(file);
    // The deepest cause says what is wrong in the fewest words: the record, or the file's first bad byte.
    ErrorPtr cause = innerException();
    while (cause && cause->innerException())
        cause = cause->innerException();
    return formatText(ZuException::getLocalized(ErrorMessage::SAVE_DAMAGED), names, cause ? cause->message() : "");
}

SaveWriteException::SaveWriteException(const ErrorPtr& cause) : ZuException(ErrorMessage::SAVE_WRITE_FAILED, cause) {}

std::string SaveWriteException::localized() const {
    return formatText(getLocalized(message()), getLocalized(reasonOf(innerException())));
}

// Walks from the outermost cause inwards and takes the first number it knows. An unlisted number
// only leaves the `switch`, so the search goes on: a `FileSystemException` with `EIO` around one
// with `ENOSPC` gives `SAVE_REASON_FULL`. An empty cause gives `SAVE_REASON_OTHER`.
const char* SaveWriteException::reasonOf(const ErrorPtr& cause) {
    for (ErrorPtr error = cause; error; error = error->innerException()) {
        const auto* refusal = error.as<FileSystemException>();
        if (!refusal)
            continue;
        switch (refusal->errorNumber) {
        case EROFS:
        case EACCES:
        case EPERM: return ErrorMessage::SAVE_REASON_READ_ONLY;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return ErrorMessage::SAVE_REASON_FULL;
        case EISDIR:
        case ENOTDIR:
        case EEXIST:
        case ENOTEMPTY: return ErrorMessage::SAVE_REASON_IN_THE_WAY;
        default: break;
        }
    }
    return ErrorMessage::SAVE_REASON_OTHER;
}

// The event fires in the constructor, so also for an exception that is made but never thrown or
// logged. Each constructor has to fire it itself.
SanityCheckException::SanityCheckException(std::string key) : ZuException(std::move(key)) {
    CreationEvents::instance().sanityCheck.fire();
}

SanityCheckException::SanityCheckException(const ErrorPtr& inner) : ZuException(inner) {
    CreationEvents::instance().sanityCheck.fire();
}

const Event<>& SanityCheckException::onCreated() {
    return CreationEvents::instance().sanityCheck;
}

// An inner `ZuException` explains itself. Otherwise the text is the general one, and this
// exception's own key adds just its number.
std::string SanityCheckException::localized() const {
    if (innerException().is<ZuException>())
        return ZuException::localized();
    return getLocalized(ErrorMessage::SANITY_CHECK_FAILED, ErrorCode::getErrorCode(message()));
}

// The argument is built first, so the event fires before the error is logged.
ErrorPtr SanityCheckException::create(std::string key) {
    return logged(SanityCheckException(std::move(key)));
}

ErrorPtr SanityCheckException::create(const ErrorPtr& inner) {
    return logged(SanityCheckException(inner));
}

Validation<> SanityCheckException::createFailure(std::string key) {
    return create(std::move(key));
}

Validation<> SanityCheckException::createFailure(const ErrorPtr& inner) {
    return create(inner);
}

ZuFeatureProcessException::ZuFeatureProcessException(ErrorPtr inner)
    : Exception(ErrorMessage::FEATURE_PROCESS_FAILED, std::move(inner)) {
    CreationEvents::instance().featureProcess.fire();
}

const Event<>& ZuFeatureProcessException::onCreated() {
    return CreationEvents::instance().featureProcess;
}

ErrorPtr ZuFeatureProcessException::create(ErrorPtr inner) {
    return logged(ZuFeatureProcessException(std::move(inner)));
}

Validation<> ZuFeatureProcessException::createFailure(const ErrorPtr& inner) {
    return create(inner);
}

RestartGameException::RestartGameException(ErrorResolution resolution)
    : Exception("Restart game: " + enumToString(resolution)), resolution(resolution) {}

// The base is initialised before the members, so the message is formatted while `url` and
// `serverMessage` still hold their text; the moves come after.
ZuServerException::ZuServerException(std::string url, std::string serverMessage, std::int64_t responseCode)
    : Exception(fmt::format("responseCode: {}, url: {}, serverMessage: {}", responseCode, url, serverMessage)),
      url(std::move(url)), serverMessage(std::move(serverMessage)), responseCode(responseCode) {}

} // namespace ZuGameEngine
