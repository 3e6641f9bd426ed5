#pragma once

#include "Managed/Engine/Math/Vector2.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class String;
} // namespace System

namespace DerozEngine
{
class Event;
} // namespace DerozEngine

namespace DerozGame
{
class CanvasEditorState;

// What an editor input handler receives: the editor state, the current
// event and its mouse position, copied when the context is made (a menu item
// keeps the position of the click that opened the menu).
class EditorInputContext final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructors.
    void Construct(CanvasEditorState* state);
    void Construct(System::String* text, CanvasEditorState* state);
    static EditorInputContext* New(CanvasEditorState* state);
    static EditorInputContext* New(System::String* text, CanvasEditorState* state);

    // Makes the context's state and its canvas the editor core's current
    // ones; menu callbacks run outside their canvas's drawing pass.
    void SetAsCurrentEnvironment();

    System::String* message;
    CanvasEditorState* editorState;
    DerozEngine::Event* inputEvent;
    DerozEngine::Vector2 mousePosition;
};
} // namespace DerozGame
