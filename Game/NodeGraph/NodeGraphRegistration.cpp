/*
 * Registers the node graph's classes with the managed runtime, in passes that let the classes
 * refer to one another. The attribute classes come first, complete with members; then the graph
 * classes get their names, parents and flags, the generic instances over them are made, and the
 * remaining members are added. The passes are linked through the static s_Class members, which
 * later calls read as parents, interfaces or list guards. The operation classes and the editor
 * classes close the sequence.
 */
#include "Game/NodeGraph/NodeGraphRegistration.h"

#include "Game/NodeGraph/CanvasEditorCore.h"
#include "Game/NodeGraph/CanvasEditorState.h"
#include "Game/NodeGraph/CanvasSceneHolder.h"
#include "Game/NodeGraph/CanvasStorage.h"
#include "Game/NodeGraph/CanvasTypeRegistry.h"
#include "Game/NodeGraph/CanvasWorkspace.h"
#include "Game/NodeGraph/EditorGuiResources.h"
#include "Game/NodeGraph/EditorInputContext.h"
#include "Game/NodeGraph/FrameRateCounter.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/GraphEvents.h"
#include "Game/NodeGraph/Node.h"
#include "Game/NodeGraph/NodeGraphAttributes.h"
#include "Game/NodeGraph/NodeGraphEditorRegistration.h"
#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Game/NodeGraph/NodeGraphUtility.h"
#include "Game/NodeGraph/NodeTypeRegistry.h"
#include "Game/NodeGraph/OverlayMenu.h"
#include "Game/NodeGraph/Port.h"
#include "Game/NodeGraph/PortType.h"
#include "Game/NodeGraph/PortTypeRegistry.h"
#include "Game/NodeGraph/RuntimeEditorGui.h"
#include "Game/NodeGraph/ScaledGuiRegions.h"
#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Core/SerializeField.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAction.h"
#include "Platform/ManagedRuntime/SystemReflection.h"

namespace DerozGame
{
namespace
{

// Lists such as List<bool> aren't specific to the graph, so the instance may exist already; a
// non-null s_Class then skips the call. The action, function and dictionary helpers are called
// without such a check here.
template <class T>
void RegisterListOf()
{
    if (System::Collections::Generic::List<T>::s_Class == nullptr)
        RegisterManagedListInstance<T>();
}

// The classes first (list instances name them), then the lists, then fields.
void RegisterGraphClassNames(ManagedImage* image)
{
    RegisterManagedValueType<PortSide>(image, "", "PortSide");
    // ScriptableObject, MonoBehaviour and MulticastDelegate serve as parents in this function, so
    // their s_Class has to be set before it starts.
    RegisterManagedClass<GraphCanvas>(image, "", "GraphCanvas").Parent(DerozEngine::ScriptableObject::s_Class);
    RegisterManagedClass<Node>(image, "", "Node").Parent(DerozEngine::ScriptableObject::s_Class);
    RegisterManagedClass<Port>(image, "", "Port").Parent(DerozEngine::ScriptableObject::s_Class);
    // Both port kinds take Port::s_Class as parent, so they must stay below the registration of
    // Port; moved above it, they would get a null parent.
    RegisterManagedClass<InputPort>(image, "", "InputPort").Parent(Port::s_Class);
    RegisterManagedClass<OutputPort>(image, "", "OutputPort").Parent(Port::s_Class);
    RegisterManagedClass<CanvasEditorState>(image, "", "CanvasEditorState")
        .Parent(DerozEngine::ScriptableObject::s_Class);
    RegisterManagedClass<CanvasSceneHolder>(image, "", "CanvasSceneHolder").Parent(DerozEngine::MonoBehaviour::s_Class);
    // The interface is registered, with its members, before DefaultPortTypeDeclaration names it as
    // implemented.
    RegisterManagedInterface<IPortTypeDeclaration>(image, "", "IPortTypeDeclaration");
    IPortTypeDeclaration::RegisterMembers();
    RegisterManagedClass<PortType>(image, "", "PortType");
    RegisterManagedClass<DefaultPortTypeDeclaration>(image, "", "DefaultPortTypeDeclaration")
        .Interface(IPortTypeDeclaration::s_Class);
    DefaultPortTypeDeclaration::RegisterMembers();
    // Public, abstract and sealed together describe a C# static class. The same flags recur below
    // on classes that aren't meant to have instances.
    RegisterManagedClass<PortTypeRegistry>(image, "", "PortTypeRegistry")
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed);
    RegisterManagedClass<CachedTexture>(image, "", "CachedTexture");
    RegisterManagedClass<NodeGraphUtility>(image, "", "NodeGraphUtility")
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed);
    RegisterManagedClass<RuntimeEditorGui>(image, "", "RuntimeEditorGui")
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed);
    RegisterManagedClass<EditorGuiResources>(image, "", "EditorGuiResources")
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed);
    RegisterManagedClass<ScaledGuiRegions>(image, "", "ScaledGuiRegions")
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed);
    RegisterManagedClass<GraphEventReceiver>(image, "", "GraphEventReceiver")
        .Parent(DerozEngine::MonoBehaviour::s_Class);
    RegisterManagedClass<GraphEvents>(image, "", "GraphEvents")
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed);
    // Only the classes are entered here. EditorInputContext gets its members in
    // RegisterContextClasses and CanvasContextMenu in RegisterNodeGraphClassList. The
    // IsValidHandler checks of the marks compare parameters against these classes.
    RegisterManagedClass<EditorInputContext>(image, "", "EditorInputContext");
    RegisterManagedClass<CanvasContextMenu>(image, "", "CanvasContextMenu");
    RegisterManagedClass<MenuAction>(image, "", "MenuAction").Parent(System::MulticastDelegate::s_Class);
    RegisterManagedClass<MenuDataAction>(image, "", "MenuDataAction").Parent(System::MulticastDelegate::s_Class);
    RegisterManagedClass<OverlayMenuItem>(image, "", "OverlayMenuItem");
    RegisterManagedClass<OverlayMenu>(image, "", "OverlayMenu");
    RegisterManagedClass<PopupLayer>(image, "", "PopupLayer")
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed);
    // NodeTypeEntry and CanvasTypeEntry get their members at once instead of waiting for
    // RegisterNodeGraphClassList, so they are complete before RegisterGraphGenericInstances uses
    // them as dictionary values.
    RegisterManagedValueType<NodeTypeEntry>(image, "", "NodeTypeEntry");
    NodeTypeEntry::RegisterMembers();
    RegisterManagedClass<NodeTypeRegistry>(image, "", "NodeTypeRegistry")
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed);
    RegisterManagedValueType<CanvasTypeEntry>(image, "", "CanvasTypeEntry");
    CanvasTypeEntry::RegisterMembers();
    RegisterManagedClass<CanvasTypeRegistry>(image, "", "CanvasTypeRegistry")
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed);
}

