/*
 * Exercises the container classes and the free helpers over lists and maps, mostly at their edges:
 * empty input, repeated keys, full queues and changes made during a walk. The tests share no
 * state, and a test builds its container, changes it in a fixed order and then compares the
 * contents. That order matters, because places, priorities and indices asserted at the end follow
 * from the earlier steps. Refused operations are expected to throw and, where the contents are
 * compared afterwards, to have changed nothing.
 */
#include "core/containers/dictionaries.h"
#include "core/containers/lists.h"
#include "core/containers/lookup_list.h"
#include "core/containers/property_block.h"
#include "core/containers/small_containers.h"
#include "core/errors.h"
#include "core/support/log_capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ZuEngine {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(OrderedMap, ANewEntryTakesTheMostRecentlyFreedPlace) {
    OrderedMap<std::string, int> map{{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}};
    map.erase("a");
    map.erase("c");
    // The copy carries the freed places along, while later writes to it leave map with b and d
    // alone.
    auto copy = map;
    // Places 0 (a) and 2 (c) are free, c's being the latest: x takes 2, y takes 0, and z finds
    // none and goes to the end. Setting b overwrites it in place, which gives y, b, x, d, z.
    copy["x"] = 5;
    copy.add("y", 6);
    copy.set("z", 7);
    copy.set("b", 8);
    EXPECT_THAT(copy.keys(), ElementsAre("y", "b", "x", "d", "z"));
    EXPECT_THAT(map.values(), ElementsAre(2, 4));
    EXPECT_THROW(map.add("b", 0), ArgumentException);
    EXPECT_THROW(map.at("a"), KeyNotFoundException);
}

TEST(OrderedSet, MayChangeWhileItIsWalked) {
    OrderedSet<StringIntPair> set{{"a", 1}, {"b", 2}, {"c", 3}};
    std::string walked;
    for (const StringIntPair& pair : set) {
        walked += pair.key;
        // Erasing the pair the walk stands on must not skip b, and clearing the set at b must end
        // the walk before c.
        pair.value == 1 ? void(set.erase(pair)) : set.clear();
    }
    EXPECT_EQ(walked, "ab");
}

TEST(Lists, SearchAndSelect) {
    using namespace ListExtension;
    using Row = StringIntPair;
    const std::vector<Row> rows{{"a", 3}, {"b", -1}, {"c", 3}, {"d", -1}};
    const auto isNegative = [](const Row& row) { return row.value < 0; };

    EXPECT_THAT(toListWhere(rows, isNegative, &Row::key), ElementsAre("b", "d"));
    // The values 3, -1, 3, -1 collapse to the first of each, in order of appearance.
    EXPECT_THAT(toSet(rows, &Row::value).values(), ElementsAre(3, -1));
    // The second half holds the rows that fail the test, here a and c, so index 1 is c.
    EXPECT_EQ(partition(rows, isNegative).b[1].key, "c");
    EXPECT_EQ(firstOrDefault(rows, isNegative).key, "b");
    EXPECT_EQ(lastIndexOf(rows, isNegative), 3);
    EXPECT_EQ(indexOf(rows, "x", &Row::key), -1);
    // On a tie the first element wins: b before d at -1, and a before c at 3.
    EXPECT_EQ(minElement(rows, &Row::value).key + maxElement(rows, &Row::value).key, "ba");
    // The default must not take part when there are elements, or 0 would beat the -1 of b and d.
    EXPECT_EQ(maxOrDefault(toListWhere(rows, isNegative), &Row::value), -1);
    EXPECT_EQ(minOrDefault(std::vector<Row>(), &Row::value), 0);
    EXPECT_TRUE(isDistinct(rows));
    EXPECT_FALSE(isDistinct(rows, &Row::value));
    EXPECT_THROW(toDictionary(rows, &Row::value), ArgumentException);
    EXPECT_EQ(zipWithIndex(rows)[2], (Pair{2, rows[2]}));
    // The shorter input sets the length, so the 3 is left without a partner.
    EXPECT_THAT(zipWith(std::vector{1, 2, 3}, std::array{10, 20}, std::plus()), ElementsAre(11, 22));
}

TEST(Lists, TakingFromAnEmptyListThrows) {
    std::vector<int> list{7};
    // With a single element the random choice can only be 7, and the list is empty for the calls
    // below.
    EXPECT_EQ(ListExtension::removeRandom(list), 7);
    EXPECT_THROW(ListExtension::last(list), ArgumentOutOfRangeException);
    EXPECT_THROW(ListExtension::random(list), ArgumentOutOfRangeException);
    EXPECT_THROW(ListExtension::removeLast(list), ArgumentOutOfRangeException);
}

