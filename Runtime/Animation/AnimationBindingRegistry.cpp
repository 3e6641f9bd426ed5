#include "Runtime/Animation/AnimationBindingRegistry.h"

#include <cstring>
#include <new>

#include <algorithm>

#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/IAnimationBinding.h"
#include "Runtime/Objects/BaseObject/ClassInfo.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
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
    if (std::strcmp(type, "UInt8") == 0 && (data.m_MetaFlag & kBoolLikeMetaFlag) != 0)
        return kCurveTargetBool;
    return 0;
}

// One node of the dotted-path walk: its own hash state, an entry when it is a bindable
// native field, then its children.
void CollectFields(const TypeTreeIterator node, const uint32_t incomingState, dynamic_array<PropertyTableEntry>& out)
{
    uint32_t state = incomingState == 0xFFFFFFFFu ? incomingState : CRC32Update(incomingState, ".", 1);
    const char* const name = node.Name();
    state = CRC32Update(state, name, std::strlen(name));
    const int32_t offset = node.GetByteOffset();
    const int32_t kind = ValueKindOf(node);
    if (offset != -1 && (static_cast<uint32_t>(offset) & kSecondObjectOffsetBit) == 0 && kind != 0)
        out.push_back(PropertyTableEntry{CRC32Finalize(state), offset, kind, -1});
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
        CollectFields(child, state, out);
}

void Unbind(CurveTarget& target)
{
    target.bindingData = nullptr;
    target.kind = kCurveTargetUnbound;
    target.targetObject = nullptr;
}

int32_t BindCustom(AnimationBindingRegistry& registry, const GenericBinding& binding, Deroz::GameObject& gameObject,
                   CurveTarget& target)
{
    Deroz::Component* const component = gameObject.QueryComponent(binding.classID);
    IAnimationBinding* const custom = registry.GetCustomBinding(binding.customType);
    if (component == nullptr || custom == nullptr)
        return kAnimationNotBound;
    CurveTarget prepared{nullptr, binding.customType, custom, component};
    const int32_t result = custom->Bind(*component, binding, &prepared.bindingData);
    if (result != kAnimationNotBound)
        target = prepared;
    return result;
}
} // namespace

AnimationBindingRegistry::AnimationBindingRegistry()
    : m_Registrations(MemoryLabel::DynamicArray), m_CustomBindings(MemoryLabel::DynamicArray),
      m_ActiveFlagHash(Crc("m_IsActive"))
{
    m_CustomBindings.resize_initialized(kCustomTypeCount, nullptr);
    m_ClassTables.resize_initialized(kClassTableCount, nullptr);
}

AnimationBindingRegistry::~AnimationBindingRegistry()
{
    for (PropertyTable* const table : m_ClassTables)
        DeleteWithLabel(table, MemoryLabel::Animation);
}

const PropertyTable* AnimationBindingRegistry::GetClassTable(const Deroz::Component& component, const int32_t classID)
{
    if (classID < 0 || classID >= kClassTableCount)
        return nullptr;
    if (m_ClassTables[classID] != nullptr)
        return m_ClassTables[classID];

    const ClassInfo* const info = Object::FindClassInfo(component.GetClassID());
    TypeTree tree(MemoryLabel::TypeTree);
    TypeTreeBuildTransfer transfer(tree, 0, &component, info != nullptr ? static_cast<size_t>(info->size) : 0);
    const_cast<Deroz::Component&>(component).TransferTypeTreeBuild(transfer);

    PropertyTable* const table = NewWithLabel<PropertyTable>(MemoryLabel::Animation);
    table->classID = classID;
    table->entries = dynamic_array<PropertyTableEntry>(MemoryLabel::Animation);
    if (!tree.GetNodes().empty())
    {
        for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
            CollectFields(child, 0xFFFFFFFFu, table->entries);
    }
    std::sort(table->entries.begin(), table->entries.end(),
              [](const PropertyTableEntry& a, const PropertyTableEntry& b)
              { return a.attributeHash < b.attributeHash; });
    m_ClassTables[classID] = table;
    return table;
}

