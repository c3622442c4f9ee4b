#pragma once

/// Names the future types for headers that only declare functions taking or returning them; the code that calls those
/// includes "core/futures/future.h".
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

} // namespace ZuEngine
