// Every stored class of the engine reads its fields from the file as it
// stands: any bytes read into a fresh object of any registered class through
// the plain, swapped and converting reads (the converting one over the class's
// own tree), written again, and the object destroyed. Classes with a reader
// target of their own are left to it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Files/Streams/BlockMemoryCacheWriter.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registration/ObjectModelInitCleanup.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Runtime/Serialize/SerializedFile/SerializedObjectRead.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"
#include "Tests/Fuzz/Serialize/FuzzStreams.h"
#include "Tests/Support/RecordingGfxDevice.h"

namespace
{
// Damaged data is reported on the console at every read: kept off the output.
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

// Read by targets of their own: textures, meshes, shaders, clips and
// controllers, fonts, particle systems, canvases, lightmaps and probes.
constexpr int32_t kOwnTargets[] = {28, 43, 48, 74, 91, 128, 157, 198, 222, 223, 225, 258};

struct StoredClass
{
    int32_t classID;
    TypeTree tree;
};

std::vector<StoredClass>& StoredClasses()
{
    static std::vector<StoredClass> classes = []
    {
        // Textures and render targets make their device resources on a
        // recording device.
        SetConsoleOutputCallback(&QuietConsole);
        static RecordingGfxDevice device;
        SetGfxDevice(&device);
        RegisterObjectModelInitCleanup();
        ExecuteInitializeCallbacks();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        Deroz::GameObject::CreateMessageHandler();
        ManagerContext::InitializeClassIDs();
        Object::CallInitializeClassCallbacks();
        Object::CallPostInitializeClassCallbacks();
        Deroz::GameObject::InitializeMessageHandlers();

        dynamic_array<int32_t> ids(MemoryLabel::TempAlloc);
        Object::FindAllDerivedClasses(Object::kClassID, ids, true);
        std::vector<StoredClass> found;
        for (const int32_t id : ids)
        {
            if (std::find(std::begin(kOwnTargets), std::end(kOwnTargets), id) != std::end(kOwnTargets))
                continue;
            Object* const object = Object::CreateByClassID(id, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
            if (object == nullptr)
                continue;
            found.emplace_back();
            found.back().classID = id;
            GenerateTypeTreeForObject(*object, found.back().tree, 0);
            Object::DeleteLocked(object);
        }
        return found;
    }();
    return classes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<StoredClass>& classes = StoredClasses();
    if (size < 3 || classes.empty())
        return 0;
    // Two bytes pick the class, the third the read kind and the block size.
    const StoredClass& stored = classes[(data[0] | (data[1] << 8)) % classes.size()];
    const int kind = data[2] % 4;
    const size_t blockSize = 1 + (data[2] >> 2) * 5;
    const std::vector<uint8_t> bytes(data + 3, data + size);
    const ExactSizeBlocks blocks(bytes, blockSize);
    if (blocks.Empty())
        return 0;
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();

    Object* const object =
        Object::CreateByClassID(stored.classID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    const uint32_t options = kTransferOptionSerializedFile;
    const MemoryLabel label = object->GetMemoryLabel();
    if (kind == 0)
    {
        BinaryReadTransfer transfer(options, label);
        transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
        object->TransferBinaryRead(transfer);
        transfer.GetCachedReader().End();
    }
    else if (kind == 1)
    {
        SwappedBinaryReadTransfer transfer(options | kTransferOptionSwapBytes, label);
        transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
        object->TransferSwappedBinaryRead(transfer);
        transfer.GetCachedReader().End();
    }
    else
    {
        TypeTreeReadTransfer transfer;
        transfer.Setup(stored.tree.Root(), 0, bytes.size(), options | (kind == 3 ? kTransferOptionSwapBytes : 0),
                       label);
        transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
        object->Reset();
        object->TransferTypeTreeRead(transfer);
        transfer.GetCachedReader().End();
    }

    // What was read writes out again.
    BlockMemoryCacheWriter cache(MemoryLabel::TempAlloc);
    BinaryWriteTransfer write(options);
    write.GetCachedWriter().Init(&cache);
    object->TransferBinaryWrite(write);
    write.GetCachedWriter().End();

    Object::DeleteLocked(object);
    return 0;
}
