#pragma once

#include <cstdint>

#include "Runtime/Animation/Zivizad/Human/HumanPose.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Animation/Zivizad/StateMachine/StateMachineConstant.h"
#include "Runtime/Core/Blob/BlobArray.h"
#include "Runtime/Core/Blob/OffsetPtr.h"

// The root of an animator controller's blob: its layers, state machines and parameters.
namespace zivizad
{
struct SkeletonMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0.0f;

    static const char* GetTypeString() { return "SkeletonMaskElement"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SkeletonMask
{
    BlobArray<SkeletonMaskElement> m_Data;

    static const char* GetTypeString() { return "SkeletonMask"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct LayerConstant
{
    uint32_t m_StateMachineIndex = 0;
    uint32_t m_StateMachineMotionSetIndex = 0;
    HumanPoseMask m_BodyMask;
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    int32_t m_LayerBlendingMode = 0;
    float m_DefaultWeight = 0.0f;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;

    static const char* GetTypeString() { return "LayerConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ControllerConstant
{
    BlobArray<OffsetPtr<LayerConstant>> m_LayerArray;
    BlobArray<OffsetPtr<StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values; // the parameters
    OffsetPtr<ValueArray> m_DefaultValues;  // their default values

    static const char* GetTypeString() { return "ControllerConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Checks, once after a load, every index the blob stores against what it indexes: a layer's
// state machine and motion set, a state's blend trees for each motion set, transition and
// selector destinations (a state, 30000 + a selector, or none), a state machine's default
// state, blend-tree children, and clip positions below clipCount. Null pointers inside the
// blob (possible only when an allocation failed) fail too.
bool ValidateControllerConstant(const ControllerConstant& controller, uint32_t clipCount);
} // namespace zivizad
