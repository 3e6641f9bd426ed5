#pragma once

#include <cstdint>

#include "Managed/Engine/ScriptableObject.h"

namespace System
{
class String;
namespace Collections::Generic
{
template <class T>
class List;
} // namespace Collections::Generic
} // namespace System

namespace DerozEngine
{
class Texture2D;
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

// A knob of a node. Serialized fields in declaration order.
class Port : public DerozEngine::ScriptableObject
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct() { DerozEngine::ScriptableObject::Construct(); }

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
    // Resolves typeInfo from typeId (a rebuilt registry is tried once); an
    // id without a valid record raises DerozException.
    void ResolveTypeInfo();
    PortType* GetTypeInfo();

    OutputPort* connection;
    System::String* typeId;
    PortType* typeInfo; // run-time cache
};

// An output: feeds any number of inputs.
class OutputPort final : public Port
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructor: no connection yet.
    void Construct();
    void ResolveTypeInfo();
    PortType* GetTypeInfo();

    System::Collections::Generic::List<InputPort*>* connections;
    System::String* typeId;
    PortType* typeInfo;    // run-time cache
    System::Object* value; // run-time cache: the owning node's last result
    bool blocksCalculation;

    // The label style of outputs, built once by the port display.
    static inline DerozEngine::GUIStyle* s_LabelStyle = nullptr;
};
} // namespace DerozGame
