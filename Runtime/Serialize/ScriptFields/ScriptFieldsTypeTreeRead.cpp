// The converting read kind: data written with an older layout of a script
// (fields added, removed, reordered, renamed or retyped) read through the
// stored type tree. Every field is looked up by name; numbers stored under
// another type go through the converter registry; what the data lacks keeps
// the value the field had. Numbers and value types are read straight into the
// managed object; strings, curves, gradients, offsets, styles, references and
// arrays go through a temporary that is stored only when the field was found.
// A field renamed with FormerlySerializedAsAttribute is also looked for under
// its former names.
#include "Runtime/Serialize/ScriptFields/ScriptTransferKindCommands.h"

#include <cstring>

#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Serialize/ScriptFields/ScriptFieldExecution.h"
#include "Runtime/Serialize/ScriptFields/ScriptValueConverters.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"

namespace
{
using ReadResult = TypeTreeReadTransfer::FieldResult;

// The former name an attribute of the field carries; false past the last
// attribute. An attribute without a name gives the empty text.
bool FormerScriptFieldName(ScriptingField field, const int index, TempString& name)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    const ScriptingObject attribute = ScriptingFieldGetAttribute(field, core.formerlySerializedAsAttribute, index);
    if (attribute == nullptr)
        return false;
    const ScriptingMethod getter = ScriptingFindMethod(ScriptingObjectGetClass(attribute), "get_oldName", 0);
    ScriptingException exception = nullptr;
    const ScriptingObject text =
        getter.IsNull() ? nullptr : ScriptingMethodInvoke(getter, attribute, nullptr, &exception, false);
    ScriptingStringToTempString(exception == nullptr ? reinterpret_cast<ScriptingString>(text) : nullptr, name);
    return true;
}

// Opens the field's node under its own name, else under the first of its
// former names the data holds (in the order the attributes are declared).
int BeginScriptFieldNode(TypeTreeReadTransfer& transfer, const ScriptFieldCommandPayload& payload, const char* typeName,
                         ConversionFunction* converter, const bool anyType)
{
    const int result = transfer.BeginTransfer(payload.info.name, typeName, converter, anyType);
    if (result != ReadResult::kFieldAbsent || payload.hasFormerNames == 0)
        return result;
    TempString formerName;
    for (int index = 0; FormerScriptFieldName(payload.info.field, index, formerName); ++index)
    {
        if (formerName.empty())
            continue;
        const int formerResult = transfer.BeginTransfer(formerName.c_str(), typeName, converter, anyType);
        if (formerResult != ReadResult::kFieldAbsent)
            return formerResult;
    }
    return ReadResult::kFieldAbsent;
}

// Reads a member of the open node by name under the plain-number rule: its own
// bytes when stored as expected, converted when stored as another number.
template <class T>
void ReadConvertedMember(TypeTreeReadTransfer& transfer, T& value, const char* name, const char* typeName)
{
    ConversionFunction converter = nullptr;
    const int result = transfer.BeginTransfer(name, typeName, &converter, false);
    if (result == ReadResult::kFieldAbsent)
        return;
    if (result > 0)
        transfer.TransferBasicData(value);
    else if (converter != nullptr)
        converter(&value, transfer);
    transfer.EndTransfer();
}

// Opens a member node of any stored type and reads it with read(); absent
// members keep their value.
template <class Read>
void ReadAnyTypeMember(TypeTreeReadTransfer& transfer, const char* name, const char* typeName, Read&& read)
{
    if (transfer.BeginTransfer(name, typeName, nullptr, true) == ReadResult::kFieldAbsent)
        return;
    read();
    transfer.EndTransfer();
}

// The packed colour: its four stored bytes are the channels in order, so the
// other byte order reads them unchanged.
void ReadColor32Value(TypeTreeReadTransfer& transfer, ColorRGBA32& color)
{
    transfer.SetVersion(2);
    uint32_t rgba = color.GetUInt32();
    ConversionFunction converter = nullptr;
    const int result = transfer.BeginTransfer("rgba", CommonString::kUnsignedInt, &converter, false);
    if (result == ReadResult::kFieldAbsent)
        return;
    if (result > 0)
        transfer.GetCachedReader().ReadAt(rgba, static_cast<uint64_t>(transfer.GetCurrentFrame().startPosition));
    else if (converter != nullptr)
        converter(&rgba, transfer);
    transfer.EndTransfer();
    color = ColorRGBA32::FromUInt32(rgba);
}

