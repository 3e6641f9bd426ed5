/*
 * Implements an insertion-ordered keyed table and an object list, both on managed object arrays
 * that double when full, and registers them with the runtime. The table does no hashing: a lookup
 * walks the keys from the front, so its cost grows with the count, and the key in slot i belongs
 * to the value in slot i of a parallel array. Construct allocates the arrays and must run before
 * the other methods; New calls it for native code, and it is registered as .ctor. Slots given up
 * by removal are nulled so that the arrays do not keep those objects reachable.
 */
#include "Platform/ManagedRuntime/SystemCollectionsHashtable.h"

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace System::Collections
{
namespace
{
// Must stay above zero: growth doubles the current length, and twice zero would leave no room for
// the new element.
constexpr int32_t kInitialEntryCapacity = 4;

ArrayOf<Object*>* NewEntryArray(const int32_t length)
{
    return ArrayOf<Object*>::From(Array::New(Object::s_Class, static_cast<uintptr_t>(length)));
}

// The first count elements in an array of twice the length.
ArrayOf<Object*>* GrownEntries(ArrayOf<Object*>* array, const int32_t count)
{
    // Four elements in an array of 4 come back in an array of 8. The old array is untouched, so
    // the caller has to store the result in its place.
    ArrayOf<Object*>* const grown = NewEntryArray(2 * array->Length());
    for (int32_t index = 0; index < count; ++index)
        grown->Data()[index] = array->Data()[index];
    return grown;
}

// Tests against the element count, not the array length: with 3 entries in 4 slots, index 3 lies
// inside the array but is rejected.
void CheckEntryIndex(const int32_t index, const int32_t count)
{
    if (index < 0 || index >= count)
        ThrowArgumentException("Index was out of range. Must be non-negative and less than the size of the collection.",
                               "index");
}
} // namespace

void Hashtable::Construct()
{
    _keys = NewEntryArray(kInitialEntryCapacity);
    _values = NewEntryArray(kInitialEntryCapacity);
    _count = 0;
}

Hashtable* Hashtable::New()
{
    Hashtable* const table = ManagedNew<Hashtable>();
    table->Construct();
    return table;
}

// Returns the entry's position, or -1 when the key is absent. Lookup, assignment, Add, Contains
// and Remove all call this first and so get their null-key exception from here.
int32_t Hashtable::IndexOf(Object* key)
{
    if (key == nullptr)
        ThrowArgumentNullException("key");
    for (int32_t index = 0; index < _count; ++index)
    {
        if (key->Equals(_keys->Data()[index]))
            return index;
    }
    return -1;
}

// Does not look for duplicates, so callers must first have got -1 from IndexOf. A second entry
// with an equal key would stay hidden behind the first in lookups.
void Hashtable::Append(Object* key, Object* value)
{
    // Both arrays start at the same length and grow together, so testing the keys alone is enough.
    if (_count == _keys->Length())
    {
        _keys = GrownEntries(_keys, _count);
        _values = GrownEntries(_values, _count);
    }
    _keys->Data()[_count] = key;
    _values->Data()[_count] = value;
    ++_count;
}

Object* Hashtable::get_Item(Object* key)
{
    const int32_t index = IndexOf(key);
    // A key stored with a null value gives the same result as a missing key; Contains tells them
    // apart.
    return index >= 0 ? _values->Data()[index] : nullptr;
}

// Replacing keeps the entry's position and its stored key object; a new key goes to the end.
void Hashtable::set_Item(Object* key, Object* value)
{
    const int32_t index = IndexOf(key);
    if (index >= 0)
        _values->Data()[index] = value;
    else
        Append(key, value);
}

void Hashtable::Add(Object* key, Object* value)
{
    if (IndexOf(key) >= 0)
        ThrowArgumentException("Item has already been added.", "key");
    Append(key, value);
}

void Hashtable::Remove(Object* key)
{
    const int32_t index = IndexOf(key);
    if (index < 0)
        return;
    // Removing A from A, B, C moves B and C down to slots 0 and 1, after which slot 2 is nulled.
    // Keys and values shift in step, which keeps the pairs and their order.
    for (int32_t at = index + 1; at < _count; ++at)
    {
        _keys->Data()[at - 1] = _keys->Data()[at];
        _values->Data()[at - 1] = _values->Data()[at];
    }
    --_count;
    _keys->Data()[_count] = nullptr;
    _values->Data()[_count] = nullptr;
}

void Hashtable::Clear()
{
    for (int32_t index = 0; index < _count; ++index)
    {
        _keys->Data()[index] = nullptr;
        _values->Data()[index] = nullptr;
    }
    _count = 0;
}

Object* Hashtable::KeyAt(const int32_t index)
{
    CheckEntryIndex(index, _count);
    return _keys->Data()[index];
}

Object* Hashtable::ValueAt(const int32_t index)
{
    CheckEntryIndex(index, _count);
    return _values->Data()[index];
}

void ArrayList::Construct()
{
    _items = NewEntryArray(kInitialEntryCapacity);
    _size = 0;
}

ArrayList* ArrayList::New()
{
    ArrayList* const list = ManagedNew<ArrayList>();
    list->Construct();
    return list;
}

Object* ArrayList::get_Item(const int32_t index)
{
    CheckEntryIndex(index, _size);
    return _items->Data()[index];
}

void ArrayList::set_Item(const int32_t index, Object* value)
{
    CheckEntryIndex(index, _size);
    _items->Data()[index] = value;
}

int32_t ArrayList::Add(Object* value)
{
    if (_size == _items->Length())
        _items = GrownEntries(_items, _size);
    _items->Data()[_size] = value;
    // Yields the size before the increment, which is the new element's index: 0 for the first one.
    return _size++;
}

void ArrayList::Clear()
{
    for (int32_t index = 0; index < _size; ++index)
        _items->Data()[index] = nullptr;
    _size = 0;
}
} // namespace System::Collections

