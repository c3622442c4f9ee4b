/*
 * Pins down how an event calls its listeners, keeps their subscriptions and copes with changes
 * made while it fires. Listeners write to a shared list, and the log capture collects warnings and
 * exceptions, so the tests compare complete traces. A nested fire or subscription is put off until
 * the running fire has reached its listeners, then carried out in the order requested. If a fire
 * fails, the put-off work stays with the event and follows the next fire. The later tests cover
 * slots, which make their event on demand, and the groups and maps that hold tokens.
 */
#include "core/error_ptr.h"
#include "core/errors.h"
#include "core/events/event_fire_exception.h"
#include "core/events/event_slot.h"
#include "core/events/registration.h"
#include "core/events/registration_map.h"
#include "core/events/smart_event.h"
#include "core/numbers/big_int.h"

#include "core/support/log_capture.h"

#include <gmock/gmock.h>

namespace ZuEngine {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct SmartEventTest : testing::Test {
    Registration record(std::string name) {
        // The name is captured by value because the listener outlives this call. The caller must
        // keep the token, since dropping the last copy ends the subscription.
        return event.subscribe([this, name](int value) { heard.push_back(name + std::to_string(value)); });
    }

    LogCapture log;
    SmartEvent<int> event;
    std::vector<std::string> heard;
    // Declared last and so destroyed first, which ends the subscriptions while event and heard
    // still exist.
    RegistrationGroup tokens;
};

TEST_F(SmartEventTest, ListenersRunInOrderWhileTheirTokensAreKept) {
    Registration a = record("a");
    Registration b = record("b");
    const Registration copyOfA = a, copyOfB = b;
    Registration c = record("c");
    event.fire(1);
    // The copy still holds a's subscription, so a hears 2. Unregistering b ends it despite its
    // copy, and c had no other token.
    a = {};
    b.unregister();
    c = {};
    event.fire(2);
    EXPECT_THAT(heard, ElementsAre("a1", "b1", "c1", "a2"));
}

TEST_F(SmartEventTest, FiresAndSubscriptionsFromAListenerTakeEffectInOrderAfterwards) {
    tokens += event.subscribeOnce([&](int) {
        // The requests run in this order after a has heard 1: early joins, 2 is fired to a and
        // early, and then late joins, too late to hear it. The once-listener is gone by then, so 2
        // does not recurse.
        tokens += record("early");
        event.fire(2);
        tokens += record("late");
    });
    tokens += record("a");
    event.fire(1);
    EXPECT_THAT(heard, ElementsAre("a1", "a2", "early2"));
    // Two subscriptions and one fire during a fire give one warning each; the fire's is the middle
    // one.
    ASSERT_EQ(log.warnings.size(), 3u);
    EXPECT_EQ(log.warnings[1], "WARNING: Recursive call of SmartEvent.fire() is not recommended - Value: 2");
}

TEST_F(SmartEventTest, AnActionAfterTheFireRunsOnceEveryListenerHeardItAndMayFireAgainWithoutAWarning) {
    tokens += event.subscribe([&](int value) {
        if (value == 1)
            event.afterFire([&] { event.fire(2); });
    });
    tokens += record("a");
    event.fire(1);
    // With no fire running there is nothing to wait for, so the action runs immediately.
    event.afterFire([&] { heard.emplace_back("at once"); });
    EXPECT_THAT(heard, ElementsAre("a1", "a2", "at once"));
    EXPECT_THAT(log.warnings, IsEmpty());

    // A listener that clears the event drops what waits for the fire's end.
    tokens += event.subscribeOnce([&](int) {
        event.afterFire([&] { heard.emplace_back("never"); });
        event.clear();
    });
    // Listener a subscribed before the once-listener, so it has heard 3 by the time the event is
    // cleared.
    event.fire(3);
    EXPECT_THAT(heard, ElementsAre("a1", "a2", "at once", "a3"));
}

TEST_F(SmartEventTest, TheRecursiveFireWarningGivesTheTextOfAValueThatWritesItselfOut) {
    SmartEvent<BigInt> amounts;
    const BigInt large = BigInt::pow10(40);
    // Subscribed once, so the put-off fire does not start another and a single warning results.
    tokens += amounts.subscribeOnce([&](const BigInt&) { amounts.fire(large); });
    tokens += amounts.subscribe([](const BigInt&) {});
    amounts.fire(BigInt(1));
    SmartEvent<std::vector<int>> lists;
    tokens += lists.subscribeOnce([&](const std::vector<int>&) { lists.fire({2}); });
    tokens += lists.subscribe([](const std::vector<int>&) {});
    // A vector has no text of its own, so the warning ends after "Value: ".
    lists.fire({1});
    EXPECT_THAT(log.warnings, ElementsAre("WARNING: Recursive call of SmartEvent.fire() is not recommended - Value: " +
                                              large.toString(),
                                          "WARNING: Recursive call of SmartEvent.fire() is not recommended - Value: "));
}

TEST_F(SmartEventTest, AFailureStopsNoOtherListenerAndLeavesTheOnceListenerAndWhatWasDeferredForTheNextFire) {
    const ErrorPtr failure = FormatException("broken");
    bool failing = true;
    // On 1 it puts off a fire of 2 and then fails. Listener a must still hear 1, and 2 must not go
    // out while the failure is being reported.
    tokens += event.subscribeOnce([&](int value) {
        heard.push_back("once" + std::to_string(value));
        if (value == 1)
            event.fire(2);
        if (failing)
            failure.rethrow();
    });
    tokens += record("a");
    try {
        event.fire(1);
        FAIL();
    } catch (const EventFireException& error) {
        // Errors are compared by identity: the exception carries the very error that was rethrown,
        // not a copy.
        EXPECT_EQ(error.exceptions(), std::vector{failure});
        EXPECT_EQ(error.toString(), "[EventFireException: exceptions:\nZuEngine::FormatException: broken]");
    }
    EXPECT_THAT(heard, ElementsAre("once1", "a1"));
    EXPECT_THAT(log.exceptions, ElementsAre("broken"));

    // The once-listener failed, so it hears the next fire; the fire deferred by the failed one follows that.
    failing = false;
    // The once-listener hears 3 without failing and is done, a hears 3, and only then does the
    // waiting 2 go out, to a alone.
    event.fire(3);
    event.fire(4);
    EXPECT_THAT(heard, ElementsAre("once1", "a1", "once3", "a3", "a2", "a4"));
}

TEST_F(SmartEventTest, ADeferredFireThatFailsEndsTheFireAndWhatWasDeferredAfterItWaits) {
    tokens += event.subscribe([&](int value) {
        if (value == 1) {
            // Both fires are put off. The one with 2 fails after a has heard it, so 3 is held back
            // and fire(1) throws with that single error.
            event.fire(2);
            event.fire(3);
        }
        if (value == 2)
            throw FormatException("two");
    });
    tokens += record("a");
    try {
        event.fire(1);
        FAIL();
    } catch (const EventFireException& error) {
        EXPECT_EQ(error.exceptions().size(), 1u);
    }
    EXPECT_THAT(heard, ElementsAre("a1", "a2"));
    // The new value goes out first and the waiting 3 follows it, hence a4 before a3.
    event.fire(4);
    EXPECT_THAT(heard, ElementsAre("a1", "a2", "a4", "a3"));
}

TEST_F(SmartEventTest, ASubscriptionMadeDuringAFailedFireWaitsWithWhatWasDeferred) {
    tokens += event.subscribe([&](int value) {
        if (value != 1)
            return;
        // This subscription is put off, and the failure keeps it waiting. It takes effect after
        // the fire of 2, so late hears 3 as its first value.
        tokens += record("late");
        throw FormatException("broken");
    });
    tokens += record("a");
    EXPECT_THROW(event.fire(1), EventFireException);
    event.fire(2);
    event.fire(3);
    EXPECT_THAT(heard, ElementsAre("a1", "a2", "a3", "late3"));
}

TEST_F(SmartEventTest, TheDebugFlagLogsEachThreeArgumentFireBeforeItsListeners) {
    ASSERT_FALSE(SmartEvent<>::DEBUG);
    SmartEvent<int, bool, BigInt> changed;
    SmartEvent<int, int> paired;
    changed.fire(1, true, BigInt(5));
    // The flag sits on the event type without arguments but governs the three-argument one as
    // well. It is shared by the whole process, so it has to be reset before the test ends.
    SmartEvent<>::DEBUG = true;
    changed.fire(2, true, BigInt(6)); // heard by no one, and logged all the same
    tokens += changed.subscribe([&](int, bool, const BigInt&) { log.messages.push_back("heard"); });
    changed.fire(7, false, BigInt(12));
    // The two-argument fire adds no line to the log even with the flag set.
    paired.fire(1, 2);
    SmartEvent<>::DEBUG = false;
    // No line is logged for 8; it shows only as the second "heard".
    changed.fire(8, false, BigInt(13));
    EXPECT_THAT(log.messages,
                ElementsAre("SmartEvent<int, bool, BigInt> fire (before) - a: 2, b: true, c: 6",
                            "SmartEvent<int, bool, BigInt> fire (before) - a: 7, b: false, c: 12", "heard", "heard"));
}

TEST_F(SmartEventTest, ClearingFromAListenerEndsTheFire) {
    tokens += event.subscribe([&](int) {
        event.fire(2);
        // Clearing drops the waiting fire of 2 and keeps a from hearing 1. The subscription made
        // after it belongs to the cleared event and hears 3.
        event.clear();
        tokens += record("new");
    });
    tokens += record("a");
    event.fire(1);
    event.fire(3);
    EXPECT_THAT(heard, ElementsAre("new3"));
}

TEST_F(SmartEventTest, DeferredFiresCarryCopies) {
    SmartEvent<std::string, int> named;
    tokens += named.subscribe([&](const std::string& name, int depth) {
        heard.push_back(name);
        if (depth == 0)
            named.fire(std::string(40, 'x'), 1);
    });
    named.fire("first", 0);
    EXPECT_THAT(heard, ElementsAre("first", std::string(40, 'x')));
}

TEST_F(SmartEventTest, AListenerMayDropItsOwnTokenAndDestroyTheEvent) {
    auto owned = std::make_unique<SmartEvent<>>();
    Registration own = owned->subscribe([&, text = std::string(40, 'x')] {
        // This drops the listener's own token and the next line destroys the event, both while the
        // listener runs. Its captured text must still be readable afterwards, and the second
        // listener must still be called.
        own = {};
        owned.reset();
        heard.push_back(text);
    });
    tokens += owned->subscribe([&] { heard.push_back("next"); });
    owned->fire();
    EXPECT_THAT(heard, ElementsAre(std::string(40, 'x'), "next"));
}

TEST_F(SmartEventTest, ASlotHasItsEventMadeByTheFirstSubscriberAndKeepsItWhenMoved) {
    EventSlot<int> slot;
    slot.fire(1); // heard by no one, and not kept for later
    tokens += slot.event().subscribe([&](int value) { heard.push_back("a" + std::to_string(value)); });
    slot.fire(2);
    // The event moves along with its subscriptions, so a hears 3 through the new slot.
    EventSlot<int> moved = std::move(slot);
    tokens += moved.event().subscribe([&](int value) { heard.push_back("b" + std::to_string(value)); });
    moved.fire(3);
    EXPECT_THAT(heard, ElementsAre("a2", "a3", "b3"));
}

TEST_F(SmartEventTest, AClearedSlotEndsItsSubscriptionsAndTakesNewOnes) {
    EventSlot<int> slot;
    slot.clear(); // before the event is made
    EXPECT_FALSE(slot.hasListeners());
    tokens += slot.event().subscribe([&](int value) { heard.push_back("a" + std::to_string(value)); });
    EXPECT_TRUE(slot.hasListeners());
    // The token for a is still in tokens, but its subscription has ended, so only b hears the fire
    // below.
    slot.clear();
    EXPECT_FALSE(slot.hasListeners());
    tokens += slot.event().subscribe([&](int value) { heard.push_back("b" + std::to_string(value)); });
    slot.fire(1);
    EXPECT_THAT(heard, ElementsAre("b1"));
}

TEST_F(SmartEventTest, AListenerMayDestroyTheSlotThatFires) {
    auto slot = std::make_unique<EventSlot<>>();
    // The slot goes away in the middle of its own fire, which must still reach the second
    // listener.
    tokens += slot->event().subscribe([&] { slot.reset(); });
    tokens += slot->event().subscribe([&] { heard.push_back("next"); });
    slot->fire();
    EXPECT_THAT(heard, ElementsAre("next"));
}

TEST_F(SmartEventTest, ASubscriptionKeepsTheOwnerAliveUntilItEnds) {
    auto owner = std::make_shared<SmartEvent<>>();
    owner->setHardReference(owner);
    const std::weak_ptr watch = owner;
    // The reference is taken while owner is still set; after the reset only the subscription keeps
    // the event alive.
    SmartEvent<>& owned = *owner;
    // Ending the subscription releases the last hold on the event during its own fire, and it must
    // be gone once the fire returns.
    tokens += owner->subscribe([&] { tokens.unregister(); });
    owner.reset();
    ASSERT_FALSE(watch.expired());
    owned.fire();
    EXPECT_TRUE(watch.expired());
}

TEST_F(SmartEventTest, GroupsEndNewestFirstNestAndRefill) {
    const auto ending = [&](std::string name) { return Registration::ending([&, name] { heard.push_back(name); }); };
    tokens += ending("a");
    tokens += RegistrationGroup{ending("b"), ending("c")};
    // Unregistering a copy ends the registrations it shares with tokens, newest first and through
    // the nested group: c, b, a. They do not end again below, where only d is left.
    RegistrationGroup(tokens).unregister();
    tokens += ending("d");
    tokens.unregister();
    EXPECT_THAT(heard, ElementsAre("c", "b", "a", "d"));
}

TEST_F(SmartEventTest, MapsEndSubscriptionsByKey) {
    RegistrationMap<int> map;
    RegistrationGroupMap<int> groups;
    map.addRegistration(1, record("a"));
    // Key 1 is taken. The refused token is dropped with the failed call, so that listener never
    // hears the fire.
    EXPECT_THROW(map.addRegistration(1, record("refused")), ArgumentException);
    groups.addRegistration(1, record("b"));
    groups.addRegistration(1, record("c"));
    groups.addRegistration(2, record("d"));
    // One key of a group map holds several registrations, and this ends both b and c while d
    // stays.
    groups.unregister(1);
    event.fire(1);
    map.unregister();
    groups.unregister();
    event.fire(2);
    EXPECT_THAT(heard, ElementsAre("a1", "d1"));
    EXPECT_FALSE(map.isRegistered(1));
    EXPECT_THAT(log.warnings, IsEmpty());
}

} // namespace
} // namespace ZuEngine