// A version-1 mask with bit 5 set stood for every layer above 15 as well.
void ReadLayerMaskValue(TypeTreeReadTransfer& transfer, BitField& mask)
{
    transfer.SetVersion(2);
    ReadConvertedMember(transfer, mask.m_Bits, "m_Bits", CommonString::kUnsignedInt);
    if (transfer.IsStoredVersion(1) && (mask.m_Bits & 0x20u) != 0)
        mask.m_Bits |= 0xFFFF0000u;
}

void ReadBoundsValue(TypeTreeReadTransfer& transfer, AABB& bounds)
{
    ReadAnyTypeMember(transfer, "m_Center", "Vector3f", [&] { bounds.m_Center.Transfer(transfer); });
    ReadAnyTypeMember(transfer, "m_Extent", "Vector3f", [&] { bounds.m_Extent.Transfer(transfer); });
}

void ReadRectOffsetMember(TypeTreeReadTransfer& transfer, RectOffset& offset, const char* name)
{
    ReadAnyTypeMember(transfer, name, "RectOffset", [&] { offset.Transfer(transfer); });
}

void ReadStyleStateMember(TypeTreeReadTransfer& transfer, GUIStyleState& state, const char* name)
{
    ReadAnyTypeMember(transfer, name, "GUIStyleState",
                      [&]
                      {
                          ReadAnyTypeMember(transfer, "m_Background", "PPtr<Texture2D>",
                                            [&] { transfer.TransferPPtr(state.m_Background.m_InstanceID); });
                          ReadAnyTypeMember(transfer, "m_TextColor", "ColorRGBA",
                                            [&] { state.m_TextColor.Transfer(transfer); });
                      });
}

// Every member by name; the stored alignment marks need no handling, since
// each member is read at its own stored position.
void ReadGUIStyleValue(TypeTreeReadTransfer& transfer, GUIStyle& style)
{
    transfer.Transfer(style.m_Name, "m_Name");
    ReadStyleStateMember(transfer, style.m_Normal, "m_Normal");
    ReadStyleStateMember(transfer, style.m_Hover, "m_Hover");
    ReadStyleStateMember(transfer, style.m_Active, "m_Active");
    ReadStyleStateMember(transfer, style.m_Focused, "m_Focused");
    ReadStyleStateMember(transfer, style.m_OnNormal, "m_OnNormal");
    ReadStyleStateMember(transfer, style.m_OnHover, "m_OnHover");
    ReadStyleStateMember(transfer, style.m_OnActive, "m_OnActive");
    ReadStyleStateMember(transfer, style.m_OnFocused, "m_OnFocused");
    ReadRectOffsetMember(transfer, style.m_Border, "m_Border");
    ReadRectOffsetMember(transfer, style.m_Margin, "m_Margin");
    ReadRectOffsetMember(transfer, style.m_Padding, "m_Padding");
    ReadRectOffsetMember(transfer, style.m_Overflow, "m_Overflow");
    ReadAnyTypeMember(transfer, "m_Font", "PPtr<Font>", [&] { transfer.TransferPPtr(style.m_Font.m_InstanceID); });
    ReadConvertedMember(transfer, style.m_FontSize, "m_FontSize", CommonString::kInt);
    ReadConvertedMember(transfer, style.m_FontStyle, "m_FontStyle", CommonString::kInt);
    ReadConvertedMember(transfer, style.m_Alignment, "m_Alignment", CommonString::kInt);
    ReadConvertedMember(transfer, style.m_WordWrap, "m_WordWrap", CommonString::kBool);
    ReadConvertedMember(transfer, style.m_RichText, "m_RichText", CommonString::kBool);
    ReadConvertedMember(transfer, style.m_TextClipping, "m_TextClipping", CommonString::kInt);
    ReadConvertedMember(transfer, style.m_ImagePosition, "m_ImagePosition", CommonString::kInt);
    ReadAnyTypeMember(transfer, "m_ContentOffset", "Vector2f", [&] { style.m_ContentOffset.Transfer(transfer); });
    ReadConvertedMember(transfer, style.m_FixedWidth, "m_FixedWidth", CommonString::kFloat);
    ReadConvertedMember(transfer, style.m_FixedHeight, "m_FixedHeight", CommonString::kFloat);
    ReadConvertedMember(transfer, style.m_StretchWidth, "m_StretchWidth", CommonString::kBool);
    ReadConvertedMember(transfer, style.m_StretchHeight, "m_StretchHeight", CommonString::kBool);
}

