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
constexpr uint16_t kPublicVirtual = kMethodAttributePublic | kMethodAttributeVirtual;
constexpr uint16_t kPublicAbstract = kPublicVirtual | kMethodAttributeAbstract;
constexpr uint16_t kPublicStatic = kMethodAttributePublic | kMethodAttributeStatic;
constexpr uint16_t kPrivateStaticField = kFieldAttributePrivate | kFieldAttributeStatic;
constexpr uint16_t kPublicStaticField = kFieldAttributePublic | kFieldAttributeStatic;

template <class T>
void RegisterListOf()
{
    if (System::Collections::Generic::List<T>::s_Class == nullptr)
        RegisterManagedListInstance<T>();
}

System::Object* NewDefaultCanvasType()
{
    CanvasTypeAttribute* const mark = ManagedNew<CanvasTypeAttribute>();
    mark->Construct(System::String::NewUtf8("Default"));
    return mark;
}

System::Object* NewWaveDelayRange()
{
    DerozEngine::ValueRangeAttribute* const range = ManagedNew<DerozEngine::ValueRangeAttribute>();
    range->Construct(GraphCanvas::kMinWaveDelay, GraphCanvas::kMaxWaveDelay);
    return range;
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

void RegisterRegistryMembers()
{
    ManagedClassBuilder portTypeRegistryMembers(PortTypeRegistry::s_Class);
    portTypeRegistryMembers.StaticField("registry", &PortTypeRegistry::s_Registry,
                                        TypeOf<PortTypeRegistry::Registry*>(), kPrivateStaticField);
    DEROZ_METHODS_FLAGGED(portTypeRegistryMembers, PortTypeRegistry, kPublicStatic, FetchPortTypes, GetPortType,
                          GetPortTypeOf, GetManagedType, GetFallbackType);
    ManagedClassBuilder cachedTextureMembers(CachedTexture::s_Class);
    DEROZ_FIELDS(cachedTextureMembers, CachedTexture, path, texture, modifications);
    using U = NodeGraphUtility;
    ManagedClassBuilder uMembers(U::s_Class);
    uMembers.StaticField("resourceFolder", &U::s_ResourceFolder, TypeOf<System::String*>(), kPrivateStaticField);
    uMembers.StaticField("textureCache", &U::s_TextureCache, TypeOf<decltype(U::s_TextureCache)>(),
                         kPrivateStaticField);
    DEROZ_METHODS_FLAGGED(uMembers, U, kPublicStatic, ToResourcesPath, SetResourceFolder, LoadCachedTexture,
                          GetTintVariant, CacheTexture, FindCacheRecord, IsCached, GetCacheRecord, GetCachedVariant,
                          SameModifications);
    using Gui = RuntimeEditorGui;
    ManagedClassBuilder guiMembers(Gui::s_Class);
    guiMembers.StaticField("channelMaterial", &Gui::channelMaterial, TypeOf<DerozEngine::Material*>(),
                           kPrivateStaticField);
    guiMembers.StaticField("lineMaterial", &Gui::lineMaterial, TypeOf<DerozEngine::Material*>(), kPrivateStaticField);
    guiMembers.StaticField("lineProfile", &Gui::lineProfile, TypeOf<DerozEngine::Texture2D*>(), kPrivateStaticField);
    guiMembers.StaticField("labelColumnWidth", &Gui::labelColumnWidth, TypeOf<float>(), kPublicStaticField);
    guiMembers.StaticField("numberWidth", &Gui::numberWidth, TypeOf<float>(), kPublicStaticField);
    guiMembers.StaticField("labelIndent", &Gui::labelIndent, TypeOf<float>(), kPublicStaticField);
    guiMembers.StaticField("ruleStyle", &Gui::ruleStyle, TypeOf<DerozEngine::GUIStyle*>(), kPrivateStaticField);
    guiMembers.StaticField("changeScopes", &Gui::changeScopes, TypeOf<decltype(Gui::changeScopes)>(),
                           kPrivateStaticField);
    guiMembers.StaticField("focusedNumberId", &Gui::focusedNumberId, TypeOf<int32_t>(), kPrivateStaticField);
    guiMembers.StaticField("focusedNumberValue", &Gui::focusedNumberValue, TypeOf<float>(), kPrivateStaticField);
    guiMembers.StaticField("focusedNumberText", &Gui::focusedNumberText, TypeOf<System::String*>(),
                           kPrivateStaticField);
    DEROZ_METHODS_FLAGGED(guiMembers, Gui, kPublicStatic, TintCopy, MakeSwatch, RotateQuarterTurns);
}

// The context and overlay menus' members.
void RegisterMenuMembers()
{
    ManagedClassBuilder(MenuAction::s_Class).Method<&MenuAction::Invoke>("Invoke", kPublicVirtual);
    ManagedClassBuilder(MenuDataAction::s_Class).Method<&MenuDataAction::Invoke>("Invoke", kPublicVirtual);
    ManagedClassBuilder overlayMenuItemMembers(OverlayMenuItem::s_Class);
    DEROZ_FIELDS(overlayMenuItemMembers, OverlayMenuItem, path, content, callback, dataAction, itemData, separator,
                 group, childRect, childItems);
    ManagedClassBuilder overlayMenuMembers(OverlayMenu::s_Class);
    DEROZ_FIELDS(overlayMenuMembers, OverlayMenu, items, position, hoverPath, pendingGroup, cursorY, chosen,
                 minimumWidth);
    overlayMenuMembers.StaticField("panelStyle", &OverlayMenu::panelStyle, TypeOf<DerozEngine::GUIStyle*>(),
                                   kPrivateStaticField);
    overlayMenuMembers.StaticField("groupArrow", &OverlayMenu::groupArrow, TypeOf<DerozEngine::Texture2D*>(),
                                   kPrivateStaticField);
    overlayMenuMembers.StaticField("rowHeight", &OverlayMenu::rowHeight, TypeOf<float>(), kPrivateStaticField);
    overlayMenuMembers.StaticField("hoverStyle", &OverlayMenu::hoverStyle, TypeOf<DerozEngine::GUIStyle*>(),
                                   kPrivateStaticField);
    overlayMenuMembers.Method<&OverlayMenu::Construct>(".ctor");
    ManagedClassBuilder(PopupLayer::s_Class)
        .StaticField("openMenu", &PopupLayer::openMenu, TypeOf<OverlayMenu*>(), kPrivateStaticField);
    ManagedClassBuilder(CanvasContextMenu::s_Class)
        .StaticField("menu", &CanvasContextMenu::menu, TypeOf<OverlayMenu*>(), kPrivateStaticField)
        .Method<&CanvasContextMenu::Construct>(".ctor");
}

// The editor's shared GUI resources and its scaled regions.
void RegisterEditorResourceMembers()
{
    using Res = EditorGuiResources;
    ManagedClassBuilder(Res::s_Class)
        .StaticField("knobSize", &Res::knobSize, TypeOf<float>(), kPublicStaticField)
        .StaticField("darkGrey", &Res::darkGrey, TypeOf<DerozEngine::Color>(), kPublicStaticField)
        .StaticField("lightGrey", &Res::lightGrey, TypeOf<DerozEngine::Color>(), kPublicStaticField)
        .StaticField("background", &Res::background, TypeOf<DerozEngine::Texture2D*>(), kPublicStaticField)
        .StaticField("panelTexture", &Res::panelTexture, TypeOf<DerozEngine::Texture2D*>(), kPublicStaticField)
        .StaticField("boxTexture", &Res::boxTexture, TypeOf<DerozEngine::Texture2D*>(), kPublicStaticField)
        .StaticField("buttonTexture", &Res::buttonTexture, TypeOf<DerozEngine::Texture2D*>(), kPublicStaticField)
        .StaticField("highlightTexture", &Res::highlightTexture, TypeOf<DerozEngine::Texture2D*>(), kPublicStaticField)
        .StaticField("nodeSkin", &Res::nodeSkin, TypeOf<DerozEngine::GUISkin*>(), kPublicStaticField)
        .StaticField("savedSkin", &Res::savedSkin, TypeOf<DerozEngine::GUISkin*>(), kPrivateStaticField)
        .StaticField("nodeLabel", &Res::nodeLabel, TypeOf<DerozEngine::GUIStyle*>(), kPublicStaticField)
        .StaticField("nodeLabelBold", &Res::nodeLabelBold, TypeOf<DerozEngine::GUIStyle*>(), kPublicStaticField)
        .StaticField("nodeLabelLarge", &Res::nodeLabelLarge, TypeOf<DerozEngine::GUIStyle*>(), kPublicStaticField)
        .StaticField("nodeLabelSelected", &Res::nodeLabelSelected, TypeOf<DerozEngine::GUIStyle*>(), kPublicStaticField)
        .StaticField("nodeBox", &Res::nodeBox, TypeOf<DerozEngine::GUIStyle*>(), kPublicStaticField)
        .StaticField("nodeBoxBold", &Res::nodeBoxBold, TypeOf<DerozEngine::GUIStyle*>(), kPublicStaticField)
        .StaticField("selectedNodeTitle", &Res::selectedNodeTitle, TypeOf<DerozEngine::GUIStyle*>(), kPublicStaticField)
        .StaticField("startNodeTitle", &Res::startNodeTitle, TypeOf<DerozEngine::GUIStyle*>(), kPublicStaticField);
    using Regions = ScaledGuiRegions;
    ManagedClassBuilder(Regions::s_Class)
        .StaticField("fallbackMode", &Regions::fallbackMode, TypeOf<bool>(), kPrivateStaticField)
        .StaticField("bindingDone", &Regions::bindingDone, TypeOf<bool>(), kPrivateStaticField)
        .StaticField("suspendedGroups", &Regions::suspendedGroups, TypeOf<decltype(Regions::suspendedGroups)>(),
                     kPrivateStaticField)
        .StaticField("savedMatrices", &Regions::savedMatrices, TypeOf<decltype(Regions::savedMatrices)>(),
                     kPrivateStaticField)
        .StaticField("layoutOffsets", &Regions::layoutOffsets, TypeOf<decltype(Regions::layoutOffsets)>(),
                     kPrivateStaticField)
        .StaticField("suspendedClips", &Regions::suspendedClips, TypeOf<Regions::RectList*>(), kPrivateStaticField)
        .Method<&Regions::EnsureBound>("EnsureBound", kPublicStatic);
}

// The node and canvas type registries' members.
void RegisterTypeRegistryMembers()
{
    ManagedClassBuilder nodeTypeRegistryMembers(NodeTypeRegistry::s_Class);
    nodeTypeRegistryMembers.StaticField("nodeTypes", &NodeTypeRegistry::s_NodeTypes,
                                        TypeOf<NodeTypeRegistry::Registry*>(), kPublicStaticField);
    DEROZ_METHODS_FLAGGED(nodeTypeRegistryMembers, NodeTypeRegistry, kPublicStatic, FetchNodeTypes, GetEntry);
    nodeTypeRegistryMembers.Method<static_cast<Node* (*)(System::String*)>(&NodeTypeRegistry::GetTemplate)>(
        "GetTemplate", kPublicStatic);
    ManagedClassBuilder canvasTypeRegistryMembers(CanvasTypeRegistry::s_Class);
    canvasTypeRegistryMembers.StaticField("registry", &CanvasTypeRegistry::s_Registry,
                                          TypeOf<CanvasTypeRegistry::Registry*>(), kPrivateStaticField);
    canvasTypeRegistryMembers.StaticField("selectionCallback", &CanvasTypeRegistry::s_SelectionCallback,
                                          TypeOf<decltype(CanvasTypeRegistry::s_SelectionCallback)>(),
                                          kPrivateStaticField);
    DEROZ_METHODS_FLAGGED(canvasTypeRegistryMembers, CanvasTypeRegistry, kPublicStatic, FetchCanvasTypes,
                          IsNodeAllowedOn, OnCanvasTypeSelected);
}

} // namespace

