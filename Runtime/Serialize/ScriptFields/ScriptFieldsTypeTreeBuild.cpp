// The type-tree build kind: one node per serialized value, in command order,
// with the alignment mark (0x4000) exactly where the binary kinds align the
// stream. The built-in layouts are the engine types' own transfers.
#include "Runtime/Serialize/ScriptFields/ScriptTransferKindCommands.h"

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Serialize/ScriptFields/ScriptFieldExecution.h"
#include "Runtime/Serialize/ScriptFields/ScriptValueConverters.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"

namespace
{
struct TypeTreeBuildScriptKind
{
    static constexpr ScriptCommandKey kKey{kScriptTransferTypeTreeBuild, 0};

    static TypeTreeBuildTransfer& TransferOf(const ScriptCommandState& state)
    {
        return *static_cast<TypeTreeBuildTransfer*>(state.transfer);
    }

    // "PPtr<$" + the class name (no namespace) + ">", grown to fit any name.
    static TempString ReferenceTypeName(ScriptingClass klass)
    {
        TempString name("PPtr<$");
        if (klass != nullptr)
            name.append(ScriptingClassGetName(klass));
        name.append(">");
        return name;
    }

    static void ReferenceNode(TypeTreeBuildTransfer& transfer, const char* name, ScriptingClass klass,
                              const void* address, const uint32_t metaFlags)
    {
        const TempString typeName = ReferenceTypeName(klass);
        int32_t instanceID = 0;
        transfer.BeginTransfer(name, typeName.c_str(), address != nullptr ? address : &instanceID, metaFlags);
        transfer.TransferPPtr(instanceID);
        transfer.EndTransfer();
    }

    // The node of a single field over the field's own storage, or over a
    // temporary value when there is no instance or the value is held by
    // reference; the value's contents never change the nodes.
    template <ScriptValueType kType>
    static void Field(const ScriptFieldCommandPayload& payload, ScriptCommandState& state)
    {
        using Traits = ScriptValueTraits<kType>;
        using Native = typename Traits::Native;
        TypeTreeBuildTransfer& transfer = TransferOf(state);
        const ScriptFieldInfo& info = payload.info;
        uint8_t* const address = state.instance.FieldAddress(info.offset);
        if constexpr (kType == ScriptValueType::PPtr)
            ReferenceNode(transfer, info.name, info.valueClass, address, info.metaFlags);
        else if constexpr (Traits::kCategory == ScriptValueCategory::Plain)
        {
            Native local{};
            Native& value = address != nullptr ? *reinterpret_cast<Native*>(address) : local;
            transfer.Transfer(value, info.name, info.metaFlags);
        }
        else
        {
            Native temporary{};
            transfer.Transfer(temporary, info.name, info.metaFlags);
        }
        if constexpr (Traits::kAlignAfter)
            transfer.Align();
    }

    // "vector" (meta flags of the field) holding "Array" with "size" and one
    // "data" element node; the same nodes whether the array is null, empty or full.
    template <ScriptValueType kType>
    static void Elements(const ScriptFieldCommandPayload& payload, ScriptCommandState& state, ScriptArraySlot&)
    {
        using Traits = ScriptValueTraits<kType>;
        TypeTreeBuildTransfer& transfer = TransferOf(state);
        const ScriptFieldInfo& info = payload.info;
        const int32_t emptyBuffer = 0;
        int32_t count = 0;
        transfer.BeginTransfer(info.name, CommonString::kVector, &emptyBuffer, info.metaFlags);
        transfer.BeginArrayTransfer(CommonString::kArray, CommonString::kArray, &count, kNoTransferMetaFlags);
        if constexpr (kType == ScriptValueType::PPtr)
            ReferenceNode(transfer, CommonString::kData, info.valueClass, nullptr, kNoTransferMetaFlags);
        else
        {
            typename Traits::Native element{};
            transfer.Transfer(element, CommonString::kData, kNoTransferMetaFlags);
        }
        transfer.EndArrayTransfer();
        // Byte elements align once inside "vector" and once after it: the same
        // stream position.
        if constexpr (kType == ScriptValueType::UInt8 || kType == ScriptValueType::Boolean)
            transfer.Align();
        transfer.EndTransfer();
        if constexpr (Traits::kAlignAfter)
            transfer.Align();
    }

    static void ArrayField(const ScriptFieldCommandPayload& payload, ScriptCommandState& state)
    {
        RunArrayFieldCommand(payload, state, false);
    }

    // A node typed with the nested class's name around the class's own nodes.
    // Built over a live instance, a null class field receives a new object.
    static void NestedClassField(const ScriptFieldCommandPayload& payload, ScriptCommandState& state)
    {
        TypeTreeBuildTransfer& transfer = TransferOf(state);
        const ScriptInstanceRef nested = GetNestedFieldInstance(payload, state.instance);
        ScriptCommandCursor children = TakeScriptChildCommands(*state.cursor, payload.childCount);
        const int32_t local = 0;
        transfer.BeginTransfer(payload.info.name, payload.info.typeClassName, &local, payload.info.metaFlags);
        ExecuteScriptCommandRange(children, state.transfer, nested);
        transfer.EndTransfer();
    }

    // A node typed with the element class's name holding "Array", whose one
    // "data" element ("Generic Mono") describes an element without instance data.
    static void NestedClassArray(const ScriptFieldCommandPayload& payload, ScriptCommandState& state, ScriptArraySlot&)
    {
        TypeTreeBuildTransfer& transfer = TransferOf(state);
        ScriptCommandCursor children = TakeScriptChildCommands(*state.cursor, payload.childCount);
        const int32_t local = 0;
        int32_t count = 0;
        transfer.BeginTransfer(payload.info.name, payload.elementClassName, &local, payload.info.metaFlags);
        transfer.BeginArrayTransfer(CommonString::kArray, CommonString::kArray, &count, kNoTransferMetaFlags);
        const ScriptInstanceRef element{1, nullptr, nullptr};
        transfer.BeginTransfer(CommonString::kData, "Generic Mono", &local, kNoTransferMetaFlags);
        ExecuteScriptCommandRange(children, state.transfer, element);
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }

    // Building a type tree calls neither callback.
    static void SerializationCallback(const ScriptFieldCommandPayload&, ScriptCommandState&) {}
};

constexpr ScriptTransferKindCommands kTypeTreeBuildScriptCommands =
    MakeScriptTransferKindCommands<TypeTreeBuildScriptKind>();
} // namespace

const ScriptTransferKindCommands& GetTypeTreeBuildScriptCommands()
{
    return kTypeTreeBuildScriptCommands;
}
