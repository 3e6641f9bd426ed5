/*
 * Resolves animation curve bindings to places in live objects, and later reads and writes values
 * through them. The bind functions choose a route by custom type first and class ID second and
 * fill a CurveTarget; the read and write functions then dispatch on the kind stored in it. Field
 * routes look the attribute hash up in a sorted property table, which the registry builds from a
 * component's type tree on first use and keeps by class ID or script class. Script tables are
 * dropped before a script reload, through a callback registered together with the single registry
 * instance.
 */
#include "Runtime/Animation/AnimationBindingRegistry.h"

#include <cstring>
#include <new>

#include <algorithm>

#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/IAnimationBinding.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Objects/BaseObject/ClassInfo.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileFormat.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"

namespace
{
AnimationBindingRegistry* s_Registry = nullptr;

uint32_t Crc(const char* const text)
{
    return CRC32Finalize(CRC32Update(CRC32Init(), text, std::strlen(text)));
}

constexpr int32_t kGameObjectBindingClassID = 1;
constexpr int32_t kAnimatorComponentClassID = 95;
constexpr uint32_t kNotBindableMetaFlag = 0x800000;
constexpr uint32_t kBoolLikeMetaFlag = 0x100;
constexpr uint32_t kSecondObjectOffsetBit = 0x80000000u;

// Maps a type tree node to a curve value kind, with 0 for a node that cannot take a number. The
// flag test comes first, so even a float gives 0 when its node carries the not-bindable flag.
int32_t ValueKindOf(const TypeTreeIterator node)
{
    const TypeTreeNode& data = node.GetNode();
    if ((data.m_MetaFlag & kNotBindableMetaFlag) != 0)
        return 0;
    const char* const type = node.Type();
    if (std::strcmp(type, "float") == 0)
        return kCurveTargetFloat;
    if (std::strcmp(type, "bool") == 0)
        return kCurveTargetBool;
    // A UInt8 counts as a bool only with the extra flag; without it the field gives 0 and gets no
    // numeric entry.
    if (std::strcmp(type, "UInt8") == 0 && (data.m_MetaFlag & kBoolLikeMetaFlag) != 0)
        return kCurveTargetBool;
    return 0;
}

// One node of the dotted-path walk: its own hash state, an entry when it is a bindable
// field of the table's kind, then its children. Script fields carry the top offset bit;
// an engine-object field of the script itself (a direct child of the root) binds as an
// object reference.
void CollectFields(const TypeTreeIterator node, const uint32_t incomingState, const ScriptingClass scriptClass,
                   const bool rootChild, dynamic_array<PropertyTableEntry>& out)
{
    // The start value doubles as the mark for "no parent", so a top-level name gets no leading
    // dot. The state is passed down unfinalized: for a field m_A with a child x, the child
    // continues from the state of "m_A" and adds "." and "x", which gives the hash of "m_A.x".
    uint32_t state = incomingState == 0xFFFFFFFFu ? incomingState : CRC32Update(incomingState, ".", 1);
    const char* const name = node.Name();
    state = CRC32Update(state, name, std::strlen(name));
    const int32_t offset = node.GetByteOffset();
    // An offset of -1 has the top bit set too, so such a node passes as a script field here. The
    // separate -1 test below keeps it from being entered with a meaningless offset.
    const bool scriptField = (static_cast<uint32_t>(offset) & kSecondObjectOffsetBit) != 0;
    if (scriptField == (scriptClass != nullptr))
    {
        const int32_t kind = ValueKindOf(node);
        if (offset != -1 && kind != 0)
        {
            // Clearing the marker bit leaves the byte offset within the managed object: 0x80000018
            // becomes 24.
            const int32_t fieldOffset = static_cast<int32_t>(static_cast<uint32_t>(offset) & ~kSecondObjectOffsetBit);
            out.push_back(PropertyTableEntry{CRC32Finalize(state), fieldOffset, kind, -1});
        }
        else if (scriptClass != nullptr && rootChild)
        {
            // This branch is also reached with a tree offset of -1, so the offset of the entry is
            // taken from the scripting runtime instead of the node.
            const ScriptingField field = ScriptingFieldFromName(scriptClass, name);
            const ScriptingClass fieldClass =
                field != nullptr ? ScriptingTypeGetClass(ScriptingFieldGetType(field)) : nullptr;
            if (fieldClass != nullptr && !ScriptingClassIsValueType(fieldClass))
            {
                // A field gets no entry when its class maps to -1, 0 or the MonoBehaviour ID. The
                // ID found here is stored, since it becomes the result of binding an object curve.
                const int32_t referenced = ScriptingClassToNativeClassID(fieldClass);
                if (referenced != -1 && referenced != 0 && referenced != kMonoBehaviourClassID)
                    out.push_back(PropertyTableEntry{CRC32Finalize(state), ScriptingFieldGetOffset(field),
                                                     kCurveTargetObjectReference, referenced});
            }
        }
    }
    // Children are visited even when the node itself gave no entry, so a struct still yields its
    // inner floats. Passing false for rootChild keeps object references inside nested structs out
    // of the table.
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        CollectFields(child, state, scriptClass, false, out);
}

// Flattens the type tree of a live component into a table. The caller owns the result and must
// free it with DeleteWithLabel under the Animation label. Native tables pass null for the script
// class and the instance, and that null is also what makes CollectFields skip script fields.
PropertyTable* BuildTable(const Deroz::Component& component, const int32_t classID, const ScriptingClass scriptClass,
                          const void* const instance, const size_t instanceSize)
{
    const ClassInfo* const info = Object::FindClassInfo(component.GetClassID());
    TypeTree tree(MemoryLabel::TypeTree);
    TypeTreeBuildTransfer transfer(tree, 0, &component, info != nullptr ? static_cast<size_t>(info->size) : 0, instance,
                                   instanceSize);
    const_cast<Deroz::Component&>(component).TransferTypeTreeBuild(transfer);

    PropertyTable* const table = NewWithLabel<PropertyTable>(MemoryLabel::Animation);
    table->scriptClass = scriptClass;
    table->classID = classID;
    table->entries = dynamic_array<PropertyTableEntry>(MemoryLabel::Animation);
    // An empty tree has no root to walk. The table is still returned, only without entries, so the
    // callers cache it and do not try the build again.
    if (!tree.GetNodes().empty())
    {
        // The walk starts at the children of the root, so the root's own name is not part of any
        // hashed path.
        for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
            CollectFields(child, 0xFFFFFFFFu, scriptClass, true, table->entries);
    }
    // BindTableEntry finds entries by binary search on the hash, which works only in this
    // ascending order.
    std::sort(table->entries.begin(), table->entries.end(),
              [](const PropertyTableEntry& a, const PropertyTableEntry& b)
              { return a.attributeHash < b.attributeHash; });
    return table;
}

// The script class the binding names: its script must be a script asset.
ScriptingClass BindingScriptClass(const GenericBinding& binding)
{
    PPtr<Object> reference;
    reference.SetInstanceID(binding.scriptInstanceID);
    Object* const script = reference;
    // The ID may lead to no object or to one that is not a MonoScript. Both give null, and
    // FindScriptComponent then finds nothing.
    if (script == nullptr || !script->IsDerivedFromClass(MonoScript::kClassID))
        return nullptr;
    return static_cast<MonoScript*>(script)->GetClass();
}

// The first script component whose class is the binding's script class or derives from it.
MonoBehaviour* FindScriptComponent(const Deroz::GameObject& gameObject, const GenericBinding& binding)
{
    const ScriptingClass scriptClass = BindingScriptClass(binding);
    if (scriptClass == nullptr)
        return nullptr;
    // Components are tried in their order on the game object and the first match wins, so with two
    // copies of one script the curve binds to the earlier copy.
    for (int index = 0; index < gameObject.GetComponentCount(); ++index)
    {
        Deroz::Component& component = gameObject.GetComponentAtIndex(index);
        if (!component.IsDerivedFromClass(kMonoBehaviourClassID))
            continue;
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
        const ScriptingClass klass = behaviour.GetClass();
        if (klass != nullptr && ScriptingClassIsSubclassOf(klass, scriptClass))
            return &behaviour;
    }
    return nullptr;
}

// With the unbound kind set, the read and write functions no longer go through bindingData as a
// field address.
void Unbind(CurveTarget& target)
{
    target.bindingData = nullptr;
    target.kind = kCurveTargetUnbound;
    target.targetObject = nullptr;
}

// Hands the binding to the handler registered for its custom type; both the component and the
// handler must exist. The custom type number becomes the kind of the target, and a number outside
// the built-in field kinds leads later reads and writes to their default branch, which forwards to
// the handler.
int32_t BindCustom(AnimationBindingRegistry& registry, const GenericBinding& binding, Deroz::GameObject& gameObject,
                   CurveTarget& target)
{
    Deroz::Component* const component = binding.classID == kMonoBehaviourClassID
                                            ? FindScriptComponent(gameObject, binding)
                                            : gameObject.QueryComponent(binding.classID);
    IAnimationBinding* const custom = registry.GetCustomBinding(binding.customType);
    if (component == nullptr || custom == nullptr)
        return kAnimationNotBound;
    // The handler fills a local copy, and target is overwritten only on success, so a refused
    // binding leaves the caller's target as it came in.
    CurveTarget prepared{nullptr, binding.customType, custom, component};
    const int32_t result = custom->Bind(*component, binding, &prepared.bindingData);
    if (result != kAnimationNotBound)
        target = prepared;
    return result;
}

// The entry of the attribute in the table, bound at base; -1 with the target cleared on
// a miss or a kind that does not suit the curve.
int32_t BindTableEntry(const PropertyTable& table, const GenericBinding& binding, void* const base, Object* const owner,
                       const bool objectCurve, CurveTarget& target)
{
    // The search gives the first entry whose hash is not below the wanted one. That may be a
    // different attribute or the end of the table, hence the equality test that follows.
    const auto found = std::lower_bound(table.entries.begin(), table.entries.end(), binding.attribute,
                                        [](const PropertyTableEntry& entry, const uint32_t hash)
                                        { return entry.attributeHash < hash; });
    int32_t result = kAnimationNotBound;
    if (found != table.entries.end() && found->attributeHash == binding.attribute)
    {
        // An object curve accepts only reference entries, and its result is the engine class ID of
        // the field, not a value type. A float curve that hits a reference entry stays not bound.
        if (objectCurve)
            result = found->kind == kCurveTargetObjectReference ? found->referencedClassID : kAnimationNotBound;
        else if (found->kind == kCurveTargetBool)
            result = kAnimationBoundBool;
        else if (found->kind == kCurveTargetFloat)
            result = kAnimationBoundFloat;
    }
    if (result == kAnimationNotBound)
    {
        Unbind(target);
        return kAnimationNotBound;
    }
    // The offset counts bytes from base, so an offset of 24 gives an address 24 bytes into the
    // object. It is a raw pointer and is valid only as long as the memory at base.
    target.bindingData = static_cast<uint8_t*>(base) + found->offset;
    target.kind = found->kind;
    target.targetObject = owner;
    return result;
}

// Base and owner differ for scripts: the field address lies in the managed instance, while the
// target keeps the native behaviour as its object.
int32_t BindScriptField(AnimationBindingRegistry& registry, const GenericBinding& binding,
                        const Deroz::GameObject& gameObject, const bool objectCurve, CurveTarget& target)
{
    MonoBehaviour* const behaviour = FindScriptComponent(gameObject, binding);
    if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
        return kAnimationNotBound;
    const PropertyTable* const table = registry.GetScriptTable(*behaviour);
    if (table == nullptr)
        return kAnimationNotBound;
    return BindTableEntry(*table, binding, behaviour->GetInstance(), behaviour, objectCurve, target);
}

// A plain function, so that the same address can be given to both Register and Unregister.
void DropRegistryScriptTables()
{
    if (AnimationBindingRegistry* const registry = GetAnimationBindingRegistry())
        registry->DropScriptTables();
}
} // namespace

