/*
 * Covers futures from a single promise up to chains, aggregates, a control that follows the latest
 * request, and work handed to the main thread. A promise settles its future, handlers run during
 * that call, and derived futures pass on the value or the identical error. Two shared promises
 * report fixed progress of 0.5 and 0.25, which lets the tests see which stage a derived future
 * reflects. The log capture shows which failures were reported as unheard. Much depends on whether
 * a future is settled before or after something is attached to it.
 */
#include "core/error_ptr.h"
#include "core/futures/future.h"

#include "core/errors.h"
#include "core/futures/aggregate.h"
#include "core/futures/future_aborted.h"
#include "core/futures/future_control.h"
#include "core/futures/validation_text.h"
#include "core/support/log_capture.h"
#include "core/text/format_enum.h"
#include "core/threading/main_thread.h"

#include <gmock/gmock.h>
#include <thread>

namespace ZuEngine {
namespace {

enum class Grade { Low, High };
// The description supplies the names of the values, from which Grade::High is written out as
// "High".
BOOST_DESCRIBE_ENUM(Grade, Low, High)

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

struct FutureTest : testing::Test {
    auto note(std::string text) {
        return [this, text] { heard.push_back(text); };
    }

    LogCapture log;
    std::vector<std::string> heard;
    // Kept as one shared error, so the tests can check identity and not just an equal message.
    const ErrorPtr error = FormatException("broken");
    const Promise<int> first{[] { return 0.5f; }};
    const Promise<int> second{[] { return 0.25f; }};
};

TEST_F(FutureTest, CompletesOnceAndRunsCompletionHandlersFirst) {
    const Future<int> future = first.future();
    future.onSuccess(note("success")).onFailure(note("failure")).onComplete([&] {
        heard.push_back("complete");
        // The future already counts as completed here, so this handler runs at once, ahead of the
        // success handler that was attached earlier.
        future.onSuccess(note("late"));
    });
    EXPECT_THROW(future.value(), Exception);
    first.resolve(1);
    // The outcome is fixed by the first call; this one and the rejection after it are ignored
    // without a warning.
    first.resolve(2);
    first.reject(error);
    EXPECT_THAT(heard, ElementsAre("complete", "late", "success"));
    EXPECT_EQ(future.value(), 1);
    EXPECT_THAT(log.warnings, IsEmpty());
}

TEST_F(FutureTest, OnlyFailuresThatNobodyHearsAreReported) {
    // A completion handler counts as hearing the failure, even one that takes no argument.
    first.future().onComplete([] {});
    first.reject(error);
    // An abort is not reported although nobody listens, and neither is a ready-made failure or
    // what is mapped from it. Only the rejection of second leaves a warning.
    Promise<>().reject(FutureAbortedException::Shared());
    futures::failure<int>(error).map([](int value) { return value; }).asAny();
    second.reject(error);
    EXPECT_THAT(log.warnings, ElementsAre("Unhandled Promise Failure Type: ZuEngine::FormatException Message: broken"));
}

TEST_F(FutureTest, ChainsCarryValuesAndTheProgressOfEachStage) {
    const auto chain = first.future()
                           .map([](int value) { return value * 2; })
                           .map(note("tap"))
                           .flatmap([&](int a) { return second.future().map([a](int b) { return a + b; }); })
                           .andThen(note("then"))
                           .tryMap([](int value) { return std::to_string(value); });
    // While first is pending the chain shows its progress; once first is resolved, the step
    // waiting on second shows 0.25.
    EXPECT_EQ(chain.progress(), 0.5f);
    first.resolve(2);
    EXPECT_EQ(chain.progress(), 0.25f);
    // The value is 2 doubled to 4, plus 3, written as "7".
    second.resolve(3);
    EXPECT_EQ(chain.value(), "7");
    EXPECT_THAT(heard, ElementsAre("tap", "then"));
}

TEST_F(FutureTest, AFailureKeepsItsIdentityUntilItIsRecovered) {
    // The rethrown error becomes this future's failure as the same object, and the following map
    // is skipped.
    const auto failed = first.future().tryMap([&] { error.rethrow(); }).map(note("skipped"));
    const auto recovered = failed.recoverWith([](const ErrorPtr&) { return futures::success(9); });
    first.resolve(1);
    EXPECT_EQ(failed.exception(), error);
    EXPECT_EQ(Validation<int>::of([&] { return failed.value(); }).exception(), error);
    EXPECT_EQ(futures::exceptionToFailure([&]() -> Future<> { error.rethrow(); }).exception(), error);
    EXPECT_EQ(recovered.value(), 9);
    EXPECT_THAT(heard, IsEmpty());
}

TEST_F(FutureTest, AFailurePassesOnItsOwnErrorThroughEveryWayOfChaining) {
    const auto sum = [](int a, int b) { return a + b; };
    const auto followed = first.future().flatmap([&] { return second.future(); });
    const auto readyMade = futures::failure<int>(error).map([](int value) { return value; });
    const auto pairedLater = futures::success(1).combine(followed, sum);
    const auto pairedAtOnce = readyMade.combine(futures::success(1), sum);
    // This moves followed on to second, so the rejection below reaches both followed and
    // pairedLater through the chain.
    first.resolve(1);
    second.reject(error);
    for (const Future<int>& failed : {followed, readyMade, pairedLater, pairedAtOnce})
        EXPECT_EQ(failed.exception(), error);
    EXPECT_TRUE(readyMade.isFailure() && !readyMade.isSuccess());
}

TEST_F(FutureTest, AndThenOnASettledFutureSeesTheOutcomeOnceAndAnswersANewFutureWithIt) {
    first.resolve(5);
    // A ready-made success, a ready-made failure and a promise's settled future must behave alike
    // here.
    for (const Future<int>& settled : {futures::success(5), futures::failure<int>(error), first.future()}) {
        std::vector<ErrorPtr> seen;
        const Future<int> next =
            settled.andThen([&](const Validation<int>& outcome) { seen.push_back(outcome.exception()); });
        // The handler has already run once, before andThen returned. A success has an empty error,
        // so the comparison holds for it too.
        EXPECT_EQ(seen, std::vector{settled.exception()});
        EXPECT_NE(next, settled);
        EXPECT_TRUE(next.isCompleted());
        EXPECT_EQ(next.exception(), settled.exception());
        EXPECT_EQ(next.progress(), settled.progress());
        EXPECT_EQ(next.isSuccess(), settled.isSuccess());
    }
    EXPECT_EQ(first.future().andThen([] {}).value(), 5);
}

// A promise's future that has failed still answers as a promise's future: what is derived from it is settled through
// a promise of its own, reports the progress of a completed promise and, heard by nobody yet, is reported. Only a
// ready-made failure, or a ready-made success paired with a failure, answers with a ready-made failure.
TEST_F(FutureTest, CombiningWithAFailureSettlesLikeTheFutureItStartsFrom) {
    // This handler hears first's own failure, so the warnings counted at the end come from the
    // combined futures alone.
    first.future().onFailure([] {});
    first.reject(error);
    const auto sum = [](int a, int b) { return a + b; };
    const struct {
        Future<int> combined;
        float progress;
        bool reported;
    } cases[] = {
        {first.future().combine(second.future(), sum), 1.0f, true},
        {second.future().combine(first.future(), sum), 1.0f, true},
        {futures::success(1).combine(first.future(), sum), 0.0f, false},
        {futures::failure<int>(error).combine(second.future(), sum), 0.0f, false},
        {futures::pipeWith(first.future(), second.future()).map([](auto pair) { return pair.first; }), 0.0f, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cases[i].combined.exception(), error);
        EXPECT_EQ(cases[i].combined.progress(), cases[i].progress);
    }
    const auto reported = std::count_if(std::begin(cases), std::end(cases), [](const auto& c) { return c.reported; });
    EXPECT_EQ(log.warnings.size(), static_cast<std::size_t>(reported));
}

TEST_F(FutureTest, AFailureNeedsAnErrorAndAMessageMakesAPlainOne) {
    EXPECT_THROW(Validation<int>::failure(ErrorPtr()), ArgumentNullException);
    // Rejecting needs an error as well; an empty one is refused instead of settling the promise.
    EXPECT_THROW(Promise<>().reject(ErrorPtr()), ArgumentNullException);
    const Validation<int> plain = Validation<int>::failure(std::string("no table"));
    const Exception& made = *plain.exception();
    // typeid on the reference gives the dynamic type, so this excludes a derived exception class.
    EXPECT_EQ(typeid(made), typeid(Exception));
    EXPECT_EQ(made.message(), "no table");
    // Reading the value of a failed outcome does not throw; it gives the default of the type.
    EXPECT_EQ(plain.value(), 0);
    EXPECT_FALSE(Validation<int>::success(2).exception());
}

TEST_F(FutureTest, AnOutcomeWritesOutItsValueOrOnlyItsFailuresMessage) {
    EXPECT_EQ(toString(Validation<bool>::success(true)), "True");
    EXPECT_EQ(toString(Validation<bool>::success(false)), "False");
    EXPECT_EQ(toString(Validation<int>::success(-5)), "-5");
    EXPECT_EQ(toString(Validation<std::int64_t>::success(1234567890123)), "1234567890123");
    EXPECT_EQ(toString(Validation<Grade>::success(Grade::High)), "High");
    EXPECT_EQ(toString(Validation<std::string>::success("as it is")), "as it is");
    EXPECT_EQ(toString(Validation<int>::failure(FormatException("incomplete future"))), "incomplete future");
    // An exception thrown inside of is turned into a failed outcome and does not leave the call.
    EXPECT_EQ(toString(Validation<int>::of([]() -> int { throw FormatException("thrown"); })), "thrown");
}

TEST_F(FutureTest, AThrowingHandlerReachesWhoeverCompletes) {
    // Unlike tryMap, map does not turn a throw into a failure. The exception leaves through
    // resolve, first stays resolved, and mapped is left unsettled.
    const auto mapped = first.future().map([&] { error.rethrow(); });
    EXPECT_THROW(first.resolve(1), FormatException);
    EXPECT_TRUE(first.isResolved());
    EXPECT_FALSE(mapped.isCompleted());
}

TEST_F(FutureTest, AggregatesKeepInputOrder) {
    const std::vector inputs{first.future(), second.future(), futures::success(3)};
    const auto values = futures::sequence(inputs);
    const auto pair = futures::pipeWith(first.future(), second.future());
    // Settling second before first shows that results follow the order of the inputs and not of
    // completion.
    second.resolve(2);
    // The progress is the mean of the inputs: (0.5 + 1 + 1) / 3 here, and (0.5 + 1) / 2 for the
    // pair.
    EXPECT_FLOAT_EQ(values.progress(), 2.5f / 3);
    EXPECT_FLOAT_EQ(pair.progress(), 0.75f);
    first.resolve(1);
    EXPECT_THAT(values.value(), ElementsAre(1, 2, 3));
    EXPECT_EQ(pair.value(), std::pair(1, 2));
    EXPECT_FALSE(futures::allTrue({futures::sTrue(), futures::sFalse()}).value());
    // With nothing to wait for, the aggregate succeeds immediately.
    EXPECT_TRUE(futures::all({}).isSuccess());
}

TEST_F(FutureTest, TheFirstFailureDecidesExceptInABatch) {
    const std::vector inputs{first.future(), second.future()};
    const auto values = futures::sequence(inputs);
    const auto pair = futures::pipeWith(first.future(), second.future());
    const auto outcomes = futures::batch(inputs);
    // The sequence and the pair fail now, without waiting for first. The batch has to wait for
    // both, because it gives an outcome per input instead of failing.
    second.reject(error);
    EXPECT_EQ(values.exception(), error);
    EXPECT_EQ(pair.exception(), error);
    first.resolve(1);
    EXPECT_EQ(outcomes.value()[0].value(), 1);
    EXPECT_EQ(outcomes.value()[1].exception(), error);
}

TEST_F(FutureTest, AnAbandonedChainFreesItsCaptures) {
    auto capture = std::make_shared<int>();
    const std::weak_ptr watch = capture;
    {
        const Promise<int> a, b;
        const auto both = futures::pipeWith(a.future(), b.future()).asAny();
        futures::all({both, b.future().asAny()}).recoverWith([] { return futures::success(); }).onSuccess([capture] {});
        // From here on the handler attached at the end of the chain is the only owner of the
        // value.
        capture.reset();
        EXPECT_FALSE(watch.expired());
    }
    // The promises went out of scope unsettled, and the chain must go with them; a cycle among the
    // futures would keep the capture alive.
    EXPECT_TRUE(watch.expired());
}

TEST_F(FutureTest, AControlAppliesOnlyTheLatestRequestAndNothingOnceDestroyed) {
    const Promise<int> third;
    {
        FutureControl<int> control;
        const auto onFailure = [&](const ErrorPtr&) { heard.push_back("failure"); };
        control.setFuture(first.future(), note("first"), onFailure);
        control.setFuture(second.future(), note("second"), onFailure);
        // The second request has replaced this one, so its handler stays silent and the control is
        // still waiting.
        first.resolve(1);
        EXPECT_FALSE(control.isCompleted());
        second.resolve(2);
        const auto mirror = control.setFuture(third.future());
        // Setting a new future aborts the mirror of the previous request, even though both follow
        // the same promise.
        control.setFuture(third.future(), note("third"));
        EXPECT_EQ(mirror.exception(), FutureAbortedException::Shared());
    }
    // The control is gone, so the handler for third is not called.
    third.resolve(3);
    EXPECT_THAT(heard, ElementsAre("second"));
    EXPECT_THAT(log.warnings, IsEmpty());
}

TEST_F(FutureTest, WorkFromOtherThreadsWaitsForTheDrain) {
    MainThreadUtils::captureEngineThreadInfo();
    MainThreadUtils::post(note("dropped"));
    // Work posted before the cancel is discarded, so "dropped" is missing from the result.
    MainThreadUtils::cancelAndResetTaskToken();
    // From another thread the calls only queue their work. The join makes sure that both are
    // queued before the drain.
    std::thread([&] {
        MainThreadUtils::runOnMainThread([&] { error.rethrow(); });
        MainThreadUtils::runOnMainThread([&] {
            heard.push_back("posted");
            MainThreadUtils::post(note("same drain"));
        });
    }).join();
    // On the main thread the work runs directly, ahead of what was queued earlier.
    MainThreadUtils::runOnMainThread(note("inline"));
    // The first queued action throws, which is logged and does not stop the next. Work posted
    // during the drain still runs in it.
    MainThreadUtils::drain();
    EXPECT_THAT(heard, ElementsAre("inline", "posted", "same drain"));
    EXPECT_THAT(log.errors, ElementsAre(HasSubstr("Exception on runOnMainThread: ")));
}

} // namespace
} // namespace ZuEngine
