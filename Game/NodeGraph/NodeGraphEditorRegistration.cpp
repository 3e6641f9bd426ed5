#include "Game/NodeGraph/NodeGraphEditorRegistration.h"

#include "Game/NodeGraph/CanvasEditorState.h"
#include "Game/NodeGraph/CanvasInputHandlers.h"
#include "Game/NodeGraph/CanvasWorkspace.h"
#include "Game/NodeGraph/EditorInputContext.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/InputHandlerRegistry.h"
#include "Game/NodeGraph/Node.h"
#include "Game/NodeGraph/NodeGraphAttributes.h"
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
using DerozEngine::EventType;
using DerozEngine::KeyCode;

constexpr uint16_t kStaticMethod = kMethodAttributePublic | kMethodAttributeStatic;
constexpr uint16_t kStaticPublicField = kFieldAttributePublic | kFieldAttributeStatic;

// Mark makers: each registered mark is a function without arguments.
template <EventType Type, int32_t Priority>
System::Object* InputMark()
{
    InputHandlerAttribute* const mark = ManagedNew<InputHandlerAttribute>();
    mark->Construct(Type, Priority);
    return mark;
}

template <int32_t Priority>
System::Object* AnyEventMark()
{
    InputHandlerAttribute* const mark = ManagedNew<InputHandlerAttribute>();
    mark->Construct(Priority);
    return mark;
}

template <KeyCode Key, EventType Type, int32_t Priority = KeyBindingAttribute::kDefaultPriority>
System::Object* KeyMark()
{
    KeyBindingAttribute* const mark = ManagedNew<KeyBindingAttribute>();
    mark->Construct(Key, Type, Priority);
    return mark;
}

template <MenuContext Context>
System::Object* FillerMark()
{
    MenuFillerAttribute* const mark = ManagedNew<MenuFillerAttribute>();
    mark->Construct(Context);
    return mark;
}

System::Object* NodeEntryMark(const char* path)
{
    MenuEntryAttribute* const mark = ManagedNew<MenuEntryAttribute>();
    mark->Construct(MenuContext::Node, ManagedText(path));
    return mark;
}

constexpr int32_t kDefault = InputHandlerAttribute::kEventDefaultPriority;

template <class T>
void RegisterValueList()
{
    if (System::Collections::Generic::List<T>::s_Class == nullptr)
        RegisterManagedListInstance<T>();
}

void RegisterContextClasses(ManagedImage* image)
{
    using Context = EditorInputContext;
    ManagedClassBuilder members(Context::s_Class);
    DEROZ_FIELDS(members, Context, message, editorState, inputEvent, mousePosition);
    members.Method<static_cast<void (Context::*)(CanvasEditorState*)>(&Context::Construct)>(".ctor");
    members.Method<static_cast<void (Context::*)(System::String*, CanvasEditorState*)>(&Context::Construct)>(".ctor");
    members.Method<&Context::SetAsCurrentEnvironment>("SetAsCurrentEnvironment");
    RegisterManagedActionInstance<EditorInputContext*>();
    RegisterManagedClass<MenuFillerAction>(image, "", "MenuFillerAction")
        .Parent(System::MulticastDelegate::s_Class)
        .Method<&MenuFillerAction::Invoke>("Invoke", kMethodAttributePublic | kMethodAttributeVirtual);
    RegisterManagedClass<MenuEntryCall>(image, "", "MenuEntryCall")
        .Field(DEROZ_FIELD(MenuEntryCall, handler))
        .Method<&MenuEntryCall::Invoke>("Invoke");
    RegisterManagedValueType<InputHandlerEntry>(image, "", "InputHandlerEntry")
        .Field(DEROZ_FIELD(InputHandlerEntry, attribute))
        .Field(DEROZ_FIELD(InputHandlerEntry, handler));
    RegisterManagedValueType<KeyBindingEntry>(image, "", "KeyBindingEntry")
        .Field(DEROZ_FIELD(KeyBindingEntry, attribute))
        .Field(DEROZ_FIELD(KeyBindingEntry, handler));
    RegisterManagedValueType<MenuEntryRecord>(image, "", "MenuEntryRecord")
        .Field(DEROZ_FIELD(MenuEntryRecord, attribute))
        .Field(DEROZ_FIELD(MenuEntryRecord, action));
    RegisterManagedValueType<MenuFillerEntry>(image, "", "MenuFillerEntry")
        .Field(DEROZ_FIELD(MenuFillerEntry, attribute))
        .Field(DEROZ_FIELD(MenuFillerEntry, filler));
    RegisterValueList<InputHandlerEntry>();
    RegisterValueList<KeyBindingEntry>();
    RegisterValueList<MenuEntryRecord>();
    RegisterValueList<MenuFillerEntry>();
}

