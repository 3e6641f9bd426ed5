/*
 * Builds and queries the table that turns port-type ids into records. The first lookup, or one
 * that meets an empty table, fills it with the built-in record and then one record for each
 * declaration class the scan finds. A lookup by id tries the key, then a managed type of that
 * name, then falls back to the built-in record, while a lookup by type searches the records
 * themselves. Both prefer an existing valid record and otherwise add one made from the type alone,
 * so the table grows with use and is shared static state.
 */
#include "Game/NodeGraph/PortTypeRegistry.h"

#include <cmath>
#include <string>

#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Game/NodeGraph/NodeGraphScan.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/NodeGraph/NodeGraphUtility.h"
#include "Managed/Engine/Core/DerozException.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace DerozGame
{
using System::String;
using System::Type;

namespace
{
// The framework's own assembly, by which ids are qualified first.
constexpr const char* kFrameworkAssemblyQualifier =
    ", DerozGame, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// An empty table counts as unbuilt, so ValueAt(0) in GetPortType has a record to return after this
// check.
bool NeedsBuild()
{
    return PortTypeRegistry::s_Registry == nullptr || PortTypeRegistry::s_Registry->get_Count() == 0;
}

// The first valid record of exactly the type; null when none.
PortType* FirstValidRecordOf(const Type* type)
{
    PortTypeRegistry::Registry* const registry = PortTypeRegistry::s_Registry;
    for (int32_t index = 0; index < registry->get_Count(); ++index)
    {
        PortType* const record = registry->ValueAt(index);
        // A null type never matches, because a valid record has a type. The comparison is by
        // identity, so a record for a base class does not serve a derived one.
        if (record->IsValid() && record->type == type)
            return record;
    }
    return nullptr;
}

// The knob image tinted with the colour; null when the image is missing.
DerozEngine::Texture2D* TintedKnob(String* path, const DerozEngine::Color color)
{
    // The untinted image is probed first, so a missing file gives null here and no tint is
    // requested for it.
    if (NodeGraphUtility::LoadCachedTexture(path) == nullptr)
        return nullptr;
    return NodeGraphUtility::GetTintVariant(path, color);
}

float ColorChannel(const uint32_t hash, const int byteIndex)
{
    // The square root lifts dark channels while keeping the range 0 to 1. For hash 0x00FF4000,
    // byte 0 gives 0, byte 1 is 64 and gives sqrt(0.251), about 0.5, and byte 2 gives 1.
    return std::sqrt(static_cast<float>((hash >> (8 * byteIndex)) & 0xffu) / 255.0f);
}
} // namespace

String* DefaultPortTypeDeclaration::get_Identifier()
{
    return String::NewUtf8(kIdentifier);
}

Type* DefaultPortTypeDeclaration::get_Type()
{
    // Because this record's type is float, GetPortTypeOf for float finds it once it is registered,
    // instead of making a record with a hash colour.
    return ManagedClassGetSystemType(ManagedClassOf<float>());
}

String* DefaultPortTypeDeclaration::get_InputKnobTexturePath()
{
    return String::NewUtf8(PortTypeRegistry::kInputKnobPath);
}

String* DefaultPortTypeDeclaration::get_OutputKnobTexturePath()
{
    return String::NewUtf8(PortTypeRegistry::kOutputKnobPath);
}

PortType* PortTypeRegistry::NewFromDeclaration(IPortTypeDeclaration* declaration)
{
    PortType* const record = ManagedNew<PortType>();
    record->declaration = NullCheck(declaration);
    record->identifier = declaration->get_Identifier();
    record->type = declaration->get_Type();
    record->color = declaration->get_Color();
    // The colour must already be stored, since both tints read it from the record.
    record->inputKnobTexture = TintedKnob(declaration->get_InputKnobTexturePath(), record->color);
    record->outputKnobTexture = TintedKnob(declaration->get_OutputKnobTexturePath(), record->color);
    // Checked last, once all the fields are filled. Raising here means the caller never receives
    // the record, so it cannot enter the table.
    if (!record->IsValid())
        ThrowNotSupportedException(
            ("Port type '" + Utf8Text(record->identifier) + "' is invalid: it needs a type and both knob textures")
                .c_str());
    return record;
}

PortType* PortTypeRegistry::NewFromType(Type* type)
{
    PortType* const record = ManagedNew<PortType>();
    record->identifier = NullCheck(type)->get_Name();
    record->type = type;
    // The bytes of the hash code, least significant first.
    const uint32_t hash = static_cast<uint32_t>(type->GetHashCode());
    // The top byte of the hash is unused and alpha is fixed at 1. Equal hash codes give equal
    // colours, so colour alone does not identify a type.
    record->color = DerozEngine::Color{ColorChannel(hash, 0), ColorChannel(hash, 1), ColorChannel(hash, 2), 1.0f};
    record->inputKnobTexture = TintedKnob(String::NewUtf8(kInputKnobPath), record->color);
    record->outputKnobTexture = TintedKnob(String::NewUtf8(kOutputKnobPath), record->color);
    return record;
}

void PortTypeRegistry::FetchPortTypes()
{
    Registry* const registry = ManagedNew<Registry>();
    registry->Construct();
    registry->Add(String::NewUtf8(kBuiltInIdentifier), NewFromType(ManagedClassGetSystemType(System::Object::s_Class)));
    // Published before the scan with one record already inside. A lookup made by a declaration
    // while it is being created or read therefore sees a count of 1 and does not start a second
    // build.
    s_Registry = registry;

    Type* const declarationType = ManagedClassGetSystemType(IPortTypeDeclaration::s_Class);
    ForEachScannedType(false,
                       [&](System::Reflection::Assembly* assembly, Type* type)
                       {
                           if (!IsConcreteClass(type) || !declarationType->IsAssignableFrom(type))
                               return;
                           System::Object* const instance = assembly->CreateInstance(type->get_FullName());
                           IPortTypeDeclaration* const declaration =
                               instance != nullptr ? dynamic_cast<IPortTypeDeclaration*>(instance) : nullptr;
                           // Covers both an instance that came back null and one that does not
                           // cast to the interface.
                           if (declaration == nullptr)
                               ManagedRaise(DerozEngine::DerozException::New(ManagedText(
                                   "Port type declaration cannot be created: " + Utf8Text(type->get_FullName()))));
                           // Both arguments are evaluated before Add runs, so a declaration whose
                           // record is invalid raises without leaving an entry under its id.
                           registry->Add(declaration->get_Identifier(), NewFromDeclaration(declaration));
                       });
}

PortType* PortTypeRegistry::GetPortType(String* id)
{
    if (NeedsBuild())
        FetchPortTypes();
    PortType* record = nullptr;
    if (s_Registry->TryGetValue(id, record))
        return record;

    // The id "System.Single" is not a key at first. The qualified attempt looks in the framework's
    // assembly, and the plain attempt then finds float.
    Type* resolved = Type::GetType(String::Concat(id, String::NewUtf8(kFrameworkAssemblyQualifier)));
    if (resolved == nullptr)
        resolved = Type::GetType(id);
    if (resolved == nullptr)
    {
        LogNodeGraphError("Node graph: port type '" + Utf8Text(id) +
                          "' is neither declared nor a type name; the built-in port type stands in");
        return s_Registry->ValueAt(0);
    }

    // An id that names an already recorded type shares that record and is not added as a second
    // key, so the same id goes through type resolution again next time.
    if (PortType* const existing = FirstValidRecordOf(resolved))
        return existing;
    PortType* const created = NewFromType(resolved);
    // The key cannot clash: TryGetValue has just missed it, and NewFromType adds nothing to the
    // table.
    s_Registry->Add(id, created);
    return created;
}

PortType* PortTypeRegistry::GetPortTypeOf(Type* type)
{
    if (NeedsBuild())
        FetchPortTypes();
    if (PortType* const existing = FirstValidRecordOf(type))
        return existing;
    // A null type matches no record above and raises in NewFromType, before the table changes.
    PortType* const created = NewFromType(type);
    // The key is the type's short name, so a record made for int is later found directly by
    // GetPortType("Int32").
    s_Registry->Add(NullCheck(type)->get_Name(), created);
    return created;
}

Type* PortTypeRegistry::GetManagedType(String* id)
{
    PortType* const record = GetPortType(id);
    // An unknown id already yields the built-in record, whose type is System.Object, the same
    // answer as the fallback.
    return record->type != nullptr ? record->type : GetFallbackType();
}

Type* PortTypeRegistry::GetFallbackType()
{
    return ManagedClassGetSystemType(System::Object::s_Class);
}

void PortTypeRegistry::RegisterMembers()
{
    ManagedClassBuilder members(PortTypeRegistry::s_Class);
    // Registered by hand because the managed name "registry" and its private flag differ from the
    // public C++ member s_Registry.
    members.StaticField("registry", &PortTypeRegistry::s_Registry, TypeOf<PortTypeRegistry::Registry*>(),
                        kPrivateStaticField);
    DEROZ_METHODS_FLAGGED(members, PortTypeRegistry, kPublicStatic, FetchPortTypes, GetPortType, GetPortTypeOf,
                          GetManagedType, GetFallbackType);
}

void DefaultPortTypeDeclaration::RegisterMembers()
{
    ManagedClassBuilder members(DefaultPortTypeDeclaration::s_Class);
    DEROZ_METHODS_FLAGGED(members, DefaultPortTypeDeclaration, kPublicVirtual, get_Identifier, get_Type, get_Color,
                          get_InputKnobTexturePath, get_OutputKnobTexturePath);
}
} // namespace DerozGame
