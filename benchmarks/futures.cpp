#include "core/error_ptr.h"
#include "core/errors.h"
#include "core/futures/future.h"
#include "support/allocation_counter.h"

namespace ZuEngine {
namespace {

/// The anchor of the failures below: the error object itself, made and dropped as a handle makes it.
void makeThrownError(benchmark::State& state) {
    const AllocationCounter counter(state);
    for (auto _ : state) {
        std::exception_ptr thrown = std::make_exception_ptr(FormatException("bad header"));
        benchmark::DoNotOptimize(thrown);
    }
}
BENCHMARK(makeThrownError);

/// A refused player operation: a failed outcome made from a new error, as the checks of one return it.
void makeFailedValidation(benchmark::State& state) {
    const AllocationCounter counter(state);
    for (auto _ : state) {
        Validation<int> outcome = FormatException("bad header");
        benchmark::DoNotOptimize(outcome);
    }
}
BENCHMARK(makeFailedValidation);

/// An outcome passed along by value: a success, then a failure, which share one error.
void copyValidation(benchmark::State& state) {
    const Validation<int> outcome = state.range(0) ? Validation<int>(FormatException("bad header")) : 1;
    const AllocationCounter counter(state);
    for (auto _ : state) {
        Validation<int> copy = outcome;
        benchmark::DoNotOptimize(copy);
        benchmark::DoNotOptimize(copy.hasException());
    }
}
BENCHMARK(copyValidation)->Arg(0)->Arg(1);

/// A promise settled through a chain of two maps and a recovery, with a value (0) and with an error (1) made before.
void settleFutureChain(benchmark::State& state) {
    const ErrorPtr error = FormatException("bad header");
    const bool fails = state.range(0) != 0;
    int heard = 0;
    const AllocationCounter counter(state);
    for (auto _ : state) {
        const Promise<int> promise;
        promise.future()
            .map([](int value) { return value + 1; })
            .map([](int value) { return value * 2; })
            .recoverWith([](const ErrorPtr&) { return futures::success(0); })
            .onSuccess([&heard](int value) { heard += value; });
        if (fails)
            promise.reject(error);
        else
            promise.resolve(1);
        benchmark::DoNotOptimize(heard);
    }
}
BENCHMARK(settleFutureChain)->Arg(0)->Arg(1);

} // namespace
} // namespace ZuEngine
