/*
 * Gives nodes their connection points: it creates ports, places and draws their knobs, links
 * inputs to outputs and passes values along the links. Create sets the type id and runs Init,
 * which enters the port in its node and loads the knob image through the type's record. A link is
 * held at both ends, as the input's single connection and as an entry in the output's list, and
 * ApplyConnection and RemoveConnection change the two together. Values are stored in the output
 * alone; an input reads and writes through its connection, so without one it has no value.
 */
#include "Game/NodeGraph/Port.h"

#include <string>

#include "Game/NodeGraph/CanvasEditorCore.h"
#include "Game/NodeGraph/CanvasEditorState.h"
#include "Game/NodeGraph/EditorGuiResources.h"
#include "Game/NodeGraph/GraphEvents.h"
#include "Game/NodeGraph/Node.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/NodeGraph/NodeGraphUtility.h"
#include "Game/NodeGraph/PortType.h"
#include "Game/NodeGraph/PortTypeRegistry.h"
#include "Game/NodeGraph/RuntimeEditorGui.h"
#include "Managed/Engine/Core/DerozException.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUILayout.h"
#include "Managed/IMGUI/GUILayoutUtility.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAction.h"
#include "Platform/ManagedRuntime/SystemType.h"

namespace DerozGame
{
namespace
{
// Input and output ports resolve alike.
PortType* ResolvePortType(PortType* current, System::String* typeId)
{
    // A record found earlier is reused while it is valid; the registry is asked when the port has
    // none or its record is no longer valid.
    if (current != nullptr && current->IsValid())
        return current;
    PortType* resolved = PortTypeRegistry::GetPortType(typeId);
    if (resolved->IsValid())
        return resolved;
    // The types are fetched anew for one more try. If that fails too, the call raises instead of
    // returning, so callers of GetTypeInfo can use the record without testing it.
    PortTypeRegistry::FetchPortTypes();
    resolved = PortTypeRegistry::GetPortType(typeId);
    if (resolved->IsValid())
        return resolved;
    ManagedRaise(DerozEngine::DerozException::New(
        ManagedText("Port type '" + Utf8Text(typeId) + "' has no valid record: its type or knob images are missing")));
}

void DestroyPortNow(DerozEngine::Object* object)
{
    DerozEngine::Object::DestroyImmediate(object, true);
}

std::string TypeName(System::Type* type)
{
    // Error texts are also built for ports whose type is missing, hence the fixed text for null.
    return type != nullptr ? Utf8Text(type->get_FullName()) : std::string("(none)");
}

template <class T>
T* CreatePort(Node* node, System::String* name, System::String* typeId, const PortSide side, const float position)
{
    T* const port = DerozEngine::ScriptableObject::CreateInstance<T>();
    // The type id must be set before Init, because Init loads the knob image and the type is
    // looked up by this id.
    port->typeId = typeId;
    port->Init(node, side, name, position);
    return port;
}
} // namespace

// --- Port

void Port::Delete()
{
    // The node's list drops the port before it is destroyed, so that no dead entry stays behind.
    // InputPort and OutputPort call this last, as the object is gone afterwards.
    if (node != nullptr && node->ports != nullptr)
        node->ports->Remove(this);
    DestroyPortNow(this);
}

System::ArrayOf<DerozEngine::ScriptableObject*>* Port::GetScriptableObjects()
{
    return System::ArrayOf<DerozEngine::ScriptableObject*>::From(
        System::Array::New(DerozEngine::ScriptableObject::s_Class, 0));
}

void Port::Init(Node* owner, const PortSide portSide, System::String* name, const float position)
{
    node = owner;
    side = portSide;
    sidePosition = position;
    set_name(name);
    owner->ports->Add(this);
    // Comes last, because the image is turned to fit the side set above.
    CheckTexture();
}

void Port::ReloadTexture()
{
    // A plain red swatch; inputs and outputs take their image from the type record instead.
    texture = RuntimeEditorGui::MakeSwatch(1, DerozEngine::Color::get_red());
}

void Port::Draw()
{
    DerozEngine::GUI::DrawTexture(GetGuiRect(), texture);
}

DerozEngine::GUIStyle* Port::GetLabelStyle()
{
    return DerozEngine::GUI::get_skin()->get_label();
}

void Port::CheckTexture()
{
    // Starting from the unturned image keeps the turns from adding up when the side changes more
    // than once.
    ReloadTexture();
    if (texture == nullptr)
    {
        ManagedRaise(DerozEngine::DerozException::New(
            ManagedText("Port " + QuotedName(this) + " has no knob image for its type")));
    }
    const PortSide defaultSide = GetDefaultSide();
    if (side == defaultSide)
        return;
    const System::String* const resourcePath = CanvasEditorCore::resourcePath;
    NodeGraphUtility::SetResourceFolder(
        ManagedText((resourcePath != nullptr ? Utf8Text(resourcePath) : std::string(CanvasEditorCore::kResourcePath)) +
                    kRotatedKnobFolder));
    const int32_t steps = GetRotationSteps(defaultSide, side);
    CachedTexture* const record = NodeGraphUtility::FindCacheRecord(texture);
    // An image without a cache record has no path to be filed under, so the turned one is kept by
    // this port alone.
    if (record == nullptr)
    {
        texture = RuntimeEditorGui::RotateQuarterTurns(texture, steps);
        return;
    }
    // The new array holds the known changes and then this turn, so 2 known changes give 3 entries,
    // and the record's own array stays as it was. Path and array together are the key under which
    // the turned image is looked up and stored.
    System::ArrayOf<System::String*>* const known = record->modifications;
    const int32_t count = known != nullptr ? known->Length() : 0;
    System::ArrayOf<System::String*>* const modifications =
        System::ArrayOf<System::String*>::From(System::Array::New(System::String::s_Class, count + 1));
    for (int32_t index = 0; index < count; ++index)
        modifications->Data()[index] = known->Data()[index];
    modifications->Data()[count] = ManagedText(kRotationModification + std::to_string(steps));
    if (DerozEngine::Texture2D* const cached = NodeGraphUtility::GetCachedVariant(record->path, modifications))
    {
        texture = cached;
        return;
    }
    // The first port to need this turn makes the image and files it; later ports with the same
    // image and turn can then take it from the cache above.
    texture = RuntimeEditorGui::RotateQuarterTurns(texture, steps);
    NodeGraphUtility::CacheTexture(record->path, texture, modifications);
}

void Port::Validate()
{
    // The side is settled first, because CheckTexture works out the turn from it.
    if (side == PortSide::NotSet)
        side = GetDefaultSide();
    if (texture == nullptr)
        CheckTexture();
}

void Port::SetPosition(const PortSide newSide, const float position)
{
    // The image depends on the side and not on the place along it, so a move along the same side
    // needs no reload.
    if (newSide != side)
    {
        side = newSide;
        CheckTexture();
    }
    sidePosition = position;
}

void Port::DisplayLayout()
{
    DisplayLayout(DerozEngine::GUIContent::New(get_name()), GetLabelStyle());
}

void Port::DisplayLayout(DerozEngine::GUIStyle* style)
{
    DisplayLayout(DerozEngine::GUIContent::New(get_name()), style);
}

void Port::DisplayLayout(DerozEngine::GUIContent* content)
{
    DisplayLayout(content, GetLabelStyle());
}

void Port::DisplayLayout(DerozEngine::GUIContent* content, DerozEngine::GUIStyle* style)
{
    DerozEngine::GUILayout::Label(content, style);
    DerozEngine::Event* const current = DerozEngine::Event::get_current();
    // The label's final place is known on repaint; in the layout pass the rects are not worked out
    // yet, and the knob would jump.
    if (current != nullptr && current->get_type() == DerozEngine::EventType::Repaint)
        SetPositionFromLayout();
}

void Port::SetPositionFromLayout()
{
    // Adding contentOffset turns a place in the node's content into one in the node. With a centre
    // of (80, 30) and an offset of (0, 20), a port on the left or right gets 50 and one on the top
    // or bottom 80.
    const DerozEngine::Vector2 centre = DerozEngine::GUILayoutUtility::GetLastRect().get_center() + node->contentOffset;
    sidePosition = side == PortSide::Bottom || side == PortSide::Top ? centre.x : centre.y;
}

DerozEngine::Vector2 Port::GetCenter(const DerozEngine::Vector2 knobSize)
{
    // The knob lies outside the node and touches its edge when sideOffset is 0: on the right of a
    // node at x 100 and 200 wide, a knob 16 wide has its centre at 308. sidePosition counts along
    // the edge from the node's top left corner. The top side shares the default case with a side
    // not set.
    const DerozEngine::Rect& r = node->rect;
    switch (side)
    {
    case PortSide::Right:
        return {r.get_x() + r.get_width() + knobSize.x / 2.0f + sideOffset, r.get_y() + sidePosition};
    case PortSide::Left:
        return {r.get_x() - knobSize.x / 2.0f - sideOffset, r.get_y() + sidePosition};
    case PortSide::Bottom:
        return {r.get_x() + sidePosition, r.get_y() + r.get_height() + knobSize.y / 2.0f + sideOffset};
    default:
        return {r.get_x() + sidePosition, r.get_y() - knobSize.y / 2.0f - sideOffset};
    }
}

DerozEngine::Rect Port::GetCanvasRect()
{
    // Fills in a missing side or texture before the image's size is read.
    Validate();
    // Whole-number side ratios, as the knob images are square or twice as
    // wide.
    const int32_t width = texture->get_width();
    const int32_t height = texture->get_height();
    const DerozEngine::Vector2 size(static_cast<float>(width / height) * EditorGuiResources::knobSize,
                                    static_cast<float>(height / width) * EditorGuiResources::knobSize);
    const DerozEngine::Vector2 centre = GetCenter(size);
    return {centre.x - size.x / 2.0f, centre.y - size.y / 2.0f, size.x, size.y};
}

DerozEngine::Rect Port::GetGuiRect()
{
    DerozEngine::Rect rect = GetCanvasRect();
    const CanvasEditorState* const state = CanvasEditorCore::currentEditorState;
    // Both shifts move the rect and leave its size alone. A current editor state has to be set
    // before this is called.
    rect.set_position(rect.get_position() + state->zoomPanAdjust + state->panOffset);
    return rect;
}

DerozEngine::Vector2 Port::GetDirection()
{
    // GUI y grows downwards, so up, which is (0, 1), points out of the bottom edge and down out of
    // the top one.
    switch (side)
    {
    case PortSide::Bottom:
        return DerozEngine::Vector2::get_up();
    case PortSide::Right:
        return DerozEngine::Vector2::get_right();
    case PortSide::Top:
        return DerozEngine::Vector2::get_down();
    default:
        return DerozEngine::Vector2::get_left();
    }
}

int32_t Port::GetRotationSteps(const PortSide from, const PortSide to)
{
    const int32_t fromValue = static_cast<int32_t>(from);
    const int32_t toValue = static_cast<int32_t>(to);
    // Counts quarter turns forward through the enum values and wraps after four: from 3 to 1 is 1
    // + 4 - 3 = 2, from 1 to 3 is 2, and equal sides give 0.
    return toValue < fromValue ? toValue + 4 - fromValue : toValue - fromValue;
}

// --- InputPort

InputPort* InputPort::Create(Node* node, System::String* name, System::String* typeId)
{
    return Create(node, name, typeId, PortSide::Left, kDefaultSidePosition);
}

InputPort* InputPort::Create(Node* node, System::String* name, System::String* typeId, const PortSide side)
{
    return Create(node, name, typeId, side, kDefaultSidePosition);
}

InputPort* InputPort::Create(Node* node, System::String* name, System::String* typeId, const PortSide side,
                             const float position)
{
    InputPort* const input = CreatePort<InputPort>(node, name, typeId, side, position);
    node->inputs->Add(input);
    return input;
}

void InputPort::Delete()
{
    // Unlinking comes first, while the port is still whole and on its node, because it takes the
    // port off the output's list and recalculates from the node.
    RemoveConnection();
    if (node != nullptr && node->inputs != nullptr)
        node->inputs->Remove(this);
    Port::Delete();
}

void InputPort::ReloadTexture()
{
    texture = GetTypeInfo()->inputKnobTexture;
}

void InputPort::CopyScriptableObjects(ScriptableObjectMap* map)
{
    DerozEngine::ScriptableObject* const image = map->Invoke(connection);
    // The class is checked before the cast; null or an object that is not an output leaves the
    // input unconnected.
    connection = image != nullptr && ManagedClassIsSubclassOf(image->GetManagedClass(), OutputPort::s_Class, false)
                     ? static_cast<OutputPort*>(image)
                     : nullptr;
}

void InputPort::ResolveTypeInfo()
{
    typeInfo = ResolvePortType(typeInfo, typeId);
}

PortType* InputPort::GetTypeInfo()
{
    ResolveTypeInfo();
    return typeInfo;
}

bool InputPort::CanApplyConnection(OutputPort* output)
{
    // These are refused without a message: no output, an output of the same node, and the link
    // that already exists.
    if (output == nullptr || output->node == node || output == connection)
        return false;
    System::Type* const inputType = GetTypeInfo()->type;
    System::Type* const outputType = output->GetTypeInfo()->type;
    // The input's type may be wider than the output's: an input of a base class takes an output of
    // a derived class, but not the reverse.
    if (inputType == nullptr || !inputType->IsAssignableFrom(outputType))
        return false;
    // If A feeds B, linking B's output to A would close a loop. Such a link passes only when
    // AllowsLoopRecursion agrees.
    if (output->node != nullptr && output->node->IsChildOf(node) && !output->node->AllowsLoopRecursion(node))
    {
        LogNodeGraphWarning("Cannot connect " + QuotedName(output) + " to " + QuotedName(this) +
                            ": the connection would close a loop and no node on it allows recursion");
        return false;
    }
    return true;
}

bool InputPort::TryApplyConnection(OutputPort* output)
{
    // ApplyConnection tests for null alone, so outputs that have not been checked should come in
    // through here.
    if (!CanApplyConnection(output))
        return false;
    ApplyConnection(output);
    return true;
}

void InputPort::ApplyConnection(OutputPort* output)
{
    if (output == nullptr)
        return;
    if (connection != nullptr)
    {
        // The event goes out before the change, so listeners still find the old output in
        // connection. The old output then drops this input, or it would go on listing an input
        // that reads from elsewhere.
        GraphEvents::RaiseRemoveConnection(this);
        connection->connections->Remove(this);
    }
    connection = output;
    output->connections->Add(this);
    // An output node not yet calculated has no fresh value to hand on, so the run starts there;
    // otherwise it starts at this node.
    CanvasEditorCore::RecalculateFrom(output->node != nullptr && !output->node->calculated ? output->node : node);
    if (output->node != nullptr)
        output->node->OnAddOutputConnection(output);
    if (node != nullptr)
        node->OnAddInputConnection(this);
    GraphEvents::RaiseAddConnection(this);
}

void InputPort::RemoveConnection()
{
    if (connection == nullptr)
        return;
    // Listeners are told while the link still exists. Both ends are then cleared before the
    // recalculation, so that the node is calculated as unconnected.
    GraphEvents::RaiseRemoveConnection(this);
    connection->connections->Remove(this);
    connection = nullptr;
    CanvasEditorCore::RecalculateFrom(node);
}

Node* InputPort::GetConnectedNode()
{
    return connection != nullptr ? connection->node : nullptr;
}

System::Object* InputPort::GetValue()
{
    return connection != nullptr ? connection->GetValue() : nullptr;
}

System::Object* InputPort::GetValue(System::Type* type)
{
    return connection != nullptr ? connection->GetValue(type) : nullptr;
}

void InputPort::SetValue(System::Object* value)
{
    // The value goes into the output itself, so other inputs linked to it see the change too.
    // Without a connection the value is dropped.
    if (connection != nullptr)
        connection->SetValue(value);
}

bool InputPort::IsValueNull()
{
    return connection == nullptr || connection->IsValueNull();
}

// --- OutputPort

void OutputPort::Construct()
{
    Port::Construct();
    connections = NewEmptyList<InputPort*>();
}

OutputPort* OutputPort::Create(Node* node, System::String* name, System::String* typeId)
{
    return Create(node, name, typeId, PortSide::Right, kDefaultSidePosition);
}

OutputPort* OutputPort::Create(Node* node, System::String* name, System::String* typeId, const PortSide side)
{
    return Create(node, name, typeId, side, kDefaultSidePosition);
}

OutputPort* OutputPort::Create(Node* node, System::String* name, System::String* typeId, const PortSide side,
                               const float position)
{
    OutputPort* const output = CreatePort<OutputPort>(node, name, typeId, side, position);
    node->outputs->Add(output);
    return output;
}

void OutputPort::Delete()
{
    // RemoveConnection takes the input off this list, so entry 0 is a different one each time: a
    // list of 3 shrinks to 2, 1 and 0. An index counting up would skip entries.
    while (connections->get_Count() > 0)
        connections->get_Item(0)->RemoveConnection();
    if (node != nullptr && node->outputs != nullptr)
        node->outputs->Remove(this);
    Port::Delete();
}

void OutputPort::ReloadTexture()
{
    texture = GetTypeInfo()->outputKnobTexture;
}

DerozEngine::GUIStyle* OutputPort::GetLabelStyle()
{
    // One style serves all outputs and is built at first use, so a skin set later does not change
    // it.
    if (s_LabelStyle == nullptr)
    {
        s_LabelStyle = DerozEngine::GUIStyle::New(DerozEngine::GUI::get_skin()->get_label());
        s_LabelStyle->set_alignment(kLabelAlignment);
    }
    return s_LabelStyle;
}

void OutputPort::CopyScriptableObjects(ScriptableObjectMap* map)
{
    // Entries are replaced in place, so count and order stay the same; one whose counterpart is
    // not an input becomes null.
    for (int32_t index = 0; index < connections->get_Count(); ++index)
    {
        DerozEngine::ScriptableObject* const image = map->Invoke(connections->get_Item(index));
        connections->set_Item(
            index, image != nullptr && ManagedClassIsSubclassOf(image->GetManagedClass(), InputPort::s_Class, false)
                       ? static_cast<InputPort*>(image)
                       : nullptr);
    }
}

void OutputPort::ResolveTypeInfo()
{
    typeInfo = ResolvePortType(typeInfo, typeId);
}

PortType* OutputPort::GetTypeInfo()
{
    ResolveTypeInfo();
    return typeInfo;
}

System::Object* OutputPort::GetValue(System::Type* type)
{
    if (type == nullptr)
    {
        ManagedRaise(DerozEngine::DerozException::New(
            ManagedText("A typed read of output " + QuotedName(this) + " needs a type")));
    }
    System::Type* const portType = GetTypeInfo()->type;
    // The port's declared type decides, not the stored object's class: a port of a base type
    // refuses a read as a derived type even when it holds such an object. Null comes back for a
    // refusal, which is logged, and for an empty port.
    if (type->IsAssignableFrom(portType))
        return value;
    LogNodeGraphError("Cannot read a " + TypeName(type) + " from an output of type " + TypeName(portType));
    return nullptr;
}

void OutputPort::SetValue(System::Object* newValue)
{
    // Null clears the port whatever its type, without looking the type up.
    if (newValue == nullptr)
    {
        value = nullptr;
        return;
    }
    System::Type* const portType = GetTypeInfo()->type;
    System::Type* const valueType = ManagedClassGetSystemType(newValue->GetManagedClass());
    // Here the object's own class counts, and a derived class fits. On a mismatch the earlier
    // value stays in place.
    if (portType != nullptr && portType->IsAssignableFrom(valueType))
        value = newValue;
    else
        LogNodeGraphError("Cannot store a " + TypeName(valueType) + " in an output of type " + TypeName(portType));
}

System::Object* OutputPort::CreateDefaultValue(System::Type* type)
{
    // A type without a parameterless constructor, such as a string, gives null.
    if (type == nullptr || type->GetConstructor(System::Type::EmptyTypes()) == nullptr)
        return nullptr;
    return System::Activator::CreateInstance(type);
}

bool OutputPort::AcceptsAsRead(ManagedClass* klass)
{
    System::Type* const portType = GetTypeInfo()->type;
    System::Type* const requested = ManagedClassGetSystemType(klass);
    // The same rule as in GetValue: the type asked for must be the port's type or a wider one.
    if (requested->IsAssignableFrom(portType))
        return true;
    LogNodeGraphError("Cannot read a " + TypeName(requested) + " from an output of type " + TypeName(portType));
    return false;
}

bool OutputPort::AcceptsAsWrite(ManagedClass* klass)
{
    System::Type* const portType = GetTypeInfo()->type;
    System::Type* const given = ManagedClassGetSystemType(klass);
    // Writing turns the test round: the port's type must be the given type or a wider one.
    if (portType != nullptr && portType->IsAssignableFrom(given))
        return true;
    LogNodeGraphError("Cannot store a " + TypeName(given) + " in an output of type " + TypeName(portType));
    return false;
}

Node* OutputPort::GetFirstConnectedNode()
{
    return connections->get_Count() > 0 ? connections->get_Item(0)->node : nullptr;
}

System::Object* PortDetail::DefaultObjectOf(ManagedClass* klass)
{
    return OutputPort::CreateDefaultValue(ManagedClassGetSystemType(klass));
}

void Port::RegisterMembers()
{
    ManagedClassBuilder members(Port::s_Class);
    DEROZ_FIELDS(members, Port, node, texture, side, sidePosition, sideOffset);
    members.Method<&Port::Construct>(".ctor");
}

void InputPort::RegisterMembers()
{
    ManagedClassBuilder members(InputPort::s_Class);
    DEROZ_FIELDS(members, InputPort, connection, typeId);
    // typeInfo is not saved but typeId is, so a loaded port finds its record again through
    // ResolveTypeInfo.
    members.Field(DEROZ_FIELD(InputPort, typeInfo), kFieldAttributePublic | kFieldAttributeNotSerialized);
    members.Method<&InputPort::Construct>(".ctor");
}

void OutputPort::RegisterMembers()
{
    ManagedClassBuilder members(OutputPort::s_Class);
    DEROZ_FIELDS(members, OutputPort, connections, typeId);
    DEROZ_FIELDS_FLAGGED(members, OutputPort, kFieldAttributePublic | kFieldAttributeNotSerialized, typeInfo, value);
    members.Field(DEROZ_FIELD(OutputPort, blocksCalculation));
    members.StaticField("s_LabelStyle", &OutputPort::s_LabelStyle, TypeOf<DerozEngine::GUIStyle*>(),
                        kPrivateStaticField);
    members.Method<&OutputPort::Construct>(".ctor");
}
} // namespace DerozGame
