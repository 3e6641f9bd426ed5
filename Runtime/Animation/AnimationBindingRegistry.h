#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingTypes.h"

class IAnimationBinding;
class Transform;
struct CurveTarget;
struct GenericBinding;
namespace Deroz
{
class Component;
}

class MonoBehaviour;

// The bindable fields of one class, by attribute hash (the CRC-32 of the field's
// dotted path), sorted ascending. Offsets are into the native object, or into the
// managed object for script tables.
struct PropertyTableEntry
{
    uint32_t attributeHash;
    int32_t offset;
    int32_t kind;              // 5 float, 6 bool, 9 object reference
    int32_t referencedClassID; // the engine class of an object reference, else -1
};

struct PropertyTable
{
    // Null for a native class table.
    ScriptingClass scriptClass;
    int32_t classID;
    dynamic_array<PropertyTableEntry> entries;
};

// Value kinds of a resolved target besides the custom types of registered bindings.
constexpr int32_t kCurveTargetUnbound = 0;
constexpr int32_t kCurveTargetFloat = 5;
constexpr int32_t kCurveTargetBool = 6;
constexpr int32_t kCurveTargetActiveFlag = 7;
constexpr int32_t kCurveTargetObjectReference = 9;

// The process-wide registry of the property bindings other modules handle themselves,
// one per custom type, in registration order. Main thread only.
class AnimationBindingRegistry
{
public:
    static constexpr int32_t kCustomTypeCount = 26;

    struct Registration
    {
        int32_t classID;
        int32_t customType;
    };

    static constexpr int32_t kClassTableCount = 327;

    AnimationBindingRegistry();
    ~AnimationBindingRegistry();
    AnimationBindingRegistry(const AnimationBindingRegistry&) = delete;
    AnimationBindingRegistry& operator=(const AnimationBindingRegistry&) = delete;

    // A later registration of the same custom type replaces the binding; a custom type
    // without a slot (26 and up) is recorded but binds nothing.
    void RegisterCustomBinding(int32_t classID, int32_t customType, IAnimationBinding* binding);
    // Null for a custom type without a binding.
    IAnimationBinding* GetCustomBinding(int32_t customType) const;
    const dynamic_array<Registration>& GetRegistrations() const { return m_Registrations; }
    // The attribute hash of a game object's active flag, "m_IsActive".
    uint32_t GetActiveFlagHash() const { return m_ActiveFlagHash; }
    // The table of a native class, built from the component's type tree on first use.
    const PropertyTable* GetClassTable(const Deroz::Component& component, int32_t classID);
    // The table of the behaviour's script class, built from its type tree over the
    // managed instance on first use; null without an instance.
    const PropertyTable* GetScriptTable(const MonoBehaviour& behaviour);
    size_t GetScriptTableCount() const { return m_ScriptTables.size(); }
    // Frees the script tables: managed field offsets may change with the classes.
    void DropScriptTables();

private:
    dynamic_array<Registration> m_Registrations;
    dynamic_array<IAnimationBinding*> m_CustomBindings;
    uint32_t m_ActiveFlagHash;
    dynamic_array<PropertyTable*> m_ClassTables;
    dynamic_array<PropertyTable*> m_ScriptTables;
};

// Resolves a float curve's binding against the game object of transform: a custom
// binding, a float or bool field of a script, the Animator's own parameters, a float or
// bool field of a native component, or a child game object's active flag. The bound
// value type, or -1 with the target left unbound.
int32_t BindFloatCurve(AnimationBindingRegistry& registry, const GenericBinding& binding, Transform& transform,
                       CurveTarget& target);
// Resolves an object-reference curve: a custom binding or an engine-object field of a
// script. The class ID the curve refers to, or -1 with the target left unbound.
int32_t BindObjectReferenceCurve(AnimationBindingRegistry& registry, const GenericBinding& binding,
                                 Transform& transform, CurveTarget& target);
// True when the stored value changed (fields only).
bool WriteCurveTargetFloat(const CurveTarget& target, float value);
float ReadCurveTargetFloat(const CurveTarget& target);
// True when the stored reference changed (script fields only).
bool WriteCurveTargetObject(const CurveTarget& target, int32_t instanceID);
int32_t ReadCurveTargetObject(const CurveTarget& target);

// Null before the animation module starts and after it stops.
AnimationBindingRegistry* GetAnimationBindingRegistry();
void CreateAnimationBindingRegistry();
void DestroyAnimationBindingRegistry();
