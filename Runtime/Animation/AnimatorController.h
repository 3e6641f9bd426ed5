#pragma once

#include <atomic>
#include <cstdint>
#include <map>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/Blob/ChainedAllocator.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/Names/NamedObject.h"
#include "Runtime/Player/Support/UserList.h"
#include "Runtime/Serialize/Transfer/SerializedPair.h"

struct ClipBindingSet;
namespace zivizad
{
struct ControllerConstant;
}

// A state of a layer, as the behaviour ranges key it.
struct StateKey
{
    uint32_t m_StateID = 0;
    int32_t m_LayerIndex = -1;

    static const char* GetTypeString() { return "StateKey"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_StateID);
        TRANSFER(m_LayerIndex);
    }
};

// m_Count consecutive behaviour indices from m_StartIndex.
struct StateRange
{
    uint32_t m_StartIndex = 0;
    uint32_t m_Count = 0;

    static const char* GetTypeString() { return "StateRange"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_StartIndex);
        TRANSFER(m_Count);
    }
};

// Which state-machine behaviours belong to which state; the ranges keep their stored order.
struct StateMachineBehaviourVectorDescription
{
    SerializedMap<SerializedPair<StateKey, StateRange>, MemoryLabel::DynamicArray> m_StateMachineBehaviourRanges;
    dynamic_array<uint32_t> m_StateMachineBehaviourIndices{MemoryLabel::DynamicArray};

    static const char* GetTypeString() { return "StateMachineBehaviourVectorDescription"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_StateMachineBehaviourRanges);
        TRANSFER(m_StateMachineBehaviourIndices);
    }
};

// The abstract controller asset (class 93): the objects that use it, and its own use of its clips.
class RuntimeAnimatorController : public NamedObject
{
public:
    static constexpr int32_t kClassID = 93;

    explicit RuntimeAnimatorController(MemoryLabel label);

    int GetClassIDVirtual() const override { return kClassID; }
    void PrepareForDelete() override;
    DECLARE_OBJECT_TRANSFERS;

    virtual const zivizad::ControllerConstant* GetControllerConstant() const = 0;
    // Advanced whenever some controller's constant is read, read again or released: a constant
    // found at one value stands, where it is and as it is, while the value holds.
    static uint64_t ConstantEpoch() { return s_ConstantEpoch.load(std::memory_order_relaxed); }
    // The binding set of the controller's clips; null until built or without a blob.
    virtual const ClipBindingSet* GetClipBindingSet() const = 0;
    virtual const dynamic_array<PPtr<AnimationClip>>& GetAnimationClips() const = 0;
    // The name of a hashed identifier; empty when the table has none.
    virtual const EngineString& GetStringFromID(uint32_t id) const = 0;
    virtual const dynamic_array<PPtr<MonoBehaviour>>& GetBehaviours() const = 0;
    virtual const StateMachineBehaviourVectorDescription& GetBehaviourDescription() const = 0;
    // Makes the controller a user of every clip of its list that resolves, and of no other.
    virtual void RebuildClipDependencies();
    // A new array with the clip list's references.
    virtual dynamic_array<PPtr<AnimationClip>> CopyAnimationClips() const = 0;

    UserList& GetUsers() { return m_Users; }
    UserList& GetDependencies() { return m_Dependencies; }

    static void RegisterClassInfo();

protected:
    static void AdvanceConstantEpoch() { s_ConstantEpoch.fetch_add(1, std::memory_order_relaxed); }

    UserList m_Users;
    UserList m_Dependencies;

private:
    // Assets may be read on a loading thread.
    inline static std::atomic<uint64_t> s_ConstantEpoch{1};
};

// The controller asset of this engine (class 91): the state-machine blob with its name
// table, clip list and state-machine behaviours. The blob lives in the controller's own
// chained allocator; a blob whose stored indices do not fit what they index is refused,
// and the controller then acts as one that never loaded.
class AnimatorController : public RuntimeAnimatorController
{
public:
    static constexpr int32_t kClassID = 91;
    static constexpr uint32_t kBlockSize = 4096;

    explicit AnimatorController(MemoryLabel label);
    ~AnimatorController() override;

    int GetClassIDVirtual() const override { return kClassID; }
    void PrepareForDelete() override;
    // Builds the clip binding set once the blob is there.
    void PostLoadSetup(int mode) override;
    DECLARE_OBJECT_TRANSFERS;

    const zivizad::ControllerConstant* GetControllerConstant() const override { return m_Controller; }
    const ClipBindingSet* GetClipBindingSet() const override { return m_ClipBindingSet; }
    dynamic_array<PPtr<AnimationClip>> CopyAnimationClips() const override;
    const dynamic_array<PPtr<AnimationClip>>& GetAnimationClips() const override { return m_AnimationClips; }
    const EngineString& GetStringFromID(uint32_t id) const override;
    const dynamic_array<PPtr<MonoBehaviour>>& GetBehaviours() const override { return m_StateMachineBehaviours; }
    const StateMachineBehaviourVectorDescription& GetBehaviourDescription() const override
    {
        return m_StateMachineBehaviourVectorDescription;
    }

    // Forgets the binding set, the blob and the name table and frees the allocator, the clip
    // and behaviour lists.
    void ReleaseRuntimeData();
    // A clip changed or goes away: the set is built again (without clips being deleted),
    // then the users hear "OnDidModifyAnimatorController".
    void OnClipChanged();

    static void RegisterClassInfo();
    // The converting reader's former field names of the controller blob.
    static void InitializeClass();

    uint32_t m_ControllerSize = 0;
    std::map<uint32_t, EngineString, std::less<uint32_t>,
             STLLabelAllocator<std::pair<const uint32_t, EngineString>, MemoryLabel::Animation>>
        m_TOS;
    dynamic_array<PPtr<AnimationClip>> m_AnimationClips{MemoryLabel::DynamicArray};
    StateMachineBehaviourVectorDescription m_StateMachineBehaviourVectorDescription;
    dynamic_array<PPtr<MonoBehaviour>> m_StateMachineBehaviours{MemoryLabel::DynamicArray};

private:
    template <class TransferFunction>
    void TransferController(TransferFunction& transfer);
    template <class TransferFunction>
    void TransferNameTable(TransferFunction& transfer);
    // After a read: the blob's indices and the behaviour ranges against what they index.
    bool IsLoadedDataValid() const;

    // The binding set of the loaded blob, or null; clips being deleted contribute nothing.
    void RebuildClipBindingSet();
    void DestroyClipBindingSet();

    zivizad::memory::ChainedAllocator m_Allocator;
    zivizad::ControllerConstant* m_Controller = nullptr;
    // The set is rebuilt whenever a clip changes, so it has a heap of its own.
    zivizad::memory::ZivizadAllocator m_SetAllocator{MemoryLabel::Animation};
    ClipBindingSet* m_ClipBindingSet = nullptr;
};
