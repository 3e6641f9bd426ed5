#pragma once

#include <cstdint>
#include <type_traits>

#include "Managed/UI/ListSort.h"
#include "Managed/UI/ObjectIndexMap.h"
#include "Managed/UI/UIGenericInstance.h"
#include "Platform/ManagedRuntime/SystemAction.h"
#include "Platform/ManagedRuntime/SystemInterface.h"

namespace DerozEngine::UI
{
inline constexpr char kIndexedSetInsertText[] =
    "Random Insertion is semantically invalid, since this structure does not guarantee ordering.";
inline constexpr char kIndexedSetEnumerateText[] = "Enumerating an IndexedSet is not supported; iterate by index.";

// The object behind a reference of the set's element type (an interface
// reference points into its object).
template <class T>
System::Object* IndexedSetKey(T item)
{
    using P = std::remove_cv_t<std::remove_pointer_t<T>>;
    if constexpr (std::is_base_of_v<System::Object, P>)
        return item;
    else
        return ManagedObjectFromInterface(item);
}

// A list with an index map: O(1) membership, index lookup and removal, the
// last member taking a removed member's place. Members are equal by their
// own Equals (two equal objects are one member). T is a managed reference.
// Iterate by index; enumeration is not supported.
template <class T>
class IndexedSet final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static_assert(std::is_pointer_v<T>, "an indexed set holds managed references");
    using ListType = System::Collections::Generic::List<T>;

    void Construct()
    {
        m_List = ManagedNew<ListType>();
        m_List->Construct();
        m_Dictionary = ObjectIndexMap::New();
    }
    static IndexedSet* New()
    {
        IndexedSet* const set = ManagedNew<IndexedSet>();
        set->Construct();
        return set;
    }

    // An item already present raises the map's duplicate-key error.
    void Add(T item)
    {
        m_Dictionary->Add(IndexedSetKey(item), m_List->get_Count());
        m_List->Add(item);
    }

    bool AddUnique(T item)
    {
        if (m_Dictionary->ContainsKey(IndexedSetKey(item)))
            return false;
        Add(item);
        return true;
    }

    bool Remove(T item)
    {
        int32_t index = -1;
        if (!m_Dictionary->TryGetValue(IndexedSetKey(item), index))
            return false;
        RemoveAt(index);
        return true;
    }

    // The last member moves into the removed one's place.
    void RemoveAt(const int32_t index)
    {
        T const item = m_List->get_Item(index);
        m_Dictionary->RemoveExact(IndexedSetKey(item));
        const int32_t last = m_List->get_Count() - 1;
        if (index != last)
        {
            T const moved = m_List->get_Item(last);
            m_List->set_Item(index, moved);
            m_Dictionary->SetExact(IndexedSetKey(moved), index);
        }
        m_List->RemoveAt(last);
    }

    bool Contains(T item) const { return m_Dictionary->ContainsKey(IndexedSetKey(item)); }
    int32_t IndexOf(T item) const
    {
        int32_t index = -1;
        return m_Dictionary->TryGetValue(IndexedSetKey(item), index) ? index : -1;
    }
    int32_t get_Count() const { return m_List->get_Count(); }
    bool get_IsReadOnly() const { return false; }
    T get_Item(const int32_t index) const { return m_List->get_Item(index); }

    void set_Item(const int32_t index, T value)
    {
        T const old = m_List->get_Item(index);
        m_Dictionary->RemoveExact(IndexedSetKey(old));
        m_List->set_Item(index, value);
        m_Dictionary->Add(IndexedSetKey(value), index);
    }

    void Clear()
    {
        m_List->Clear();
        m_Dictionary->Clear();
    }

    void CopyTo(System::ArrayOf<T>* array, const int32_t arrayIndex)
    {
        NullCheck(array);
        const int32_t count = m_List->get_Count();
        if (arrayIndex < 0 || arrayIndex > array->Length() - count)
            ThrowArgumentException("Destination array was not long enough.", "arrayIndex");
        for (int32_t index = 0; index < count; ++index)
            array->Data()[arrayIndex + index] = m_List->get_Item(index);
    }

    [[noreturn]] void Insert(int32_t, T) { ThrowNotSupportedException(kIndexedSetInsertText); }
    [[noreturn]] System::Object* GetEnumerator() { ThrowNotImplementedException(kIndexedSetEnumerateText); }

    // Tests each member once; a removed member's index is tested again, as
    // the last member has moved into it.
    void RemoveAll(System::Predicate<T>* match)
    {
        NullCheck(match);
        int32_t index = 0;
        while (index < m_List->get_Count())
        {
            T const item = m_List->get_Item(index);
            if (match->Invoke(item))
                Remove(item);
            else
                ++index;
        }
    }

    // The list's sort (ListSort), then every member's index rewritten; also
    // when the comparison raises, so the map never disagrees with the list.
    // The list's version counts the sort, as it counts every other change.
    void Sort(System::Comparison<T>* comparison)
    {
        ++m_List->_version;
        try
        {
            SortList(m_List, comparison);
        }
        catch (...)
        {
            RewriteIndexes();
            throw;
        }
        RewriteIndexes();
    }

    // Registered fields, in declaration order.
    ListType* m_List;
    ObjectIndexMap* m_Dictionary;

private:
    void RewriteIndexes()
    {
        for (int32_t index = 0; index < m_List->get_Count(); ++index)
            m_Dictionary->SetExact(IndexedSetKey(m_List->get_Item(index)), index);
    }
};

// Registers IndexedSet<T> with List<T> and the delegates it takes, once.
template <class T>
ManagedClass* RegisterIndexedSetInstance()
{
    using SetType = IndexedSet<T>;
    if (SetType::s_Class != nullptr)
        return SetType::s_Class;
    RegisterUIListInstance<T>();
    RegisterManagedComparisonInstance<T>();
    RegisterManagedPredicateInstance<T>();
    RegisterUIGenericInstance<SetType>(UIGenericDefinition("DerozEngine.UI", "IndexedSet`1"), ManagedClassOf<T>(),
                                       System::Object::s_Class)
        .Field(DEROZ_FIELD(SetType, m_List), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(SetType, m_Dictionary), kFieldAttributePrivate)
        .template Method<&SetType::Construct>(".ctor")
        .template Method<&SetType::Add>("Add")
        .template Method<&SetType::AddUnique>("AddUnique")
        .template Method<&SetType::Remove>("Remove")
        .template Method<&SetType::RemoveAt>("RemoveAt")
        .template Method<&SetType::Contains>("Contains")
        .template Method<&SetType::IndexOf>("IndexOf")
        .template Method<&SetType::get_Count>("get_Count")
        .template Method<&SetType::get_IsReadOnly>("get_IsReadOnly")
        .template Method<&SetType::get_Item>("get_Item")
        .template Method<&SetType::set_Item>("set_Item")
        .template Method<&SetType::Clear>("Clear")
        .template Method<&SetType::CopyTo>("CopyTo")
        .template Method<&SetType::Insert>("Insert")
        .template Method<&SetType::GetEnumerator>("GetEnumerator")
        .template Method<&SetType::RemoveAll>("RemoveAll")
        .template Method<&SetType::Sort>("Sort");
    return SetType::s_Class;
}
} // namespace DerozEngine::UI
