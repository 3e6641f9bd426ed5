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
    RegisterManagedClass<GraphCanvas>(image, "", "GraphCanvas").Parent(DerozEngine::ScriptableObject::s_Class);
    RegisterManagedClass<Node>(image, "", "Node").Parent(DerozEngine::ScriptableObject::s_Class);
    RegisterManagedClass<Port>(image, "", "Port").Parent(DerozEngine::ScriptableObject::s_Class);
    RegisterManagedClass<InputPort>(image, "", "InputPort").Parent(Port::s_Class);
    RegisterManagedClass<OutputPort>(image, "", "OutputPort").Parent(Port::s_Class);
    RegisterManagedClass<CanvasEditorState>(image, "", "CanvasEditorState")
        .Parent(DerozEngine::ScriptableObject::s_Class);
    RegisterManagedClass<CanvasSceneHolder>(image, "", "CanvasSceneHolder").Parent(DerozEngine::MonoBehaviour::s_Class);
    RegisterManagedInterface<IPortTypeDeclaration>(image, "", "IPortTypeDeclaration")
        .Method<&IPortTypeDeclaration::get_Identifier>("get_Identifier", kPublicAbstract)
        .Method<&IPortTypeDeclaration::get_Type>("get_Type", kPublicAbstract)
        .Method<&IPortTypeDeclaration::get_Color>("get_Color", kPublicAbstract)
        .Method<&IPortTypeDeclaration::get_InputKnobTexturePath>("get_InputKnobTexturePath", kPublicAbstract)
        .Method<&IPortTypeDeclaration::get_OutputKnobTexturePath>("get_OutputKnobTexturePath", kPublicAbstract);
    RegisterManagedClass<PortType>(image, "", "PortType");
    RegisterManagedClass<DefaultPortTypeDeclaration>(image, "", "DefaultPortTypeDeclaration")
        .Interface(IPortTypeDeclaration::s_Class)
        .Method<&DefaultPortTypeDeclaration::get_Identifier>("get_Identifier", kPublicVirtual)
        .Method<&DefaultPortTypeDeclaration::get_Type>("get_Type", kPublicVirtual)
        .Method<&DefaultPortTypeDeclaration::get_Color>("get_Color", kPublicVirtual)
        .Method<&DefaultPortTypeDeclaration::get_InputKnobTexturePath>("get_InputKnobTexturePath", kPublicVirtual)
        .Method<&DefaultPortTypeDeclaration::get_OutputKnobTexturePath>("get_OutputKnobTexturePath", kPublicVirtual);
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
    RegisterManagedClass<EditorInputContext>(image, "", "EditorInputContext");
    RegisterManagedClass<CanvasContextMenu>(image, "", "CanvasContextMenu");
    RegisterManagedClass<MenuAction>(image, "", "MenuAction").Parent(System::MulticastDelegate::s_Class);
    RegisterManagedClass<MenuDataAction>(image, "", "MenuDataAction").Parent(System::MulticastDelegate::s_Class);
    RegisterManagedClass<OverlayMenuItem>(image, "", "OverlayMenuItem");
    RegisterManagedClass<OverlayMenu>(image, "", "OverlayMenu");
    RegisterManagedClass<PopupLayer>(image, "", "PopupLayer")
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed);
    RegisterManagedValueType<NodeTypeEntry>(image, "", "NodeTypeEntry")
        .Field(DEROZ_FIELD(NodeTypeEntry, displayPath))
        .Field(DEROZ_FIELD(NodeTypeEntry, canvasTypeLimits));
    RegisterManagedClass<NodeTypeRegistry>(image, "", "NodeTypeRegistry")
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed);
    RegisterManagedValueType<CanvasTypeEntry>(image, "", "CanvasTypeEntry")
        .Field(DEROZ_FIELD(CanvasTypeEntry, displayName))
        .Field(DEROZ_FIELD(CanvasTypeEntry, canvasType));
    RegisterManagedClass<CanvasTypeRegistry>(image, "", "CanvasTypeRegistry")
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed);
}