AnimationBindingRegistry::AnimationBindingRegistry()
    : m_Registrations(MemoryLabel::DynamicArray), m_CustomBindings(MemoryLabel::DynamicArray),
      m_ActiveFlagHash(Crc("m_IsActive")), m_ClassTables(MemoryLabel::DynamicArray),
      m_ScriptTables(MemoryLabel::DynamicArray)
{
    // Both slot arrays get their full length at once, filled with null. Lookups can then index
    // directly after a range check, and null means nothing registered or no table built yet.
    m_CustomBindings.resize_initialized(kCustomTypeCount, nullptr);
    m_ClassTables.resize_initialized(kClassTableCount, nullptr);
}

// Frees the property tables of both kinds. Custom bindings are not deleted, since the registry
// only holds pointers to them.
AnimationBindingRegistry::~AnimationBindingRegistry()
{
    for (PropertyTable* const table : m_ClassTables)
        DeleteWithLabel(table, MemoryLabel::Animation);
    DropScriptTables();
}

// Class IDs 0 to 326 have a slot; any other gives null, which the caller reports as not bound. A
// filled slot is returned without building a type tree again and stays filled until the registry
// is destroyed.
const PropertyTable* AnimationBindingRegistry::GetClassTable(const Deroz::Component& component, const int32_t classID)
{
    if (classID < 0 || classID >= kClassTableCount)
        return nullptr;
    if (m_ClassTables[classID] == nullptr)
        m_ClassTables[classID] = BuildTable(component, classID, nullptr, nullptr, 0);
    return m_ClassTables[classID];
}

