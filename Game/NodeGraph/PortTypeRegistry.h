#pragma once

#include "Game/NodeGraph/PortType.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"

namespace DerozGame
{
// The built-in declaration: float values, cyan knobs.
class DefaultPortTypeDeclaration final : public System::Object, public IPortTypeDeclaration
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr const char* kIdentifier = "Float";

    System::String* get_Identifier() override;
    System::Type* get_Type() override;
    DerozEngine::Color get_Color() override { return DerozEngine::Color::get_cyan(); }
    System::String* get_InputKnobTexturePath() override;
    System::String* get_OutputKnobTexturePath() override;
};

// Port-type ids to records: declared types, found in the scanned images,
// and ids naming a managed type, registered on first use.
class PortTypeRegistry final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    using Registry = System::Collections::Generic::Dictionary<System::String*, PortType*>;

    // The key of the built-in record (System.Object).
    static constexpr const char* kBuiltInIdentifier = "Default";
    // The knob images of records made from a type alone and of the default
    // declaration.
    static constexpr const char* kInputKnobPath = "Textures/InputKnob.png";
    static constexpr const char* kOutputKnobPath = "Textures/OutputKnob.png";

    // Replaces the registry: the built-in record, then one record per
    // declaration class. A declaration that cannot be made raises
    // DerozException; two with one id end the rebuild with the dictionary's
    // duplicate-key error, keeping what was added.
    static void FetchPortTypes();
    // Never null once built: an id that is no key and no type name is
    // logged and answers the built-in record.
    static PortType* GetPortType(System::String* id);
    static PortType* GetPortTypeOf(System::Type* type);
    // The record's type, or the fallback type.
    static System::Type* GetManagedType(System::String* id);
    static System::Type* GetFallbackType();

    // The records' constructors: from a declaration (an invalid record
    // raises NotSupportedException) and from a type alone (colour from its
    // hash code; unchecked).
    static PortType* NewFromDeclaration(IPortTypeDeclaration* declaration);
    static PortType* NewFromType(System::Type* type);

    static inline Registry* s_Registry = nullptr;
};
} // namespace DerozGame
