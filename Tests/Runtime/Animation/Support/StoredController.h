/*
 * Writes an animator controller in its stored form and loads such bytes into a real
 * AnimatorController. A test fills a StoredController and hands it to ReadStoredController, which
 * serialises it and passes the bytes on to ReadControllerBytes. That second function can also be
 * called alone, with bytes the test has changed or kept.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerConstant.h"
#include "Runtime/Core/Blob/ChainedAllocator.h"
#include "Runtime/Serialize/Blob/BlobTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Tests/Runtime/Serialize/Support/SerializeTestSupport.h"
#include "Tools/AnimationData/ControllerBuilder.h"

// A controller as a file stores it: the writer of test data.
struct StoredController
{
    EngineString m_Name;
    // Written as the test left it; it is not derived from m_Controller.
    uint32_t m_ControllerSize = 0;
    zivizad::ControllerConstant* m_Controller = nullptr;
    SerializedMap<SerializedPair<uint32_t, EngineString>, MemoryLabel::TempAlloc> m_TOS;
    dynamic_array<PPtr<AnimationClip>> m_AnimationClips{MemoryLabel::TempAlloc};
    StateMachineBehaviourVectorDescription m_StateMachineBehaviourVectorDescription;
    dynamic_array<PPtr<MonoBehaviour>> m_StateMachineBehaviours{MemoryLabel::TempAlloc};
    zivizad::memory::ChainedAllocator allocator{4096};

    static const char* GetTypeString() { return "AnimatorController"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(5);
        TRANSFER(m_Name);
        transfer.Align();
        // Set before the controller is transferred, so that the blob's transfer finds the
        // allocator in its slot.
        SetTransferBlobAllocator(transfer, &allocator);
        TRANSFER(m_ControllerSize);
        // A test that sets no controller still gets a default one, made once in allocator. This is
        // why writing needs a non-const StoredController.
        if (m_Controller == nullptr)
        {
            m_Controller = ControllerBuilder(allocator).New<zivizad::ControllerConstant>();
        }
        transfer.Transfer(*m_Controller, "m_Controller");
        TRANSFER(m_TOS);
        TRANSFER(m_AnimationClips);
        TRANSFER(m_StateMachineBehaviourVectorDescription);
        TRANSFER(m_StateMachineBehaviours);
        transfer.Align();
    }
};

// Reads a controller asset from its written bytes (binary) and builds its run-time data.
inline void ReadControllerBytes(AnimatorController& controller, const std::vector<uint8_t>& bytes)
{
    TestBlocks blocks(bytes, 256);
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    BinaryReadTransfer transfer;
    transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
    controller.TransferBinaryRead(transfer);
    transfer.GetCachedReader().End();
    // Runs after the last field is read, because the run-time data is built from the loaded
    // fields.
    controller.PostLoadSetup(0);
}

// Reads the stored controller into a controller asset (binary) and builds its run-time data.
inline void ReadStoredController(AnimatorController& controller, StoredController& stored)
{
    ReadControllerBytes(controller, WriteBinary(stored));
}