void RegisterInputRegistry(ManagedImage* image)
{
    using R = InputHandlerRegistry;
    constexpr uint32_t kStaticClass = kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed;
    RegisterManagedClass<R>(image, "", "InputHandlerRegistry")
        .Flags(kStaticClass)
        .StaticField("eventHandlers", &R::eventHandlers, TypeOf<decltype(R::eventHandlers)>(), kStaticPublicField)
        .StaticField("keyBindings", &R::keyBindings, TypeOf<decltype(R::keyBindings)>(), kStaticPublicField)
        .StaticField("menuEntries", &R::menuEntries, TypeOf<decltype(R::menuEntries)>(), kStaticPublicField)
        .StaticField("menuFillers", &R::menuFillers, TypeOf<decltype(R::menuFillers)>(), kStaticPublicField)
        .StaticField("unfocusControlsForState", &R::unfocusControlsForState, TypeOf<CanvasEditorState*>(),
                     kStaticPublicField)
        .Method<&R::SetupInput>("SetupInput", kStaticMethod)
        .Method<&R::UpdateFocus>("UpdateFocus", kStaticMethod)
        .Attribute(InputHandlerAttribute::s_Class, &AnyEventMark<-4>)
        .Method<&R::SelectFocusedNode>("SelectFocusedNode", kStaticMethod)
        .Attribute(InputHandlerAttribute::s_Class, &InputMark<EventType::MouseDown, -2>)
        .Method<&R::OpenContextMenu>("OpenContextMenu", kStaticMethod)
        .Attribute(InputHandlerAttribute::s_Class, &InputMark<EventType::MouseDown, 0>);
}