struct TypeTreeReadScriptKind
{
    static constexpr ScriptCommandKey kKey{kScriptTransferTypeTreeRead, 0};

    static TypeTreeReadTransfer& TransferOf(const ScriptCommandState& state)
    {
        return *static_cast<TypeTreeReadTransfer*>(state.transfer);
    }

    template <ScriptValueType kType>
    static constexpr bool kIsNumber = kType >= ScriptValueType::Boolean&& kType <= ScriptValueType::Double;

    // Numbers and strings must be stored under their own type name (numbers
    // may convert); every other value takes whatever node has the name.
    template <ScriptValueType kType>
    static constexpr bool kAnyType = !kIsNumber<kType> && kType != ScriptValueType::String;

    template <ScriptValueType kType>
    static const char* ExpectedTypeName()
    {
        if constexpr (kType == ScriptValueType::PPtr)
            return "PPtr<$>";
        else
            return SerializeTraits<ScriptValueNative<kType>>::GetTypeString();
    }

    // Reads a value whose node is current and was found under an accepted type.
    // A gradient's keys are packed words, reversed in the other byte order as
    // its writer reversed them; a Color32 field's four bytes are the channels.
    template <ScriptValueType kType>
    static void ReadFoundValue(TypeTreeReadTransfer& transfer, ScriptValueNative<kType>& value)
    {
        if constexpr (kIsNumber<kType>)
            transfer.TransferBasicData(value);
        else if constexpr (kType == ScriptValueType::String)
            SerializeTraits<TempString>::Transfer(value, transfer);
        else if constexpr (kType == ScriptValueType::PPtr)
            transfer.TransferPPtr(value);
        else if constexpr (kType == ScriptValueType::Color32)
            ReadColor32Value(transfer, value);
        else if constexpr (kType == ScriptValueType::LayerMask)
            ReadLayerMaskValue(transfer, value);
        else if constexpr (kType == ScriptValueType::Bounds)
            ReadBoundsValue(transfer, value);
        else if constexpr (kType == ScriptValueType::GUIStyle)
            ReadGUIStyleValue(transfer, value);
        else
            value.Transfer(transfer);
    }

    // The value of an opened node: read, converted, or (another type without
    // a converter) left as it is; then the node is closed.
    template <ScriptValueType kType>
    static void ReadOpenedValue(TypeTreeReadTransfer& transfer, const int result, const ConversionFunction converter,
                                ScriptValueNative<kType>& value)
    {
        if (result > 0)
            ReadFoundValue<kType>(transfer, value);
        else if constexpr (kIsNumber<kType>)
        {
            if (converter != nullptr)
                converter(&value, transfer);
        }
        transfer.EndTransfer();
    }

    template <ScriptValueType kType>
    static void Field(const ScriptFieldCommandPayload& payload, ScriptCommandState& state)
    {
        using Traits = ScriptValueTraits<kType>;
        using Native = typename Traits::Native;
        TypeTreeReadTransfer& transfer = TransferOf(state);
        ConversionFunction converter = nullptr;
        const int result =
            BeginScriptFieldNode(transfer, payload, ExpectedTypeName<kType>(), &converter, kAnyType<kType>);
        if (result == ReadResult::kFieldAbsent)
            return;

        uint8_t* const address = state.instance.FieldAddress(payload.info.offset);
        if constexpr (Traits::kCategory == ScriptValueCategory::Plain)
        {
            // In place: members the data lacks keep the field's values.
            Native value{};
            if (address != nullptr)
                std::memcpy(&value, address, sizeof(value));
            ReadOpenedValue<kType>(transfer, result, converter, value);
            if (address != nullptr)
                std::memcpy(address, &value, sizeof(value));
        }
        else
        {
            // A temporary at the type's defaults, stored whenever the field was found.
            Native value{};
            ReadOpenedValue<kType>(transfer, result, converter, value);
            if (address == nullptr || !transfer.DidReadLastField())
                return;
            NativeToScriptSlot<kType>(value, address, payload.info.valueClass, transfer.GetFlags());
            if constexpr (kType == ScriptValueType::GUIStyle)
                CallGUIStyleAfterDeserialize(ReadScriptingReference(address));
        }
    }

