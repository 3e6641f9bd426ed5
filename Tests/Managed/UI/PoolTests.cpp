/*
 * Tests the object pool, the list pool, the indexed set and an object-to-index map. The set keeps
 * its members in a list for order and in a dictionary for lookup, so the set tests change it and
 * then check that the two still agree. Generic classes are registered for their element types in
 * SetUpTestSuite before a test creates one. Callbacks passed to managed delegates are lambdas
 * without captures, so they reach the test's state through static variables that the test sets
 * first.
 */
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "Managed/UI/IndexedSet.h"
#include "Managed/UI/ListPool.h"
#include "Managed/UI/ObjectPool.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Support/ManagedExceptionCapture.h"
#include "Tests/Managed/UI/UITestSupport.h"

namespace
{
using DerozEngine::UI::IndexedSet;
using DerozEngine::UI::ListPool;
using DerozEngine::UI::ObjectIndexMap;
using DerozEngine::UI::ObjectPool;
using ItemSet = IndexedSet<UITestItem*>;

// Hashes and compares like an engine object: by a number that destruction
// zeroes, so that destroyed items all equal each other.
class FadingItem final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    int32_t GetHashCode() override { return m_Id; }
    bool Equals(System::Object* other) override
    {
        // The cast yields null for a null argument as well as for another class, so both compare
        // as unequal.
        FadingItem* const item = dynamic_cast<FadingItem*>(other);
        return item != nullptr && item->m_Id == m_Id;
    }
    // Hash and equality both rest on this number. Changing it while the item is in a set means the
    // item no longer hashes as it did when it was added.
    int32_t m_Id;
};

class UIPoolTest : public UIManagedTest
{
protected:
    static void SetUpTestSuite()
    {
        UIManagedTest::SetUpTestSuite();
        DerozEngine::UI::RegisterObjectPoolInstance<UITestItem>();
        DerozEngine::UI::RegisterIndexedSetInstance<UITestItem*>();
        DerozEngine::UI::RegisterListPoolInstance<int32_t>();
        // The static class pointer can outlast one run of the suite, so the check keeps a repeated
        // run in the same process from registering the class twice.
        if (FadingItem::s_Class == nullptr)
            RegisterManagedClass<FadingItem>(ManagedImageFind("UITestScripts"), "", "FadingItem");
        DerozEngine::UI::RegisterIndexedSetInstance<FadingItem*>();
    }

    // [A, B, C, D] in a new set; the items in a managed array the collector sees.
    ItemSet* MakeSet(const int count)
    {
        // Replaces the items of an earlier call, so Item and Order refer to the latest set.
        m_Items = System::ArrayOf<UITestItem*>::From(System::Array::New(UITestItem::s_Class, count));
        ItemSet* const set = ItemSet::New();
        for (int index = 0; index < count; ++index)
        {
            m_Items->Data()[index] = UITestItem::New();
            set->Add(m_Items->Data()[index]);
        }
        return set;
    }

public:
    // Public because the callbacks call it through a UIPoolTest pointer, and a derived test class
    // may reach a protected member only through its own type.
    UITestItem* Item(const int index) { return m_Items->Data()[index]; }

protected:
    // The members in list order as item numbers (0 = A).
    std::vector<int> Order(ItemSet* set)
    {
        std::vector<int> order;
        for (int32_t index = 0; index < set->get_Count(); ++index)
        {
            // Adds one entry per item, its number on a match and -1 otherwise, and the erase below
            // strips the -1s. With three items and C at this index, -1, -1, 2 becomes 2. A member
            // that is not in m_Items leaves no entry.
            for (int item = 0; item < m_Items->Length(); ++item)
                order.push_back(set->get_Item(index) == Item(item) ? item : -1);
            std::erase(order, -1);
        }
        return order;
    }

