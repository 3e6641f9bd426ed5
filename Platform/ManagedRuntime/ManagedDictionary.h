/*
 * Implements an insertion-ordered hash table over five parallel arrays and registers each
 * instantiation with the runtime's metadata. Lookups go through FindEntry, which also rejects null
 * keys, so callers run it before Insert. Insert appends an entry and grows the arrays through
 * Resize when they are full. Remove and Resize move entries or change the bucket count, so both
 * finish with Relink to rebuild the chains.
 */
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace System::Collections::Generic
{
// Dictionary`2 over managed arrays (the collector sees every key and value):
// hash chains through _buckets (entry index + 1, 0 for none) and _next.
// Keys are managed references compared with their Equals and GetHashCode.
// Entries stay in insertion order, which is the enumeration order: a removal
// moves the later entries down one place.
template <class K, class V>
class Dictionary final : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    static_assert(std::is_pointer_v<K>, "keys are managed references");

    // Allocates nothing: a null _buckets stands for a dictionary that has had no insert, and the
    // first Insert creates the arrays.
    void Construct() {}

    int32_t get_Count() const { return _count; }

    // A present key raises ArgumentException; a null key ArgumentNullException.
    void Add(K key, V value)
    {
        if (FindEntry(key) >= 0)
            ThrowArgumentException("An item with the same key has already been added.");
        Insert(key, value);
    }

    // Leaves value untouched when the key is absent.
    bool TryGetValue(K key, V& value) const
    {
        const int32_t entry = FindEntry(key);
        if (entry < 0)
            return false;
        value = _values->Data()[entry];
        return true;
    }

    bool ContainsKey(K key) const { return FindEntry(key) >= 0; }

    // False when the key is absent; a null key raises ArgumentNullException.
    bool Remove(K key)
    {
        const int32_t removed = FindEntry(key);
        if (removed < 0)
            return false;
        // Closes the gap to keep insertion order, at a cost linear in the entries behind it.
        // Removing B from A, B, C, D copies C and D down and leaves A, C, D.
        for (int32_t entry = removed; entry + 1 < _count; ++entry)
        {
            _hashes->Data()[entry] = _hashes->Data()[entry + 1];
            _keys->Data()[entry] = _keys->Data()[entry + 1];
            _values->Data()[entry] = _values->Data()[entry + 1];
        }
        --_count;
        // The vacated last slot still holds a copy of the moved or removed entry. Clearing it
        // stops the array from keeping those objects reachable for the collector.
        _keys->Data()[_count] = K();
        _values->Data()[_count] = V();
        // Chains store entry indices, and the shift has changed them for the entries that moved.
        Relink();
        return true;
    }

    // A missing key raises KeyNotFoundException.
    V get_Item(K key) const
    {
        const int32_t entry = FindEntry(key);
        if (entry < 0)
            ThrowKeyNotFoundException();
        return _values->Data()[entry];
    }

    void set_Item(K key, V value)
    {
        const int32_t entry = FindEntry(key);
        // Overwriting keeps the key object already stored and its place in the enumeration order.
        if (entry >= 0)
            _values->Data()[entry] = value;
        else
            Insert(key, value);
    }

    // Entries in enumeration order.
    K KeyAt(const int32_t index) const { return (*_keys)[CheckedIndex(index)]; }
    V ValueAt(const int32_t index) const { return (*_values)[CheckedIndex(index)]; }

    // Registered fields, in declaration order.
    ArrayOf<int32_t>* _buckets;
    // Hashes are kept so that growing and relinking do not call GetHashCode on the keys again.
    ArrayOf<int32_t>* _hashes;
    // Holds plain entry indices with -1 as the end of a chain, unlike _buckets, whose values are
    // one higher.
    ArrayOf<int32_t>* _next;
    ArrayOf<K>* _keys;
    ArrayOf<V>* _values;
    // Slots from _count up to the array length are spare and not part of the contents.
    int32_t _count;

private:
    // Clearing the sign bit keeps the remainder by the bucket count non-negative: a hash code of
    // -1 becomes 0x7fffffff.
    static int32_t HashOf(K key) { return NullCheck(key)->GetHashCode() & 0x7fffffff; }

    // Checks against _count rather than the array length, so spare slots cannot be read through an
    // index.
    int32_t CheckedIndex(const int32_t index) const
    {
        if (index < 0 || index >= _count)
            ThrowArgumentException("Index was out of range.", "index");
        return index;
    }

    int32_t FindEntry(K key) const
    {
        if (key == nullptr)
            ThrowArgumentNullException("key");
        if (_buckets == nullptr)
            return -1;
        const int32_t hash = HashOf(key);
        // With 4 buckets, hash 13 selects bucket 1; a stored 3 there means entry 2. An empty
        // bucket holds 0, which becomes -1 and skips the loop.
        for (int32_t entry = _buckets->Data()[hash % _buckets->Length()] - 1; entry >= 0; entry = _next->Data()[entry])
        {
            K const present = _keys->Data()[entry];
            // The stored hash is compared first, so Equals runs only for keys with the same hash
            // that are not the same object. Keys must therefore give equal hashes whenever they
            // are equal.
            if (_hashes->Data()[entry] == hash && (present == key || present->Equals(key)))
                return entry;
        }
        return -1;
    }

    // The key must be known to be absent, as no duplicate check is made here.
    void Insert(K key, V value)
    {
        // Growth has to come before the bucket is chosen, since it changes the bucket count.
        // Capacity runs 4, 8, 16 and so on, with as many buckets as entry slots.
        if (_buckets == nullptr || _count == _keys->Length())
            Resize(_buckets == nullptr ? 4 : _count * 2);
        const int32_t hash = HashOf(key);
        const int32_t entry = _count++;
        _hashes->Data()[entry] = hash;
        _keys->Data()[entry] = key;
        _values->Data()[entry] = value;
        // The new entry becomes the head of its chain. If the bucket held 3 and the new entry is
        // 5, _next[5] becomes 2 and the bucket 6; an empty bucket gives _next the end mark -1.
        int32_t& bucket = _buckets->Data()[hash % _buckets->Length()];
        _next->Data()[entry] = bucket - 1;
        bucket = entry + 1;
    }

    template <class T>
    static ArrayOf<T>* NewArray(const int32_t length)
    {
        return ArrayOf<T>::From(Array::New(ManagedClassOf<T>(), static_cast<uintptr_t>(length)));
    }

    void Resize(const int32_t capacity)
    {
        ArrayOf<int32_t>* const hashes = NewArray<int32_t>(capacity);
        ArrayOf<K>* const keys = NewArray<K>(capacity);
        ArrayOf<V>* const values = NewArray<V>(capacity);
        for (int32_t entry = 0; entry < _count; ++entry)
        {
            hashes->Data()[entry] = _hashes->Data()[entry];
            keys->Data()[entry] = _keys->Data()[entry];
            values->Data()[entry] = _values->Data()[entry];
        }
        // Relink reads _hashes, _next and _buckets through the fields, so all must point to the
        // new arrays first. Chains are not copied because buckets depend on capacity: hash 13 is
        // in bucket 1 of 4 but bucket 5 of 8.
        _hashes = hashes;
        _keys = keys;
        _values = values;
        _next = NewArray<int32_t>(capacity);
        _buckets = NewArray<int32_t>(capacity);
        Relink();
    }

    // Rebuilds the hash chains over the entries in place.
    void Relink()
    {
        const int32_t capacity = _buckets->Length();
        for (int32_t bucket = 0; bucket < capacity; ++bucket)
            _buckets->Data()[bucket] = 0;
        // Linking in ascending order puts the newest entry at the head of its chain, as Insert
        // does.
        for (int32_t entry = 0; entry < _count; ++entry)
        {
            int32_t& bucket = _buckets->Data()[_hashes->Data()[entry] % capacity];
            _next->Data()[entry] = bucket - 1;
            bucket = entry + 1;
        }
    }
};
} // namespace System::Collections::Generic