    // Reads the stored "Array" of the open field into the buffer; false when
    // there is none. Elements of one fixed stored size are read at computed
    // positions, others looked up one by one (absent ones keep their default).
    template <ScriptValueType kType>
    static bool ReadStoredArray(TypeTreeReadTransfer& transfer, ScriptNativeBuffer<kType>& buffer)
    {
        int32_t count = static_cast<int32_t>(buffer.size());
        if (transfer.BeginArrayTransfer(CommonString::kArray, CommonString::kArray, count) == ReadResult::kFieldAbsent)
            return false;
        count = transfer.BoundOpenArrayCount(count);
        buffer.resize(static_cast<size_t>(count));

        if (count > 0)
        {
            const char* const elementType = ExpectedTypeName<kType>();
            const int probe = transfer.BeginTransfer(CommonString::kData, elementType, nullptr, kAnyType<kType>);
            transfer.ResetOpenArrayElementIndex();
            if (probe == ReadResult::kFieldPresentFixedLayout)
            {
                const int64_t first = transfer.GetCurrentFrame().startPosition;
                const int64_t elementSize = transfer.GetCurrentFrame().node.GetNode().m_ByteSize;
                for (int32_t index = 0; index < count; ++index)
                {
                    transfer.PositionFixedElement(first + index * elementSize);
                    ReadFoundValue<kType>(transfer, buffer[static_cast<size_t>(index)]);
                }
                transfer.EndTransfer();
            }
            else
            {
                if (probe != ReadResult::kFieldAbsent)
                    transfer.EndTransfer();
                for (int32_t index = 0; index < count; ++index)
                {
                    ConversionFunction converter = nullptr;
                    const int result =
                        transfer.BeginTransfer(CommonString::kData, elementType, &converter, kAnyType<kType>);
                    if (result != ReadResult::kFieldAbsent)
                        ReadOpenedValue<kType>(transfer, result, converter, buffer[static_cast<size_t>(index)]);
                }
            }
        }
        transfer.EndArrayTransfer();
        return true;
    }

    // The field as a "vector" of any stored type; a found field without an
    // "Array" reads as empty. The slot's array is kept when its count equals
    // the stored one.
    template <ScriptValueType kType>
    static void Elements(const ScriptFieldCommandPayload& payload, ScriptCommandState& state, ScriptArraySlot& slot)
    {
        TypeTreeReadTransfer& transfer = TransferOf(state);
        if (BeginScriptFieldNode(transfer, payload, CommonString::kVector, nullptr, true) == ReadResult::kFieldAbsent)
            return;
        ScriptNativeBuffer<kType> buffer;
        ReadStoredArray<kType>(transfer, buffer);
        transfer.EndTransfer();
        if (state.instance.data == nullptr || !transfer.DidReadLastField())
            return;

        NativeToScriptArray<kType>(buffer, slot, payload.info.valueClass, transfer.GetFlags());
        if constexpr (kType == ScriptValueType::GUIStyle)
        {
            for (int32_t index = 0; slot.array != nullptr && index < slot.count; ++index)
                CallGUIStyleAfterDeserialize(ScriptingArrayGetRef(slot.array, index));
        }
    }

    // A null List<T> field receives a new list; what the element command
    // leaves in the slot is stored back (a null array field absent from the
    // data stays null).
    static void ArrayField(const ScriptFieldCommandPayload& payload, ScriptCommandState& state)
    {
        RunArrayFieldCommand(payload, state, true);
    }

