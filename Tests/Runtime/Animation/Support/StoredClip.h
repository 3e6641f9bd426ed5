/*
 * Writes an animation clip field by field in a chosen stored form, and reads such bytes into a
 * real AnimationClip. A test fills the fields, picks the version and the optional parts, and calls
 * Write for the bytes or BuildTree for the matching type tree. Both run the same Transfer, so tree
 * and bytes agree as long as the settings are not changed between the calls. ReadStoredClip then
 * feeds the bytes to the clip's own Transfer.
 */
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/CompressedAnimationCurve.h"
#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Core/Blob/ChainedAllocator.h"
#include "Runtime/Serialize/Blob/BlobTransfer.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"
#include "Tests/Runtime/Serialize/Support/SerializeTestSupport.h"

// A clip as a file stores it, with any field left out and any version: the writer of test data.
struct StoredClip
{
    // These three settings are not stored as fields; they shape what Transfer emits, so set them
    // before Write and BuildTree.
    int version = 6;
    bool withAnimationType = false;
    bool withMuscleClip = true;

    EngineString m_Name;
    bool m_Legacy = false;
    bool m_Compressed = false;
    bool m_UseHighQualityCurve = true;
    int32_t m_AnimationType = 1;
    QuaternionCurveList m_RotationCurves;
    CompressedAnimationCurveList m_CompressedRotationCurves;
    AnimationCurveList<Vector3Curve> m_EulerCurves;
    AnimationCurveList<Vector3Curve> m_PositionCurves;
    AnimationCurveList<Vector3Curve> m_ScaleCurves;
    AnimationCurveList<FloatCurve> m_FloatCurves;
    AnimationCurveList<PPtrCurve> m_PPtrCurves;
    float m_SampleRate = 60.0f;
    int32_t m_WrapMode = 0;
    AABB m_Bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // Written as the test left it: nothing here works it out from the muscle clip.
    uint32_t m_MuscleClipSize = 0;
    zivizad::memory::ChainedAllocator allocator{4096};
    // Points into memory taken from allocator, unless the test sets its own. Transfer fills it in
    // when it is null.
    zivizad::ClipMuscleConstant* m_MuscleClip = nullptr;
    AnimationClipBindingConstant m_ClipBindingConstant;
    AnimationEventList m_Events;

    static const char* GetTypeString() { return "AnimationClip"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The order of the calls below is the stored layout, so moving one changes the bytes and
        // the tree.
        transfer.SetVersion(version);
        TRANSFER(m_Name);
        TRANSFER(m_Legacy);
        transfer.Transfer(m_Compressed, "m_Compressed", 16);
        transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", 16);
        // Pads after the run of bools, before the next field.
        transfer.Align();
        if (withAnimationType)
        {
            TRANSFER(m_AnimationType);
        }
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", 1);
        transfer.Transfer(m_CompressedRotationCurves, "m_CompressedRotationCurves", 1);
        transfer.Transfer(m_EulerCurves, "m_EulerCurves", 1);
        transfer.Transfer(m_PositionCurves, "m_PositionCurves", 1);
        transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", 1);
        transfer.Transfer(m_FloatCurves, "m_FloatCurves", 1);
        transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", 1);
        TRANSFER(m_SampleRate);
        TRANSFER(m_WrapMode);
        TRANSFER(m_Bounds);
        // Leaving out the muscle clip drops its size too, while the binding constant below is
        // still written.
        if (withMuscleClip)
        {
            SetTransferBlobAllocator(transfer, &allocator);
            // The transfer needs an object even when the test set none, so a default one is made
            // once and then reused by later calls.
            if (m_MuscleClip == nullptr)
            {
                m_MuscleClip =
                    new (allocator.Allocate(sizeof(zivizad::ClipMuscleConstant), 16)) zivizad::ClipMuscleConstant();
            }
            TRANSFER(m_MuscleClipSize);
            transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
        }
        TRANSFER(m_ClipBindingConstant);
        transfer.Transfer(m_Events, "m_Events", 1);
    }

    std::vector<uint8_t> Write(const uint32_t options = kTransferOptionsNone) { return WriteBinary(*this, options); }
    void BuildTree(TypeTree& tree)
    {
        BuildTypeTree(*this, tree);
        // Set after the build has created the nodes, so the root carries the version chosen for
        // this clip.
        tree.GetNodes()[0].m_Version = version;
    }
};

// Reads stored bytes into a clip with the transfer kind given.
template <class ReadTransfer>
void ReadStoredClip(AnimationClip& clip, const std::vector<uint8_t>& bytes,
                    const uint32_t options = kTransferOptionsNone)
{
    // Unlike ReadBlobRecord, this sets no blob allocator on the transfer and reports nothing about
    // reads past the end.
    TestBlocks blocks(bytes, 256);
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    ReadTransfer transfer(options);
    transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
    clip.Transfer(transfer);
    transfer.GetCachedReader().End();
}
