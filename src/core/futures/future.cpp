/*
 * Compiles the shared instantiations that the header declares extern, and defines the non-template
 * helpers. The constant outcomes are function-local statics, built on first use, and callers get
 * handles on one common state.
 */
#include "core/futures/future.h"

#include "core/error_ptr.h"
#include "core/futures/aggregate.h"
#include "core/futures/future_aborted.h"

#include <algorithm>
#include <numeric>

namespace ZuEngine {

template class Future<Nothing>;
template class Future<bool>;
template class Promise<Nothing>;
template class Promise<bool>;

namespace futures {

Future<> success() {
    static const Future<> shared = success(Nothing());
    return shared;
}

Future<bool> sTrue() {
    static const Future<bool> shared = success(true);
    return shared;
}

Future<bool> sFalse() {
    static const Future<bool> shared = success(false);
    return shared;
}

Future<> abort() {
    static const Future<> shared = failure(FutureAbortedException());
    return shared;
}

const ErrorPtr& abortedError() {
    return FutureAbortedException::Shared();
}

bool isAborted(const ErrorPtr& error) {
    return error.is<FutureAbortedException>();
}

// The list must not be empty, as its size is the divisor; `sequence` answers empty input before it
// asks for progress. For 0.5 and 1.0 the result is 0.75.
float meanProgress(const std::vector<float>& progresses) {
    return std::accumulate(progresses.begin(), progresses.end(), 0.0f) / static_cast<float>(progresses.size());
}

Future<> all(const std::vector<Future<>>& inputs) {
    return reduce(inputs, [](const std::vector<Nothing>&) { return Nothing(); });
}

// A false value does not decide early: the answer waits for the remaining inputs, and a failure
// among them still fails it.
Future<bool> allTrue(const std::vector<Future<bool>>& inputs) {
    if (inputs.empty())
        return sTrue();
    return reduce(inputs, [](const std::vector<bool>& values) {
        return std::find(values.begin(), values.end(), false) == values.end();
    });
}

} // namespace futures
} // namespace ZuEngine
