#pragma once

#include <cstdint>
#include <type_traits>

#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace System
{
class String;
class Type;
template <class T>
class ArrayOf;
template <class A, class R>
class Func;
namespace Collections::Generic
{
template <class T>
class List;
} // namespace Collections::Generic
} // namespace System

namespace DerozEngine
{
class Texture2D;
class GUIContent;
class GUIStyle;
} // namespace DerozEngine

namespace DerozGame
{
class Node;
class OutputPort;
class PortType;

// The side of its node's rect a knob sits on; 0 is not set (port creation
// gives inputs Left and outputs Right by default).
enum class PortSide : int32_t
{
    NotSet = 0,
    Bottom = 1,
    Right = 2,
    Top = 3,
    Left = 4,
};

using ScriptableObjectMap = System::Func<DerozEngine::ScriptableObject*, DerozEngine::ScriptableObject*>;

// A knob of a node. Serialized fields in declaration order. Every port is in
// its node's ports and in exactly one of its inputs or outputs; an input's
// connection lists the input exactly once and an output lists only inputs
// it feeds.
class Port : public DerozEngine::ScriptableObject
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    void Construct() { DerozEngine::ScriptableObject::Construct(); }

    virtual PortSide GetDefaultSide() { return PortSide::Right; }
    // Leaves the node's ports and is destroyed at once.
    virtual void Delete();
    // The knob image of the port's type; the base takes a 1x1 red swatch.
    virtual void ReloadTexture();
    // The knob image in its GUI rect.
    virtual void Draw();
    // The current skin's label style.
    virtual DerozEngine::GUIStyle* GetLabelStyle();
    // Further engine objects the port owns (none here).
    virtual System::ArrayOf<DerozEngine::ScriptableObject*>* GetScriptableObjects();
    // Replaces references by their images in a working copy.
    virtual void CopyScriptableObjects(ScriptableObjectMap* map) { (void)map; }

    // Sets node, side, position and name, joins the node's ports and loads
    // the knob image (an unresolvable type raises, leaving the port in ports).
    void Init(Node* owner, PortSide portSide, System::String* name, float position);
    // Loads the knob image and turns it to face the port's side, sharing the
    // turned image through the texture cache; none raises DerozException.
    void CheckTexture();
    // Gives a port loaded without a side its default and reloads a missing
    // knob image; every knob rect query starts with it.
    void Validate();

    // A new side reloads the knob image; the position is stored either way.
    void SetPosition(PortSide newSide, float position);
    void SetPosition(float position) { sidePosition = position; }

    // The knob's centre, rect in canvas space, rect in the GUI space of the
    // current editor state, and the side's unit vector (GUI y grows down).
    DerozEngine::Vector2 GetCenter(DerozEngine::Vector2 knobSize);
    DerozEngine::Rect GetCanvasRect();
    DerozEngine::Rect GetGuiRect();
    DerozEngine::Vector2 GetDirection();
    // The port's label in the node's automatic layout (its name and label
    // style unless given); on repaint the label's centre becomes the port's
    // position along its side.
    void DisplayLayout();
    void DisplayLayout(DerozEngine::GUIStyle* style);
    void DisplayLayout(DerozEngine::GUIContent* content);
    void DisplayLayout(DerozEngine::GUIContent* content, DerozEngine::GUIStyle* style);
    void SetPositionFromLayout();

    // Quarter turns from one side to another, 0 to 3.
    static int32_t GetRotationSteps(PortSide from, PortSide to);

    static constexpr float kDefaultSidePosition = 20.0f;
    // The cache folder under the framework's resource path, and the prefix of
    // the turned variants' modification entry.
    static constexpr const char* kRotatedKnobFolder = "Textures/Knobs/";
    static constexpr const char* kRotationModification = "Rotation:";

    Node* node;
    DerozEngine::Texture2D* texture;
    PortSide side;
    float sidePosition;
    float sideOffset;
};

// An input: at most one output feeds it.
class InputPort final : public Port
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static InputPort* Create(Node* node, System::String* name, System::String* typeId);
    static InputPort* Create(Node* node, System::String* name, System::String* typeId, PortSide side);
    static InputPort* Create(Node* node, System::String* name, System::String* typeId, PortSide side, float position);

    PortSide GetDefaultSide() override { return PortSide::Left; }
    void Delete() override;
    void ReloadTexture() override;
    // The connection's image; an image of another kind becomes null.
    void CopyScriptableObjects(ScriptableObjectMap* map) override;

    // Resolves typeInfo from typeId (a rebuilt registry is tried once); an
    // id without a valid record raises DerozException.
    void ResolveTypeInfo();
    PortType* GetTypeInfo();

    // The five connection rules; a loop without recursion permission warns.
    bool CanApplyConnection(OutputPort* output);
    bool TryApplyConnection(OutputPort* output);
    // Moves the input to the output (no rule check) and recalculates.
    void ApplyConnection(OutputPort* output);
    void RemoveConnection();
    Node* GetConnectedNode();

    // The connection's value; null when unconnected.
    System::Object* GetValue();
    System::Object* GetValue(System::Type* type);
    void SetValue(System::Object* value);
    bool IsValueNull();
    template <class T>
    T GetValue();
    template <class T>
    requires(!std::is_null_pointer_v<T>) void SetValue(T value);

    OutputPort* connection;
    System::String* typeId;
    PortType* typeInfo; // run-time cache
};