// The generic definition "System.Collections.Generic.Dictionary`2".
ManagedClass* ManagedDictionaryDefinition();

// Registers Dictionary<K, V> once per instantiation.
template <class K, class V>
ManagedClass* RegisterManagedDictionaryInstance()
{
    using DictionaryType = System::Collections::Generic::Dictionary<K, V>;
    if (DictionaryType::s_Class != nullptr)
        return DictionaryType::s_Class;
    ManagedClass* const valueClass = ManagedClassOf<V>();
    // The instance is created from the key class alone; the value class is then added as the
    // second generic argument.
    ManagedClass* const klass = ManagedClassCreateInstance(ManagedDictionaryDefinition(), ManagedClassOf<K>());
    klass->genericArguments.push_back(valueClass);
    // Replaces the closing bracket to add the second argument: a name ending in [A] becomes one
    // ending in [A,B].
    klass->fullName = klass->fullName.substr(0, klass->fullName.size() - 1) + "," +
                      (valueClass != nullptr ? valueClass->fullName : std::string()) + "]";
    // From here on a nested request for this instantiation gets klass, even while its fields and
    // methods are still being added.
    DictionaryType::s_Class = klass;
    klass->instanceSize = sizeof(DictionaryType);
    klass->construct = &ManagedConstructInPlace<DictionaryType>;
    klass->byValue = ManagedType{kManagedTypeGenericInst, false, nullptr, klass};
    ManagedClassBuilder(klass)
        .Parent(System::Object::s_Class)
        .Field(DEROZ_FIELD(DictionaryType, _buckets), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(DictionaryType, _hashes), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(DictionaryType, _next), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(DictionaryType, _keys), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(DictionaryType, _values), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(DictionaryType, _count), kFieldAttributePrivate)
        .template Method<&DictionaryType::Construct>(".ctor")
        .template Method<&DictionaryType::Add>("Add")
        .template Method<&DictionaryType::ContainsKey>("ContainsKey")
        .template Method<&DictionaryType::Remove>("Remove")
        .template Method<&DictionaryType::get_Item>("get_Item")
        .template Method<&DictionaryType::set_Item>("set_Item")
        .template Method<&DictionaryType::get_Count>("get_Count");
    return klass;
}
