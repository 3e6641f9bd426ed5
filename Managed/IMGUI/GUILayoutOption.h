#pragma once

#include <cstdint>
#include <initializer_list>

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
template <class T>
class ArrayOf;
}

namespace DerozEngine
{
// One sizing request of an automatic-layout call: a kind and a boxed value
// (a float for the sizes, an int for the stretch and spacing kinds). Made
// by the layout controls' option constructors and never changed.
class GUILayoutOption final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    enum Type : int32_t
    {
        fixedWidth = 0,
        fixedHeight = 1,
        minWidth = 2,
        maxWidth = 3,
        minHeight = 4,
        maxHeight = 5,
        stretchWidth = 6,
        stretchHeight = 7,
        // Kinds 8 to 12 have no consumer.
        spacing = 13,
    };

    void Construct(int32_t kind, System::Object* boxedValue);
    static GUILayoutOption* New(int32_t kind, System::Object* boxedValue);
    static GUILayoutOption* NewFloat(int32_t kind, float boxedValue);
    static GUILayoutOption* NewInt(int32_t kind, int32_t boxedValue);
    // The options array a layout call takes (its params argument).
    static System::ArrayOf<GUILayoutOption*>* Array(std::initializer_list<GUILayoutOption*> options);

    // The unboxed value; a null value raises NullReferenceException, a box
    // of another type InvalidCastException.
    float GetFloat() const;
    int32_t GetInt() const;

    int32_t type;
    System::Object* value;
};
} // namespace DerozEngine
