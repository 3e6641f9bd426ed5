#pragma once

#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

struct CoreScriptingClasses;

// The ECMA-335 element type codes the selection tests.
enum ScriptElementTypeCode : int32_t
{
    kScriptElementBoolean = 0x02,
    kScriptElementChar = 0x03,
    kScriptElementI1 = 0x04,
    kScriptElementU1 = 0x05,
    kScriptElementI2 = 0x06,
    kScriptElementU2 = 0x07,
    kScriptElementI4 = 0x08,
    kScriptElementU4 = 0x09,
    kScriptElementI8 = 0x0A,
    kScriptElementU8 = 0x0B,
    kScriptElementR4 = 0x0C,
    kScriptElementR8 = 0x0D,
    kScriptElementString = 0x0E,
    kScriptElementValueType = 0x11,
    kScriptElementClass = 0x12,
    kScriptElementSzArray = 0x1D,
};

// What a serialized value (a single field or an array element) is, which
// decides its command in every transfer kind.
enum class ScriptValueType : uint8_t
{
    None, // no command: a nested class, or nothing that serializes
    Boolean,
    Char,
    SInt8,
    UInt8, // Byte, and enums over Byte
    SInt16,
    UInt16,
    SInt32, // Int32, and enums over Int32
    UInt32,
    SInt64,
    UInt64,
    Single,
    Double,
    String,
    Vector3,
    Vector2,
    Vector4,
    Rect,
    Quaternion,
    Matrix4x4,
    Bounds,
    Color,
    Color32,
    LayerMask,
    AnimationCurve,
    Gradient,
    RectOffset,
    GUIStyle,
    PPtr, // a reference to an engine object
    Count,
};
constexpr int kScriptValueTypeCount = static_cast<int>(ScriptValueType::Count);

// The classes the field selection compares with, taken once per list build.
struct ScriptFieldClasses
{
    const CoreScriptingClasses* core;
    ScriptingClass multicastDelegate;
    ScriptingClass guiStyle; // the immediate-mode GUI module's, null without the module
    ScriptingImage coreLibrary;
};
ScriptFieldClasses GetScriptFieldClasses();

struct ScriptValueClassification
{
    ScriptValueType type;
    // The value can hold references to engine objects (styles and engine-object references).
    bool holdsReferences;
    // An enum over another type than Int32 or Byte: reported, and no command.
    bool unsupportedEnum;
};

// The classification in its fixed order: Boolean, Char, the numbers, String,
// the built-in value types, enums, the built-in reference types, GUIStyle,
// engine-object references. A built-in value type whose managed size differs
// from the engine's is not taken as built-in (it serializes field by field).
ScriptValueClassification ClassifyScriptValue(ScriptingClass valueClass, int32_t valueTypeCode,
                                              const ScriptFieldClasses& classes);

// An array (element type code 0x1D) or the core library's List`1.
bool IsArrayOrList(ScriptingClass klass);

// Serializable, neither abstract nor generic, not from the core library, and
// in an assembly the managed side has loaded.
bool IsSerializableNestedClass(ScriptingClass klass, const ScriptFieldClasses& classes);

// Meta flags of a value in type trees and the command payload.
constexpr uint32_t kScriptFieldMetaFlag = 0x800;
constexpr uint32_t kScriptBooleanMetaFlag = 0x100;
constexpr uint32_t kScriptCharMetaFlag = 0x2000000;
uint32_t ScriptValueMetaFlags(ScriptValueType type);

// Lower bound of the stream bytes one value of the type takes.
uint32_t ScriptValueMinimumByteSize(ScriptValueType type);
