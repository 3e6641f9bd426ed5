/*
 * Captures what an input handler works with when the context is built: the editor state, the
 * current GUI event and the pointer position. Both factories end in the two-argument Construct,
 * and SetAsCurrentEnvironment later hands the stored state back to CanvasEditorCore.
 */
#include "Game/NodeGraph/EditorInputContext.h"

#include "Game/NodeGraph/CanvasEditorCore.h"
#include "Game/NodeGraph/CanvasEditorState.h"
#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Managed/IMGUI/Event.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace DerozGame
{
void EditorInputContext::Construct(CanvasEditorState* state)
{
    Construct(nullptr, state);
}

void EditorInputContext::Construct(System::String* text, CanvasEditorState* state)
{
    message = text;
    editorState = state;
    // The event has to be fetched first because the position is read from it; the position is then
    // held by value and no longer follows the event.
    inputEvent = DerozEngine::Event::get_current();
    mousePosition = inputEvent->get_mousePosition();
}

EditorInputContext* EditorInputContext::New(CanvasEditorState* state)
{
    return New(nullptr, state);
}

EditorInputContext* EditorInputContext::New(System::String* text, CanvasEditorState* state)
{
    EditorInputContext* const context = ManagedNew<EditorInputContext>();
    context->Construct(text, state);
    return context;
}

// Reads the canvas through editorState, so the state must be set; both core fields change together
// and therefore name a matching pair.
void EditorInputContext::SetAsCurrentEnvironment()
{
    CanvasEditorCore::currentEditorState = editorState;
    CanvasEditorCore::currentCanvas = editorState->canvas;
}

void EditorInputContext::RegisterMembers()
{
    using Context = EditorInputContext;
    ManagedClassBuilder members(Context::s_Class);
    DEROZ_FIELDS(members, Context, message, editorState, inputEvent, mousePosition);
    members.Method<static_cast<void (Context::*)(CanvasEditorState*)>(&Context::Construct)>(".ctor");
    members.Method<static_cast<void (Context::*)(System::String*, CanvasEditorState*)>(&Context::Construct)>(".ctor");
    members.Method<&Context::SetAsCurrentEnvironment>("SetAsCurrentEnvironment");
}
} // namespace DerozGame
