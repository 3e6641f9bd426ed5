#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine::UI
{
// The index map of IndexedSet: managed object -> 32-bit index, by the keys'
// own Equals and GetHashCode. Open addressing with linear probing over
// managed arrays (the collector sees every key); removal shifts the probe
// chain back, so there are no tombstones. Clear keeps the capacity: a set
// refilled every frame allocates only while it grows.
class ObjectIndexMap final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct() {}
    static ObjectIndexMap* New();

    int32_t get_Count() const { return m_Count; }
    bool TryGetValue(System::Object* key, int32_t& value) const;
    bool ContainsKey(System::Object* key) const;
    // A present key raises ArgumentException, a null key ArgumentNullException.
    void Add(System::Object* key, int32_t value);
    void Set(System::Object* key, int32_t value);
    bool Remove(System::Object* key);
    void Clear();

    // The entry of this very object, found also when its hash or equality
    // has changed since it was added (an engine object destroyed meanwhile
    // equals every other destroyed one): the indexed set's own bookkeeping
    // uses these.
    bool RemoveExact(System::Object* key);
    void SetExact(System::Object* key, int32_t value);

    // Registered fields, in declaration order.
    System::ArrayOf<System::Object*>* m_Keys;
    System::ArrayOf<int32_t>* m_Hashes;
    System::ArrayOf<int32_t>* m_Values;
    int32_t m_Count;

private:
    static int32_t HashOf(System::Object* key);
    // The slot holding the key, or -1.
    int32_t FindSlot(System::Object* key, int32_t hash) const;
    // The slot holding this very object, or -1.
    int32_t FindExactSlot(System::Object* key) const;
    void RemoveSlot(int32_t slot);
    void Insert(System::Object* key, int32_t hash, int32_t value);
    void Grow();
};
} // namespace DerozEngine::UI
