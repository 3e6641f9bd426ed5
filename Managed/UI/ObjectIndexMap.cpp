/*
 * Maps managed objects to integers with open addressing and linear probing over three parallel
 * arrays of keys, hashes and values. A null key marks an empty slot, and the arrays are created on
 * the first insertion. Ordinary lookups match by stored hash and Equals, while the Exact versions
 * match by object identity and still find a key whose hash has changed since it was stored.
 */
#include "Managed/UI/ObjectIndexMap.h"

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace DerozEngine::UI
{
namespace
{
// Must be a power of two, because slots are picked with the mask Length - 1 (8 gives 7). Doubling
// in Grow keeps it so.
constexpr int32_t kFirstCapacity = 8;

template <class T>
System::ArrayOf<T>* NewIndexMapArray(const int32_t length)
{
    System::Array* const array = System::Array::New(ManagedClassOf<T>(), static_cast<uintptr_t>(length));
    if (array == nullptr)
        ThrowOutOfMemoryException();
    return System::ArrayOf<T>::From(array);
}
} // namespace

ObjectIndexMap* ObjectIndexMap::New()
{
    ObjectIndexMap* const map = ManagedNew<ObjectIndexMap>();
    map->Construct();
    return map;
}

int32_t ObjectIndexMap::HashOf(System::Object* key)
{
    if (key == nullptr)
        ThrowArgumentNullException("key");
    // Clears the sign bit, so a stored hash is never negative: -1 becomes 0x7fffffff.
    return key->GetHashCode() & 0x7fffffff;
}

int32_t ObjectIndexMap::FindSlot(System::Object* key, const int32_t hash) const
{
    if (m_Keys == nullptr)
        return -1;
    const int32_t mask = m_Keys->Length() - 1;
    for (int32_t slot = hash & mask;; slot = (slot + 1) & mask)
    {
        System::Object* const present = m_Keys->Data()[slot];
        if (present == nullptr)
            return -1;
        // Comparing the stored hash first avoids most Equals calls, and the identity test spares
        // one for the same object.
        if (m_Hashes->Data()[slot] == hash && (present == key || present->Equals(key)))
            return slot;
    }
}

bool ObjectIndexMap::TryGetValue(System::Object* key, int32_t& value) const
{
    const int32_t slot = FindSlot(key, HashOf(key));
    if (slot < 0)
        return false;
    value = m_Values->Data()[slot];
    return true;
}

bool ObjectIndexMap::ContainsKey(System::Object* key) const
{
    return FindSlot(key, HashOf(key)) >= 0;
}

void ObjectIndexMap::Add(System::Object* key, const int32_t value)
{
    const int32_t hash = HashOf(key);
    if (FindSlot(key, hash) >= 0)
        ThrowArgumentException("An item with the same key has already been added.");
    Insert(key, hash, value);
}

void ObjectIndexMap::Set(System::Object* key, const int32_t value)
{
    const int32_t hash = HashOf(key);
    const int32_t slot = FindSlot(key, hash);
    if (slot >= 0)
        m_Values->Data()[slot] = value;
    else
        Insert(key, hash, value);
}

// The key must not be present, since the first empty slot is taken without comparing. With 8 slots
// the fifth key makes 5 * 2 = 10 > 8, so the table grows to 16 first.
void ObjectIndexMap::Insert(System::Object* key, const int32_t hash, const int32_t value)
{
    // At most half full, so every probe ends at an empty slot.
    if (m_Keys == nullptr || (m_Count + 1) * 2 > m_Keys->Length())
        Grow();
    const int32_t mask = m_Keys->Length() - 1;
    int32_t slot = hash & mask;
    while (m_Keys->Data()[slot] != nullptr)
        slot = (slot + 1) & mask;
    m_Keys->Data()[slot] = key;
    m_Hashes->Data()[slot] = hash;
    m_Values->Data()[slot] = value;
    ++m_Count;
}

void ObjectIndexMap::Grow()
{
    System::ArrayOf<System::Object*>* const oldKeys = m_Keys;
    System::ArrayOf<int32_t>* const oldHashes = m_Hashes;
    System::ArrayOf<int32_t>* const oldValues = m_Values;
    const int32_t capacity = oldKeys == nullptr ? kFirstCapacity : oldKeys->Length() * 2;
    m_Keys = NewIndexMapArray<System::Object*>(capacity);
    m_Hashes = NewIndexMapArray<int32_t>(capacity);
    m_Values = NewIndexMapArray<int32_t>(capacity);
    // Insert counts each key again during the refill below.
    m_Count = 0;
    if (oldKeys == nullptr)
        return;
    for (int32_t slot = 0; slot < oldKeys->Length(); ++slot)
    {
        // Reuses the stored hashes, so no key's GetHashCode runs here. The doubled table has room
        // for all old keys, so Insert does not call Grow again.
        if (oldKeys->Data()[slot] != nullptr)
            Insert(oldKeys->Data()[slot], oldHashes->Data()[slot], oldValues->Data()[slot]);
    }
}

bool ObjectIndexMap::Remove(System::Object* key)
{
    const int32_t slot = FindSlot(key, HashOf(key));
    if (slot < 0)
        return false;
    RemoveSlot(slot);
    return true;
}

int32_t ObjectIndexMap::FindExactSlot(System::Object* key) const
{
    if (key == nullptr)
        ThrowArgumentNullException("key");
    if (m_Keys == nullptr)
        return -1;
    // Along the key's probe chain first, then everywhere: its hash may differ
    // from the one stored.
    const int32_t mask = m_Keys->Length() - 1;
    for (int32_t slot = (key->GetHashCode() & 0x7fffffff) & mask; m_Keys->Data()[slot] != nullptr;
         slot = (slot + 1) & mask)
    {
        if (m_Keys->Data()[slot] == key)
            return slot;
    }
    // Reached for each key not found on its chain, so a miss costs a scan of the whole table.
    for (int32_t slot = 0; slot < m_Keys->Length(); ++slot)
    {
        if (m_Keys->Data()[slot] == key)
            return slot;
    }
    return -1;
}

bool ObjectIndexMap::RemoveExact(System::Object* key)
{
    const int32_t slot = FindExactSlot(key);
    if (slot < 0)
        return false;
    RemoveSlot(slot);
    return true;
}

// Searches by identity, so an equal but distinct object gets an entry of its own.
void ObjectIndexMap::SetExact(System::Object* key, const int32_t value)
{
    const int32_t slot = FindExactSlot(key);
    if (slot >= 0)
        m_Values->Data()[slot] = value;
    else
        Insert(key, HashOf(key), value);
}

void ObjectIndexMap::RemoveSlot(int32_t slot)
{
    // Shift later members of the probe chain back into the hole, so that
    // every key stays reachable from its home slot.
    const int32_t mask = m_Keys->Length() - 1;
    for (int32_t next = (slot + 1) & mask; m_Keys->Data()[next] != nullptr; next = (next + 1) & mask)
    {
        const int32_t home = m_Hashes->Data()[next] & mask;
        // An entry may move only if the hole lies on its path from home to its present slot. With
        // 8 slots, hole 6 and next 7, home 5 moves but home 7 stays. The second form covers
        // wrapping: with hole 7 and next 0, home 6 moves and home 0 stays.
        const bool movable = slot <= next ? (home <= slot || home > next) : (home <= slot && home > next);
        if (!movable)
            continue;
        m_Keys->Data()[slot] = m_Keys->Data()[next];
        m_Hashes->Data()[slot] = m_Hashes->Data()[next];
        m_Values->Data()[slot] = m_Values->Data()[next];
        slot = next;
    }
    // Only the key is cleared; the old hash and value are ignored once the key is null.
    m_Keys->Data()[slot] = nullptr;
    --m_Count;
}

void ObjectIndexMap::Clear()
{
    if (m_Keys == nullptr || m_Count == 0)
        return;
    // The arrays keep their size for reuse, but the references to the keys are dropped.
    for (int32_t slot = 0; slot < m_Keys->Length(); ++slot)
        m_Keys->Data()[slot] = nullptr;
    m_Count = 0;
}
} // namespace DerozEngine::UI