struct NodeGraphClassRegistration
{
    static void RegisterGraphDataMembers();
    static void Register(ManagedImage* image);
};

void NodeGraphClassRegistration::RegisterGraphDataMembers()
{
    ManagedClassBuilder graphCanvasMembers(GraphCanvas::s_Class);
    graphCanvasMembers.Attribute(CanvasTypeAttribute::s_Class, &NewDefaultCanvasType);
    DEROZ_FIELDS(graphCanvasMembers, GraphCanvas, nodes, editorStates, livesInScene, startNode);
    graphCanvasMembers.Field("defaultWaveDelay", offsetof(GraphCanvas, defaultWaveDelay), TypeOf<float>(),
                             kFieldAttributePrivate);
    graphCanvasMembers.Attribute<DerozEngine::SerializeField>();
    graphCanvasMembers.Attribute(DerozEngine::ValueRangeAttribute::s_Class, &NewWaveDelayRange);
    graphCanvasMembers.Method<&GraphCanvas::Construct>(".ctor");
    DEROZ_METHODS_FLAGGED(graphCanvasMembers, GraphCanvas, kPublicVirtual, GetCanvasName, OnCanvasHook);
    DEROZ_METHODS(graphCanvasMembers, GraphCanvas, get_StartNode, set_StartNode, get_DefaultWaveDelay, Validate);

    ManagedClassBuilder nodeMembers(Node::s_Class);
    DEROZ_FIELDS(nodeMembers, Node, rect, contentOffset, ports, inputs, outputs, calculated);
    DEROZ_FIELDS_FLAGGED(nodeMembers, Node, kFieldAttributePublic | kFieldAttributeNotSerialized, recursionVisits,
                         recursionStart);
    nodeMembers.Method<&Node::Construct>(".ctor");
    nodeMembers.Method<&Node::GetID>("GetID", kPublicAbstract);
    nodeMembers.Method<static_cast<Node* (Node::*)(DerozEngine::Vector2)>(&Node::Create)>("Create", kPublicAbstract);
    nodeMembers.Method<&Node::NodeGUI>("NodeGUI", kPublicAbstract);
    DEROZ_METHODS_FLAGGED(nodeMembers, Node, kPublicVirtual, OnNodeHook, Calculate, AllowRecursion, ContinueCalculation,
                          OnDelete, OnAddInputConnection, OnAddOutputConnection, GetScriptableObjects,
                          CopyScriptableObjects, DrawNode, DrawKnobs, DrawConnections);
    nodeMembers.Method<&Node::CheckPortMigration>("CheckPortMigration");

    ManagedClassBuilder portMembers(Port::s_Class);
    DEROZ_FIELDS(portMembers, Port, node, texture, side, sidePosition, sideOffset);
    portMembers.Method<&Port::Construct>(".ctor");
    ManagedClassBuilder inputPortMembers(InputPort::s_Class);
    DEROZ_FIELDS(inputPortMembers, InputPort, connection, typeId);
    inputPortMembers.Field(DEROZ_FIELD(InputPort, typeInfo), kFieldAttributePublic | kFieldAttributeNotSerialized);
    inputPortMembers.Method<&InputPort::Construct>(".ctor");
    ManagedClassBuilder outputPortMembers(OutputPort::s_Class);
    DEROZ_FIELDS(outputPortMembers, OutputPort, connections, typeId);
    DEROZ_FIELDS_FLAGGED(outputPortMembers, OutputPort, kFieldAttributePublic | kFieldAttributeNotSerialized, typeInfo,
                         value);
    outputPortMembers.Field(DEROZ_FIELD(OutputPort, blocksCalculation));
    outputPortMembers.StaticField("s_LabelStyle", &OutputPort::s_LabelStyle, TypeOf<DerozEngine::GUIStyle*>(),
                                  kPrivateStaticField);
    outputPortMembers.Method<&OutputPort::Construct>(".ctor");

    ManagedClassBuilder canvasEditorStateMembers(CanvasEditorState::s_Class);
    DEROZ_FIELDS(canvasEditorStateMembers, CanvasEditorState, canvas, unusedReference, drawing, selectedNode,
                 focusedNode, focusedPort, panOffset, zoom, connectingOutput, draggingNode, panning, dragStart,
                 dragNodeStart, dragOffset, drawNavigationLine, canvasRect, zoomPanAdjust, ignoreInputRects);
    canvasEditorStateMembers.Method<&CanvasEditorState::Construct>(".ctor");

    ManagedClassBuilder portTypeMembers(PortType::s_Class);
    DEROZ_FIELDS(portTypeMembers, PortType, declaration, identifier, type, color, inputKnobTexture, outputKnobTexture);

    ManagedClassBuilder(CanvasSceneHolder::s_Class).Field(DEROZ_FIELD(CanvasSceneHolder, canvas));
}

