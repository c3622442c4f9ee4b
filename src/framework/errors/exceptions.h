#pragma once

#include "core/exception.h"
#include "core/futures/fwd.h"
#include "framework/errors/error_message.h"
#include "framework/errors/error_resolution.h"

#include <boost/describe/enum.hpp>
#include <vector>

namespace ZuEngine {
template <typename... Args>
class Event;
}

namespace ZuGameEngine {

/// An error that can be explained to the player. Its message is an error key.
class ZuException : public Exception {
public:
    explicit ZuException(std::string key);
    explicit ZuException(std::string key, ErrorPtr inner);
    /// Takes the message of `inner` as its key.
    explicit ZuException(const ErrorPtr& inner);

    /// The player's text.
    virtual std::string localized() const;
    /// The text of an error key, after "(code) " unless the code is negative.
    static std::string getLocalized(std::string_view message, int errorCode = -1);

    template <class T = Nothing>
    static Validation<T> invalidate(std::string key) {
        return ZuException(std::move(key));
    }
    template <class T = Nothing>
    static Future<T> reject(std::string key) {
        return Future<T>(Validation<T>::failure(ZuException(std::move(key))));
    }
};

/// A player operation that was refused although its screen should never have offered it.
///
/// Making one stops the auto-save, and handling it restarts the game from the last save. So never make one to find out
/// whether something is allowed.
class SanityCheckException : public ZuException {
public:
    explicit SanityCheckException(std::string key = ErrorMessage::SANITY_CHECK_FAILED);
    explicit SanityCheckException(const ErrorPtr& inner);

    /// Fires for each new exception, and not for its copies.
    static const Event<>& onCreated();

    std::string localized() const override;

    /// Logs the new exception, as do the two below. The result converts to any `Validation`.
    static ErrorPtr create(std::string key);
    static ErrorPtr create(const ErrorPtr& inner);

    template <class T = Nothing, class KeyOrInner>
    static Validation<T> invalidate(const KeyOrInner& cause) {
        return Validation<T>::failure(createFailure(cause).heldException());
    }
    template <class T = Nothing, class KeyOrInner>
    static Future<T> reject(const KeyOrInner& cause) {
        return Future<T>(invalidate<T>(cause));
    }

private:
    /// What `create` makes, as a failure, so that the templates above need only the error handle's name.
    static Validation<> createFailure(std::string key);
    static Validation<> createFailure(const ErrorPtr& inner);
};

/// A player operation that broke while it was changing things. It has the consequences of a `SanityCheckException`.
class ZuFeatureProcessException : public Exception {
public:
    explicit ZuFeatureProcessException(ErrorPtr inner);

    static const Event<>& onCreated();

    /// Logs the new exception, as do all below.
    static ErrorPtr create(ErrorPtr inner);

    template <class T = Nothing, class Inner>
    static Validation<T> invalidate(const Inner& inner) {
        return Validation<T>::failure(createFailure(inner).heldException());
    }
    template <class T = Nothing, class Inner>
    static Future<T> reject(const Inner& inner) {
        return Future<T>(invalidate<T>(inner));
    }

    /// Runs the changes of an operation: a `Validation` of what `apply` returns, or of what it throws, wrapped.
    template <class Apply>
    static auto guard(Apply&& apply) {
        using Result = std::conditional_t<std::is_void_v<decltype(apply())>, Nothing, decltype(apply())>;
        auto outcome = Validation<Result>::of(apply);
        return outcome.hasException() ? invalidate<Result>(outcome.exception()) : std::move(outcome);
    }

private:
    static Validation<> createFailure(const ErrorPtr& inner);
};

/// The save on the device could not be written. The player's text says so, names the reason in plain words and says
/// that the game keeps trying.
class SaveWriteException final : public ZuException {
public:
    explicit SaveWriteException(const ErrorPtr& cause);

    std::string localized() const override;
    /// The key of the reason: a folder that cannot be written to, a full disk, something in the file's place.
    static const char* reasonOf(const ErrorPtr& cause);
};

/// Tells whoever waits for an error's resolution to stop, because the game is restarting.
class RestartGameException final : public Exception {
public:
    explicit RestartGameException(ErrorResolution resolution);

    ErrorResolution resolution;
};

/// An error status from the back end.
class ZuServerException : public Exception {
public:
    ZuServerException(std::string url, std::string serverMessage, std::int64_t responseCode);

    std::string url;
    std::string serverMessage; ///< An error key.
    std::int64_t responseCode;
};

} // namespace ZuGameEngine