TEST(Dictionaries, HelpersTakeBothKindsOfMap) {
    using namespace DictionaryExtension;
    OrderedMap<int, std::map<int, char>> nested{{2, {{1, 'a'}, {2, 'b'}}}};
    // Key 1 is new, so it goes behind key 2 instead of being sorted in, and the flattened values
    // keep that order.
    upsertRange(nested, std::map<int, std::map<int, char>>{{1, {{1, 'c'}}}});
    EXPECT_THAT(flattenValues(nested), ElementsAre('a', 'b', 'c'));
    // The outer key 2 is found, but its map has no 9, so the fallback comes from the outer call.
    EXPECT_EQ(getOrElse(getOrElse(nested, 2), 9, '?'), '?');
    EXPECT_EQ(keyOf(nested[2], 'b'), 2);
    const OrderedMap<int, std::vector<int>> lists{{1, {1, 2}}, {2, {3}}, {3, {4}}};
    EXPECT_THAT(flattenWithFilter(lists, [](int key) { return key != 2; }), ElementsAre(1, 2, 4));

    int calls = 0;
    MethodCache<int, int> squares([&](int n) { return ++calls, n * n; });
    // The second lookup is answered from the cache: 9 + 9 is 18 with one call of the function.
    EXPECT_EQ(squares[3] + squares[3], 18);
    EXPECT_EQ(calls, 1);
}

TEST(BiDictionary, StaysOneToOne) {
    // List positions become the left keys: 0 is x and 1 is y. A right value held by another key is
    // then refused by both add and set.
    auto names = BiDictionary<int, std::string>::fromList({"x", "y"});
    EXPECT_THROW(names.add(2, "x"), ArgumentException);
    EXPECT_THROW(names.set(1, "x"), ArgumentException);
    // Replacing x by z under the same key is allowed, since z belongs to no other key.
    names.set(0, "z");
    names.remove(names.getBackwards("y"));
    EXPECT_THAT(names.lefts(), ElementsAre(0));
    EXPECT_THAT(names.rights(), ElementsAre("z"));
    EXPECT_THROW(names.remove(1), KeyNotFoundException);
}

TEST(ReferenceCount, PurgesTargetsWithoutClients) {
    ReferenceCount<int, char> references;
    references.makeReference(1, 'a');
    // A client counts once for a target however often it is added, so the single removal below
    // leaves 'a' without clients.
    references.makeReference(1, 'a');
    references.makeReference(2, 'b');
    references.removeReference(1, 'a');
    // Client 1 never referred to 'b', so this changes nothing and client 2 still keeps 'b' from
    // the purge.
    references.removeReference(1, 'b');
    EXPECT_THAT(references.purge(), ElementsAre('a'));
    EXPECT_EQ(references.purgeCount(), 0);
    EXPECT_EQ(references.getReferenceCount('b'), 1);
}

TEST(LookupList, KeysFollowTheirValuesAndFailuresChangeNothing) {
    LookupList<char, std::string> list([](const std::string& value) { return value.front(); });
    for (const char* value : {"a", "b", "c", "d", "e"}) {
        list.add(value);
    }
    // The list goes from a b c d e to a x b c d e, then x b c d e, then y b c d e, and ends as y c
    // e.
    list.insert(1, "x");
    list.removeAt(0);
    list.set(0, "y");
    EXPECT_EQ(list.removeAll([](const std::string& value) { return value == "b" || value == "d"; }), 2);
    // The key of "c2" is c, which the element at index 1 already has.
    EXPECT_THROW(list.set(0, "c2"), ArgumentException);
    EXPECT_THROW(list.insert(4, "z"), ArgumentOutOfRangeException);

    EXPECT_THAT(std::vector(list.begin(), list.end()), ElementsAre("y", "c", "e"));
    for (const char key : std::string("abcdexyz")) {
        // A key that is gone gives npos from find, which the cast turns into -1, the answer
        // expected from indexOf.
        EXPECT_EQ(list.indexOf({key}), static_cast<int>(std::string("yce").find(key))) << key;
    }
}

