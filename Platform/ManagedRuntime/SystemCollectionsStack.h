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
    void Push(Object* item);
    // Pop and Peek of an empty stack raise InvalidOperationException.
    Object* Pop();
    Object* Peek() const;
    void Clear();

    ArrayOf<Object*>* _array;
    int32_t _size;
    int32_t _version;
};
} // namespace System::Collections

struct ManagedImage;
void RegisterManagedCollections(ManagedImage* image);