    // The nested instance is taken before the data is consulted, so a null
    // class field receives a new object even when the data lacks it.
    static void NestedClassField(const ScriptFieldCommandPayload& payload, ScriptCommandState& state)
    {
        const ScriptInstanceRef nested = GetNestedFieldInstance(payload, state.instance);
        ScriptCommandCursor children = TakeScriptChildCommands(*state.cursor, payload.childCount);
        TypeTreeReadTransfer& transfer = TransferOf(state);
        if (BeginScriptFieldNode(transfer, payload, payload.info.typeClassName, nullptr, true) ==
            ReadResult::kFieldAbsent)
            return;
        ExecuteScriptCommandRange(children, state.transfer, nested);
        transfer.EndTransfer();
    }

    static void NestedClassArray(const ScriptFieldCommandPayload& payload, ScriptCommandState& state,
                                 ScriptArraySlot& slot)
    {
        const ScriptCommandCursor children = TakeScriptChildCommands(*state.cursor, payload.childCount);
        TypeTreeReadTransfer& transfer = TransferOf(state);
        const char* const elementType = payload.elementClassName != nullptr ? payload.elementClassName : "Generic Mono";
        if (BeginScriptFieldNode(transfer, payload, elementType, nullptr, true) == ReadResult::kFieldAbsent)
            return;

        int32_t count = slot.count;
        if (transfer.BeginArrayTransfer(CommonString::kArray, CommonString::kArray, count) != ReadResult::kFieldAbsent)
        {
            // Without a stored "size" the count is the slot's own, -1 for a
            // null array: that reads as empty, never as an allocation.
            count = transfer.BoundOpenArrayCount(count < 0 ? 0 : count);
            if (state.instance.data != nullptr)
                ResizeScriptArray(slot, payload.info.valueClass, static_cast<uint32_t>(count));
            else
                slot = ScriptArraySlot{nullptr, -1};
            if (count > 0)
                ReadNestedElements(transfer, slot, payload.info.valueClass, elementType, children, count);
            transfer.EndArrayTransfer();
        }
        transfer.EndTransfer();
    }

    static void ReadNestedElements(TypeTreeReadTransfer& transfer, const ScriptArraySlot& slot,
                                   ScriptingClass elementClass, const char* elementType,
                                   const ScriptCommandCursor& children, const int32_t count)
    {
        ScriptArrayElementIterator elements;
        elements.Begin(slot, elementClass, children);
        const int probe = transfer.BeginTransfer(CommonString::kData, elementType, nullptr, true);
        transfer.ResetOpenArrayElementIndex();
        if (probe == ReadResult::kFieldPresentFixedLayout)
        {
            const int64_t first = transfer.GetCurrentFrame().startPosition;
            const int64_t elementSize = transfer.GetCurrentFrame().node.GetNode().m_ByteSize;
            for (; elements.GetIndex() < count; elements.Next())
            {
                transfer.PositionFixedElement(first + elements.GetIndex() * elementSize);
                const ScriptInstanceRef element = elements.Current();
                ExecuteScriptCommandRange(elements.ChildRun(), &transfer, element);
            }
            transfer.EndTransfer();
            return;
        }
        if (probe != ReadResult::kFieldAbsent)
            transfer.EndTransfer();
        for (; elements.GetIndex() < count; elements.Next())
        {
            const ScriptInstanceRef element = elements.Current();
            if (transfer.BeginTransfer(CommonString::kData, elementType, nullptr, true) == ReadResult::kFieldAbsent)
                continue;
            ExecuteScriptCommandRange(elements.ChildRun(), &transfer, element);
            transfer.EndTransfer();
        }
    }

    // "OnAfterDeserialize" after all of the object's fields and the callbacks
    // of the objects nested in it.
    static void SerializationCallback(const ScriptFieldCommandPayload& payload, ScriptCommandState& state)
    {
        if (payload.isAfter != 0)
            InvokeScriptFieldCallback(payload.method, state.instance);
    }
};

constexpr ScriptTransferKindCommands kTypeTreeReadScriptCommands =
    MakeScriptTransferKindCommands<TypeTreeReadScriptKind>();
} // namespace

const ScriptTransferKindCommands& GetTypeTreeReadScriptCommands()
{
    return kTypeTreeReadScriptCommands;
}