// The list, action, function and dictionary instances the graph's classes use.
void RegisterGraphGenericInstances()
{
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
    using DerozEngine::EventModifiers;
    using DerozEngine::EventType;
    using DerozEngine::KeyCode;
    using System::ArrayOf;
    using System::String;
    using System::Type;
    ManagedClass* const attribute = System::Attribute::s_Class;
    RegisterManagedClass<NodeTypeAttribute>(image, "", "NodeTypeAttribute")
        .Parent(attribute)
        .Field(DEROZ_FIELD(NodeTypeAttribute, hide))
        .Field(DEROZ_FIELD(NodeTypeAttribute, menuPath))
        .Field(DEROZ_FIELD(NodeTypeAttribute, limitToCanvasTypes))
        .Method<static_cast<void (NodeTypeAttribute::*)(bool, String*)>(&NodeTypeAttribute::Construct)>(".ctor")
        .Method<static_cast<void (NodeTypeAttribute::*)(bool, String*, ArrayOf<Type*>*)>(
            &NodeTypeAttribute::Construct)>(".ctor");
    RegisterManagedClass<CanvasTypeAttribute>(image, "", "CanvasTypeAttribute")
        .Parent(attribute)
        .Field(DEROZ_FIELD(CanvasTypeAttribute, displayName))
        .Method<&CanvasTypeAttribute::Construct>(".ctor");
    RegisterManagedValueType<MenuContext>(image, "", "MenuContext");
    RegisterManagedClass<MenuEntryAttribute>(image, "", "MenuEntryAttribute")
        .Parent(attribute)
        .Field(DEROZ_FIELD(MenuEntryAttribute, context))
        .Field(DEROZ_FIELD(MenuEntryAttribute, entryPath))
        .Method<&MenuEntryAttribute::Construct>(".ctor")
        .Method<&MenuEntryAttribute::IsValidHandler>("IsValidHandler", kPublicStatic);
    RegisterManagedClass<MenuFillerAttribute>(image, "", "MenuFillerAttribute")
        .Parent(attribute)
        .Field(DEROZ_FIELD(MenuFillerAttribute, context))
        .Method<&MenuFillerAttribute::Construct>(".ctor")
        .Method<&MenuFillerAttribute::IsValidHandler>("IsValidHandler", kPublicStatic);
    // The optional fields have no class-library Nullable here: C++ reads them.
    RegisterManagedClass<InputHandlerAttribute>(image, "", "InputHandlerAttribute")
        .Parent(attribute)
        .Field(DEROZ_FIELD(InputHandlerAttribute, priority))
        .Method<static_cast<void (InputHandlerAttribute::*)(EventType, int32_t)>(&InputHandlerAttribute::Construct)>(
            ".ctor")
        .Method<static_cast<void (InputHandlerAttribute::*)(int32_t)>(&InputHandlerAttribute::Construct)>(".ctor")
        .Method<static_cast<void (InputHandlerAttribute::*)(EventType)>(&InputHandlerAttribute::Construct)>(".ctor")
        .Method<static_cast<void (InputHandlerAttribute::*)()>(&InputHandlerAttribute::Construct)>(".ctor")
        .Method<&InputHandlerAttribute::IsValidHandler>("IsValidHandler", kPublicStatic);
    using K = KeyBindingAttribute;
    RegisterManagedClass<KeyBindingAttribute>(image, "", "KeyBindingAttribute")
        .Parent(attribute)
        .Field(DEROZ_FIELD(KeyBindingAttribute, key))
        .Field(DEROZ_FIELD(KeyBindingAttribute, priority))
        .Method<static_cast<void (K::*)(KeyCode)>(&K::Construct)>(".ctor")
        .Method<static_cast<void (K::*)(KeyCode, EventModifiers)>(&K::Construct)>(".ctor")
        .Method<static_cast<void (K::*)(KeyCode, EventType)>(&K::Construct)>(".ctor")
        .Method<static_cast<void (K::*)(KeyCode, EventType, int32_t)>(&K::Construct)>(".ctor")
        .Method<static_cast<void (K::*)(KeyCode, EventModifiers, EventType)>(&K::Construct)>(".ctor")
        .Method<static_cast<void (K::*)(KeyCode, EventModifiers, EventType, int32_t)>(&K::Construct)>(".ctor")
        .Method<&KeyBindingAttribute::IsValidHandler>("IsValidHandler", kPublicStatic);
}

