#pragma once

/// Names the future types for headers that only declare functions taking or returning them; the code that calls those
/// includes "core/futures/future.h". Also names the shared abort, for code that only raises or recognises one.
namespace ZuEngine {

struct Nothing;

template <typename T = Nothing>
class Validation;
template <typename T = Nothing>
class Future;
template <typename T = Nothing>
class Promise;
template <typename T = Nothing>
class FutureControl;

class ErrorPtr;

namespace futures {
/// The one `FutureAbortedException` that cancelled and superseded requests fail with, and whether `error` is of that
/// kind, for code that needs no more of the class.
const ErrorPtr& abortedError();
bool isAborted(const ErrorPtr& error);
} // namespace futures

} // namespace ZuEngine