    // Every member is mapped to its position.
    static void ExpectIndexesMatchPositions(ItemSet* set)
    {
        for (int32_t index = 0; index < set->get_Count(); ++index)
            EXPECT_EQ(set->IndexOf(set->get_Item(index)), index);
        // The loop sees members of the list only; comparing the counts also catches a stale
        // dictionary entry for a removed member.
        EXPECT_EQ(set->m_Dictionary->get_Count(), set->get_Count());
    }

    System::ArrayOf<UITestItem*>* m_Items = nullptr;
};

TEST_F(UIPoolTest, ObjectPoolCountsThroughGetAndRelease)
{
    ObjectPool<UITestItem>* const pool = ObjectPool<UITestItem>::New(nullptr, nullptr);
    // The pool starts empty, so this creates an element. countAll counts the elements created, and
    // splits into active and inactive ones.
    UITestItem* const first = pool->Get();
    EXPECT_EQ(pool->get_countAll(), 1);
    EXPECT_EQ(pool->get_countActive(), 1);
    EXPECT_EQ(pool->get_countInactive(), 0);

    pool->Release(first);
    EXPECT_EQ(pool->get_countInactive(), 1);
    EXPECT_EQ(pool->get_countActive(), 0);

    EXPECT_EQ(pool->Get(), first);
    EXPECT_EQ(pool->get_countAll(), 1);
    // The one pooled element is in use again, so this call has to create a second.
    EXPECT_NE(pool->Get(), first);
    EXPECT_EQ(pool->get_countAll(), 2);
}

TEST_F(UIPoolTest, ReleasingAPooledElementAgainIsLoggedAndNotStackedTwice)
{
    ObjectPool<UITestItem>* const pool = ObjectPool<UITestItem>::New(nullptr, nullptr);
    UITestItem* const first = pool->Get();
    UITestItem* const second = pool->Get();
    LogCapture log;
    pool->Release(first);
    pool->Release(second);
    // Not the last released: only a search of the whole stack finds it.
    pool->Release(first);
    EXPECT_EQ(CountContaining(log, DerozEngine::UI::kPoolReleaseTwiceText), 1);
    EXPECT_EQ(pool->get_countInactive(), 2);

    // Had the first element been stacked twice, two calls could hand the same object to two users.
    UITestItem* const again = pool->Get();
    UITestItem* const other = pool->Get();
    EXPECT_NE(again, other);
    EXPECT_EQ(pool->get_countAll(), 2);
}

TEST_F(UIPoolTest, ListPoolHandsOutEmptyListsAndRecyclesThem)
{
    // The list pool is static, so this list may have been used before; a caller can rely on its
    // being empty, not on its being new.
    auto* const list = ListPool<int32_t>::Get();
    EXPECT_EQ(list->get_Count(), 0);
    list->Add(1);
    list->Add(2);
    // Goes back with two entries still in it, so the emptiness checked below is the pool's doing.
    ListPool<int32_t>::Release(list);

    auto* const again = ListPool<int32_t>::Get();
    EXPECT_EQ(again, list);
    EXPECT_EQ(again->get_Count(), 0);
    ListPool<int32_t>::Release(again);
}

TEST_F(UIPoolTest, RemoveAtMovesTheLastMemberIntoTheHole)
{
    ItemSet* const set = MakeSet(3);
    set->RemoveAt(0);
    // A leaves index 0 and C, the last member, takes its place while B stays at 1. Nothing is
    // shifted, and the original order is not kept.
    EXPECT_EQ(Order(set), (std::vector<int>{2, 1}));
    EXPECT_EQ(set->IndexOf(Item(2)), 0);
    EXPECT_EQ(set->IndexOf(Item(1)), 1);
    EXPECT_EQ(set->IndexOf(Item(0)), -1);
    EXPECT_FALSE(set->Remove(Item(0)));
    ExpectIndexesMatchPositions(set);
}

