#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System::Collections
{
// The class library's last-in first-out stack of objects, with its field
// order: _array (the backing array), _size, _version.
class Stack : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr int32_t kDefaultCapacity = 10;

    void Construct();
    // A negative capacity raises ArgumentException; below 10 is raised to 10.
    void Construct(int32_t initialCapacity);

    int32_t get_Count() const { return _size; }
    // Inline while the array has room (the layout stack's every push).
    void Push(Object* const item)
    {
        if (_size == _array->Length()) [[unlikely]]
            Grow();
        _array->Data()[_size++] = item;
        ++_version;
    }
    // Pop and Peek of an empty stack raise InvalidOperationException.
    Object* Pop();
    Object* Peek() const;
    void Clear()
    {
        Object** const items = _array->Data();
        // A stack of one (the usual layout stack) without a call to memset.
        if (_size == 1)
            items[0] = nullptr;
        else
            for (int32_t index = 0; index < _size; ++index)
                items[index] = nullptr;
        _size = 0;
        ++_version;
    }

    ArrayOf<Object*>* _array;
    int32_t _size;
    int32_t _version;

private:
    // Doubles the array, keeping the items.
    void Grow();
};
} // namespace System::Collections

struct ManagedImage;
void RegisterManagedCollections(ManagedImage* image);