void RegisterManagedKeyedCollections(ManagedImage* image)
{
    using namespace System::Collections;
    constexpr uint16_t kAbstract = kMethodAttributePublic | kMethodAttributeAbstract | kMethodAttributeVirtual;
    constexpr uint16_t kVirtual = kMethodAttributePublic | kMethodAttributeVirtual;
    // Registered ahead of Hashtable, whose registration reads IDictionary::s_Class; that pointer
    // starts out null. IList and ArrayList follow the same order.
    RegisterManagedInterface<IDictionary>(image, "System.Collections", "IDictionary")
        .Method<&IDictionary::get_Count>("get_Count", kAbstract)
        .Method<&IDictionary::get_Item>("get_Item", kAbstract)
        .Method<&IDictionary::set_Item>("set_Item", kAbstract)
        .Method<&IDictionary::Add>("Add", kAbstract)
        .Method<&IDictionary::Contains>("Contains", kAbstract)
        .Method<&IDictionary::Remove>("Remove", kAbstract)
        .Method<&IDictionary::Clear>("Clear", kAbstract);
    RegisterManagedInterface<IList>(image, "System.Collections", "IList")
        .Method<&IList::get_Count>("get_Count", kAbstract)
        .Method<&IList::get_Item>("get_Item", kAbstract)
        .Method<&IList::set_Item>("set_Item", kAbstract)
        .Method<&IList::Add>("Add", kAbstract)
        .Method<&IList::Clear>("Clear", kAbstract);
    // KeyAt and ValueAt are left out of the registered methods, so they serve native callers of
    // the C++ interface.
    RegisterManagedClass<Hashtable>(image, "System.Collections", "Hashtable")
        .Flags(kTypeAttributePublic | kTypeAttributeSerializable)
        .Interface(IDictionary::s_Class)
        .Field(DEROZ_FIELD(Hashtable, _keys), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Hashtable, _values), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Hashtable, _count), kFieldAttributePrivate)
        .Method<&Hashtable::Construct>(".ctor")
        .Method<&Hashtable::get_Count>("get_Count", kVirtual)
        .Method<&Hashtable::get_Item>("get_Item", kVirtual)
        .Method<&Hashtable::set_Item>("set_Item", kVirtual)
        .Method<&Hashtable::Add>("Add", kVirtual)
        .Method<&Hashtable::Contains>("Contains", kVirtual)
        .Method<&Hashtable::ContainsKey>("ContainsKey", kVirtual)
        .Method<&Hashtable::Remove>("Remove", kVirtual)
        .Method<&Hashtable::Clear>("Clear", kVirtual);
    RegisterManagedClass<ArrayList>(image, "System.Collections", "ArrayList")
        .Flags(kTypeAttributePublic | kTypeAttributeSerializable)
        .Interface(IList::s_Class)
        .Field(DEROZ_FIELD(ArrayList, _items), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(ArrayList, _size), kFieldAttributePrivate)
        .Method<&ArrayList::Construct>(".ctor")
        .Method<&ArrayList::get_Count>("get_Count", kVirtual)
        .Method<&ArrayList::get_Item>("get_Item", kVirtual)
        .Method<&ArrayList::set_Item>("set_Item", kVirtual)
        .Method<&ArrayList::Add>("Add", kVirtual)
        .Method<&ArrayList::Clear>("Clear", kVirtual);
}