// Tables are keyed by the behaviour's exact class. A derived script therefore gets a table of its
// own, even when the binding names its base class.
const PropertyTable* AnimationBindingRegistry::GetScriptTable(const MonoBehaviour& behaviour)
{
    const ScriptingClass klass = behaviour.GetClass();
    const ScriptingObject instance = behaviour.GetInstance();
    if (klass == nullptr || instance == nullptr)
        return nullptr;
    for (const PropertyTable* const table : m_ScriptTables)
    {
        if (table->scriptClass == klass)
            return table;
    }
    // A size that is not positive becomes 0, because casting -1 to size_t would give a huge
    // length.
    const int size = ScriptingClassGetInstanceSize(ScriptingObjectGetClass(instance));
    PropertyTable* const table =
        BuildTable(behaviour, kMonoBehaviourClassID, klass, instance, size > 0 ? static_cast<size_t>(size) : 0);
    m_ScriptTables.push_back(table);
    return table;
}

// The list must be cleared along with the deletes, or GetScriptTable would search freed tables. A
// CurveTarget holds no pointer to a table, and the next GetScriptTable call builds a new one.
void AnimationBindingRegistry::DropScriptTables()
{
    for (PropertyTable* const table : m_ScriptTables)
        DeleteWithLabel(table, MemoryLabel::Animation);
    m_ScriptTables.clear();
}

