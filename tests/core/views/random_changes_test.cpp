// Every view, under seeded random changes of its sources, must equal both a fresh computation and a mirror that was
// built from nothing but its events.

#include "core/events/registration.h"
#include "core/random.h"
#include "core/support/log_capture.h"
#include "core/views/views.h"
#include "core/views/windows.h"

#include <gmock/gmock.h>

#include <map>
#include <numeric>

namespace ZuEngine {
namespace {

using Ints = std::vector<int>;
using Dictionary = std::map<int, int>;

bool isEven(int value) {
    return value % 2 == 0;
}

Ints where(Ints values, const std::function<bool(int)>& test) {
    std::erase_if(values, std::not_fn(test));
    return values;
}

Ints transformed(Ints values, const std::function<int(int index, int value)>& fn) {
    for (int index = 0; int& value : values)
        value = fn(index++, value);
    return values;
}

// std::sort keeps no order among equal keys, so a key has to tell different elements apart for the
// result to be definite.
Ints sorted(Ints values, const std::function<int(int)>& key = std::identity()) {
    std::sort(values.begin(), values.end(), [&](int a, int b) { return key(a) < key(b); });
    return values;
}

Ints reversed(const Ints& values) {
    return {values.rbegin(), values.rend()};
}

// Both ends are clamped to the sequence, so callers may pass count - 1 of an empty one, or 99 for
// the end. With one element, window(values, -1, 99) gives that element. After clamping, start must
// not exceed end, or the iterators would form no valid range.
Ints window(const Ints& values, int start, int end) {
    const int size = static_cast<int>(values.size());
    return {values.begin() + std::clamp(start, 0, size), values.begin() + std::clamp(end, 0, size)};
}

Ints operator+(Ints a, const Ints& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

int sum(const Ints& values) {
    return std::accumulate(values.begin(), values.end(), 0);
}

// std::map sorts by key, so contents compare equal whatever order the entries come in.
Dictionary contentOf(const Map<int, int>& map) {
    const auto entries = map.entries();
    return {entries.begin(), entries.end()};
}

// Runs views against random changes. A test registers views through expectSeq() and expectMap(),
// which attach a mirror to the view's events and add checks; then run() changes the sources and
// performs the checks after each step. The parameter is both the random seed and the starting
// length of seq, so seed 0 starts empty.
class RandomChanges : public testing::TestWithParam<int> {
protected:
    enum Order { exact, anyOrder };

    // fresh computes the expected content from the sources whenever it is called. The check holds
    // a copy of the view pointer, which keeps the view alive during run(). With anyOrder the
    // content is compared sorted, while the mirror must still match the view place by place.
    void expectSeq(const char* name, const SeqPtr<int>& view, std::function<Ints()> fresh, Order order = exact) {
        // Copied from the view once; after that only events change it. The handlers and the check
        // share it beyond this call, so it lives on the heap.
        const auto mirror = std::make_shared<Ints>(view->toVector());
        tokens += view->subscribe(
            [=](int index, int value) {
                // A failed assertion leaves the handler, so a wrong index does not insert beyond
                // the end; an index equal to the size appends.
                ASSERT_LE(static_cast<std::size_t>(index), mirror->size()) << name;
                mirror->insert(mirror->begin() + index, value);
            },
            [=](int index, int old) {
                EXPECT_EQ(mirror->at(index), old) << name;
                mirror->erase(mirror->begin() + index);
            },
            [=](int index, int value, int old) { EXPECT_EQ(std::exchange(mirror->at(index), value), old) << name; });
        checks.push_back([=] {
            const Ints shown = view->toVector();
            EXPECT_EQ(*mirror, shown) << name;
            EXPECT_EQ(order == exact ? shown : sorted(shown), order == exact ? fresh() : sorted(fresh())) << name;
        });
    }

    // Checks a map in the same way, then its values and, unless it is a merged map, its keys and
    // pairs as views of their own. These are built from the view, so they also test that changes
    // pass on through a second stage.
    void expectMap(const char* name, const MapPtr<int, int>& view, std::function<Dictionary()> fresh) {
        const auto mirror = std::make_shared<Dictionary>(contentOf(*view));
        // emplace() reports false for a key already held, so adding a key twice fails, as does
        // removing or updating a missing one, where at() throws.
        tokens += view->subscribe(
            [=](int key, int value) { EXPECT_TRUE(mirror->emplace(key, value).second) << name; },
            [=](int key, int old) {
                EXPECT_EQ(mirror->at(key), old) << name;
                mirror->erase(key);
            },
            [=](int key, int value, int old) { EXPECT_EQ(std::exchange(mirror->at(key), value), old) << name; });
        checks.push_back([=] {
            EXPECT_EQ(*mirror, fresh()) << name;
            EXPECT_EQ(contentOf(*view), fresh()) << name;
            EXPECT_EQ(view->count(), std::ssize(*mirror)) << name;
            for (const auto& [key, value] : *mirror)
                EXPECT_EQ(view->at(key), value) << name;
        });
        expectSeq(
            name, view->values(), [=] { return view->valueList(); }, anyOrder);
        if (dynamic_cast<MergedMap<int, int>*>(view.get()))
            return;
        expectSeq(
            name, view->keys(), [=] { return view->keyList(); }, anyOrder);
        // The pairs view is made when the check is registered, so it has to follow the changes
        // instead of being read anew.
        checks.push_back(
            [=, pairs = view->pairs()] { EXPECT_EQ(Dictionary(pairs->begin(), pairs->end()), fresh()) << name; });
    }

    /// The entries that `valueOf` gives a value for, among all the keys that the sources can hold.
    static std::function<Dictionary()> byKey(std::function<std::optional<int>(int key)> valueOf) {
        // Negative keys are included because some tests turn a key into -1 - key, which maps 0..19
        // to -1..-20.
        return [=] {
            Dictionary entries;
            for (int key = -valueLimit; key < valueLimit; ++key)
                if (const auto value = valueOf(key))
                    entries[key] = *value;
            return entries;
        };
    }

    // Views have to be registered before this. At least two changes come before each round of
    // checks, so a view may be several events further on. The trace names the step of a failure,
    // after which the loop ends, as later steps would mostly repeat the damage.
    void run(const std::function<void()>& changeMore = [] {}) {
        for (int step = 0; step < 250 && !HasFailure(); ++step) {
            SCOPED_TRACE(step);
            change(random.next(3) == 0 ? *other : *seq);
            change(random.next(2) == 0 ? *otherMap : *map);
            changeMore();
            for (const auto& check : checks)
                check();
        }
        // Errors and exceptions that were logged instead of thrown would go unnoticed without
        // this.
        EXPECT_THAT(log.problems(), testing::IsEmpty());
    }

    /// Keeps the elements distinct and the length between 0 and about 10.
    void change(MutableSeq<int>& changed) {
        int value = random.next(valueLimit);
        // Ends because the length stays well below the 20 possible values.
        while (changed.indexOf(value) >= 0)
            value = random.next(valueLimit);
        // Holds whenever the sequence is empty, as the draw is at least 0, so the other branches
        // have an index to pick. The longer the sequence, the rarer an insertion.
        if (changed.count() <= random.next(7))
            changed.insert(random.next(changed.count() + 1), value);
        else if (const int index = random.next(changed.count()); random.next(2) == 0)
            changed.removeAt(index);
        else
            changed.update(index, random.next(5) == 0 ? changed.at(index) : value);
    }

    /// Values repeat.
    void change(MutableMap<int, int>& changed) {
        // With eight keys and four values, an upsert may add a key, change it or set the value it
        // already has, and a removal may find nothing.
        if (const int key = random.next(8); random.next(3) == 0)
            changed.removeIfPresent(key);
        else
            changed.upsert(key, random.next(4));
    }

    Ints now() const { return seq->toVector(); }

    static constexpr int valueLimit = 20;

    // Declared first, so it captures from before the sources exist until after they are gone.
    LogCapture log;
    Random random{static_cast<std::uint64_t>(GetParam())};
    MutableSeqPtr<int> seq = MutableSeq<int>::create(window({5, 2, 9, 4}, 0, GetParam()));
    MutableSeqPtr<int> other = MutableSeq<int>::create({3});
    MutableMapPtr<int, int> map = MutableMap<int, int>::create({{1, 1}, {2, 1}, {3, 2}});
    MutableMapPtr<int, int> otherMap = MutableMap<int, int>::create({{3, 0}, {4, 3}});
    RegistrationGroup tokens;
    std::vector<std::function<void()>> checks;
};

TEST_P(RandomChanges, MappedFilteredAndSortedSequences) {
    // A wrong index shows up in the hundreds: 7 at index 2 is 207.
    const auto withIndex = [](int index, int value) { return 100 * index + value; };
    const auto third = [](int value) { return value % 3; };
    expectSeq("map", seq->map(std::negate()),
              [&] { return transformed(now(), [](int, int value) { return -value; }); });
    expectSeq("mapWithIndex", seq->mapWithIndex(withIndex), [&] { return transformed(now(), withIndex); });
    expectSeq("enforceOrder", seq->enforceOrder(), [&] { return now(); });
    expectSeq("castTo", seq->castTo<long>()->castTo<int>(), [&] { return now(); });
    expectSeq("asUniqueSet", seq->asUniqueSet(), [&] { return now(); });
    expectSeq("filterBy", seq->filterBy(isEven), [&] { return where(now(), isEven); });
    expectSeq("sortBy", seq->sortBy(std::identity()), [&] { return sorted(now()); });
    expectSeq("descending", seq->sortBy(std::identity(), false), [&] { return reversed(sorted(now())); });
    expectSeq("comparer", seq->sortBy(std::identity(), [](int a, int b) { return b - a; }),
              [&] { return reversed(sorted(now())); });
    expectSeq("two keys", seq->sortBy(third, std::identity()),
              [&] { return sorted(now(), [&](int value) { return 100 * third(value) + value; }); });
    // The final false reverses the order of all three keys. The expectation folds them into one
    // number, most important first: 8 counts as 1208 and comes before 7, which counts as 107.
    expectSeq("three keys", seq->sortBy(isEven, third, std::identity(), false), [&] {
        return reversed(sorted(now(), [&](int value) { return 1000 * isEven(value) + 100 * third(value) + value; }));
    });
    expectSeq("inverse", seq->inverse(), [&] { return reversed(now()); });
    expectSeq(
        "shuffle", seq->shuffle(), [&] { return now(); }, anyOrder);
    expectSeq("chain", seq->filterBy(isEven)->sortBy(std::identity())->mapWithIndex(withIndex),
              [&] { return transformed(sorted(where(now(), isEven)), withIndex); });
    run();
    // run() looks at errors and exceptions, so warnings are checked here.
    EXPECT_THAT(log.warnings, testing::IsEmpty());
}

TEST_P(RandomChanges, JoinedAndPaddedSequences) {
    const auto cell = [](int index) { return -1 - index; };
    const auto missing = [&] { return std::max(0, 5 - seq->count()); };
    // seq is in here twice, so one change has to be announced at two offsets.
    expectSeq("join", seq->join({other, seq}), [&] { return now() + other->toVector() + now(); });
    expectSeq("append", seq->append(-1)->prepend(-2), [&] { return Ints{-2} + now() + Ints{-1}; });
    // Made before the inverse but placed after it in the join. Both parts hang on seq, so a single
    // change can reach the join through each of them.
    const auto toldFirst = seq->filterBy(isEven);
    expectSeq("one source", seq->inverse()->join(toldFirst), [&] { return reversed(now()) + where(now(), isEven); });
    // A cell is numbered by its place in the view: with 3 elements 2 are missing, and the window
    // from 3 to 5 gives -4 and -5.
    expectSeq("padRight", seq->padRight(cell, 5), [&] {
        return now() + window({-1, -2, -3, -4, -5}, 5 - missing(), 5);
    });
    expectSeq("padLeft", seq->padLeft([](int) { return -1; }, 5), [&] { return Ints(missing(), -1) + now(); });
    // The four zeros fill the positions beyond the end, so index 3 exists even when seq is empty.
    expectSeq("cherryPickMany", seq->cherryPickMany({3, 0, 3}), [&] {
        const Ints padded = now() + Ints(4, 0);
        return Ints{padded[3], padded[0], padded[3]};
    });

    const auto outer = MutableSeq<SeqPtr<int>>::create({seq});
    expectSeq("flatten", outer->flatten(), [&] {
        Ints all;
        for (const auto& inner : *outer)
            all = all + inner->toVector();
        return all;
    });
    // The outer sequence changes too, and may hold seq or other more than once, so one inner
    // change may have to appear at several places.
    run([&] {
        const SeqPtr<int> inner = random.next(2) == 0 ? seq : other;
        if (outer->count() <= random.next(3))
            outer->insert(random.next(outer->count() + 1), inner);
        else if (const int index = random.next(outer->count()); random.next(2) == 0)
            outer->removeAt(index);
        else
            outer->update(index, inner);
    });
}

TEST_P(RandomChanges, Windows) {
    const auto moving = seq->slice(1, 3);
    const auto pages = seq->paged(2);
    // The range is taken from the view itself, since the test moves it; what is checked is the
    // content for that range.
    expectSeq("slice", moving, [&] { return window(now(), moving->range().start, moving->range().end); });
    expectSeq("paged", pages, [&] {
        EXPECT_LE(pages->currentPage(), pages->maxPage());
        // Pages count from 1: page 3 of size 2 covers 4 to 6, the end excluded.
        return window(now(), 2 * pages->currentPage() - 2, 2 * pages->currentPage());
    });
    expectSeq("empty slice", seq->slice(2, 2), [] { return Ints(); });
    expectSeq("takeLeft", seq->takeLeft(3), [&] { return window(now(), 0, 3); });
    expectSeq("takeRight", seq->takeRight(2), [&] { return window(now(), seq->count() - 2, 99); });
    expectSeq("skipLast", seq->skipLast(), [&] { return window(now(), 0, seq->count() - 1); });
    expectSeq("shifted", std::make_shared<ShiftedIndexSeq<int>>(seq, 2), [&] { return window(now(), 2, 99); });
    // Contracting by at most the size keeps the range from turning over. Three draws of eight move
    // nothing, so the sequence also changes under a still window.
    run([&] {
        const int start = random.next(4);
        switch (random.next(8)) {
        case 0: return moving->setRange(start, start + random.next(4));
        case 1: return moving->expandBy(random.next(3));
        case 2: return moving->contractBy(random.next(moving->size() + 1));
        case 3: return pages->nextPage();
        case 4: return pages->prevPage();
        default: return;
        }
    });
}

TEST_P(RandomChanges, Groups) {
    const auto groups = seq->groupBy([](int value) { return value % 3; });
    const auto ordered = groups->mapValue([](const SeqPtr<int>& group) { return group->sortBy(std::identity()); });
    const auto members = [&](int key) { return where(now(), [=](int value) { return value % 3 == key; }); };
    const auto keys = [&] { return where({0, 1, 2}, [&](int key) { return !members(key).empty(); }); };
    // seq starts with no element of these two groups, as 5 and 2 both leave 2, so the groups are
    // asked for while empty and must fill later.
    for (const int key : {0, 1}) { // the group of 2 is left to appear by itself
        expectSeq("group", groups->at(key), [&, key] { return members(key); });
        expectSeq("derived group", ordered->at(key), [&, key] { return sorted(members(key)); });
    }
    expectSeq("keys", groups->keys(), keys, anyOrder);
    expectSeq("derived keys", ordered->keys(), keys, anyOrder);
    // Captures locals by reference, which holds because run() is called before they go out of
    // scope.
    checks.push_back([&] {
        groups->forEach([&](int key, const SeqPtr<int>& group) { EXPECT_EQ(group->toVector(), members(key)); });
    });
    run();
}

TEST_P(RandomChanges, AggregatesAndPickers) {
    const auto number = [](const SingleSeqPtr<bool>& truth) {
        return truth->map([](bool value) { return int{value}; });
    };
    const auto evens = [&] { return where(now(), isEven); };
    const auto evenCount = [&] { return static_cast<int>(evens().size()); };
    const auto largest = [&] { return window(reversed(sorted(now())), 0, 1); };
    expectSeq("countBy", seq->countBy(isEven), [&] { return Ints{evenCount()}; });
    expectSeq("any", number(seq->map(isEven)->any()), [&] { return Ints{evenCount() > 0}; });
    expectSeq("not empty", number(seq->any()), [&] { return Ints{!seq->empty()}; });
    // For an empty sequence 0 == 0 holds, so all() is expected to be true.
    expectSeq("all", number(seq->map(isEven)->all()), [&] { return Ints{evenCount() == seq->count()}; });
    expectSeq("sumBy", map->values()->sumBy(), [&] { return Ints{sum(map->valueList())}; });
    expectSeq("maxBy", seq->maxBy(), largest);
    // Map values repeat, so the largest may leave while an equal one stays.
    expectSeq("maxBy of repeats", map->values()->maxBy(),
              [&] { return window(reversed(sorted(map->valueList())), 0, 1); });
    expectSeq("reduce", seq->reduce([](int a, int b) { return std::max(a, b); }), largest);
    expectSeq("aggregate", seq->aggregate(std::plus(), std::minus()), [&] { return Ints{sum(now())}; });
    expectSeq("refolded", seq->aggregate(std::plus()), [&] { return Ints{sum(now())}; });
    expectSeq("takeFirst", seq->takeFirst(), [&] { return window(now(), 0, 1); });
    expectSeq("takeLast", seq->takeLast(), [&] { return window(reversed(now()), 0, 1); });
    expectSeq("first even", seq->takeFirst(isEven), [&] { return window(evens(), 0, 1); });
    expectSeq("last even", seq->takeLast(isEven), [&] { return window(reversed(evens()), 0, 1); });
    expectSeq("index", seq->cherryPick(2), [&] { return window(now(), 2, 3); });
    // Parentheses, not braces: this is a count of 0 or 1 and the value to repeat, so a missing key
    // gives an empty vector.
    expectSeq("key", map->cherryPick(2), [&] { return Ints(map->containsKey(2), map->valueOr(2)); });
    run();
}

TEST_P(RandomChanges, Maps) {
    const auto onlyIf = [](bool present, int value) { return present ? std::optional(value) : std::nullopt; };
    const auto entriesWhere = [&](std::function<bool(int)> test) {
        return byKey([=, this](int key) { return onlyIf(map->containsKey(key) && test(key), map->valueOr(key)); });
    };
    const auto inSeq = [&](int key) { return seq->indexOf(key) >= 0; };
    const auto holdsEven = [&](int key) { return isEven(map->valueOr(key)); };
    const auto inEither = [&](int key) { return map->containsKey(key) || otherMap->containsKey(key); };
    // Its own inverse, so it serves mapKey() in both directions: 3 becomes -4 and -4 becomes 3.
    const auto flip = [](int key) { return -1 - key; };
    const auto set = seq->asUniqueSet();
    // A key set derived from the map it is then applied to: one change of map can reach those
    // views both directly and through the set, and the result must be right all the same.
    const auto ownEvenKeys = map->pairs()
                                 ->filterBy([](const auto& pair) { return isEven(pair.second); })
                                 ->asUniqueSet(&std::pair<int, int>::first);

    expectMap("itself", map, entriesWhere([](int) { return true; }));
    expectMap("castTo", map->castTo<long>()->castTo<int>(), entriesWhere([](int) { return true; }));
    expectMap("filterBy", map->filterBy(isEven), entriesWhere(holdsEven));
    expectMap("exclude", map->exclude(set), entriesWhere(std::not_fn(inSeq)));
    expectMap("intersect", map->intersect(set), entriesWhere(inSeq));
    expectMap("exclude own", map->exclude(ownEvenKeys), entriesWhere(std::not_fn(holdsEven)));
    expectMap("intersect own", map->intersect(ownEvenKeys), entriesWhere(holdsEven));
    expectMap("exclude list", map->exclude(Ints{0, 2, 4, 6}), entriesWhere(std::not_fn(isEven)));
    expectMap("cherryPickMany", map->cherryPickMany({0, 2, 4, 6}), entriesWhere(isEven));
    expectMap("mapValue", map->mapValue(flip),
              byKey([&](int key) { return onlyIf(map->containsKey(key), flip(map->valueOr(key))); }));
    expectMap("mapKey", map->mapKey(flip, flip), byKey([&](int key) { return map->tryGetValue(flip(key)); }));
    expectMap("indexBy", seq->indexBy(flip), byKey([&](int key) { return onlyIf(inSeq(flip(key)), flip(key)); }));
    expectMap("reIndexBy", seq->indexBy(flip)->reIndexBy(std::identity()),
              byKey([&](int key) { return onlyIf(inSeq(key), key); }));
    expectMap("fallbackTo", map->fallbackTo(otherMap),
              byKey([&](int key) { return onlyIf(inEither(key), map->valueOr(key, otherMap->valueOr(key))); }));
    // Both sides are packed into one number, with valueOr()'s default for a missing side: 2 and 3
    // give 23.
    expectMap("aggregate",
              map->aggregate(otherMap)->mapValue([](const auto& pair) { return 10 * pair.first + pair.second; }),
              byKey([&](int key) { return onlyIf(inEither(key), 10 * map->valueOr(key) + otherMap->valueOr(key)); }));
    // otherMap's keys become negative, so the two parts share no key and the sign tells which one
    // to ask.
    expectMap("merged", std::make_shared<MergedMap<int, int>>(map, otherMap->mapKey(flip, flip)),
              byKey([&](int key) { return key >= 0 ? map->tryGetValue(key) : otherMap->tryGetValue(flip(key)); }));
    // keys is copied into the inner lambda because the loop variable is gone by the time run()
    // checks.
    for (const auto& keys : {set, ownEvenKeys})
        expectSeq("lookup", keys->lookup(map),
                  [&, keys] { return transformed(keys->toVector(), [&](int, int key) { return map->valueOr(key); }); });
    run();
}

// Gives 0, 1 and 2, the end excluded. Seeds from 4 on would start with the same four elements, as
// window() clamps.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomChanges, testing::Range(0, 3));

} // namespace
} // namespace ZuEngine
