#pragma once

#include "Managed/Engine/Math/Color.h"
#include "Platform/ManagedRuntime/SystemInterface.h"

namespace System
{
class String;
class Type;
} // namespace System
namespace DerozEngine
{
class Texture2D;
} // namespace DerozEngine

namespace DerozGame
{
// Offers a port type; classes implementing it in a scanned image are found
// when the port-type registry is built.
class IPortTypeDeclaration : public System::Interface
{
public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    inline static ManagedClass* s_Class = nullptr;

    virtual System::String* get_Identifier() = 0;
    virtual System::Type* get_Type() = 0;
    virtual DerozEngine::Color get_Color() = 0;
    virtual System::String* get_InputKnobTexturePath() = 0;
    virtual System::String* get_OutputKnobTexturePath() = 0;
};

// The registry record a port's type id resolves to.
class PortType final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Valid: a type and both knob textures exist.
    bool IsValid() const;

    IPortTypeDeclaration* declaration; // null for records made from a type alone
    System::String* identifier;
    System::Type* type;
    DerozEngine::Color color;
    DerozEngine::Texture2D* inputKnobTexture;
    DerozEngine::Texture2D* outputKnobTexture;
};
} // namespace DerozGame