void RegisterCanvasInputHandlers(ManagedImage* image)
{
    using H = CanvasInputHandlers;
    using Menu = ManagedClassBuilder;
    constexpr uint32_t kStaticClass = kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed;
    ManagedClass* const input = InputHandlerAttribute::s_Class;
    ManagedClass* const key = KeyBindingAttribute::s_Class;
    Menu builder = RegisterManagedClass<H>(image, "", "CanvasInputHandlers");
    builder.Flags(kStaticClass)
        .Method<&H::FillCanvasMenu>("FillCanvasMenu", kStaticMethod)
        .Attribute(MenuFillerAttribute::s_Class, &FillerMark<MenuContext::Canvas>)
        .Method<&H::CreateNodeCallback>("CreateNodeCallback", kStaticMethod)
        .Method<&H::DeleteNode>("DeleteNode", kStaticMethod)
        .Attribute(MenuEntryAttribute::s_Class, []() { return NodeEntryMark("Delete Node"); })
        .Method<&H::DuplicateNode>("DuplicateNode", kStaticMethod)
        .Attribute(MenuEntryAttribute::s_Class, []() { return NodeEntryMark("Duplicate Node"); })
        .Method<&H::SetStartNode>("SetStartNode", kStaticMethod)
        .Attribute(MenuEntryAttribute::s_Class, []() { return NodeEntryMark("Set Start Node"); })
        .Method<&H::MoveSelectedNode>("MoveSelectedNode", kStaticMethod)
        .Attribute(key, &KeyMark<KeyCode::UpArrow, EventType::KeyDown>)
        .Attribute(key, &KeyMark<KeyCode::LeftArrow, EventType::KeyDown>)
        .Attribute(key, &KeyMark<KeyCode::RightArrow, EventType::KeyDown>)
        .Attribute(key, &KeyMark<KeyCode::DownArrow, EventType::KeyDown>)
        .Method<&H::BeginNodeDrag>("BeginNodeDrag", kStaticMethod)
        .Attribute(input, &InputMark<EventType::MouseDown, 110>)
        .Method<&H::DragNode>("DragNode", kStaticMethod)
        .Attribute(input, &InputMark<EventType::MouseDrag, kDefault>)
        .Method<&H::EndNodeDrag>("EndNodeDrag", kStaticMethod)
        .Attribute(input, &InputMark<EventType::MouseUp, kDefault>)
        .Attribute(input, &InputMark<EventType::MouseDown, kDefault>)
        .Method<&H::BeginPan>("BeginPan", kStaticMethod)
        .Attribute(input, &InputMark<EventType::MouseDown, 100>)
        .Method<&H::Pan>("Pan", kStaticMethod)
        .Attribute(input, &InputMark<EventType::MouseDrag, kDefault>)
        .Method<&H::EndPan>("EndPan", kStaticMethod)
        .Attribute(input, &InputMark<EventType::MouseUp, kDefault>)
        .Attribute(input, &InputMark<EventType::MouseDown, kDefault>)
        .Method<&H::BeginConnection>("BeginConnection", kStaticMethod)
        .Attribute(input, &InputMark<EventType::MouseDown, kDefault>)
        .Method<&H::EndConnection>("EndConnection", kStaticMethod)
        .Attribute(input, &InputMark<EventType::MouseUp, kDefault>)
        .Method<&H::Zoom>("Zoom", kStaticMethod)
        .Attribute(input, &InputMark<EventType::ScrollWheel, kDefault>)
        .Method<&H::ShowNavigationLine>("ShowNavigationLine", kStaticMethod)
        .Attribute(key, &KeyMark<KeyCode::N, EventType::KeyDown>)
        .Method<&H::HideNavigationLine>("HideNavigationLine", kStaticMethod)
        .Attribute(key, &KeyMark<KeyCode::N, EventType::KeyUp>)
        .Method<&H::SnapSelectedNode>("SnapSelectedNode", kStaticMethod)
        .Attribute(key, &KeyMark<KeyCode::LeftControl, EventType::KeyDown, 60>)
        .Attribute(key, &KeyMark<KeyCode::LeftControl, EventType::KeyUp, 60>);
}
void RegisterRunTimeEditor(ManagedImage* image)
{
    using E = RuntimeCanvasEditor;
    RegisterManagedClass<E>(image, "", "RuntimeCanvasEditor")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(E, canvas))
        .Field(DEROZ_FIELD(E, workspace), kFieldAttributePublic | kFieldAttributeNotSerialized)
        .Field(DEROZ_FIELD(E, fullScreen))
        .Field(DEROZ_FIELD(E, canvasRect))
        .Field(DEROZ_FIELD(E, windowRect))
        .Field(DEROZ_FIELD(E, canvasAreaRect))
        .Field(DEROZ_FIELD(E, saveName))
        .Field(DEROZ_FIELD(E, loadMenuAnchor))
        .Field(DEROZ_FIELD(E, newMenuAnchor))
        .Method<&E::Construct>(".ctor")
        .Method<&E::ScreenRect>("ScreenRect", kStaticMethod)
        .Method<&E::Start>("Start")
        .Method<&E::Update>("Update")
        .Method<&E::OnGUI>("OnGUI")
        .Method<&E::OnLoadChosen>("OnLoadChosen")
        .Method<&E::OnCanvasTypeChosen>("OnCanvasTypeChosen");
    using C = CanvasCalculator;
    RegisterManagedClass<C>(image, "", "CanvasCalculator")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(C, canvas))
        .Method<&C::RequireCanvas>("RequireCanvas")
        .Method<&C::Recalculate>("Recalculate")
        .Method<&C::LogOutputValues>("LogOutputValues")
        .Method<&C::FindSourceNodes>("FindSourceNodes")
        .Method<&C::FindSinkNodes>("FindSinkNodes")
        .Method<&C::IsSourceNode>("IsSourceNode", kStaticMethod)
        .Method<&C::IsSinkNode>("IsSinkNode", kStaticMethod);
}
System::Object* ObjectFieldsMark()
{
    NodeTypeAttribute* const mark = ManagedNew<NodeTypeAttribute>();
    mark->Construct(false, ManagedText(ObjectFieldsNode::kDisplayName));
    return mark;
}

void RegisterObjectFieldsNode(ManagedImage* image)
{
    using O = ObjectFieldsNode;
    RegisterManagedClass<O>(image, "", "ObjectFieldsNode")
        .Parent(Node::s_Class)
        .Attribute(NodeTypeAttribute::s_Class, &ObjectFieldsMark)
        .Field(DEROZ_FIELD(O, number))
        .Field(DEROZ_FIELD(O, reference1))
        .Field(DEROZ_FIELD(O, reference2))
        .Field(DEROZ_FIELD(O, reference3))
        .Field(DEROZ_FIELD(O, reference4))
        .Field(DEROZ_FIELD(O, reference5))
        .Field(DEROZ_FIELD(O, reference6))
        .Field(DEROZ_FIELD(O, reference7))
        .Field(DEROZ_FIELD(O, reference8))
        .Method<&O::Construct>(".ctor")
        .Method<&O::GetID>("GetID", kMethodAttributePublic | kMethodAttributeVirtual)
        .Method<static_cast<Node* (O::*)(DerozEngine::Vector2)>(&O::Create)>("Create", kMethodAttributePublic |
                                                                                           kMethodAttributeVirtual)
        .Method<&O::NodeGUI>("NodeGUI", kMethodAttributePublic | kMethodAttributeVirtual)
        .Method<&O::Calculate>("Calculate", kMethodAttributePublic | kMethodAttributeVirtual);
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
