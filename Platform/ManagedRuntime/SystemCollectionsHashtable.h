#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/SystemInterface.h"

namespace System::Collections
{
// The class library's non-generic keyed collection. Entries are read here
// in insertion order by index (KeyAt, ValueAt up to get_Count).
class IDictionary : public Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;

    virtual int32_t get_Count() = 0;
    // Null for a missing key; a null key raises ArgumentNullException.
    virtual Object* get_Item(Object* key) = 0;
    // Adds or replaces.
    virtual void set_Item(Object* key, Object* value) = 0;
    // A present key raises ArgumentException.
    virtual void Add(Object* key, Object* value) = 0;
    virtual bool Contains(Object* key) = 0;
    virtual void Remove(Object* key) = 0;
    virtual void Clear() = 0;
    virtual Object* KeyAt(int32_t index) = 0;
    virtual Object* ValueAt(int32_t index) = 0;
};

// The class library's non-generic list of objects.
class IList : public Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;

    virtual int32_t get_Count() = 0;
    // An index outside the list raises ArgumentOutOfRangeException (as
    // ArgumentException).
    virtual Object* get_Item(int32_t index) = 0;
    virtual void set_Item(int32_t index, Object* value) = 0;
    // The index of the new element.
    virtual int32_t Add(Object* value) = 0;
    virtual void Clear() = 0;
};

// Keys compared with Equals (strings by their text), kept with their values
// in insertion order; removal closes the gap.
class Hashtable final : public Object, public IDictionary
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct();
    static Hashtable* New();

    int32_t get_Count() override { return _count; }
    Object* get_Item(Object* key) override;
    void set_Item(Object* key, Object* value) override;
    void Add(Object* key, Object* value) override;
    bool Contains(Object* key) override { return IndexOf(key) >= 0; }
    bool ContainsKey(Object* key) { return Contains(key); }
    void Remove(Object* key) override;
    void Clear() override;
    Object* KeyAt(int32_t index) override;
    Object* ValueAt(int32_t index) override;

    ArrayOf<Object*>* _keys;
    ArrayOf<Object*>* _values;
    int32_t _count;

private:
    int32_t IndexOf(Object* key);
    void Append(Object* key, Object* value);
};

class ArrayList final : public Object, public IList
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct();
    static ArrayList* New();

    int32_t get_Count() override { return _size; }
    Object* get_Item(int32_t index) override;
    void set_Item(int32_t index, Object* value) override;
    int32_t Add(Object* value) override;
    void Clear() override;

    ArrayOf<Object*>* _items;
    int32_t _size;
};
} // namespace System::Collections

struct ManagedImage;
// Hashtable, ArrayList and their interfaces.
void RegisterManagedKeyedCollections(ManagedImage* image);
