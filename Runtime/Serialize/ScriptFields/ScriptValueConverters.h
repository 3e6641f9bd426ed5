#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/BitField.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/RectOffset.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Serialize/ScriptFields/DeferredScriptReferences.h"
#include "Runtime/Serialize/ScriptFields/ScriptFieldClassification.h"
#include "Runtime/Serialize/ScriptFields/ScriptFieldCommand.h"
#include "Runtime/Serialize/ScriptFields/ScriptFieldExecution.h"

// Conversions between managed values and the engine's native values, shared
// by every transfer kind. A managed value lies in a field or an array element
// ("slot"): plain values in place, strings, engine-object references and the
// built-in reference types (curve, gradient, rect offset, style) as a
// reference to a managed object; the built-in reference types wrap a native
// value their first field points at.

enum class ScriptValueCategory : uint8_t
{
    Plain,            // the managed bytes are the native value
    String,           // a managed string; native UTF-8 text
    PPtr,             // a managed engine-object wrapper; native instance identifier
    BuiltinReference, // a managed wrapper of a native value
};

template <ScriptValueType kType>
struct ScriptValueTraits;

#define DEROZ_SCRIPT_VALUE_TRAITS(Type, NativeType, Category, AlignAfter)                                              \
    template <>                                                                                                        \
    struct ScriptValueTraits<ScriptValueType::Type>                                                                    \
    {                                                                                                                  \
        using Native = NativeType;                                                                                     \
        static constexpr ScriptValueCategory kCategory = ScriptValueCategory::Category;                                \
        static constexpr bool kAlignAfter = AlignAfter;                                                                \
    };

// The native type and whether the stream aligns to 4 bytes after a value (1-
// and 2-byte values; strings align inside their own transfer).
DEROZ_SCRIPT_VALUE_TRAITS(Boolean, uint8_t, Plain, true)
DEROZ_SCRIPT_VALUE_TRAITS(Char, uint16_t, Plain, true)
DEROZ_SCRIPT_VALUE_TRAITS(SInt8, int8_t, Plain, true)
DEROZ_SCRIPT_VALUE_TRAITS(UInt8, uint8_t, Plain, true)
DEROZ_SCRIPT_VALUE_TRAITS(SInt16, int16_t, Plain, true)
DEROZ_SCRIPT_VALUE_TRAITS(UInt16, uint16_t, Plain, true)
DEROZ_SCRIPT_VALUE_TRAITS(SInt32, int32_t, Plain, false)
DEROZ_SCRIPT_VALUE_TRAITS(UInt32, uint32_t, Plain, false)
DEROZ_SCRIPT_VALUE_TRAITS(SInt64, int64_t, Plain, false)
DEROZ_SCRIPT_VALUE_TRAITS(UInt64, uint64_t, Plain, false)
DEROZ_SCRIPT_VALUE_TRAITS(Single, float, Plain, false)
DEROZ_SCRIPT_VALUE_TRAITS(Double, double, Plain, false)
DEROZ_SCRIPT_VALUE_TRAITS(String, TempString, String, false)
DEROZ_SCRIPT_VALUE_TRAITS(Vector3, Vector3f, Plain, false)
DEROZ_SCRIPT_VALUE_TRAITS(Vector2, Vector2f, Plain, false)
DEROZ_SCRIPT_VALUE_TRAITS(Vector4, Vector4f, Plain, false)
DEROZ_SCRIPT_VALUE_TRAITS(Rect, Rectf, Plain, false)
DEROZ_SCRIPT_VALUE_TRAITS(Quaternion, Quaternionf, Plain, false)
DEROZ_SCRIPT_VALUE_TRAITS(Matrix4x4, Matrix4x4f, Plain, false)
DEROZ_SCRIPT_VALUE_TRAITS(Bounds, AABB, Plain, false)
DEROZ_SCRIPT_VALUE_TRAITS(Color, ColorRGBAf, Plain, false)
DEROZ_SCRIPT_VALUE_TRAITS(Color32, ColorRGBA32, Plain, false)
DEROZ_SCRIPT_VALUE_TRAITS(LayerMask, BitField, Plain, false)
DEROZ_SCRIPT_VALUE_TRAITS(AnimationCurve, AnimationCurve, BuiltinReference, false)
DEROZ_SCRIPT_VALUE_TRAITS(Gradient, Gradient, BuiltinReference, false)
DEROZ_SCRIPT_VALUE_TRAITS(RectOffset, RectOffset, BuiltinReference, false)
DEROZ_SCRIPT_VALUE_TRAITS(GUIStyle, GUIStyle, BuiltinReference, false)
DEROZ_SCRIPT_VALUE_TRAITS(PPtr, int32_t, PPtr, false)

#undef DEROZ_SCRIPT_VALUE_TRAITS

template <ScriptValueType kType>
using ScriptValueNative = typename ScriptValueTraits<kType>::Native;

// A temporary buffer of native elements (label TempAlloc, 16-byte aligned).
template <ScriptValueType kType>
using ScriptNativeBuffer =
    std::vector<ScriptValueNative<kType>, STLLabelAllocator<ScriptValueNative<kType>, MemoryLabel::TempAlloc>>;

// The length of text up to its first zero character.
inline size_t ScriptTextLength(const char* text, const size_t size)
{
    const void* const zero = std::memchr(text, 0, size);
    return zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - text) : size;
}

inline ScriptingObject ReadScriptingReference(const void* slot)
{
    ScriptingObject object;
    std::memcpy(&object, slot, sizeof(object));
    return object;
}

inline void WriteScriptingReference(void* slot, ScriptingObject object)
{
    std::memcpy(slot, &object, sizeof(object));
}

