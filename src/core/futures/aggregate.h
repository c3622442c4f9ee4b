/*
 * Joins futures by attaching a handler to each input and settling one new promise from what
 * arrives. The gathering itself is done by `sequence`: `reduce` maps its list into one value, and
 * `batch` feeds it futures that carry each outcome as a value, so a failed input cannot cut it
 * short. Pairs go through `combine` instead, with a progress function picked by what is pending at
 * the call.
 */
#pragma once

#include "core/futures/future.h"

#include <utility>
#include <vector>

/// Futures that wait for several others. Except in `batch`, the first failure decides.
namespace ZuEngine::futures {

using ReduceProgressFn = std::function<float(const std::vector<float>&)>;

float meanProgress(const std::vector<float>& progresses);

/// Every value, in the order of the inputs.
template <typename T>
Future<std::vector<T>> sequence(const std::vector<Future<T>>& inputs, ReduceProgressFn progress = meanProgress) {
    using Values = std::vector<T>;
    // Without inputs no handler would ever run, and the promise below would stay pending.
    if (inputs.empty())
        return success(Values());
    std::vector<ProgressFn> progressFns;
    for (const Future<T>& input : inputs) {
        if (input.isFailure())
            return failure<Values>(input.exception());
        progressFns.push_back(input.progressFn());
    }

    struct Gathering {
        void add(std::size_t index, const Validation<T>& outcome) {
            // A failure leaves `count` as it is: with three inputs and one failure it stops at 2,
            // so the values are never assembled. A second failure meets a completed promise and is
            // ignored.
            if (outcome.hasException())
                return result.reject(outcome.exception());
            arrived[index].emplace(outcome.value());
            if (++count < arrived.size())
                return;
            Values values;
            for (std::optional<T>& value : arrived)
                values.push_back(std::move(*value));
            result.resolve(std::move(values));
        }

        Promise<Values> result;
        std::vector<std::optional<T>> arrived;
        std::size_t count = 0;
    };
    const auto gathering = std::make_shared<Gathering>();
    gathering->arrived.resize(inputs.size());
    gathering->result.setProgressFn([progressFns = std::move(progressFns), progress = std::move(progress)] {
        std::vector<float> progresses;
        for (const ProgressFn& getProgress : progressFns)
            progresses.push_back(getProgress());
        return progress(progresses);
    });
    // Inputs that are already complete call `add` inside this loop, so the slots have to be sized
    // before it. The handlers share ownership of the gathering, which keeps it alive after the
    // return.
    for (std::size_t i = 0; i < inputs.size(); ++i)
        inputs[i].onComplete([gathering, i](const Validation<T>& outcome) { gathering->add(i, outcome); });
    return gathering->result.future();
}

/// `combineFn(const std::vector<T>&)` of every value.
template <typename T, typename CombineFn>
auto reduce(const std::vector<Future<T>>& inputs, CombineFn combineFn, ReduceProgressFn progress = meanProgress) {
    // What `combineFn` throws does not become a failure: `map` lets it escape to whoever completes
    // the last input.
    return sequence(inputs, std::move(progress)).map(std::move(combineFn));
}

/// Succeeds once every input has.
Future<> all(const std::vector<Future<>>& inputs);
Future<bool> allTrue(const std::vector<Future<bool>>& inputs);

/// Every outcome, in the order of the inputs. Never fails, and reports no progress.
template <typename T>
Future<std::vector<Validation<T>>> batch(const std::vector<Future<T>>& inputs) {
    std::vector<Future<Validation<T>>> outcomes;
    for (const Future<T>& input : inputs) {
        const Promise<Validation<T>> promise;
        // A failed outcome is resolved, not rejected, so `sequence` counts it as an arrived value.
        input.onComplete([promise](const Validation<T>& outcome) { promise.resolve(outcome); });
        outcomes.push_back(promise.future());
    }
    return sequence(outcomes, [](const std::vector<float>&) { return 0.0f; });
}

/// Both values as a pair. Progress is that of the inputs still pending at the call.
template <typename A, typename B>
Future<std::pair<A, B>> pipeWith(const Future<A>& a, const Future<B>& b) {
    const auto pair = [](const A& first, const B& second) { return std::pair(first, second); };
    if (a.isFailure() || b.isFailure())
        return failure<std::pair<A, B>>(a.isFailure() ? a.exception() : b.exception());
    // A finished input would skew the mean: with `b` at 0.4 this reports 0.4, not 0.7.
    if (a.isCompleted())
        return a.combine(b, pair, b.progressFn());
    if (b.isCompleted())
        return a.combine(b, pair, a.progressFn());
    return a.combine(b, pair, [](float first, float second) { return (first + second) * 0.5f; });
}

} // namespace ZuEngine::futures