// The editor core, storage, workspace and frame counter; their statics are
// registered so that what they hold stays alive.
void RegisterOperationClasses(ManagedImage* image)
{
    using Core = CanvasEditorCore;
    constexpr uint16_t kSealedStatic = kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed;
    RegisterManagedClass<Core>(image, "", "CanvasEditorCore")
        .Flags(kSealedStatic)
        .StaticField("resourcePath", &Core::resourcePath, TypeOf<System::String*>(), kPublicStaticField)
        .StaticField("currentCanvas", &Core::currentCanvas, TypeOf<GraphCanvas*>(), kPublicStaticField)
        .StaticField("currentEditorState", &Core::currentEditorState, TypeOf<CanvasEditorState*>(), kPublicStaticField)
        .StaticField("ClientRepaints", &Core::ClientRepaints, TypeOf<System::Action<>*>(), kPublicStaticField)
        .StaticField("NodeRepaints", &Core::NodeRepaints, TypeOf<System::Action<>*>(), kPublicStaticField)
        .StaticField("initiated", &Core::initiated, TypeOf<bool>(), kPublicStaticField)
        .StaticField("initiatedGUI", &Core::initiatedGUI, TypeOf<bool>(), kPublicStaticField)
        .StaticField("initiationError", &Core::initiationError, TypeOf<bool>(), kPublicStaticField)
        .StaticField("workList", &Core::workList, TypeOf<System::Collections::Generic::List<Node*>*>(),
                     kPublicStaticField)
        .StaticField("calculationCount", &Core::calculationCount, TypeOf<int32_t>(), kPublicStaticField);
    RegisterManagedClass<CanvasStorage>(image, "", "CanvasStorage")
        .Flags(kSealedStatic)
        .StaticField("saveObject", &CanvasStorage::s_SaveObject, TypeOf<DerozEngine::GameObject*>(),
                     kPrivateStaticField);
    RegisterManagedClass<WorkingCopyMap>(image, "", "WorkingCopyMap")
        .Field(DEROZ_FIELD(WorkingCopyMap, sources))
        .Field(DEROZ_FIELD(WorkingCopyMap, copies))
        .Method<&WorkingCopyMap::Map>("Map");
    RegisterManagedClass<CanvasWorkspace>(image, "", "CanvasWorkspace")
        .Field(DEROZ_FIELD(CanvasWorkspace, canvas))
        .Field(DEROZ_FIELD(CanvasWorkspace, editorState))
        .Field(DEROZ_FIELD(CanvasWorkspace, cacheFolder))
        .Field(DEROZ_FIELD(CanvasWorkspace, unusedFlag))
        .Field(DEROZ_FIELD(CanvasWorkspace, currentPath))
        .Method<static_cast<void (CanvasWorkspace::*)()>(&CanvasWorkspace::Construct)>(".ctor")
        .Method<static_cast<void (CanvasWorkspace::*)(GraphCanvas*)>(&CanvasWorkspace::Construct)>(".ctor");
    RegisterManagedClass<FrameRateCounter>(image, "", "FrameRateCounter")
        .Field(DEROZ_FIELD(FrameRateCounter, frames))
        .Field(DEROZ_FIELD(FrameRateCounter, nextUpdate))
        .StaticField("interval", &FrameRateCounter::interval, TypeOf<float>(), kPublicStaticField)
        .StaticField("framesPerSecond", &FrameRateCounter::framesPerSecond, TypeOf<int32_t>(), kPublicStaticField)
        .StaticField("instance", &FrameRateCounter::instance, TypeOf<FrameRateCounter*>(), kPublicStaticField);
}

// The classes in registration order: names first, then each class's members.
void RegisterNodeGraphClassList(ManagedImage* image)
{
    RegisterAttributeClasses(image);
    RegisterGraphClassNames(image);
    RegisterGraphGenericInstances();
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
    RegisterNodeGraphEditorClasses(image);
}
} // namespace
} // namespace DerozGame

void RegisterNodeGraphClasses(ManagedImage* image)
{
    DerozGame::RegisterNodeGraphClassList(image);
}