// Managed slot -> native value. A null string slot gives empty text (text is
// cut at its first zero character); a null reference gives identifier 0; a
// null curve, gradient, offset or style slot leaves the native value as it is.
template <ScriptValueType kType>
void ScriptSlotToNative(const void* slot, ScriptValueNative<kType>& native)
{
    using Traits = ScriptValueTraits<kType>;
    if constexpr (kType == ScriptValueType::Boolean)
        native = *static_cast<const uint8_t*>(slot) != 0 ? 1 : 0;
    else if constexpr (Traits::kCategory == ScriptValueCategory::Plain)
        std::memcpy(&native, slot, sizeof(native));
    else if constexpr (Traits::kCategory == ScriptValueCategory::String)
    {
        ScriptingStringToTempString(reinterpret_cast<ScriptingString>(ReadScriptingReference(slot)), native);
        native.resize(ScriptTextLength(native.c_str(), native.size()));
    }
    else if constexpr (Traits::kCategory == ScriptValueCategory::PPtr)
        native = GetInstanceIDFromScriptingWrapper(ReadScriptingReference(slot));
    else
    {
        if (const void* const wrapped = GetScriptingObjectNativePointer(ReadScriptingReference(slot)))
            native = *static_cast<const ScriptValueNative<kType>*>(wrapped);
    }
}

// Native value -> managed slot. Strings are new managed strings; a reference
// is the wrapper of the engine object (loaded when needed), kept only when
// its class is the element class or derives from it (read from a file, a
// target of the same batch without its managed object yet is written once
// the batch is registered); a null curve, gradient,
// offset or style slot first receives a new object with its constructor run.
template <ScriptValueType kType>
void NativeToScriptSlot(const ScriptValueNative<kType>& native, void* slot, ScriptingClass klass,
                        const uint32_t transferFlags)
{
    using Traits = ScriptValueTraits<kType>;
    if constexpr (kType == ScriptValueType::Boolean)
        *static_cast<uint8_t*>(slot) = native != 0 ? 1 : 0;
    else if constexpr (Traits::kCategory == ScriptValueCategory::Plain)
        std::memcpy(slot, &native, sizeof(native));
    else if constexpr (Traits::kCategory == ScriptValueCategory::String)
        WriteScriptingReference(
            slot, reinterpret_cast<ScriptingObject>(ScriptingStringNewUpToZero(native.c_str(), native.size())));
    else if constexpr (Traits::kCategory == ScriptValueCategory::PPtr)
    {
        ScriptingObject wrapper = GetScriptingWrapperForInstanceID(native, klass, transferFlags);
        if (wrapper != nullptr && !ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass))
            wrapper = nullptr;
        WriteScriptingReference(slot, wrapper);
        if (wrapper == nullptr)
            DeferScriptReferenceIfLoading(slot, native, klass, transferFlags);
    }
    else
    {
        ScriptingObject object = ReadScriptingReference(slot);
        if (object == nullptr)
        {
            object = NewScriptingObjectConstructed(klass);
            WriteScriptingReference(slot, object);
        }
        if (void* const wrapped = GetScriptingObjectNativePointer(object))
            *static_cast<ScriptValueNative<kType>*>(wrapped) = native;
    }
}

// The native value of a single built-in reference field: a null field is read
// as a new object of the class with its constructor run, which is not stored
// (the slot is a copy of the field's reference).
template <ScriptValueType kType>
void ScriptValueToNative(ScriptingClass klass, ScriptingObject slot, ScriptValueNative<kType>& native)
{
    static_assert(ScriptValueTraits<kType>::kCategory == ScriptValueCategory::BuiltinReference);
    if (slot == nullptr)
        slot = NewScriptingObjectConstructed(klass);
    if (const void* const wrapped = GetScriptingObjectNativePointer(slot))
        native = *static_cast<const ScriptValueNative<kType>*>(wrapped);
}

// The single-field form of NativeToScriptSlot for the built-in reference types.
template <ScriptValueType kType>
void NativeToScriptValue(ScriptingClass klass, const ScriptValueNative<kType>& native, ScriptingObject* slot)
{
    static_assert(ScriptValueTraits<kType>::kCategory == ScriptValueCategory::BuiltinReference);
    NativeToScriptSlot<kType>(native, slot, klass, 0);
}

// The managed array of a slot into a native buffer of exactly its count.
template <ScriptValueType kType>
void ScriptArrayToNative(const ScriptArraySlot& slot, ScriptNativeBuffer<kType>& buffer, const int elementSize)
{
    const int32_t count = slot.array != nullptr && slot.count > 0 ? slot.count : 0;
    buffer.clear();
    buffer.resize(static_cast<size_t>(count));
    for (int32_t index = 0; index < count; ++index)
        ScriptSlotToNative<kType>(ScriptingArrayElementPtr(slot.array, index, elementSize), buffer[index]);
}

// A native buffer into the slot's managed array: kept when the slot's count
// equals the buffer's, else replaced by a new array of exactly that many
// elements; then every element converted.
template <ScriptValueType kType>
void NativeToScriptArray(const ScriptNativeBuffer<kType>& buffer, ScriptArraySlot& slot, ScriptingClass elementClass,
                         const uint32_t transferFlags)
{
    ResizeScriptArray(slot, elementClass, static_cast<uint32_t>(buffer.size()));
    if (slot.array == nullptr)
        return;
    const int elementSize = ScriptingClassGetElementSize(elementClass);
    for (size_t index = 0; index < buffer.size(); ++index)
        NativeToScriptSlot<kType>(buffer[index],
                                  ScriptingArrayElementPtr(slot.array, static_cast<intptr_t>(index), elementSize),
                                  elementClass, transferFlags);
}