TEST(PropertyBlock, LogsOnlyWithoutADefault) {
    LogCapture log;
    const PropertyBlock block{{"rate", " 1,000.5 "}};
    // The blanks around the number and the thousands comma are accepted for a float, while the
    // same text is no int and yields the default 3 without a log entry.
    EXPECT_EQ(block.getFloat("rate"), 1000.5f);
    EXPECT_EQ(block.getInt("rate", 3), 3);
    EXPECT_THAT(log.errors, IsEmpty());
    // Without a default two errors are logged, first for the missing key and then for the value
    // that is no int.
    EXPECT_EQ(block.getInt("gone"), 0);
    EXPECT_THAT(log.errors, ElementsAre("property key not found: gone", "property value not int - key: gone"));
}

TEST(PropertyList, ReadsKeyValueLines) {
    LogCapture log;
    const PropertyList list({"time:12:30", "no colon", "name:Bo"});
    EXPECT_EQ(list.getInt("time"), 12);
    EXPECT_EQ(list.getInt("gone"), 0);
    EXPECT_EQ(list.getFloat("name"), 0);
    // A repeated key makes the list log its lines joined by a tab, and the lookup then answers the
    // default.
    EXPECT_EQ(PropertyList({"a:1", "a:2"}).getString("a", "none"), "none");
    EXPECT_THAT(log.errors, ElementsAre("property key not found: name", "a:1\ta:2"));
}

TEST(PriorityQueue, IsStableAndDropsItsHeadWhenFull) {
    PriorityQueue<int, std::string> queue(4);
    // The queue is full when d arrives, so its head x, with the lowest number 0, is dropped. What
    // is left comes out by rising number and, within one number, in order of arrival: b d, then a
    // c.
    for (const auto& [priority, value] : {std::pair{0, "x"}, {2, "a"}, {1, "b"}, {2, "c"}, {1, "d"}}) {
        queue.enqueue(priority, value);
    }
    EXPECT_EQ(queue.peekPair()->a, 1);
    for (const char* expected : {"b", "d", "a", "c", ""}) {
        EXPECT_EQ(queue.dequeue(), expected);
    }
}

TEST(SmallContainers, HandleTheirEnds) {
    RestorableQueue<int> queue({1});
    queue.dequeue();
    EXPECT_THROW(queue.dequeue(), InvalidOperationException);
    queue.restore();
    EXPECT_EQ(queue.peek(), 1);

    CircularList<int> circle({1, 2});
    // The circle starts on its first item and moves before it answers, hence 2 and then 1 after
    // the wrap.
    EXPECT_EQ(circle.nextItem(), 2);
    EXPECT_EQ(circle.nextItem(), 1);
    EXPECT_THROW(CircularList<int>({}).nextItem(), ArgumentOutOfRangeException);

    const std::vector numbers{1, 2};
    const MaskedList<int> even(numbers, [](int n) { return n % 2 == 0; });
    EXPECT_EQ(even[0], 0);
    EXPECT_FALSE(even.contains(1));
}

TEST(MaskedList, WalksItsListWithTheFailingElementsMaskedButCopiesThemAsTheyAre) {
    std::vector numbers{1, 2, 3, 4};
    const MaskedList<int> even(numbers, [](int n) { return n % 2 == 0; });
    EXPECT_EQ(even.count(), 4);
    EXPECT_EQ(even.indexOf(4), 3);
    // Masked elements keep their places and read as 0, so the count and the indices are those of
    // the underlying list.
    EXPECT_EQ(std::vector(even.begin(), even.end()), (std::vector{0, 2, 0, 4}));

    std::vector<int> copied(6);
    even.copyTo(copied, 1);
    EXPECT_THAT(copied, ElementsAre(0, 1, 2, 3, 4, 0));
    // Four elements from index 3 would need seven places, and the target has six.
    EXPECT_THROW(even.copyTo(copied, 3), ArgumentOutOfRangeException);

    numbers.push_back(6);
    std::vector<int> walked;
    for (const int n : even) {
        walked.push_back(n);
    }
    EXPECT_THAT(walked, ElementsAre(0, 2, 0, 4, 6)) << "the view follows its list";
}

TEST(ApproximateLookupTable, AnswersWithTheNeighbourOnItsSide) {
    for (const bool isFloor : {true, false}) {
        ApproximateLookupTable<int, int> table(isFloor);
        table.add(10, 1);
        table.add(20, 2);
        // With entries at 10 and 20, the floor table answers 15 with the entry at 10 and the other
        // with the one at 20. A key with no neighbour on that side, 5 for floor or 25 for the
        // other, gives 0.
        EXPECT_EQ((std::array{table[5], table[10], table[15], table[25]}),
                  (isFloor ? std::array{0, 1, 1, 2} : std::array{1, 1, 2, 0}));
    }
}

} // namespace
} // namespace ZuEngine