TEST_F(UIPoolTest, RemoveAllTestsTheMovedMemberAtTheSameIndex)
{
    ItemSet* const set = MakeSet(4);
    // A lambda without captures can use these statics. They point at objects that live as long as
    // this test, so they are set again on each run.
    static std::vector<int>* s_Tested = nullptr;
    static UIPoolTest* s_Test = nullptr;
    std::vector<int> tested;
    s_Tested = &tested;
    s_Test = this;
    // Holds for A and D.
    const auto matchAOrD = [](UITestItem* item) -> bool
    {
        for (int index = 0; index < 4; ++index)
        {
            if (s_Test->Item(index) == item)
            {
                s_Tested->push_back(index);
                return index == 0 || index == 3;
            }
        }
        return false;
    };
    set->RemoveAll(
        System::Predicate<UITestItem*>::FromFunction(matchAOrD, UIFindMethod(ItemSet::s_Class, "RemoveAll")));
    // A at index 0 matches and D moves in; D is tested there, matches too, and C moves in; C and
    // then B stay. Advancing the index after a removal would skip D.
    EXPECT_EQ(tested, (std::vector<int>{0, 3, 2, 1}));
    EXPECT_EQ(Order(set), (std::vector<int>{2, 1}));
    ExpectIndexesMatchPositions(set);
}

TEST_F(UIPoolTest, DuplicatesAreRefusedAndUnsupportedOperationsRaise)
{
    ItemSet* const set = MakeSet(2);
    // AddUnique reports a duplicate by returning false, while Add below raises; either way the
    // count stays at 2.
    EXPECT_FALSE(set->AddUnique(Item(1)));
    EXPECT_EQ(set->get_Count(), 2);

    System::Exception* const duplicate = RaisedManagedException([&] { set->Add(Item(0)); });
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(duplicate->GetManagedClass(), System::ArgumentException::s_Class);
    EXPECT_EQ(set->get_Count(), 2);

    // The item is already a member, but the exception class shows that Insert is refused as an
    // operation, not because of the duplicate.
    System::Exception* const insert = RaisedManagedException([&] { set->Insert(0, Item(0)); });
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->GetManagedClass(), System::NotSupportedException::s_Class);
    System::Exception* const enumerate = RaisedManagedException([&] { set->GetEnumerator(); });
    ASSERT_NE(enumerate, nullptr);
    EXPECT_EQ(enumerate->GetManagedClass(), System::NotImplementedException::s_Class);
    EXPECT_FALSE(set->get_IsReadOnly());
}

TEST_F(UIPoolTest, MembersThatBecameEqualAreStillRemovedOneByOne)
{
    System::ArrayOf<FadingItem*>* const items =
        System::ArrayOf<FadingItem*>::From(System::Array::New(FadingItem::s_Class, 4));
    IndexedSet<FadingItem*>* const set = IndexedSet<FadingItem*>::New();
    for (int32_t index = 0; index < 4; ++index)
    {
        items->Data()[index] = ManagedNew<FadingItem>();
        items->Data()[index]->m_Id = 10 + index;
        set->Add(items->Data()[index]);
    }
    // B and D are destroyed: both now hash to 0 and equal each other.
    items->Data()[1]->m_Id = 0;
    items->Data()[3]->m_Id = 0;
    // D was added with hash 13 and now hashes to 0, as B does, so looking it up by its current
    // hash could miss it or hit B. It is the last member, so nothing moves.
    set->RemoveAt(3);
    // Here C moves from index 2 to 1, which gives the order A, C checked below.
    set->RemoveAt(1);
    ASSERT_EQ(set->get_Count(), 2);
    EXPECT_EQ(set->get_Item(0), items->Data()[0]);
    EXPECT_EQ(set->get_Item(1), items->Data()[2]);
    EXPECT_EQ(set->IndexOf(items->Data()[2]), 1);
    // The entries of both destroyed members must be gone as well; one left behind would make this
    // 3.
    EXPECT_EQ(set->m_Dictionary->get_Count(), 2);
}