namespace
{
void RegisterGraphEventMembers()
{
    ManagedClassBuilder graphEventReceiverMembers(GraphEventReceiver::s_Class);
    DEROZ_METHODS_FLAGGED(graphEventReceiverMembers, GraphEventReceiver, kPublicVirtual, OnEditorStartUp, OnLoadCanvas,
                          OnSpareNotification1, OnSpareNotification2, OnSpareNotification3, OnAddNode, OnDeleteNode,
                          OnMoveNode, OnAddConnectionPort, OnAddConnection, OnRemoveConnection, OnUnusedNotification);

    using G = GraphEvents;
    ManagedClassBuilder gMembers(G::s_Class);
    gMembers.StaticField("receiverCount", &G::s_ReceiverCount, TypeOf<int32_t>(), kPrivateStaticField);
    gMembers.StaticField("receivers", &G::s_Receivers, TypeOf<decltype(G::s_Receivers)>(), kPrivateStaticField);
    gMembers.StaticField("OnEditorStartUp", &G::OnEditorStartUp, TypeOf<decltype(G::OnEditorStartUp)>(),
                         kPublicStaticField);
    gMembers.StaticField("OnLoadCanvas", &G::OnLoadCanvas, TypeOf<decltype(G::OnLoadCanvas)>(), kPublicStaticField);
    gMembers.StaticField("OnSpareNotification1", &G::OnSpareNotification1, TypeOf<decltype(G::OnSpareNotification1)>(),
                         kPublicStaticField);
    gMembers.StaticField("OnSpareNotification2", &G::OnSpareNotification2, TypeOf<decltype(G::OnSpareNotification2)>(),
                         kPublicStaticField);
    gMembers.StaticField("OnSpareNotification3", &G::OnSpareNotification3, TypeOf<decltype(G::OnSpareNotification3)>(),
                         kPublicStaticField);
    gMembers.StaticField("OnAddNode", &G::OnAddNode, TypeOf<decltype(G::OnAddNode)>(), kPublicStaticField);
    gMembers.StaticField("OnDeleteNode", &G::OnDeleteNode, TypeOf<decltype(G::OnDeleteNode)>(), kPublicStaticField);
    gMembers.StaticField("OnMoveNode", &G::OnMoveNode, TypeOf<decltype(G::OnMoveNode)>(), kPublicStaticField);
    gMembers.StaticField("OnAddConnectionPort", &G::OnAddConnectionPort, TypeOf<decltype(G::OnAddConnectionPort)>(),
                         kPublicStaticField);
    gMembers.StaticField("OnAddConnection", &G::OnAddConnection, TypeOf<decltype(G::OnAddConnection)>(),
                         kPublicStaticField);
    gMembers.StaticField("OnRemoveConnection", &G::OnRemoveConnection, TypeOf<decltype(G::OnRemoveConnection)>(),
                         kPublicStaticField);
    DEROZ_METHODS_FLAGGED(gMembers, G, kPublicStatic, SetupReceivers, RaiseEditorStartUp, RaiseLoadCanvas, RaiseAddNode,
                          RaiseDeleteNode, RaiseMoveNode, RaiseAddConnectionPort, RaiseAddConnection,
                          RaiseRemoveConnection);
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
} // namespace

void NodeGraphClassRegistration::Register(ManagedImage* image)
{
    RegisterAttributeClasses(image);
    RegisterGraphClassNames(image);
    RegisterGraphGenericInstances();
    RegisterGraphDataMembers();
    RegisterGraphEventMembers();
    RegisterRegistryMembers();
    RegisterMenuMembers();
    RegisterEditorResourceMembers();
    RegisterTypeRegistryMembers();
    RegisterOperationClasses(image);
    RegisterNodeGraphEditorClasses(image);
}
} // namespace DerozGame

void RegisterNodeGraphClasses(ManagedImage* image)
{
    DerozGame::NodeGraphClassRegistration::Register(image);
}