// The list, action, function and dictionary instances the graph's classes use.
void RegisterGraphGenericInstances()
{
    // A list of a graph class needs that class registered first, so a new class goes into
    // RegisterGraphClassNames before a list of it is added here.
    RegisterListOf<Node*>();
    RegisterListOf<Port*>();
    RegisterListOf<InputPort*>();
    RegisterListOf<OutputPort*>();
    RegisterListOf<DerozEngine::Rect>();
    RegisterListOf<ScaledGuiRegions::RectList*>();
    RegisterListOf<DerozEngine::Matrix4x4>();
    RegisterListOf<bool>();
    RegisterListOf<OverlayMenuItem*>();
    RegisterListOf<GraphEventReceiver*>();
    // The empty argument list stands for the plain Action without parameters; each parameter type
    // needs an instance of its own.
    RegisterManagedActionInstance<>();
    RegisterManagedActionInstance<System::Object*>();
    RegisterManagedActionInstance<GraphCanvas*>();
    RegisterManagedActionInstance<Node*>();
    RegisterManagedActionInstance<Port*>();
    RegisterManagedActionInstance<InputPort*>();
    RegisterManagedActionInstance<System::Type*>();
    RegisterManagedFuncInstance<DerozEngine::ScriptableObject*, DerozEngine::ScriptableObject*>();
    RegisterManagedDictionaryInstance<Node*, NodeTypeEntry>();
    RegisterManagedDictionaryInstance<System::String*, PortType*>();
    RegisterListOf<CachedTexture*>();
    RegisterListOf<DerozEngine::ScriptableObject*>();
    RegisterManagedDictionaryInstance<System::Type*, CanvasTypeEntry>();
}

