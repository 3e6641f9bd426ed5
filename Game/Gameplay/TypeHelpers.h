#pragma once

#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
class GUIContent;
} // namespace DerozEngine

namespace game::gameplay
{
// Generic helpers of the game's code, for managed reference types.
class TypeHelpers final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // The texture class whose values the value field shows as a picture.
    using FieldTexture = DerozEngine::Texture2D;

    // Whether o's run-time class is exactly T (a subclass gives false).
    template <class T>
    static bool IsExactly(System::Object* const o)
    {
        if (o == nullptr)
            ThrowNullReferenceException();
        return o->GetManagedClass() == T::s_Class;
    }

    // Draws a labelled value in the current GUI layout and returns it: a
    // texture as a picture button beside the label, anything else as a
    // button holding the label alone.
    template <class T>
    static T* DrawValueField(DerozEngine::GUIContent* const label, T* const value)
    {
        DrawField(label, value);
        return value;
    }

    static void DrawField(DerozEngine::GUIContent* label, System::Object* value);
};
} // namespace game::gameplay