int32_t BindFloatCurve(AnimationBindingRegistry& registry, const GenericBinding& binding, Transform& transform,
                       CurveTarget& target)
{
    Deroz::GameObject* const gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return kAnimationNotBound;
    if (binding.customType != 0)
        return BindCustom(registry, binding, *gameObject, target);
    if (binding.classID == kMonoBehaviourClassID)
        return kAnimationNotBound;
    if (binding.classID == kAnimatorComponentClassID)
        return kAnimationBoundFloat;
    if (binding.classID != kGameObjectBindingClassID)
    {
        Deroz::Component* const component = gameObject->QueryComponent(binding.classID);
        if (component == nullptr)
            return kAnimationNotBound;
        const PropertyTable* const table = registry.GetClassTable(*component, binding.classID);
        if (table == nullptr)
            return kAnimationNotBound;
        const auto found = std::lower_bound(table->entries.begin(), table->entries.end(), binding.attribute,
                                            [](const PropertyTableEntry& entry, const uint32_t hash)
                                            { return entry.attributeHash < hash; });
        if (found == table->entries.end() || found->attributeHash != binding.attribute)
        {
            Unbind(target);
            return kAnimationNotBound;
        }
        target.bindingData = reinterpret_cast<uint8_t*>(component) + found->offset;
        target.kind = found->kind;
        target.targetObject = component;
        return found->kind == kCurveTargetBool ? kAnimationBoundBool : kAnimationBoundFloat;
    }
    // The animated root's own active flag cannot be animated.
    if (binding.attribute != registry.GetActiveFlagHash() || binding.path == 0)
        return kAnimationNotBound;
    target.bindingData = nullptr;
    target.kind = kCurveTargetActiveFlag;
    target.targetObject = gameObject;
    return kAnimationBoundBool;
}

bool WriteCurveTargetFloat(const CurveTarget& target, const float value)
{
    const bool on = value > 0.001f || value < -0.001f;
    switch (target.kind)
    {
    case kCurveTargetActiveFlag:
        static_cast<Deroz::GameObject*>(target.targetObject)->SetActive(on);
        return false;
    case kCurveTargetBool:
    {
        uint8_t& stored = *static_cast<uint8_t*>(target.bindingData);
        const uint8_t next = on ? 1 : 0;
        const bool changed = stored != next;
        stored = next;
        return changed;
    }
    case kCurveTargetFloat:
    {
        float& stored = *static_cast<float*>(target.bindingData);
        const bool changed = stored != value;
        stored = value;
        return changed;
    }
    default:
        if (target.customBinding != nullptr)
            target.customBinding->WriteFloat(target, value);
        return false;
    }
}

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

void AnimationBindingRegistry::RegisterCustomBinding(const int32_t classID, const int32_t customType,
                                                     IAnimationBinding* const binding)
{
    m_Registrations.push_back(Registration{classID, customType});
    if (customType >= 0 && customType < kCustomTypeCount)
    {
        m_CustomBindings[customType] = binding;
    }
}

IAnimationBinding* AnimationBindingRegistry::GetCustomBinding(const int32_t customType) const
{
    return customType >= 0 && customType < kCustomTypeCount ? m_CustomBindings[customType] : nullptr;
}

AnimationBindingRegistry* GetAnimationBindingRegistry()
{
    return s_Registry;
}

void CreateAnimationBindingRegistry()
{
    if (s_Registry == nullptr)
    {
        s_Registry = NewWithLabel<AnimationBindingRegistry>(MemoryLabel::Animation);
    }
}

void DestroyAnimationBindingRegistry()
{
    DeleteWithLabel(s_Registry, MemoryLabel::Animation);
    s_Registry = nullptr;
}
