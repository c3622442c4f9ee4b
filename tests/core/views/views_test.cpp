/*
 * Checks how filtered, sorted, grouped, cast, sliced and summed views follow a mutable source. A
 * typical test builds a source, derives a view, attaches a listener, changes the source and
 * compares the events in the order they arrive. In the log text "+1:b" is an addition at position
 * 1, "-1:b" a removal and "1:b>x" a replacement of b by x. Taking the log empties it, so an
 * expectation covers just the changes since the previous one. Subscriptions own what they listen
 * to, which is why several tests keep a token or a log and no pointer to the view.
 */
#include "core/errors.h"
#include "core/events/event_fire_exception.h"
#include "core/events/registration.h"
#include "core/events/smart_event.h"
#include "core/numbers/big_int_float.h"
#include "core/support/change_log.h"
#include "core/support/log_capture.h"
#include "core/views/views.h"
#include "core/views/windows.h"

#include <gmock/gmock.h>

namespace ZuEngine {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

struct Hero {
    std::string id;
    int power = 0;
};
using HeroPtr = std::shared_ptr<const Hero>;

struct Item {
    virtual ~Item() = default;
};
struct Coin : Item {};

MutableSeqPtr<char> letters(const std::string& text) {
    return MutableSeq<char>::create({text.begin(), text.end()});
}

// The listener's token is the sole owner of the whole chain in the end: it holds the last view,
// which holds its source, and so on back to the set.
TEST(Views, AChainLivesExactlyAsLongAsItsLastToken) {
    auto heroes = KeyedSet<std::string, HeroPtr>::create(&Hero::id);
    std::vector<std::weak_ptr<void>> links;
    // Keeps a weak pointer to a link and passes the link on, so the recording itself prolongs no
    // lifetime.
    const auto link = [&](auto view) {
        links.push_back(view);
        return view;
    };
    const auto isStrong = [](const HeroPtr& hero) { return hero->power > 0; };
    std::vector<std::string> shown;
    auto token = link(link(link(heroes->values()->filterBy(isStrong))->sortBy(&Hero::power, &Hero::id))->map(&Hero::id))
                     ->registerAddedOnly([&](int, const std::string& id) { shown.push_back(id); });
    heroes->add(std::make_shared<Hero>(Hero{"ada", 3}));
    heroes->add(std::make_shared<Hero>(Hero{"bo", 0}));
    EXPECT_THAT(shown, ElementsAre("ada"));

    // The set moves into the by-value parameter, and the returned copy dies with the statement.
    // From here the test holds no strong pointer to any link.
    link(std::move(heroes));
    for (const auto& view : links)
        EXPECT_FALSE(view.expired());
    token = {};
    for (const auto& view : links)
        EXPECT_TRUE(view.expired());
}

TEST(Views, AViewMadeWhileItsSourceFiresSeesItAllAndOnlyASubscriberThatMayMissAChangeIsWarnedOf) {
    LogCapture log;
    const MutableSeqPtr<char> source = letters("ab");
    SeqPtr<char> view;
    Registration late;
    const Registration watch = source->registerAddedOnly([&](int, char) {
        // Runs its body for the first addition alone; the addition of 'd' finds the view made and
        // returns.
        if (view)
            return;
        view = source->filterBy([](char letter) { return letter != 'b'; });
        EXPECT_TRUE(log.warnings.empty()) << "a view reads the source as it stands";
        // A direct subscription made during a firing is queued and logged as a warning, whereas
        // the filter above joined in silently. The token lives outside the listener so that it
        // outlasts the call.
        late = source->registerAddedOnly([](int, char) {});
    });
    source->add('c');
    source->add('d');
    EXPECT_EQ(std::vector<char>(view->begin(), view->end()), (std::vector<char>{'a', 'c', 'd'}));
    EXPECT_THAT(log.warnings, ElementsAre("Registration during event firing - Queuing Registration"));
}

TEST(Views, AListenerMayDropTheViewInTheMiddleOfAMove) {
    const auto source = letters("abc");
    auto view = source->sortBy(std::identity());
    const std::weak_ptr watch = view;
    // The exchange leaves the token as the view's last owner. The listener captures the token by
    // reference and first runs after it is initialised. Replacing 'a' with 'z' moves the element
    // from front to back, a removal followed by an addition, so the view loses its owner while it
    // still has work to do.
    Registration token = std::exchange(view, nullptr)->onAnyChange([&] { token = {}; });
    source->update(0, 'z');
    EXPECT_TRUE(watch.expired());
}

TEST(Views, StopFollowingWhenUnregistered) {
    const auto source = letters("ab");
    const auto copying = source->filterBy([](char) { return true; });
    const auto translating = source->append('z');
    ChangeLog log(*copying);
    log.watch(*translating);
    copying->unregister();
    translating->unregister();
    source->add('c');
    EXPECT_EQ(log.take(), "");
    // The filter keeps elements of its own and stays at the two it had, while the appended view
    // reads through to the source: three letters and the 'z' make 4.
    EXPECT_EQ(copying->count(), 2);
    EXPECT_EQ(translating->count(), 4);
}

TEST(Views, ACastViewsListenersHearItsSourceUntilTheirOwnTokensEnd) {
    const auto seq = MutableSeq<long>::create({1});
    const auto map = MutableMap<char, long>::create({{'a', 1}});
    const auto castSeq = seq->castTo<int>();
    const auto castMap = map->castTo<int>();
    ChangeLog log(*castSeq);
    log.watch(*castMap);
    // Unlike the filter and append views above, a cast view passes its listeners on to the source,
    // so unregistering the view does not silence them.
    castSeq->unregister();
    castMap->unregister();
    seq->add(2);
    map->update('a', 3);
    EXPECT_EQ(log.take(), "+1:2 a:1>3");
    EXPECT_EQ(castSeq->at(1), 2);
}

TEST(Views, OrderEnforcedAndPaddedSequencesAnnounceEveryShiftedPosition) {
    const auto source = letters("abc");
    // The view is a temporary here; the log's subscription keeps it alive.
    ChangeLog enforced(*source->enforceOrder());
    ChangeLog padded(*source->padRight([](int index) { return static_cast<char>('0' + index); }, 5));
    // "abc" becomes "axbc". The enforced view grows by one at the end, while the padded one keeps
    // its length of 5 and the shifted 'c' takes the place of the padding '3'.
    source->insert(1, 'x');
    EXPECT_EQ(enforced.take(), "1:b>x 2:c>b +3:c");
    EXPECT_EQ(padded.take(), "1:b>x 2:c>b 3:3>c");
    source->removeAt(1);
    // Removal is announced from the end backwards in the enforced view and from the front forwards
    // in the padded one.
    EXPECT_EQ(enforced.take(), "-3:c 2:b>c 1:x>b");
    EXPECT_EQ(padded.take(), "1:x>b 2:b>c 3:c>3");
    source->add('d');
    EXPECT_EQ(padded.take(), "3:3>d");
}

TEST(SortedSeq, AnnouncesAMoveAsRemovalAndAdditionAndReportsClashingKeys) {
    const LogCapture capture;
    const auto source = letters("cfi");
    const auto view = source->sortBy(std::identity());
    ChangeLog log(*view);
    // 'g' still sorts between 'c' and 'i', so the position holds and one replacement is enough.
    // The 'z' that follows sorts last and has to move.
    source->update(1, 'g');
    EXPECT_EQ(log.take(), "1:f>g");
    source->update(0, 'z');
    EXPECT_EQ(log.take(), "-0:c +2:z");
    EXPECT_EQ(view->indexOf('i'), 1);

    // The source is now "ggi". The key 'g' is taken, so 'z' leaves, the newcomer replaces the held
    // 'g' and a warning is logged. Building a new sorted view over the same duplicates throws
    // instead.
    source->update(0, 'g');
    EXPECT_EQ(log.take(), "-2:z 0:g>g");
    EXPECT_THROW(source->sortBy(std::identity()), ArgumentException);
    // Two elements leave the source but the view holds one under 'g', so the second removal finds
    // no key and gives the second warning.
    source->clear();
    EXPECT_THAT(capture.warnings,
                ElementsAre(HasSubstr("add an existing sort key"), HasSubstr("non-existing sort key")));
}

TEST(SortedSeq, AThreePartKeyHasNoEqualitySoEveryUpdateChecksTheElementItReplaces) {
    using Entry = std::pair<int, char>;
    const auto first = [](const Entry& entry) { return entry.first; };
    // A constant key part never breaks a tie, so both sorts order by the number alone.
    const auto none = [](const Entry&) { return 0; };
    struct Case {
        const char* keys;
        std::function<SeqPtr<Entry>(const MutableSeqPtr<Entry>&)> sort;
        // Warnings expected over all three updates together; the events are the same for both
        // sorts.
        std::size_t warnings;
    };
    const Case cases[] = {
        {"two", [&](const auto& source) { return source->sortBy(first, none); }, 1},
        {"three", [&](const auto& source) { return source->sortBy(first, none, none); }, 3},
    };
    for (const Case& c : cases) {
        const LogCapture capture;
        const auto source = MutableSeq<Entry>::create({{1, 'x'}, {2, 'y'}, {3, 'z'}});
        const auto view = c.sort(source);
        ChangeLog log;
        // The replacement callback receives the new value before the old one, while the note
        // prints the old one first.
        const Registration token = view->subscribe(
            [&](int index, const Entry& value) { log.note("+" + std::to_string(index) + value.second); },
            [&](int index, const Entry& old) { log.note("-" + std::to_string(index) + old.second); },
            [&](int index, const Entry& value, const Entry& old) {
                log.note(std::to_string(index) + old.second + ">" + value.second);
            });
        source->update(2, {3, 'Z'});
        EXPECT_EQ(log.take(), "2z>Z") << c.keys << ": the key is unchanged";
        source->update(1, {1, 'Y'});
        EXPECT_EQ(log.take(), "-1y 0x>Y") << c.keys << ": y takes x's key and x leaves the view";
        source->update(0, {1, 'X'});
        EXPECT_EQ(log.take(), "0Y>X") << c.keys;
        EXPECT_EQ(capture.warnings.size(), c.warnings) << c.keys << ": x is no longer held under its key";
    }
}

TEST(Group, KeepsAKeysGroupWhileTheKeyComesAndGoes) {
    const auto source = letters("aB");
    // 'a' falls in the group true and 'B' in the group false.
    auto groups = source->groupBy([](char letter) { return letter >= 'a'; });
    const auto lower = groups->at(true);
    ChangeLog log(*lower);
    auto token = groups->onAnyChange([&] { log.note("groups"); });
    // The key leaves the map before the group empties, and on the way back the group is filled
    // before the key is announced. A listener of the map therefore never finds an empty group
    // under a listed key here.
    source->remove('a');
    EXPECT_EQ(log.take(), "groups -0:a");
    EXPECT_FALSE(groups->containsKey(true));
    source->add('c');
    EXPECT_EQ(log.take(), "+0:c groups");
    EXPECT_THAT(groups->values()->toVector(), testing::Contains(lower));

    // The group is held by its own pointer and log, so it goes on following the source after the
    // map of groups is gone.
    const std::weak_ptr watch = groups;
    groups.reset();
    token = {};
    EXPECT_TRUE(watch.expired());
    source->remove('c');
    EXPECT_EQ(log.take(), "-0:c");
}

TEST(Views, NarrowingFailsOnlyForAValueOfAnotherClass) {
    using ItemPtr = std::shared_ptr<const Item>;
    const auto items =
        MutableMap<int, ItemPtr>::create({{1, std::make_shared<Coin>()}, {2, nullptr}, {3, std::make_shared<Item>()}});
    // Making the cast view checks nothing; a value is checked when it is read. Null passes, and
    // the plain Item under key 3 throws.
    const auto coins = items->castToCovariant<std::shared_ptr<const Coin>>();
    EXPECT_EQ(coins->castTo<ItemPtr>()->at(1), items->at(1));
    EXPECT_EQ(coins->values()->at(1), nullptr);
    EXPECT_THROW(coins->at(3), InvalidCastException);
}

TEST(Views, ReportBrokenPromises) {
    const LogCapture capture;
    const auto source = MutableSeq<int>::create({1, 2});
    EXPECT_THAT([&] { source->append(1)->asUniqueSet(); },
                ThrowsMessage<ArgumentException>("Value already exist in set: 1"));
    EXPECT_THAT([&] { source->append(1)->at(3); }, ThrowsMessage<Exception>("idx is greater than count: 3"));
    EXPECT_THAT([&] { source->slice(0, 2)->contractTo(3); }, ThrowsMessage<ArgumentException>("Invalid index"));
    // A shift of 1 moved by -2 would start at -1.
    EXPECT_THAT([&] { std::make_shared<ShiftedIndexSeq<int>>(source, 1)->shift(-2); },
                ThrowsMessage<Exception>("New Index is Negative"));

    const auto indexed = source->indexBy(std::identity());
    // A key picked twice is logged as an error and kept once, rather than thrown.
    EXPECT_EQ(indexed->cherryPickMany({2, 2})->count(), 1);
    EXPECT_THAT(capture.errors, ElementsAre("CherryPickedManyMap contains duplicated keys : 2"));
    // The index already holds key 1. Its refusal happens inside the source's firing and so reaches
    // the caller wrapped in the event exception.
    EXPECT_THROW(source->add(1), EventFireException);
}

TEST(SlicedSeq, FiresItsOwnEventsAfterThoseOfItsElements) {
    const auto source = letters("abcd");
    // The end is exclusive: 1 to 3 covers "bc", and after the insertion the same range covers
    // "ab".
    const auto slice = source->slice(1, 3);
    ChangeLog log(*slice);
    const RegistrationGroup tokens{slice->onMaxChanged().subscribe([&] { log.note("max"); }),
                                   slice->onRangeChanged().subscribe([&] { log.note("range"); })};
    source->insert(0, 'x');
    EXPECT_EQ(log.take(), "-1:c +0:a max");
    slice->expandBy(1);
    // The source "xabcd" has five letters, so a range of 4 to 9 holds just the 'd'. The range
    // event follows the changes to the elements.
    slice->setRange(4, 9);
    EXPECT_EQ(log.take(), "+2:c 0:a>d -2:c -1:b range");
}

TEST(Sums, WrapAroundAsIntegersAndTakeBigNumbers) {
    const auto source = MutableSeq<int>::create({std::numeric_limits<int>::max()});
    const auto wrapped = source->sumBy();
    const auto big = source->sumBy([](int value) { return BigIntFloat(value); });
    // The int sum passes the maximum and wraps to the minimum; the selector's result type decides
    // how the other one adds, so it stays exact.
    source->add(1);
    EXPECT_EQ(wrapped->content(), std::numeric_limits<int>::min());
    EXPECT_TRUE(big->content() == BigIntFloat(std::numeric_limits<int>::max()) + BigIntFloat(1));
}

} // namespace
} // namespace ZuEngine
