/*
 * Sorts a script field's value class and type code into the kinds the engine can transfer. The
 * tests run from cheap to specific: primitive codes, built-in value types, enums, then the classes
 * with their own format and engine-object references. The first test that applies decides, and a
 * result of None leaves the value to the caller. The classes compared against are gathered
 * beforehand in one struct, which is passed to the tests that need it. Further helpers recognize
 * containers and serializable nested classes, and give meta flags and minimum data sizes by kind.
 */
#include "Runtime/Serialize/ScriptFields/ScriptFieldClassification.h"

#include "Runtime/Core/Modules/IIMGUI.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingAPI.h"

namespace
{
// The built-in value types in their test order, with the size the engine
// reads and writes in place.
struct BuiltinValueType
{
    // A pointer to member lets the table be constexpr although the classes themselves are known
    // only at run time.
    ScriptingClass CoreScriptingClasses::*klass;
    ScriptValueType type;
    // Compared with the runtime's element size before the type is accepted, as the value is
    // transferred in place: a Vector3 must be 3 floats of 4 bytes, 12 in all.
    int size;
};
constexpr BuiltinValueType kBuiltinValueTypes[] = {
    {&CoreScriptingClasses::vector3, ScriptValueType::Vector3, 12},
    {&CoreScriptingClasses::vector2, ScriptValueType::Vector2, 8},
    {&CoreScriptingClasses::vector4, ScriptValueType::Vector4, 16},
    {&CoreScriptingClasses::rect, ScriptValueType::Rect, 16},
    {&CoreScriptingClasses::quaternion, ScriptValueType::Quaternion, 16},
    {&CoreScriptingClasses::matrix4x4, ScriptValueType::Matrix4x4, 64},
    {&CoreScriptingClasses::bounds, ScriptValueType::Bounds, 24},
    {&CoreScriptingClasses::color, ScriptValueType::Color, 16},
    {&CoreScriptingClasses::color32, ScriptValueType::Color32, 4},
    {&CoreScriptingClasses::layerMask, ScriptValueType::LayerMask, 4},
};

ScriptValueType PrimitiveValueType(const int32_t typeCode)
{
    switch (typeCode)
    {
    case kScriptElementBoolean:
        return ScriptValueType::Boolean;
    case kScriptElementChar:
        return ScriptValueType::Char;
    case kScriptElementI1:
        return ScriptValueType::SInt8;
    case kScriptElementU1:
        return ScriptValueType::UInt8;
    case kScriptElementI2:
        return ScriptValueType::SInt16;
    case kScriptElementU2:
        return ScriptValueType::UInt16;
    case kScriptElementI4:
        return ScriptValueType::SInt32;
    case kScriptElementU4:
        return ScriptValueType::UInt32;
    case kScriptElementI8:
        return ScriptValueType::SInt64;
    case kScriptElementU8:
        return ScriptValueType::UInt64;
    case kScriptElementR4:
        return ScriptValueType::Single;
    case kScriptElementR8:
        return ScriptValueType::Double;
    case kScriptElementString:
        return ScriptValueType::String;
    default:
        return ScriptValueType::None;
    }
}
} // namespace

// The result points at the shared core classes instead of copying them. guiStyle is null without
// the IMGUI module, and the GUIStyle test is then skipped.
ScriptFieldClasses GetScriptFieldClasses()
{
    ScriptFieldClasses classes{};
    classes.core = &GetCoreScriptingClasses();
    classes.multicastDelegate = ScriptingFindClass("mscorlib.dll", "System", "MulticastDelegate");
    IIMGUI* const imgui = GetIIMGUI();
    classes.guiStyle = imgui != nullptr ? imgui->GetGUIStyleScriptingClass() : nullptr;
    classes.coreLibrary = ScriptingGetCoreLibrary();
    return classes;
}