int32_t BindFloatCurve(AnimationBindingRegistry& registry, const GenericBinding& binding, Transform& transform,
                       CurveTarget& target)
{
    Deroz::GameObject* const gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return kAnimationNotBound;
    // The custom type is tested before the class ID, so a MonoBehaviour binding with a custom type
    // goes to its handler and not to the field table.
    if (binding.customType != 0)
        return BindCustom(registry, binding, *gameObject, target);
    if (binding.classID == kMonoBehaviourClassID)
        return BindScriptField(registry, binding, *gameObject, false, target);
    // Animator curves are reported as float without a component lookup, and no address is set for
    // them here.
    if (binding.classID == kAnimatorComponentClassID)
        return kAnimationBoundFloat;
    if (binding.classID != kGameObjectBindingClassID)
    {
        // For a native component base and owner are the same object, as the table offsets count
        // from the component itself.
        Deroz::Component* const component = gameObject->QueryComponent(binding.classID);
        if (component == nullptr)
            return kAnimationNotBound;
        const PropertyTable* const table = registry.GetClassTable(*component, binding.classID);
        if (table == nullptr)
            return kAnimationNotBound;
        return BindTableEntry(*table, binding, component, component, false, target);
    }
    // The animated root's own active flag cannot be animated.
    if (binding.attribute != registry.GetActiveFlagHash() || binding.path == 0)
        return kAnimationNotBound;
    // The active flag has no address. It is read and written through the game object's own
    // methods, so bindingData stays null and targetObject carries the binding.
    target.bindingData = nullptr;
    target.kind = kCurveTargetActiveFlag;
    target.targetObject = gameObject;
    return kAnimationBoundBool;
}

// Native components have no field route here: without a custom type only script fields take object
// references, and any other class ID ends as not bound.
int32_t BindObjectReferenceCurve(AnimationBindingRegistry& registry, const GenericBinding& binding,
                                 Transform& transform, CurveTarget& target)
{
    Deroz::GameObject* const gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return kAnimationNotBound;
    if (binding.customType != 0)
        return BindCustom(registry, binding, *gameObject, target);
    if (binding.classID == kMonoBehaviourClassID)
        return BindScriptField(registry, binding, *gameObject, true, target);
    return kAnimationNotBound;
}

