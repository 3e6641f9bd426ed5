/*
 * Registers the part of the node graph that reacts to input: the records and lists for handlers
 * and menu entries, the handler registry, the canvas input handlers, the runtime editor components
 * and one node class. It relies on EditorInputContext, Node and MonoBehaviour being registered
 * already, so it has to run after RegisterGraphClassNames. The steps follow the dependencies: a
 * class before its members, an element type before its list.
 */
#include "Game/NodeGraph/NodeGraphEditorRegistration.h"

#include "Game/NodeGraph/CanvasEditorState.h"
#include "Game/NodeGraph/CanvasInputHandlers.h"
#include "Game/NodeGraph/CanvasWorkspace.h"
#include "Game/NodeGraph/EditorInputContext.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/InputHandlerRegistry.h"
#include "Game/NodeGraph/Node.h"
#include "Game/NodeGraph/NodeGraphAttributes.h"
#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/NodeGraph/ObjectFieldsNode.h"
#include "Game/NodeGraph/OverlayMenu.h"
#include "Game/NodeGraph/RuntimeCanvasEditor.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/IMGUI/Event.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAction.h"

namespace DerozGame
{
namespace
{

// The static s_Class doubles as a done flag: a list instance that is already registered is kept,
// not built again.
template <class T>
void RegisterValueList()
{
    if (System::Collections::Generic::List<T>::s_Class == nullptr)
        RegisterManagedListInstance<T>();
}

void RegisterContextClasses(ManagedImage* image)
{
    // Adds members only, because RegisterGraphClassNames has already registered the class itself.
    EditorInputContext::RegisterMembers();
    RegisterManagedActionInstance<EditorInputContext*>();
    RegisterManagedClass<MenuFillerAction>(image, "", "MenuFillerAction").Parent(System::MulticastDelegate::s_Class);
    MenuFillerAction::RegisterMembers();
    RegisterManagedClass<MenuEntryCall>(image, "", "MenuEntryCall");
    MenuEntryCall::RegisterMembers();
    RegisterManagedValueType<InputHandlerEntry>(image, "", "InputHandlerEntry");
    InputHandlerEntry::RegisterMembers();
    RegisterManagedValueType<KeyBindingEntry>(image, "", "KeyBindingEntry");
    KeyBindingEntry::RegisterMembers();
    RegisterManagedValueType<MenuEntryRecord>(image, "", "MenuEntryRecord");
    MenuEntryRecord::RegisterMembers();
    RegisterManagedValueType<MenuFillerEntry>(image, "", "MenuFillerEntry");
    MenuFillerEntry::RegisterMembers();
    // The element types are the four value types registered above, and each list instance names
    // one of them, so the lists come last.
    RegisterValueList<InputHandlerEntry>();
    RegisterValueList<KeyBindingEntry>();
    RegisterValueList<MenuEntryRecord>();
    RegisterValueList<MenuFillerEntry>();
}

void RegisterInputRegistry(ManagedImage* image)
{
    using R = InputHandlerRegistry;
    // Abstract plus sealed is how .NET metadata marks a static class: it can be neither
    // instantiated nor derived from.
    constexpr uint32_t kStaticClass = kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed;
    RegisterManagedClass<R>(image, "", "InputHandlerRegistry").Flags(kStaticClass);
    InputHandlerRegistry::RegisterMembers();
}

void RegisterCanvasInputHandlers(ManagedImage* image)
{
    RegisterManagedClass<CanvasInputHandlers>(image, "", "CanvasInputHandlers")
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed);
    CanvasInputHandlers::RegisterMembers();
}
void RegisterRunTimeEditor(ManagedImage* image)
{
    using E = RuntimeCanvasEditor;
    RegisterManagedClass<E>(image, "", "RuntimeCanvasEditor").Parent(DerozEngine::MonoBehaviour::s_Class);
    RuntimeCanvasEditor::RegisterMembers();
    using C = CanvasCalculator;
    RegisterManagedClass<C>(image, "", "CanvasCalculator").Parent(DerozEngine::MonoBehaviour::s_Class);
    CanvasCalculator::RegisterMembers();
}
void RegisterObjectFieldsNode(ManagedImage* image)
{
    using O = ObjectFieldsNode;
    // Node::s_Class is read when this line runs, so Node must be registered by now or the parent
    // would be null.
    RegisterManagedClass<O>(image, "", "ObjectFieldsNode").Parent(Node::s_Class);
    ObjectFieldsNode::RegisterMembers();
}
} // namespace

void RegisterNodeGraphEditorClasses(ManagedImage* image)
{
    RegisterContextClasses(image);
    RegisterInputRegistry(image);
    RegisterCanvasInputHandlers(image);
    RegisterRunTimeEditor(image);
    RegisterObjectFieldsNode(image);
}
} // namespace DerozGame
