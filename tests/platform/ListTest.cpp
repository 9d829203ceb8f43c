/*
 * Checks TList, a doubly linked list of shared pointers whose walks tolerate changes made by the
 * loop body. A walk, by range-for or by ObjectEnumerator, skips objects removed before it reaches
 * them, visits objects appended at the end and never sees ones added at the front. Links returned
 * by AddLast can insert neighbours and remove themselves, and an enumerator standing on removed
 * links gets null values from them. The last tests cover ownership: nothing leaks when the list
 * dies, an enumerator may outlive its list, and a long removed chain is freed.
 */
#include "platform/List.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

namespace zestrons {
namespace {

struct Thing {
    int v;
};

using Things = TList<Thing>;

// Flattens a list through ToArray, writing -1 for a null entry so a stray null shows up in the
// comparison instead of being dereferenced.
std::vector<int> Values(const Things& list) {
    std::vector<int> out;
    for (const auto& t : list.ToArray()) out.push_back(t ? t->v : -1);
    return out;
}

TEST(List, EmptyListBasics) {
    Things list;
    EXPECT_EQ(list.Count(), 0);
    // IsEmpty and Contains return ints, so they are compared with 1 and 0 rather than booleans.
    EXPECT_EQ(list.IsEmpty(), 1);
    list.Clear();
    EXPECT_EQ(list.IsEmpty(), 1);
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
    EXPECT_EQ(list.FirstLink(), nullptr);
    // An empty list answers with nullptr instead of raising, and a walk over it runs no body.
    EXPECT_EQ(list.RemoveFirst(), nullptr);
    int visits = 0;
    for (auto& t : list) visits += t->v;
    EXPECT_EQ(visits, 0);
}

TEST(List, RemoveIsByIdentityAndTakesTheFirstOccurrence) {
    Things list;
    auto a = std::make_shared<Thing>(Thing{1});
    auto twin = std::make_shared<Thing>(Thing{1});  // equal contents, different object
    auto b = std::make_shared<Thing>(Thing{2});
    list.AddLast(a);
    list.AddLast(b);
    list.AddLast(a);
    EXPECT_EQ(list.Count(), 3);
    // Remove matches by pointer identity, so twin removes nothing despite holding 1 like a, and
    // the count stays 3.
    EXPECT_EQ(list.Remove(twin), 0);
    EXPECT_EQ(list.Count(), 3);
    // With a, b, a in the list, removing a takes the front occurrence and leaves b, a, so First is
    // b and Last is a.
    EXPECT_EQ(list.Remove(a), 1);
    EXPECT_EQ(list.First(), b);
    EXPECT_EQ(list.Last(), a);
    EXPECT_EQ(list.Remove(a), 1);
    EXPECT_EQ(list.Remove(a), 0);
    EXPECT_EQ(list.Contains(b), 1);
    EXPECT_EQ(list.Contains(a), 0);
    EXPECT_EQ(list.Count(), 1);
}

TEST(List, LinksAndInsertion) {
    Things list;
    auto l2 = list.AddLast(std::make_shared<Thing>(Thing{2}));
    list.AddFirst(std::make_shared<Thing>(Thing{0}));
    // Starting from [0, 2] with l2 on 2, inserting before and after the link gives [0, 1, 2, 3],
    // which the neighbour checks below confirm.
    list.InsertBeforeLink(std::make_shared<Thing>(Thing{1}), l2);
    list.InsertAfterLink(std::make_shared<Thing>(Thing{3}), l2);
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(l2->NextLink()->Value()->v, 3);
    EXPECT_EQ(l2->PrevLink()->Value()->v, 1);
    EXPECT_EQ(list.LastLink()->NextLink(), nullptr);
    EXPECT_EQ(list.FirstLink()->PrevLink(), nullptr);
    EXPECT_EQ(list.ValueAtIndex(2)->v, 2);
    // Index 4 is one past the end of four values and yields nullptr.
    EXPECT_EQ(list.ValueAtIndex(4), nullptr);
    // Removing a link through itself drops its value, so Value turns null, and its neighbours are
    // joined to give 0, 1, 3.
    l2->Remove();
    l2->Remove();  // a second removal changes nothing
    EXPECT_EQ(l2->Value(), nullptr);
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(list.RemoveLast()->v, 3);
    EXPECT_EQ(list.RemoveFirst()->v, 0);
    EXPECT_EQ(Values(list), (std::vector<int>{1}));
}

// What a walk visits when its body changes the list. The list starts as 0..4.
struct WalkCase {
    const char* name;
    // Called for every visited value with the list and the objects by value.
    std::function<void(Things&, std::map<int, std::shared_ptr<Thing>>&, int)> body;
    // Values handed to the body, in visiting order.
    std::vector<int> visited;
    // Values left in the list once the walk ends.
    std::vector<int> after;
};

// Creates an object with value v and records it in all under v, so bodies can find objects by
// value, then returns it for adding.
std::shared_ptr<Thing> Make(std::map<int, std::shared_ptr<Thing>>& all, int v) {
    return all[v] = std::make_shared<Thing>(Thing{v});
}

TEST(List, WalkSemanticsUnderMutation) {
    const WalkCase cases[] = {
        {"remove self", [](Things& l, auto& all, int v) { l.Remove(all[v]); }, {0, 1, 2, 3, 4}, {}},
        {"remove the next",
         [](Things& l, auto& all, int v) {
             // Visiting 0 removes 1, so the walk jumps to 2, which removes 3, then reaches 4; all
             // has no 5, so the last body does nothing.
             if (all.count(v + 1)) l.Remove(all[v + 1]);
         },
         {0, 2, 4},
         {0, 2, 4}},
        {"remove self and the next",
         [](Things& l, auto& all, int v) {
             // Each body removes its own object and the next: 0 drops 0 and 1, 2 drops 2 and 3, 4
             // drops itself, leaving the list empty.
             l.Remove(all[v]);
             if (all.count(v + 1)) l.Remove(all[v + 1]);
         },
         {0, 2, 4},
         {}},
        {"remove two ahead",
         [](Things& l, auto& all, int v) {
             // At 1 both following objects leave, so the walk continues straight to 4.
             if (v == 1) {
                 l.Remove(all[2]);
                 l.Remove(all[3]);
             }
         },
         {0, 1, 4},
         {0, 1, 4}},
        {"remove an earlier one",
         [](Things& l, auto& all, int v) {
             // Removing an object already behind the walk does not disturb it; only the final
             // contents change.
             if (v == 3) l.Remove(all[0]);
         },
         {0, 1, 2, 3, 4},
         {1, 2, 3, 4}},
        {"append during the walk",
         [](Things& l, auto& all, int v) {
             // 10 joins at the end before the walk gets there, so it is visited after 4.
             if (v == 0) l.AddLast(Make(all, 10));
         },
         {0, 1, 2, 3, 4, 10},
         {0, 1, 2, 3, 4, 10}},
        {"append during the last body",
         [](Things& l, auto& all, int v) {
             // An append made while the walk stands on the last link is still visited.
             if (v == 4) l.AddLast(Make(all, 11));
         },
         {0, 1, 2, 3, 4, 11},
         {0, 1, 2, 3, 4, 11}},
        // The last burger breaks up: it leaves the list, then its parts are appended.
        {"leave, then append, during the last body",
         [](Things& l, auto& all, int v) {
             // Here the current link itself leaves before the appends, and the walk must still
             // find 15 and 16 after it.
             if (v == 4) {
                 l.Remove(all[4]);
                 l.AddLast(Make(all, 15));
                 l.AddLast(Make(all, 16));
             }
         },
         {0, 1, 2, 3, 4, 15, 16},
         {0, 1, 2, 3, 15, 16}},
        // The enumerator stands on the removed last link, whose successor is the sentinel.
        {"remove the next, then append",
         [](Things& l, auto& all, int v) {
             // At 3 the next link, 4, is removed and 12 appended, so the walk goes from 3 straight
             // to 12.
             if (v == 3) {
                 l.Remove(all[4]);
                 l.AddLast(Make(all, 12));
             }
         },
         {0, 1, 2, 3, 12},
         {0, 1, 2, 3, 12}},
        {"prepend during the walk",
         [](Things& l, auto& all, int v) {
             // 13 lands before the walk's position and is never visited, though it ends first in
             // the list.
             if (v == 2) l.AddFirst(Make(all, 13));
         },
         {0, 1, 2, 3, 4},
         {13, 0, 1, 2, 3, 4}},
        {"move an object to the end",
         [](Things& l, auto& all, int v) {
             // 2 leaves its place and rejoins at the end, so it is visited once, after 4.
             if (v == 0) {
                 l.Remove(all[2]);
                 l.AddLast(all[2]);
             }
         },
         {0, 1, 3, 4, 2},
         {0, 1, 3, 4, 2}},
        {"clear",
         [](Things& l, auto&, int v) {
             // Clearing at 1 ends the walk; nothing after 1 is visited.
             if (v == 1) l.Clear();
         },
         {0, 1},
         {}},
        {"clear and refill",
         [](Things& l, auto& all, int v) {
             // Objects added after a clear are still reached, so 14 follows 1.
             if (v == 1) {
                 l.Clear();
                 l.AddLast(Make(all, 14));
             }
         },
         {0, 1, 14},
         {14}},
        {"births beget births",
         [](Things& l, auto& all, int v) {
             // 0, 1 and 2 append 20, 21 and 22; 20 and 21 then append 30 and 31, while 22 fails v
             // < 22, so the walk stops after 31 with ten visits.
             if (v < 3) l.AddLast(Make(all, v + 20));
             if (v >= 20 && v < 22) l.AddLast(Make(all, v + 10));
         },
         {0, 1, 2, 3, 4, 20, 21, 22, 30, 31},
         {0, 1, 2, 3, 4, 20, 21, 22, 30, 31}},
    };
    for (const WalkCase& c : cases) {
        Things list;
        std::map<int, std::shared_ptr<Thing>> all;
        // Every case starts from a fresh list 0..4 and a fresh map, so cases cannot affect each
        // other.
        for (int i = 0; i < 5; ++i) list.AddLast(Make(all, i));
        std::vector<int> visited;
        for (auto& t : list) {
            visited.push_back(t->v);
            c.body(list, all, t->v);
        }
        EXPECT_EQ(visited, c.visited) << c.name;
        EXPECT_EQ(Values(list), c.after) << c.name;

        // The enumerator walks the same way, handing out the removed links' nulls.
        Things again;
        std::map<int, std::shared_ptr<Thing>> all2;
        for (int i = 0; i < 5; ++i) again.AddLast(Make(all2, i));
        std::vector<int> visited2;
        for (auto e = again.ObjectEnumerator(); e.HasNext();) {
            auto t = e.NextObject();
            // The enumerator yields null for values of links removed during the walk; those are
            // skipped, not counted as visits.
            if (!t) continue;
            visited2.push_back(t->v);
            c.body(again, all2, t->v);
        }
        EXPECT_EQ(visited2, c.visited) << c.name << " (enumerator)";
    }
}

TEST(List, ABodyThatAlwaysAppendsNeverEnds) {
    for (int size : {1, 2, 5}) {
        Things list;
        for (int i = 0; i < size; ++i) list.AddLast(std::make_shared<Thing>(Thing{i}));
        int visits = 0;
        for (auto& t : list) {
            // Each body appends one more object, so the walk would never end on its own; the
            // counter breaks out at the hundredth visit for starts of one, two or five objects.
            if (++visits == 100) break;
            list.AddLast(std::make_shared<Thing>(Thing{t->v + 1}));
        }
        EXPECT_EQ(visits, 100) << size;
    }
}

TEST(List, AnEnumeratorOfAnEmptyListSeesLaterAppends) {
    Things list;
    auto e = list.ObjectEnumerator();
    // An enumerator made on an empty list is not finished for good: a later AddLast makes HasNext
    // true again.
    EXPECT_EQ(e.HasNext(), 0);
    list.AddLast(std::make_shared<Thing>(Thing{3}));
    ASSERT_EQ(e.HasNext(), 1);
    EXPECT_EQ(e.NextObject()->v, 3);
    EXPECT_EQ(e.HasNext(), 0);
    list.AddFirst(std::make_shared<Thing>(Thing{4}));  // not at the end: not reached
    EXPECT_EQ(e.HasNext(), 0);
}

TEST(List, CountingDuringAWalkSkipsRemovedObjects) {
    Things list;
    std::vector<std::shared_ptr<Thing>> things;
    for (int i = 0; i < 6; ++i)
        things.push_back(list.AddLast(std::make_shared<Thing>(Thing{i}))->Value());
    int count = 0;
    for (auto& t : list) {
        ++count;
        // Each even value removes the following odd one before it is reached, so of 0..5 only 0, 2
        // and 4 are visited.
        if (t->v % 2 == 0 && t->v + 1 < 6) list.Remove(things[static_cast<size_t>(t->v + 1)]);
    }
    EXPECT_EQ(count, 3);
}

TEST(List, TheCurrentObjectStaysAliveForItsBody) {
    Things list;
    std::weak_ptr<Thing> watch;
    {
        auto t = std::make_shared<Thing>(Thing{7});
        watch = t;
        list.AddLast(t);
    }
    for (auto& t : list) {
        // Removing the object and clearing the list drop the list's hold on it, while the walk
        // keeps it alive through its body; once the loop ends nothing holds it and watch expires.
        list.Remove(t);
        list.Clear();
        ASSERT_FALSE(watch.expired());
        t->v = 8;  // still valid: the loop variable holds it
    }
    EXPECT_TRUE(watch.expired());
}

TEST(List, NothingLeaksWhenTheListDies) {
    std::weak_ptr<Thing> value;
    std::weak_ptr<TLink<Thing>> link;
    {
        Things list;
        auto t = std::make_shared<Thing>(Thing{1});
        value = t;
        link = list.AddLast(t);
        list.AddLast(std::make_shared<Thing>(Thing{2}));
    }
    // With the list gone, both the value and the link handed out by AddLast are freed, so nothing
    // else holds them.
    EXPECT_TRUE(value.expired());
    EXPECT_TRUE(link.expired());
}

TEST(List, AnEnumeratorMayOutliveItsList) {
    std::weak_ptr<Thing> value;
    std::optional<TListEnum<Thing>> e;
    {
        Things list;
        auto t = std::make_shared<Thing>(Thing{1});
        value = t;
        list.AddLast(t);
        list.AddLast(std::make_shared<Thing>(Thing{2}));
        e.emplace(list.ObjectEnumerator());
    }
    // The list's death frees the values at once even while an enumerator remains; the enumerator
    // still steps over both links but hands out nullptr for each.
    EXPECT_TRUE(value.expired());
    int steps = 0;
    while (e->HasNext()) {
        EXPECT_EQ(e->NextObject(), nullptr);
        ++steps;
    }
    EXPECT_EQ(steps, 2);
}

TEST(List, LongChainsOfRemovedLinksAreFreedWithoutDeepRecursion) {
    Things list;
    for (int i = 0; i < 300000; ++i) list.AddLast(std::make_shared<Thing>(Thing{i}));
    {
        // Leaving this block destroys the enumerator and with it the whole removed chain; the test
        // passes only if that release does not recurse once per link.
        auto e = list.ObjectEnumerator();
        list.Clear();  // the enumerator now holds the head of a 300000-link removed chain
        EXPECT_EQ(list.Count(), 0);
    }
    // The list stays usable after its old links are gone.
    list.AddLast(std::make_shared<Thing>(Thing{1}));
    EXPECT_EQ(list.Count(), 1);
}

}  // namespace
}  // namespace zestrons
