/*
 * Backs a last-in first-out stack with a managed object array that doubles when a push finds it
 * full, and registers the type with the runtime. The live items are slots 0 to _size - 1, with the
 * top at the end. Push, Pop and Clear each advance _version, while Peek does not.
 */
#include "Platform/ManagedRuntime/SystemCollectionsStack.h"

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace System::Collections
{
namespace
{
ArrayOf<Object*>* NewObjectArray(const int32_t length)
{
    return ArrayOf<Object*>::From(Array::New(Object::s_Class, static_cast<uintptr_t>(length)));
}
} // namespace

void Stack::Construct()
{
    Construct(kDefaultCapacity);
}

void Stack::Construct(const int32_t initialCapacity)
{
    if (initialCapacity < 0)
        ThrowArgumentException("Non-negative number required.", "initialCapacity");
    // The lower bound also rules out a zero length, which doubling in Grow could not enlarge.
    _array = NewObjectArray(initialCapacity < kDefaultCapacity ? kDefaultCapacity : initialCapacity);
    _size = 0;
    _version = 0;
}

void Stack::Grow()
{
    ArrayOf<Object*>* const grown = NewObjectArray(2 * _array->Length());
    for (int32_t index = 0; index < _size; ++index)
        grown->Data()[index] = _array->Data()[index];
    // Replaced only after the copy, as the loop still reads the old array.
    _array = grown;
}

Object* Stack::Pop()
{
    // Checked before anything changes, so a failed Pop leaves _size and _version as they were.
    if (_size == 0)
        ThrowInvalidOperationException("Stack empty.");
    ++_version;
    Object* const item = _array->Data()[--_size];
    // Left in place, the reference would keep the popped object reachable through the array.
    _array->Data()[_size] = nullptr;
    return item;
}

Object* Stack::Peek() const
{
    if (_size == 0)
        ThrowInvalidOperationException("Stack empty.");
    return _array->Data()[_size - 1];
}
} // namespace System::Collections

void RegisterManagedCollections(ManagedImage* image)
{
    using System::Collections::Stack;
    // Construct is overloaded, so each cast selects one signature; both are registered as .ctor.
    RegisterManagedClass<Stack>(image, "System.Collections", "Stack")
        .Flags(kTypeAttributePublic | kTypeAttributeSerializable)
        .Field(DEROZ_FIELD(Stack, _array), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Stack, _size), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Stack, _version), kFieldAttributePrivate)
        .Method<static_cast<void (Stack::*)()>(&Stack::Construct)>(".ctor")
        .Method<static_cast<void (Stack::*)(int32_t)>(&Stack::Construct)>(".ctor")
        .Method<&Stack::get_Count>("get_Count", kMethodAttributePublic | kMethodAttributeVirtual)
        .Method<&Stack::Push>("Push", kMethodAttributePublic | kMethodAttributeVirtual)
        .Method<&Stack::Pop>("Pop", kMethodAttributePublic | kMethodAttributeVirtual)
        .Method<&Stack::Peek>("Peek", kMethodAttributePublic | kMethodAttributeVirtual)
        .Method<&Stack::Clear>("Clear", kMethodAttributePublic | kMethodAttributeVirtual);
}
