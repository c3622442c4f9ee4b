/*
 * Checks the order in which relays and event streams call their listeners and what happens when
 * listeners change the relay during a dispatch. The relay tests append a letter to a shared string
 * per call, so the string is the trace of who ran and when. Persistent listeners are walked from
 * newest to oldest and one-shots follow. The stream tests push values through chains of operators
 * and compare what arrives at the handlers, before and after a stream is disposed.
 */
#include "core/errors.h"
#include "core/events/registration.h"
#include "core/events/relay.h"
#include "core/futures/future.h"

#include "core/events/event_stream.h"

#include <gmock/gmock.h>

namespace ZuEngine {
namespace {

using testing::ElementsAre;

struct RelayTest : testing::Test {
    bool add(
        const char* name, std::function<void()> then = [] {}) {
        // The pair of this and name identifies the listener, so a second add under an equal name
        // is refused and gives false. The name is noted before then runs, so a listener that
        // removes itself or others is still recorded.
        return relay.AddListener({this, name}, [=, this] {
            heard += name;
            then();
        });
    }

    Relay<> relay;
    std::string heard;
};

TEST_F(RelayTest, CallsTheNewestFirstAndOneShotsLast) {
    relay.AddOnce(this, [&] {
        heard += "x";
        // A one-shot added while one-shots run waits for the next dispatch. The three dispatches
        // give "bax", "bay" and "ba".
        relay.AddOnce(this, [&] { heard += "y"; });
    });
    add("a");
    add("b");
    EXPECT_FALSE(add("a"));
    relay.Dispatch();
    relay.Dispatch();
    relay.Dispatch();
    EXPECT_EQ(heard, "baxbayba");
}

TEST_F(RelayTest, RemovingAnOlderListenerRunsNobodyTwice) {
    add("a");
    add("b", [&] { relay.RemoveListener({this, "b"}); });
    // The order is c, b, a. Removing a from c shifts the places of the listeners still to come,
    // yet b must run exactly once and a not at all.
    add("c", [&] { relay.RemoveListener({this, "a"}); });
    relay.Dispatch();
    EXPECT_EQ(heard, "cb");
}

TEST_F(RelayTest, OnlyTheOldestListenerMayRemoveAll) {
    // As the oldest listener, a is called last, so nothing is left to visit once the list is
    // empty.
    add("a", [&] { relay.RemoveAll(); });
    add("b");
    relay.Dispatch();
    add("c");
    // Here d runs first and empties the list while c is still to be visited; its place no longer
    // exists, so the dispatch throws and c is not heard.
    add("d", [&] { relay.RemoveAll(); });
    EXPECT_THROW(relay.Dispatch(), IndexOutOfRangeException);
    EXPECT_EQ(heard, "bad");
}

/// An empty listener is called by nobody: a dispatch takes a persistent one out, and a one-shot goes as any does.
TEST_F(RelayTest, ADispatchTakesOutAnEmptyListener) {
    add("a");
    EXPECT_TRUE(relay.AddListener({this, "empty"}, nullptr));
    add("c");
    EXPECT_TRUE(relay.AddOnce(this, nullptr));
    Registration token = relay.subscribe(nullptr);
    // These are a, empty, c and the subscribed one; the one-shot is counted apart.
    EXPECT_EQ(relay.listenerCount(), 4u);
    relay.Dispatch();
    EXPECT_EQ(heard, "ca");
    EXPECT_EQ(relay.listenerCount(), 3u);
    EXPECT_FALSE(relay.Contains({this, "empty"}));
    EXPECT_EQ(relay.oneTimeListenersCount(), 0u);
    // The subscribed listener stayed through the dispatch although it was made from null, and
    // ending its token takes it out.
    token = {};
    EXPECT_EQ(relay.listenerCount(), 2u);
}

TEST_F(RelayTest, BindingsAndTokensControlTheirListeners) {
    auto binding = relay.BindListener(this, [&] { heard += "b"; });
    Registration token = relay.subscribe([&] { heard += "t"; });
    // Enable answers whether it changed anything, so the repeated call gives false.
    EXPECT_TRUE(binding->Enable(false));
    EXPECT_FALSE(binding->Enable(false));
    relay.Dispatch();
    binding->Enable(true);
    // The first dispatch reached only the token's listener and the next reaches only the
    // binding's, which gives "tb".
    token = {};
    relay.Dispatch();
    EXPECT_EQ(heard, "tb");
}

/// A binding counts the relay's persistent listeners, and enables its own again beside an equal one only while it
/// allows duplicates, as it was made or as it was set since.
TEST_F(RelayTest, ABindingCountsTheRelaysListenersAndAddsADuplicateOnlyWhenAllowed) {
    auto binding = relay.BindListener(this, [&] { heard += "b"; });
    ASSERT_TRUE(binding);
    EXPECT_FALSE(binding->allowDuplicates());
    relay.AddOnce(this, [] {});
    EXPECT_EQ(binding->listenerCount(), 1u) << "one-shot listeners are not counted";
    ASSERT_TRUE(binding->Enable(false));
    EXPECT_EQ(binding->listenerCount(), 0u);
    // This listener is registered under the same target as the binding's, which makes the two
    // equal.
    relay.AddListener(this, [&] { heard += "a"; });
    EXPECT_FALSE(binding->Enable(true)) << "an equal listener is there";
    EXPECT_FALSE(binding->enabled());
    binding->setAllowDuplicates(true);
    EXPECT_TRUE(binding->allowDuplicates());
    EXPECT_TRUE(binding->Enable(true));
    EXPECT_EQ(binding->listenerCount(), 2u);
    // Enabling put the binding's listener back as the newest, so b is heard before a.
    relay.Dispatch();
    EXPECT_EQ(heard, "ba");

    const auto silent = [] {};
    auto duplicate = relay.BindListener(this, silent, true);
    ASSERT_TRUE(duplicate);
    EXPECT_TRUE(duplicate->allowDuplicates());
    EXPECT_EQ(duplicate->listenerCount(), 3u);
    std::optional<RelayBinding> orphan;
    {
        Relay<> gone;
        orphan = gone.BindListener(this, [] {});
        EXPECT_EQ(orphan->listenerCount(), 1u);
    }
    // A binding may outlive its relay and then answers zero instead of touching it.
    EXPECT_EQ(orphan->listenerCount(), 0u) << "the relay is gone";
}

TEST(EventStream, OperatorsCompose) {
    const Generator<int> numbers, extras;
    std::vector<std::vector<int>> batches;
    // From 1 to 4 the filter drops 2, leaving 10, 30 and 40. The joined 7 skips the earlier steps
    // and completes the second pair.
    numbers.stream()
        .filter([](int value) { return value != 2; })
        .flatmap([](int value) { return futures::success(value); })
        .map([](int value) { return value * 10; })
        .join<int>({extras.stream()})
        .grouped(2)
        .handle([&](const std::vector<int>& batch) { batches.push_back(batch); });
    std::vector<int> odd;
    numbers.stream()
        .groupBy([](int value) { return value % 2; })
        .filter([](const auto& group) { return group.key() == 1; })
        .flatmap([](const auto& group) { return group.value(); })
        .handle([&](int value) { odd.push_back(value); });

    for (const int value : {1, 2, 3, 4})
        numbers.push(value);
    extras.push(7);
    numbers.dispose();
    // A disposed generator ignores further values; otherwise the odd 5 would show up in odd.
    numbers.push(5);
    EXPECT_THAT(batches, ElementsAre(ElementsAre(10, 30), ElementsAre(40, 7)));
    EXPECT_THAT(odd, ElementsAre(1, 3));
}

TEST(EventStream, WeakHandlersRunFirstAndStrongOnesCanBeRemoved) {
    const Generator<int> numbers;
    std::string heard;
    const auto stop = numbers.stream().handleWithFilter([](int) { return true; }, [&](int) { heard += "s"; });
    const Registration token = numbers.stream().handleWeak([&](int) { heard += "w"; });
    // The weak handler runs first although it was added second, so this push gives "ws" and the
    // one after stop gives "w".
    numbers.push(1);
    stop();
    numbers.push(2);
    EXPECT_EQ(heard, "wsw");
}

TEST(EventStream, AnUntypedPushChecksItsValueAndADisposedStreamStaysUsable) {
    const Generator<int> numbers;
    const IGenerator& untyped = numbers;
    const auto doubled = numbers.stream().map([](int value) { return value * 2; });
    std::vector<int> heard;
    doubled.handle([&](int value) { heard.push_back(value); });
    untyped.pushUnsafe(std::any(3));
    // A value of the wrong type and an empty one are both refused before a handler hears them.
    EXPECT_THROW(untyped.pushUnsafe(std::any(std::string("3"))), InvalidCastException);
    EXPECT_THROW(untyped.pushUnsafe(std::any()), InvalidCastException);
    const IEventStream& ended = doubled;
    // Disposing drops the present handlers, so 4 reaches nobody, but a handler added later still
    // gets values: 5 arrives as 10 and is noted as -10.
    ended.dispose();
    numbers.push(4);
    doubled.handle([&](int value) { heard.push_back(-value); });
    numbers.push(5);
    EXPECT_THAT(heard, ElementsAre(6, -10));
}

} // namespace
} // namespace ZuEngine
