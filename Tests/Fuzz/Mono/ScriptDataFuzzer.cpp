// A MonoBehaviour's script data comes from the file as it stands: any bytes
// read into a script of the test image (every field type, arrays, lists,
// nested and self-referencing classes, callbacks) through the plain, swapped
// and converting reads, the converting one also over an older layout's tree,
// then written again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Files/Streams/BlockMemoryCacheWriter.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Serialize/ScriptFields/TransferScriptFields.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/ConverterRegistry.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"
#include "Tests/Fuzz/Serialize/FuzzStreams.h"
#include "Tests/Runtime/Serialize/ScriptFields/ScriptFieldTestImage.h"

namespace
{
// Damaged data is reported on the console at every read: kept off the output.
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

using namespace ScriptFieldTests;

// One script class with the cache and type tree built from it. The three belong together, because
// the reads and the write pass klass and cache as a pair. They are built once and shared by every
// input.
struct Script
{
    ManagedClass* klass;
    MonoScriptCache* cache;
    TypeTree tree;
};

// Index 9 falls to the default, as would any other value. The order matters at the end: the fuzz
// body takes the last two indices as the stored layout and the layout it is converted to.
ManagedClass* ScriptClass(const int index)
{
    switch (index)
    {
    case 0:
        return EveryTypeScript::s_Class;
    case 1:
        return ArrayKindsScript::s_Class;
    case 2:
        return TreeScript::s_Class;
    case 3:
        return SelfScript::s_Class;
    case 4:
        return ChainScript::s_Class;
    case 5:
        return EnumScript::s_Class;
    case 6:
        return CallbackOuter::s_Class;
    case 7:
        return ReferenceScript::s_Class;
    case 8:
        return StoredLayoutScript::s_Class;
    default:
        return ConvertedLayoutScript::s_Class;
    }
}
// Must match the switch above: cases 0 to 8 plus the default make 10. With 11, indices 9 and 10
// would both give ConvertedLayoutScript, and kScriptCount - 2 would no longer be
// StoredLayoutScript.
constexpr int kScriptCount = 10;

TestIMGUI gIMGUI;

// The static's initializer runs the whole setup on the first call only, and later calls return the
// same vector. The runtime and the test image come first, since the loop needs the classes and
// creates instances of them.
std::vector<Script>& Scripts()
{
    static std::vector<Script> scripts = []
    {
        SetConsoleOutputCallback(&QuietConsole);
        ScriptingInitializeRuntime();
        RegisterScriptFieldTestImage();
        RegisterNumericConverters();
        SetIIMGUI(&gIMGUI);
        std::vector<Script> made(kScriptCount);
        for (int index = 0; index < kScriptCount; ++index)
        {
            Script& script = made[index];
            script.klass = ScriptClass(index);
            script.cache = CreateMonoScriptCache(script.klass);
            ScriptingObject const instance = ScriptingObjectNew(script.klass);
            // The tree comes from the same TransferScriptFields walk the reads use, so it
            // describes the class's current fields. The fields sit under a "MonoBehaviour" root,
            // which ReadConverted opens by the same name and type.
            TypeTreeBuildTransfer build(script.tree, kTransferOptionsNone);
            build.BeginTransfer(CommonString::kBase, "MonoBehaviour", nullptr, kNoTransferMetaFlags);
            TransferScriptFields(build, instance, script.klass, script.cache);
            build.EndTransfer();
        }
        return made;
    }();
    return scripts;
}

// The template argument picks plain or swapped reading. No root is opened here, unlike in the
// converting read: the fields are read straight from offset 0.
template <class ReadTransfer>
void ReadBinary(const Script& script, ScriptingObject object, MemoryCacherReadBlocks& cacher, const size_t size)
{
    ReadTransfer transfer(kTransferOptionsNone);
    transfer.GetCachedReader().Init(&cacher, 0, size);
    TransferScriptFields(transfer, object, script.klass, script.cache);
    transfer.GetCachedReader().End();
}

// The stored tree describes the bytes, while script and object describe the destination. They may
// belong to different classes, which is how an older layout is read into a newer one.
void ReadConverted(const Script& script, const TypeTree& stored, ScriptingObject object, MemoryCacherReadBlocks& cacher,
                   const size_t size, const bool swap)
{
    TypeTreeReadTransfer transfer;
    transfer.Setup(stored.Root(), 0, size, swap ? kTransferOptionSwapBytes : 0, MemoryLabel::TempAlloc);
    transfer.GetCachedReader().Init(&cacher, 0, size);
    transfer.BeginTransfer(CommonString::kBase, "MonoBehaviour", nullptr, true);
    TransferScriptFields(transfer, object, script.klass, script.cache);
    transfer.EndTransfer();
    transfer.GetCachedReader().End();
}

// What was read writes out again.
void WriteBack(const Script& script, ScriptingObject object)
{
    // The written bytes are dropped with this local cache; only the walk over the object's fields
    // matters.
    BlockMemoryCacheWriter cache(MemoryLabel::TempAlloc);
    BinaryWriteTransfer transfer(kTransferOptionsNone);
    transfer.GetCachedWriter().Init(&cache);
    TransferScriptFields(transfer, object, script.klass, script.cache);
    transfer.GetCachedWriter().End();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<Script>& scripts = Scripts();
    if (size < 2)
        return 0;
    // First byte: the script; second: the read kind and block size.
    const Script& script = scripts[data[0] % kScriptCount];
    // Both choices share this byte: 43 gives kind 43 % 5 = 3, the swapped converting read, and
    // block size 1 + 5 * 9 = 46. Sizes run from 1 to 280, so values can straddle block borders.
    const int kind = data[1] % 5;
    const size_t blockSize = 1 + (data[1] >> 3) * 9;
    const std::vector<uint8_t> bytes(data + 2, data + size);
    const ExactSizeBlocks blocks(bytes, blockSize);
    if (blocks.Empty())
        return 0;
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();

    // A new object for each input, so no field values carry over from the previous one.
    ScriptingObject const object = ScriptingObjectNew(script.klass);
    switch (kind)
    {
    case 0:
        ReadBinary<BinaryReadTransfer>(script, object, cacher, bytes.size());
        break;
    case 1:
        ReadBinary<SwappedBinaryReadTransfer>(script, object, cacher, bytes.size());
        break;
    case 2:
        ReadConverted(script, script.tree, object, cacher, bytes.size(), false);
        break;
    case 3:
        ReadConverted(script, script.tree, object, cacher, bytes.size(), true);
        break;
    // Kind 4 uses scripts 9 and 8 whichever script the first byte picked.
    default:
        // The stored layout's tree read into the converted layout's script:
        // data an older version of the script wrote.
        ReadConverted(scripts[kScriptCount - 1], scripts[kScriptCount - 2].tree,
                      ScriptingObjectNew(scripts[kScriptCount - 1].klass), cacher, bytes.size(), false);
        break;
    }
    WriteBack(script, object);
    // Each run that gets this far leaves at least one managed object behind, so a collection is
    // asked for on every 256th.
    static int runs = 0;
    if (++runs % 256 == 0)
        ManagedCollect();
    return 0;
}
