#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace System::Collections::Generic
{
// List`1 with the class library's field order: the literal DefaultCapacity,
// then _items (the backing array read by script-field serialization), _size,
// _version.
template <class T>
class List final : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr int32_t DefaultCapacity = 4;

    // The managed constructor: an empty list owns an empty backing array.
    void Construct() { _items = ArrayOf<T>::From(Array::New(ManagedClassOf<T>(), 0)); }
    // The constructor with an initial capacity; a negative one raises.
    void Construct(const int32_t capacity)
    {
        if (capacity < 0)
            ThrowArgumentException("Non-negative number required.", "capacity");
        _items = ArrayOf<T>::From(Array::New(ManagedClassOf<T>(), static_cast<uintptr_t>(capacity)));
    }

    int32_t get_Count() const { return _size; }
    int32_t get_Capacity() const { return _items != nullptr ? _items->Length() : 0; }
    // The backing array gets exactly that length; below the count raises.
    void set_Capacity(const int32_t value)
    {
        if (value < _size)
            ThrowArgumentException("capacity was less than the current size.", "value");
        if (value != get_Capacity())
            Reallocate(value);
    }
    ArrayOf<T>* GetItems() const { return _items; }

    T get_Item(const int32_t index) const
    {
        if (index < 0 || index >= _size)
            ThrowArgumentException("Index was out of range.", "index");
        return _items->Data()[index];
    }

    void set_Item(const int32_t index, T value)
    {
        if (index < 0 || index >= _size)
            ThrowArgumentException("Index was out of range.", "index");
        _items->Data()[index] = value;
        ++_version;
    }

    void Add(T item)
    {
        if (_size == get_Capacity())
            Grow(_size + 1);
        _items->Data()[_size++] = item;
        ++_version;
    }

    int32_t IndexOf(T item) const
    {
        for (int32_t index = 0; index < _size; ++index)
        {
            if (_items->Data()[index] == item)
                return index;
        }
        return -1;
    }

    void RemoveAt(const int32_t index)
    {
        if (index < 0 || index >= _size)
            ThrowArgumentException("Index was out of range.", "index");
        for (int32_t move = index; move + 1 < _size; ++move)
            _items->Data()[move] = _items->Data()[move + 1];
        --_size;
        _items->Data()[_size] = T();
        ++_version;
    }

    bool Remove(T item)
    {
        const int32_t index = IndexOf(item);
        if (index < 0)
            return false;
        RemoveAt(index);
        return true;
    }

    void Clear()
    {
        for (int32_t index = 0; index < _size; ++index)
            _items->Data()[index] = T();
        _size = 0;
        ++_version;
    }

    // Clear for a caller that has already set every item to the default.
    void ClearDefaulted()
    {
        _size = 0;
        ++_version;
    }

    // Registered fields, in declaration order.
    ArrayOf<T>* _items;
    int32_t _size;
    int32_t _version;

private:
    void Grow(const int32_t minimum)
    {
        int32_t capacity = get_Capacity() == 0 ? DefaultCapacity : get_Capacity() * 2;
        if (capacity < minimum)
            capacity = minimum;
        Reallocate(capacity);
    }

    void Reallocate(const int32_t capacity)
    {
        ArrayOf<T>* const items = ArrayOf<T>::From(Array::New(ManagedClassOf<T>(), static_cast<uintptr_t>(capacity)));
        for (int32_t index = 0; index < _size; ++index)
            items->Data()[index] = _items->Data()[index];
        _items = items;
    }
};
} // namespace System::Collections::Generic

// The generic definition "System.Collections.Generic.List`1" of the core library.
ManagedClass* ManagedListDefinition();
// Creates a class for an instance that is not found by name (as inflated classes are not).
ManagedClass* ManagedClassCreateInstance(ManagedClass* definition, ManagedClass* argument);

// Registers List<T> (call once per instantiation an image uses).
template <class T>
ManagedClassBuilder RegisterManagedListInstance()
{
    using ListType = System::Collections::Generic::List<T>;
    static constexpr int32_t kDefaultCapacity = ListType::DefaultCapacity;
    ManagedClass* const klass = ManagedClassCreateInstance(ManagedListDefinition(), ManagedClassOf<T>());
    ListType::s_Class = klass;
    klass->instanceSize = sizeof(ListType);
    klass->construct = &ManagedConstructInPlace<ListType>;
    klass->byValue = ManagedType{kManagedTypeGenericInst, false, nullptr, klass};
    ManagedClassBuilder builder(klass);
    builder.Parent(System::Object::s_Class)
        .StaticField("DefaultCapacity", const_cast<int32_t*>(&kDefaultCapacity), TypeOf<int32_t>(),
                     kFieldAttributePrivate | kFieldAttributeStatic | kFieldAttributeLiteral)
        .Field(DEROZ_FIELD(ListType, _items), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(ListType, _size), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(ListType, _version), kFieldAttributePrivate)
        .template Method<static_cast<void (ListType::*)()>(&ListType::Construct)>(".ctor")
        .template Method<static_cast<void (ListType::*)(int32_t)>(&ListType::Construct)>(".ctor")
        .template Method<&ListType::Add>("Add")
        .template Method<&ListType::get_Item>("get_Item")
        .template Method<&ListType::set_Item>("set_Item")
        .template Method<&ListType::get_Count>("get_Count")
        .template Method<&ListType::Clear>("Clear")
        .template Method<&ListType::RemoveAt>("RemoveAt");
    return builder;
}