// The marks node types, canvas types and editor handlers carry.
void RegisterAttributeClasses(ManagedImage* image)
{
    // Parent of all the marks below, so System::Attribute must be registered by now.
    ManagedClass* const attribute = System::Attribute::s_Class;
    RegisterManagedClass<NodeTypeAttribute>(image, "", "NodeTypeAttribute").Parent(attribute);
    NodeTypeAttribute::RegisterMembers();
    RegisterManagedClass<CanvasTypeAttribute>(image, "", "CanvasTypeAttribute").Parent(attribute);
    CanvasTypeAttribute::RegisterMembers();
    // Comes before the two menu marks because both have a field and a constructor parameter of
    // this enum.
    RegisterManagedValueType<MenuContext>(image, "", "MenuContext");
    RegisterManagedClass<MenuEntryAttribute>(image, "", "MenuEntryAttribute").Parent(attribute);
    MenuEntryAttribute::RegisterMembers();
    RegisterManagedClass<MenuFillerAttribute>(image, "", "MenuFillerAttribute").Parent(attribute);
    MenuFillerAttribute::RegisterMembers();
    // The optional fields have no class-library Nullable here: C++ reads them.
    RegisterManagedClass<InputHandlerAttribute>(image, "", "InputHandlerAttribute").Parent(attribute);
    // This registers IsValidHandler before EditorInputContext has been registered by
    // RegisterGraphClassNames. The order works because the check reads s_Class when it is called,
    // not when it is registered, so the first call has to wait for that pass.
    InputHandlerAttribute::RegisterMembers();
    RegisterManagedClass<KeyBindingAttribute>(image, "", "KeyBindingAttribute").Parent(attribute);
    KeyBindingAttribute::RegisterMembers();
}

// The editor core, storage, workspace and frame counter; their statics are
// registered so that what they hold stays alive.
void RegisterOperationClasses(ManagedImage* image)
{
    constexpr uint16_t kSealedStatic = kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed;
    RegisterManagedClass<CanvasEditorCore>(image, "", "CanvasEditorCore").Flags(kSealedStatic);
    CanvasEditorCore::RegisterMembers();
    RegisterManagedClass<CanvasStorage>(image, "", "CanvasStorage").Flags(kSealedStatic);
    CanvasStorage::RegisterMembers();
    // WorkingCopyMap, CanvasWorkspace and FrameRateCounter are registered without the static
    // flags, as ordinary classes that can have instances.
    RegisterManagedClass<WorkingCopyMap>(image, "", "WorkingCopyMap");
    WorkingCopyMap::RegisterMembers();
    RegisterManagedClass<CanvasWorkspace>(image, "", "CanvasWorkspace");
    CanvasWorkspace::RegisterMembers();
    RegisterManagedClass<FrameRateCounter>(image, "", "FrameRateCounter");
    FrameRateCounter::RegisterMembers();
}

// The classes in registration order: names first, then each class's members.
void RegisterNodeGraphClassList(ManagedImage* image)
{
    // Can run first because the marks' fields and constructors use no graph class, just strings,
    // types, numbers and enums.
    RegisterAttributeClasses(image);
    RegisterGraphClassNames(image);
    RegisterGraphGenericInstances();
    // From here on, members can name the classes and generic instances of the passes above. Types
    // that got their members along with their name, such as NodeTypeEntry, aren't repeated. A new
    // class needs both its name in RegisterGraphClassNames and its RegisterMembers call here.
    GraphCanvas::RegisterMembers();
    Node::RegisterMembers();
    Port::RegisterMembers();
    InputPort::RegisterMembers();
    OutputPort::RegisterMembers();
    CanvasEditorState::RegisterMembers();
    PortType::RegisterMembers();
    CanvasSceneHolder::RegisterMembers();
    GraphEventReceiver::RegisterMembers();
    GraphEvents::RegisterMembers();
    PortTypeRegistry::RegisterMembers();
    CachedTexture::RegisterMembers();
    NodeGraphUtility::RegisterMembers();
    RuntimeEditorGui::RegisterMembers();
    MenuAction::RegisterMembers();
    MenuDataAction::RegisterMembers();
    OverlayMenuItem::RegisterMembers();
    OverlayMenu::RegisterMembers();
    PopupLayer::RegisterMembers();
    CanvasContextMenu::RegisterMembers();
    EditorGuiResources::RegisterMembers();
    ScaledGuiRegions::RegisterMembers();
    NodeTypeRegistry::RegisterMembers();
    CanvasTypeRegistry::RegisterMembers();
    RegisterOperationClasses(image);
    // Runs last, since it derives ObjectFieldsNode from Node and adds the members of
    // EditorInputContext, both registered above.
    RegisterNodeGraphEditorClasses(image);
}
} // namespace
} // namespace DerozGame

// The way in from other translation units, as the functions above have internal linkage. Only the
// list instances are guarded against a second registration here, so this is to be called once per
// runtime, after the engine and system base classes.
void RegisterNodeGraphClasses(ManagedImage* image)
{
    DerozGame::RegisterNodeGraphClassList(image);
}