// An output: feeds any number of inputs.
class OutputPort final : public Port
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: no connection yet.
    void Construct();
    static OutputPort* Create(Node* node, System::String* name, System::String* typeId);
    static OutputPort* Create(Node* node, System::String* name, System::String* typeId, PortSide side);
    static OutputPort* Create(Node* node, System::String* name, System::String* typeId, PortSide side, float position);

    PortSide GetDefaultSide() override { return PortSide::Right; }
    // Disconnects every input first.
    void Delete() override;
    void ReloadTexture() override;
    // One shared copy of the skin's label style, aligned middle right.
    DerozEngine::GUIStyle* GetLabelStyle() override;
    // Each connected input's image in place; an image of another kind
    // becomes null.
    void CopyScriptableObjects(ScriptableObjectMap* map) override;

    void ResolveTypeInfo();
    PortType* GetTypeInfo();

    System::Object* GetValue() { return value; }
    // The stored value when type accepts the port's type, else an error is
    // logged and null returned; a null type raises DerozException.
    System::Object* GetValue(System::Type* type);
    // A value the port's type does not accept is logged and not stored.
    void SetValue(System::Object* newValue);
    void ResetValue() { value = nullptr; }
    bool IsValueNull() const { return value == nullptr; }
    // A new instance when the type has a public parameterless constructor,
    // else null.
    static System::Object* CreateDefaultValue(System::Type* type);
    template <class T>
    static T GetDefault();
    // When T accepts the port's type, a missing value is replaced by
    // GetDefault<T> and kept; otherwise the error is logged and
    // GetDefault<T> returned.
    template <class T>
    T GetValue();
    // The check uses T, not the value's run-time class.
    template <class T>
    requires(!std::is_null_pointer_v<T>) void SetValue(T newValue);
    Node* GetFirstConnectedNode();

    System::Collections::Generic::List<InputPort*>* connections;
    System::String* typeId;
    PortType* typeInfo;    // run-time cache
    System::Object* value; // run-time cache: the owning node's last result
    bool blocksCalculation;

    // The label style of outputs, built on first use.
    static inline DerozEngine::GUIStyle* s_LabelStyle = nullptr;
    static constexpr int32_t kLabelAlignment = 5;

private:
    // The generic forms through the class of T: whether T accepts the port's
    // type (else the mismatch is logged).
    bool AcceptsAsRead(ManagedClass* klass);
    bool AcceptsAsWrite(ManagedClass* klass);
};

namespace PortDetail
{
// The managed class standing for T (a value type or a managed reference).
template <class T>
ManagedClass* ClassOf()
{
    if constexpr (std::is_pointer_v<T>)
        return std::remove_pointer_t<T>::s_Class;
    else
        return ManagedClassOf<T>();
}

// An instance of a managed class, or T's default value.
template <class T>
T FromObject(System::Object* object)
{
    if constexpr (std::is_pointer_v<T>)
    {
        if (object != nullptr &&
            !ManagedClassIsSubclassOf(object->GetManagedClass(), std::remove_pointer_t<T>::s_Class, true))
            ThrowInvalidCastException(object->GetManagedClass(), std::remove_pointer_t<T>::s_Class);
        return static_cast<T>(object);
    }
    else
    {
        if (object == nullptr)
            return T{};
        if (object->GetManagedClass() != ManagedClassOf<T>())
            ThrowInvalidCastException(object->GetManagedClass(), ManagedClassOf<T>());
        return *static_cast<const T*>(ManagedValueUnbox(object));
    }
}

template <class T>
System::Object* ToObject(const T& value)
{
    if constexpr (std::is_pointer_v<T>)
        return value;
    else
        return ManagedValueBox(ManagedClassOf<T>(), &value);
}

System::Object* DefaultObjectOf(ManagedClass* klass);
} // namespace PortDetail

template <class T>
T OutputPort::GetDefault()
{
    return PortDetail::FromObject<T>(PortDetail::DefaultObjectOf(PortDetail::ClassOf<T>()));
}

template <class T>
T OutputPort::GetValue()
{
    if (!AcceptsAsRead(PortDetail::ClassOf<T>()))
        return GetDefault<T>();
    if (value == nullptr)
        value = PortDetail::DefaultObjectOf(PortDetail::ClassOf<T>());
    return PortDetail::FromObject<T>(value);
}

template <class T>
requires(!std::is_null_pointer_v<T>) void OutputPort::SetValue(T newValue)
{
    if (AcceptsAsWrite(PortDetail::ClassOf<T>()))
        value = PortDetail::ToObject<T>(newValue);
}

template <class T>
T InputPort::GetValue()
{
    return connection != nullptr ? connection->GetValue<T>() : OutputPort::GetDefault<T>();
}

template <class T>
requires(!std::is_null_pointer_v<T>) void InputPort::SetValue(T newValue)
{
    if (connection != nullptr)
        connection->SetValue<T>(newValue);
}
} // namespace DerozGame
