/*
 * Compares the exact event text of views with what is expected after scripted changes of their
 * sources. A ChangeLog attached to a view gathers its events: +place:value for an arrival,
 * -place:value for a departure and place:old>new for an update, where a map has its key as the
 * place. take() hands over what has gathered since the last call, so the changes before it form
 * one group and their order matters.
 */
#include "core/observable/observable_set.h"
#include "core/support/change_log.h"
#include "core/support/log_capture.h"
#include "core/views/views.h"

#include <gmock/gmock.h>

// What each view announces for a change of its source. Screens bind rows to these events, so a view that ends with the
// right content through other events still moves, rebuilds or loses rows.

namespace ZuEngine {
namespace {

MutableSeqPtr<char> letters(const std::string& text) {
    return MutableSeq<char>::create({text.begin(), text.end()});
}

// Reads through count() and at(), so it shows the view's own content and not what its events say.
template <class S>
std::string textOf(const S& seq) {
    std::string text;
    for (int i = 0; i < seq->count(); ++i)
        text += seq->at(i);
    return text;
}

TEST(Announcements, AFilteredSequenceAnnouncesOnlyWhatCrossesItsTestAtThePlaceAmongThePassing) {
    const auto source = letters("abcd");
    int tests = 0;
    const auto view = source->filterBy([&](char letter) {
        ++tests;
        return std::islower(letter) && letter != 'b' && letter != 'x';
    });
    ChangeLog log(*view);
    struct Step {
        std::function<void()> change;
        const char* announced;
    };
    // The steps build on one another. When y is inserted the source is e x C d; y lands at 3 there
    // but at 1 in the view, since only e passes ahead of it.
    const Step steps[] = {
        {[&] { source->update(1, 'e'); }, "+1:e"},  // enters between a and c
        {[&] { source->update(2, 'C'); }, "-2:c"},  // leaves
        {[&] { source->removeAt(0); }, "-0:a"},     // a passing element leaves
        {[&] { source->insert(1, 'x'); }, ""},      // a failing one arrives
        {[&] { source->insert(3, 'y'); }, "+1:y"},  // after e and the failing ones
        {[&] { source->update(0, 'e'); }, "0:e>e"}, // an equal value is still an update
        {[&] { source->update(1, 'x'); }, ""},      // failing before and after
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(log.take(), step.announced);
    }
    EXPECT_EQ(textOf(view), "eyd");
    // From here the counter shows whether a removal runs the test again instead of relying on the
    // earlier outcome.
    tests = 0;
    source->removeAt(0);
    EXPECT_EQ(tests, 0) << "a removal is not tested";
    EXPECT_EQ(log.take(), "-0:e");
}

TEST(Announcements, AFallbackSwitchIsOneUpdateSoTheKeyKeepsItsPlace) {
    const auto child = MutableMap<char, char>::create({});
    const auto fallback = MutableMap<char, char>::create({{'a', '1'}, {'b', '2'}});
    const auto view = child->fallbackTo(fallback);
    ChangeLog log(*view);
    child->add('a', 'x');
    EXPECT_EQ(log.take(), "a:1>x");
    fallback->update('a', '3');
    fallback->remove('a');
    EXPECT_EQ(log.take(), "") << "the child's value hides the fallback's";
    fallback->add('a', '4');
    // The fallback's entry was changed, removed and added again while hidden; the view must now
    // show its current 4, not the 1 it started with.
    child->remove('a');
    EXPECT_EQ(log.take(), "a:x>4");
    child->add('c', 'y');
    child->remove('c');
    EXPECT_EQ(log.take(), "+c:y -c:y");
    EXPECT_EQ(textOf(view->values()), "42");
}

TEST(Announcements, AKeySetMovesEntriesInAndOutOfExclusionAndIntersection) {
    const auto source = MutableMap<char, char>::create({{'a', '1'}, {'b', '2'}});
    const auto keys = ObservableSet<char>::create({'a', 'z'});
    const auto excluded = source->exclude(keys);
    const auto included = source->intersect(keys);
    ChangeLog outside(*excluded);
    ChangeLog inside(*included);
    keys->remove('a');
    EXPECT_EQ(outside.take(), "+a:1");
    EXPECT_EQ(inside.take(), "-a:1");
    keys->add('b');
    EXPECT_EQ(outside.take(), "-b:2");
    EXPECT_EQ(inside.take(), "+b:2");
    // z has no entry yet, so taking it out of the keys is silent; it decides where the entry added
    // next will go.
    keys->remove('z');
    source->add('z', '3');
    source->update('b', '4');
    EXPECT_EQ(outside.take(), "+z:3");
    EXPECT_EQ(inside.take(), "b:2>4");
}

TEST(Announcements, PickedPositionsAreOnlyEverUpdated) {
    const auto source = MutableSeq<std::string>::create({"a", "b", "c", "d"});
    // Position 3 is picked twice and 5 is beyond the end: the view is d, a, d and an empty string,
    // and keeps four places throughout.
    const auto view = source->cherryPickMany({3, 0, 3, 5});
    ChangeLog log(*view);
    source->removeAt(1);
    EXPECT_EQ(log.take(), "0:d> 2:d>");
    source->insert(0, "x");
    EXPECT_EQ(log.take(), "0:>d 1:a>x 2:>d");
    source->add("e");
    source->add("f");
    EXPECT_EQ(log.take(), "3:>f");
    source->update(5, "g");
    EXPECT_EQ(log.take(), "3:f>g");
    EXPECT_THROW(source->cherryPickMany({-1}), std::exception);

    // Must exist before the map is picked, as the duplicate key is reported at that moment.
    const LogCapture capture;
    const auto map = MutableMap<std::string, char>::create({{"hero_1", '1'}});
    const auto picked = map->cherryPickMany({"hero_1", "hero_2", "hero_1"});
    EXPECT_THAT(capture.errors, testing::ElementsAre("CherryPickedManyMap contains duplicated keys : hero_1"));
    ChangeLog mapLog(*picked);
    map->add("hero_2", '2');
    map->add("hero_3", '3');
    map->update("hero_1", '1');
    map->remove("hero_2");
    EXPECT_EQ(mapLog.take(), "+hero_2:2 hero_1:1>1 -hero_2:2");
}

TEST(Announcements, ReversedAndJoinedSequencesMoveTheIndexes) {
    const auto source = letters("abc");
    const auto reversed = source->inverse();
    ChangeLog log(*reversed);
    source->add('d');
    source->insert(0, 'e');
    source->removeAt(0);
    source->removeAt(1);
    // Index i of the source is count - 1 - i here: removing b at 1 of four elements announces 2.
    EXPECT_EQ(log.take(), "+0:d +4:e -4:e -2:b");
    EXPECT_EQ(textOf(reversed), "dca");

    const auto first = letters("ab");
    const auto second = letters("c");
    const auto joined = first->join(second);
    const auto prepended = first->prepend('x');
    ChangeLog joinedLog(*joined);
    ChangeLog prependedLog(*prepended);
    first->removeAt(0);
    second->update(0, 'z');
    first->add('y');
    // The second part's indexes shift with the first's length: once a is gone, z replaces c at 1,
    // where c stood at 2 before.
    EXPECT_EQ(joinedLog.take(), "-0:a 1:c>z +1:y");
    EXPECT_EQ(prependedLog.take(), "-1:a +2:y");
    EXPECT_EQ(textOf(prepended), "xby");
    const auto empty = letters("")->join(letters(""));
    EXPECT_THAT([&] { empty->at(0); }, testing::ThrowsMessage<std::exception>("idx is greater than count: 0"));
}

TEST(Announcements, AFlattenedSequenceFollowsItsInnerSequencesAsTheyComeAndGo) {
    const auto outer = MutableSeq<SeqPtr<char>>::create({letters("ab"), letters("c")});
    const auto view = outer->flatten();
    ChangeLog log(*view);
    const auto inner = letters("de");
    outer->insert(1, inner);
    EXPECT_EQ(log.take(), "+2:d +3:e");
    inner->add('f');
    EXPECT_EQ(log.take(), "+4:f");
    outer->removeAt(0);
    // Elements leave from last to first, so each index still fits the view at the time it is
    // announced.
    EXPECT_EQ(log.take(), "-1:b -0:a");
    outer->update(0, letters("x"));
    EXPECT_EQ(log.take(), "-2:f -1:e -0:d +0:x");
    inner->add('g');
    EXPECT_EQ(log.take(), "") << "a sequence that left is no longer followed";
    EXPECT_EQ(textOf(view), "xc");
}

TEST(Announcements, APaddedSequenceKeepsItsCountWhileItHasCells) {
    // A cell shows the index it is asked for, so a wrong position would be visible.
    const auto cell = [](int index) { return static_cast<char>('0' + index); };
    const auto right = letters("ab");
    const auto paddedRight = right->padRight(cell, 3);
    ChangeLog rightLog(*paddedRight);
    right->add('c');
    right->add('d');
    right->removeAt(3);
    right->removeAt(2);
    // The first arrival takes over the cell at 2; d finds none left and lengthens the view. On the
    // way back, c's place turns into a cell again.
    EXPECT_EQ(rightLog.take(), "2:2>c +3:d -3:d 2:c>2");
    right->removeAt(0);
    EXPECT_EQ(rightLog.take(), "0:a>b 1:b>1");
    EXPECT_EQ(textOf(paddedRight), "b12");

    const auto left = letters("abc");
    const auto paddedLeft = left->padLeft(cell, 3);
    ChangeLog leftLog(*paddedLeft);
    left->add('d');
    left->removeAt(3);
    left->removeAt(0);
    // With one element gone the single cell is at the front, and b and c keep their places, so one
    // update is enough.
    EXPECT_EQ(leftLog.take(), "+3:d -3:d 0:a>0");
    left->insert(1, 'x');
    EXPECT_EQ(leftLog.take(), "0:0>b 1:b>x");
    left->update(2, 'C');
    EXPECT_EQ(leftLog.take(), "2:c>C");
    // Read by iterator here, where textOf() would go through at().
    EXPECT_EQ(std::string(paddedLeft->begin(), paddedLeft->end()), "bxC");
}

} // namespace
} // namespace ZuEngine