TEST_F(UIPoolTest, SortRewritesEveryIndex)
{
    ItemSet* const set = MakeSet(7);
    static UIPoolTest* s_Test = nullptr;
    s_Test = this;
    // Descending item number.
    const auto descending = [](UITestItem* x, UITestItem* y) -> int32_t
    {
        int xIndex = 0;
        int yIndex = 0;
        for (int index = 0; index < 7; ++index)
        {
            xIndex = s_Test->Item(index) == x ? index : xIndex;
            yIndex = s_Test->Item(index) == y ? index : yIndex;
        }
        // Positive when y has the higher number, which puts y first: items 1 and 4 give 3, so 4
        // comes ahead of 1.
        return yIndex - xIndex;
    };
    set->Sort(System::Comparison<UITestItem*>::FromFunction(descending, UIFindMethod(ItemSet::s_Class, "Sort")));
    EXPECT_EQ(Order(set), (std::vector<int>{6, 5, 4, 3, 2, 1, 0}));
    ExpectIndexesMatchPositions(set);
}

TEST_F(UIPoolTest, SortThatRaisesLosesNoMemberAndKeepsTheMapRight)
{
    ItemSet* const set = MakeSet(9);
    static int s_Calls = 0;
    // The counter is static, so without this a repeated run would start past 6 and never raise.
    s_Calls = 0;
    const auto raisesLater = [](UITestItem*, UITestItem*) -> int32_t
    {
        // Ordering nine members takes at least eight comparisons, so the sixth always comes while
        // the sort is still under way.
        if (++s_Calls == 6)
            ThrowInvalidOperationException("comparison failed");
        // The answers run 0, 1, -1, 0, 1 whatever the arguments are, so the sort is interrupted
        // after inconsistent comparisons too.
        return s_Calls % 3 - 1;
    };
    EXPECT_NE(RaisedManagedException(
                  [&] {
                      set->Sort(System::Comparison<UITestItem*>::FromFunction(raisesLater,
                                                                              UIFindMethod(ItemSet::s_Class, "Sort")));
                  }),
              nullptr);
    // No particular order is promised after the exception, so the numbers are sorted first; what
    // counts is that each member is present exactly once.
    std::vector<int> order = Order(set);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    ExpectIndexesMatchPositions(set);
}

TEST_F(UIPoolTest, IndexMapAgreesWithAReferenceMapUnderRandomAddsAndRemoves)
{
    constexpr int kKeys = 64;
    System::ArrayOf<UITestItem*>* const keys =
        System::ArrayOf<UITestItem*>::From(System::Array::New(UITestItem::s_Class, kKeys));
    for (int index = 0; index < kKeys; ++index)
        keys->Data()[index] = UITestItem::New();
    ObjectIndexMap* const map = ObjectIndexMap::New();
    std::unordered_map<int, int32_t> reference;
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(71);
    for (int step = 0; step < 5000; ++step)
    {
        const int key = static_cast<int>(random() % kKeys);
        if (random() % 3 == 0)
        {
            // erase returns 1 only if the key was there, so the map must also answer correctly
            // when asked to remove an absent key.
            EXPECT_EQ(map->Remove(keys->Data()[key]), reference.erase(key) == 1);
        }
        else
        {
            // With 64 keys over thousands of steps, Set both adds new keys and overwrites existing
            // ones.
            map->Set(keys->Data()[key], step);
            reference[key] = step;
        }
        // True at step 0 and then at 997, 1994 and so on up to 4985, so the map is also refilled
        // after being cleared.
        if (step % 997 == 0)
        {
            map->Clear();
            reference.clear();
        }
    }
    EXPECT_EQ(map->get_Count(), static_cast<int32_t>(reference.size()));
    for (int key = 0; key < kKeys; ++key)
    {
        int32_t value = -1;
        const auto found = reference.find(key);
        // Absent keys are looked up too and must report false; the value is compared only for a
        // key that was found.
        ASSERT_EQ(map->TryGetValue(keys->Data()[key], value), found != reference.end());
        if (found != reference.end())
        {
            EXPECT_EQ(value, found->second);
        }
    }
}
} // namespace