ScriptValueClassification ClassifyScriptValue(ScriptingClass valueClass, const int32_t valueTypeCode,
                                              const ScriptFieldClasses& classes)
{
    ScriptValueClassification result{ScriptValueType::None, false, false};
    result.type = PrimitiveValueType(valueTypeCode);
    // A primitive is decided by its code alone, so valueClass may be null for it.
    if (result.type != ScriptValueType::None || valueClass == nullptr)
        return result;

    const CoreScriptingClasses& core = *classes.core;
    for (const BuiltinValueType& builtin : kBuiltinValueTypes)
    {
        // A core class that wasn't found is null and can't match, since valueClass isn't null
        // here.
        if (core.*builtin.klass == valueClass)
        {
            if (ScriptingClassGetElementSize(valueClass) == builtin.size)
                result.type = builtin.type;
            // Returns even when the size differs: the type is then None, and no later test is
            // tried.
            return result;
        }
    }

    // Only int and byte enums are supported, stored as their base type. An enum based on short, or
    // one without a base type (code 0), gives None with unsupportedEnum set, which tells it apart
    // from other unknown classes.
    if (ScriptingClassIsEnum(valueClass))
    {
        const ScriptingType baseType = ScriptingClassGetEnumBaseType(valueClass);
        const int32_t baseCode = baseType != nullptr ? ScriptingTypeGetTypeEnum(baseType) : 0;
        if (baseCode == kScriptElementI4)
            result.type = ScriptValueType::SInt32;
        else if (baseCode == kScriptElementU1)
            result.type = ScriptValueType::UInt8;
        else
            result.unsupportedEnum = true;
        return result;
    }

    // These are compared by identity, so a class derived from one of them isn't taken for it.
    if (valueClass == core.animationCurve)
        result.type = ScriptValueType::AnimationCurve;
    else if (valueClass == core.gradient)
        result.type = ScriptValueType::Gradient;
    else if (valueClass == core.rectOffset)
        result.type = ScriptValueType::RectOffset;
    else if (classes.guiStyle != nullptr && valueClass == classes.guiStyle)
    {
        result.type = ScriptValueType::GUIStyle;
        result.holdsReferences = true;
    }
    else if (valueTypeCode == kScriptElementClass && core.object != nullptr &&
             ScriptingClassHasParent(valueClass, core.object))
    {
        result.type = ScriptValueType::PPtr;
        result.holdsReferences = true;
    }
    return result;
}

// Only single-dimensional, zero-based arrays have the SzArray code; a multi-dimensional array
// gives false.
bool IsArrayOrList(ScriptingClass klass)
{
    if (klass == nullptr)
        return false;
    return ScriptingTypeGetTypeEnum(ScriptingClassGetType(klass)) == kScriptElementSzArray ||
           ScriptingClassIsGenericList(klass);
}

bool IsSerializableNestedClass(ScriptingClass klass, const ScriptFieldClasses& classes)
{
    constexpr uint32_t kTypeAttributeSerializable = 0x2000;
    if (klass == nullptr || (ScriptingClassGetFlags(klass) & kTypeAttributeSerializable) == 0)
        return false;
    // Inflated classes are refused as well as open ones, so an instance such as Foo<int> doesn't
    // count as a nested class even when marked serializable.
    if (ScriptingClassIsAbstract(klass) || ScriptingClassIsGeneric(klass) || ScriptingClassIsInflated(klass))
        return false;
    const ScriptingImage image = ScriptingClassGetImage(klass);
    // Core library types are refused although many carry the serializable attribute, and the
    // class's assembly must be among the loaded ones.
    return image != classes.coreLibrary && GetLoadedAssemblyIndex(image) != -1;
}

uint32_t ScriptValueMetaFlags(const ScriptValueType type)
{
    if (type == ScriptValueType::Boolean)
        return kScriptBooleanMetaFlag;
    if (type == ScriptValueType::Char)
        return kScriptCharMetaFlag;
    return 0;
}

// The least space a value takes in the data, not in the managed object: a String counts 4 even
// when empty, and a Boolean counts 1 without padding. A kind with no case here gives 0, so a new
// kind needs its own entry.
uint32_t ScriptValueMinimumByteSize(const ScriptValueType type)
{
    switch (type)
    {
    case ScriptValueType::Boolean:
    case ScriptValueType::SInt8:
    case ScriptValueType::UInt8:
        return 1;
    case ScriptValueType::Char:
    case ScriptValueType::SInt16:
    case ScriptValueType::UInt16:
        return 2;
    case ScriptValueType::SInt32:
    case ScriptValueType::UInt32:
    case ScriptValueType::Single:
    case ScriptValueType::String:
    case ScriptValueType::Color32:
    case ScriptValueType::LayerMask:
        return 4;
    case ScriptValueType::SInt64:
    case ScriptValueType::UInt64:
    case ScriptValueType::Double:
    case ScriptValueType::Vector2:
        return 8;
    case ScriptValueType::Vector3:
    case ScriptValueType::PPtr:
        return 12;
    case ScriptValueType::Vector4:
    case ScriptValueType::Rect:
    case ScriptValueType::Quaternion:
    case ScriptValueType::Color:
    case ScriptValueType::RectOffset:
    case ScriptValueType::AnimationCurve: // key count and three ints
        return 16;
    case ScriptValueType::Bounds:
        return 24;
    case ScriptValueType::Matrix4x4:
        return 64;
    case ScriptValueType::Gradient:
        // Rounded up to a multiple of 4: 66 becomes 68.
        return 68; // 66 bytes, then alignment
    case ScriptValueType::GUIStyle:
        return 344; // its fixed-size members and an empty name
    default:
        return 0;
    }
}