bool WriteCurveTargetFloat(const CurveTarget& target, const float value)
{
    // A value counts as on when it lies more than 0.001 from zero on either side: 0.0005 gives
    // off, while 0.5 and -1 give on.
    const bool on = value > 0.001f || value < -0.001f;
    switch (target.kind)
    {
    case kCurveTargetActiveFlag:
        static_cast<Deroz::GameObject*>(target.targetObject)->SetActive(on);
        return false;
    case kCurveTargetBool:
    {
        // The flag is stored as a byte of 0 or 1. A byte that held 2 is set to 1 by an "on" value
        // and reported as changed.
        uint8_t& stored = *static_cast<uint8_t*>(target.bindingData);
        const uint8_t next = on ? 1 : 0;
        const bool changed = stored != next;
        stored = next;
        return changed;
    }
    case kCurveTargetFloat:
    {
        float& stored = *static_cast<float*>(target.bindingData);
        // The comparison is exact, so the smallest step counts as a change, and a NaN is reported
        // as changed every time because it never equals itself.
        const bool changed = stored != value;
        stored = value;
        return changed;
    }
    // Unbound targets and custom kinds arrive here; without a handler the value is dropped.
    default:
        if (target.customBinding != nullptr)
            target.customBinding->WriteFloat(target, value);
        return false;
    }
}

// Flags come back as exactly 0 or 1, so a 0.5 written to a bool field reads as 1.
float ReadCurveTargetFloat(const CurveTarget& target)
{
    switch (target.kind)
    {
    case kCurveTargetFloat:
        return *static_cast<const float*>(target.bindingData);
    case kCurveTargetBool:
        return *static_cast<const uint8_t*>(target.bindingData) != 0 ? 1.0f : 0.0f;
    case kCurveTargetActiveFlag:
        return static_cast<const Deroz::GameObject*>(target.targetObject)->IsActive() ? 1.0f : 0.0f;
    default:
        return target.customBinding != nullptr ? target.customBinding->ReadFloat(target) : 0.0f;
    }
}

bool WriteCurveTargetObject(const CurveTarget& target, const int32_t instanceID)
{
    if (target.kind != kCurveTargetObjectReference)
    {
        if (target.customBinding != nullptr)
            target.customBinding->WriteObjectReference(target, instanceID);
        return false;
    }
    PPtr<Object> reference;
    reference.SetInstanceID(instanceID);
    // The script field holds a managed wrapper, not an instance ID, so the ID is turned into a
    // wrapper before it is stored.
    const ScriptingObject wrapper = GetOrCreateScriptingWrapper(reference);
    ScriptingObject stored;
    // The field address is untyped, so the reference is copied as bytes. The old value must be
    // taken out before the new one goes in, or there would be nothing left to compare.
    std::memcpy(&stored, target.bindingData, sizeof(stored));
    std::memcpy(target.bindingData, &wrapper, sizeof(wrapper));
    return stored != wrapper;
}

int32_t ReadCurveTargetObject(const CurveTarget& target)
{
    if (target.kind != kCurveTargetObjectReference)
        return target.customBinding != nullptr ? target.customBinding->ReadObjectReference(target) : 0;
    ScriptingObject stored;
    std::memcpy(&stored, target.bindingData, sizeof(stored));
    return GetInstanceIDFromScriptingWrapper(stored);
}

// The registration list grows with each call, while a slot keeps only the latest pointer:
// registering type 3 twice leaves two records and one active binding.
void AnimationBindingRegistry::RegisterCustomBinding(const int32_t classID, const int32_t customType,
                                                     IAnimationBinding* const binding)
{
    m_Registrations.push_back(Registration{classID, customType});
    if (customType >= 0 && customType < kCustomTypeCount)
    {
        m_CustomBindings[customType] = binding;
    }
}

// A type out of range gives null just like an empty slot, so BindCustom needs only one check for
// both.
IAnimationBinding* AnimationBindingRegistry::GetCustomBinding(const int32_t customType) const
{
    return customType >= 0 && customType < kCustomTypeCount ? m_CustomBindings[customType] : nullptr;
}

AnimationBindingRegistry* GetAnimationBindingRegistry()
{
    return s_Registry;
}

// A second call does nothing, so the reload callback is registered once for each registry.
void CreateAnimationBindingRegistry()
{
    if (s_Registry == nullptr)
    {
        s_Registry = NewWithLabel<AnimationBindingRegistry>(MemoryLabel::Animation);
        EngineCallbackRegistry::Get().beforeScriptReload.Register(&DropRegistryScriptTables);
    }
}

void DestroyAnimationBindingRegistry()
{
    // The callback was registered only if a registry was created, so it is taken back under the
    // same condition, and before the registry goes away.
    if (s_Registry != nullptr)
        EngineCallbackRegistry::Get().beforeScriptReload.Unregister(&DropRegistryScriptTables);
    DeleteWithLabel(s_Registry, MemoryLabel::Animation);
    s_Registry = nullptr;
}
