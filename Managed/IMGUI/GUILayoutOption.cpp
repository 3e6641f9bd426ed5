/*
 * Makes and reads layout options whose number is kept as a boxed managed object: the typed
 * factories box it and hand it to New, and the getters check the box's class before copying the
 * number out, so an option must be read as the type it was made with.
 */
#include "Managed/IMGUI/GUILayoutOption.h"

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace DerozEngine
{
namespace
{
template <class T>
T Unbox(System::Object* const box)
{
    if (box == nullptr)
        ThrowNullReferenceException();
    // The class has to match exactly, with no conversion: NewInt(6, 1) read through GetFloat
    // raises InvalidCastException instead of giving 1.0.
    if (box->GetManagedClass() != ManagedClassOf<T>())
        ThrowInvalidCastException(box->GetManagedClass(), ManagedClassOf<T>());
    return *static_cast<const T*>(ManagedValueUnbox(box));
}

template <class T>
System::Object* Box(const T value)
{
    System::Object* const box = ManagedValueBox(ManagedClassOf<T>(), &value);
    // A failed boxing stops here, so NewFloat and NewInt make no option with a null value.
    if (box == nullptr)
        ThrowOutOfMemoryException();
    return box;
}
} // namespace

void GUILayoutOption::Construct(const int32_t kind, System::Object* const boxedValue)
{
    type = kind;
    value = boxedValue;
}

GUILayoutOption* GUILayoutOption::New(const int32_t kind, System::Object* const boxedValue)
{
    GUILayoutOption* const option = ManagedNew<GUILayoutOption>();
    option->Construct(kind, boxedValue);
    return option;
}

GUILayoutOption* GUILayoutOption::NewFloat(const int32_t kind, const float boxedValue)
{
    return New(kind, Box(boxedValue));
}

GUILayoutOption* GUILayoutOption::NewInt(const int32_t kind, const int32_t boxedValue)
{
    return New(kind, Box(boxedValue));
}

System::ArrayOf<GUILayoutOption*>* GUILayoutOption::Array(const std::initializer_list<GUILayoutOption*> options)
{
    // The length is the list's size, so the loop fills every slot; an empty list gives an array of
    // length 0, not null.
    auto* const array = System::ArrayOf<GUILayoutOption*>::From(
        System::Array::New(ManagedClassOf<GUILayoutOption*>(), static_cast<uintptr_t>(options.size())));
    if (array == nullptr)
        ThrowOutOfMemoryException();
    int32_t index = 0;
    for (GUILayoutOption* const option : options)
        array->Data()[index++] = option;
    return array;
}

float GUILayoutOption::GetFloat() const
{
    return Unbox<float>(value);
}

int32_t GUILayoutOption::GetInt() const
{
    return Unbox<int32_t>(value);
}
} // namespace DerozEngine
