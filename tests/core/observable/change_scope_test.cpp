/*
 * Checks how notices given to GatheredAnswer and GatheredKeys wait while a ChangeScope is open and
 * are answered when the outermost one closes. The callbacks append to a string or vector, so a
 * single comparison covers both which answers ran and in what order. With no scope open a notice
 * is answered inside the notice call itself; with one open, repeated notices collapse into one
 * answer per listener, or one per key for GatheredKeys.
 */
#include "core/exception.h"
#include "core/observable/change_scope.h"
#include "core/support/log_capture.h"

#include <gmock/gmock.h>

#include <optional>
#include <string>

namespace ZuEngine {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(ChangeScope, AnswersAtOnceOutsideAScope) {
    std::string heard;
    GatheredAnswer answer([&] { heard += 'a'; });
    GatheredKeys<int> keys([&](int key) { heard += std::to_string(key); });
    answer.notice();
    keys.notice(7);
    answer.notice();
    EXPECT_EQ(heard, "a7a");
    EXPECT_FALSE(ChangeScope::isOpen());
}

TEST(ChangeScope, AnswersEachListenerOnceInTheOrderOfFirstNoticesWhenTheOutermostCloses) {
    std::string heard;
    GatheredAnswer first([&] { heard += 'f'; });
    GatheredAnswer second([&] { heard += 's'; });
    GatheredKeys<std::string> heroes([&](const std::string& id) { heard += id; });
    {
        const ChangeScope operation;
        second.notice();
        heroes.notice("x");
        {
            const ChangeScope inner;
            // Noticed before key y, yet answered after it: all keys of heroes are answered at the
            // place of their listener's first notice, which gives s, x, y, f.
            first.notice();
            second.notice();
            heroes.notice("y");
            heroes.notice("x");
        }
        EXPECT_EQ(heard, ""); // the inner closing answers nothing
        EXPECT_TRUE(second.isWaiting());
        first.notice();
    }
    EXPECT_EQ(heard, "sxyf");
    EXPECT_FALSE(second.isWaiting());
    EXPECT_FALSE(ChangeScope::isOpen());

    second.notice(); // a later notice is answered again, at once
    EXPECT_EQ(heard, "sxyfs");
}

TEST(ChangeScope, GathersWhatTheAnswersChangeIntoTheSameClosing) {
    std::vector<std::string> heard;
    // Row and total refer to each other, so total starts empty and is filled once row exists.
    std::optional<GatheredAnswer> total;
    int totals = 0;
    GatheredAnswer row([&] {
        heard.push_back("row");
        total->notice();
    });
    total.emplace([&] {
        heard.push_back(ChangeScope::isOpen() ? "total in scope" : "total");
        const ChangeScope nested; // an answer may run an operation of its own
        // Only the first total notices the row again; without the limit the two would keep
        // noticing each other and the closing would not end.
        if (++totals == 1)
            row.notice();
    });
    {
        const ChangeScope operation;
        row.notice();
    }
    // The row is answered again after the total, which noticed it after the row's answer had run.
    EXPECT_THAT(heard, ElementsAre("row", "total in scope", "row", "total in scope"));
    EXPECT_FALSE(ChangeScope::isOpen());
}

TEST(ChangeScope, ClosesWhenAnExceptionLeavesItAndAnswersAllThoughOneFails) {
    const LogCapture log;
    std::string heard;
    GatheredAnswer failing([&] {
        heard += 'f';
        throw Exception("answer failed");
    });
    GatheredAnswer other([&] { heard += 'o'; });
    EXPECT_THROW(
        {
            const ChangeScope operation;
            failing.notice();
            other.notice();
            throw Exception("operation failed");
        },
        Exception);
    // The closing runs while the operation's exception is unwinding, where a second one leaving a
    // destructor would end the program. The failed answer is therefore logged, and other is still
    // answered.
    EXPECT_EQ(heard, "fo");
    EXPECT_THAT(log.exceptions, ElementsAre("answer failed"));
    EXPECT_FALSE(ChangeScope::isOpen());

    other.notice();
    EXPECT_EQ(heard, "foo");
}

TEST(ChangeScope, AnswersTheOtherKeysThoughTheAnswerForOneFails) {
    const LogCapture log;
    std::string heard;
    GatheredKeys<int> keys([&](int key) {
        heard += std::to_string(key);
        if (key == 1)
            throw Exception("answer failed");
    });
    {
        const ChangeScope operation;
        keys.notice(1);
        keys.notice(2);
    }
    EXPECT_EQ(heard, "12"); // as each key is answered apart outside a scope
    EXPECT_THAT(log.exceptions, ElementsAre("answer failed"));
}

TEST(ChangeScope, DropsTheAnswersOfListenersThatEndedMeanwhile) {
    const LogCapture log;
    std::string heard;
    auto ended = std::make_optional<GatheredAnswer>([&] { heard += 'e'; });
    std::optional<GatheredKeys<int>> keys;
    keys.emplace([&](int key) {
        heard += std::to_string(key);
        keys.reset(); // the first answer ends the listener, and with it the keys after it
    });
    GatheredAnswer kept([&] { heard += 'k'; });
    {
        const ChangeScope operation;
        ended->notice();
        keys->notice(1);
        keys->notice(2);
        kept.notice();
        // Its notice is still waiting here, so the closing has to pass over a listener whose
        // callback is gone.
        ended.reset();
    }
    EXPECT_EQ(heard, "1k");
    EXPECT_THAT(log.problems(), IsEmpty());
}

} // namespace
} // namespace ZuEngine
