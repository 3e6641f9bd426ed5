// Binary read of 10,000 script objects of 16 mixed fields through their command
// lists, against the same fields of a native engine class read by its
// TransferBinaryRead (the peer), from the same bytes. A script read must do
// one thing the native one does not: give each object's string field a new
// managed string. The floor is the native read plus that string's bare cost in
// the collector (its allocation and its bytes, copied whole); the bare loop
// makes the same strings through the managed runtime instead, which is our
// own layer and no floor.
#include <benchmark/benchmark.h>

#include "bench/Support/RatioReporter.h"

#include <cstring>
#include <vector>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Platform/ManagedRuntime/ManagedGC.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Files/Streams/BlockMemoryCacheWriter.h"
#include "Runtime/Files/Streams/MemoryCacherReadBlocks.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Serialize/ScriptFields/TransferScriptFields.h"

namespace
{
constexpr int kObjectCount = 10000;
// The stream is cut again to this size, whatever block size the writer uses, and both readers must
// be given it.
constexpr size_t kBlockSize = 64 * 1024;

// The underlying type matches BenchNative::m_State, which reads the same bytes as a plain int32_t.
enum class BenchState : int32_t
{
    Idle,
    Running,
};

// The script: 16 fields of mixed types.
class BenchScript : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Field order and widths must agree with the registration in BenchWorld and with
    // BenchNative::Transfer, because the stream written from these fields is also read by the
    // native class.
    bool m_Enabled;
    uint8_t m_Layer;
    int16_t m_Priority;
    int32_t m_Health;
    int32_t m_MaxHealth;
    uint32_t m_Flags;
    int64_t m_Score;
    float m_Speed;
    float m_Jump;
    double m_Time;
    DerozEngine::Vector3 m_Position;
    DerozEngine::Quaternion m_Rotation;
    DerozEngine::Color m_Tint;
    DerozEngine::Vector2 m_Offset;
    System::String* m_Name;
    BenchState m_State;
};

// The native class with the same fields and the same stream layout.
class BenchNative final : public Object
{
public:
    explicit BenchNative(const MemoryLabel label) : Object(label) {}
    DECLARE_OBJECT_TRANSFERS;

    bool m_Enabled = false;
    uint8_t m_Layer = 0;
    int16_t m_Priority = 0;
    int32_t m_Health = 0;
    int32_t m_MaxHealth = 0;
    uint32_t m_Flags = 0;
    int64_t m_Score = 0;
    float m_Speed = 0;
    float m_Jump = 0;
    double m_Time = 0;
    Vector3f m_Position{};
    Quaternionf m_Rotation{};
    ColorRGBAf m_Tint{};
    Vector2f m_Offset{};
    EngineString m_Name;
    int32_t m_State = 0;
};

template <class TransferFunction>
void BenchNative::Transfer(TransferFunction& transfer)
{
    // Each of the three fields narrower than four bytes is followed by an alignment step, to match
    // the layout written from the script. Without it the next field would be read from the wrong
    // offset, and so would the rest of the stream.
    TRANSFER(m_Enabled);
    transfer.Align();
    TRANSFER(m_Layer);
    transfer.Align();
    TRANSFER(m_Priority);
    transfer.Align();
    TRANSFER(m_Health);
    TRANSFER(m_MaxHealth);
    TRANSFER(m_Flags);
    TRANSFER(m_Score);
    TRANSFER(m_Speed);
    TRANSFER(m_Jump);
    TRANSFER(m_Time);
    TRANSFER(m_Position);
    TRANSFER(m_Rotation);
    TRANSFER(m_Tint);
    TRANSFER(m_Offset);
    TRANSFER(m_Name);
    TRANSFER(m_State);
}
} // namespace

IMPLEMENT_OBJECT_TRANSFERS(BenchNative, "BenchNative", 1)

namespace
{
// The scripts, their written stream and the native objects, made once.
struct BenchWorld
{
    BenchWorld()
    {
        // As on every engine thread: temporary allocations take the thread's stack.
        InitializeMemoryForCurrentThread();
        // The order matters from here on: the runtime comes first, then the engine image that
        // holds the parent class, then the script's own image and types, and only then the command
        // lists and objects built from them.
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        ManagedImage* const image = ManagedImageCreate("BenchScripts", "BenchScripts.dll");
        // Registered before BenchScript, which has a field of this type.
        RegisterManagedValueType<BenchState>(image, "Bench", "BenchState");
        using S = BenchScript;
        RegisterManagedClass<S>(image, "Bench", "BenchScript")
            .Parent(DerozEngine::MonoBehaviour::s_Class)
            .Field(DEROZ_FIELD(S, m_Enabled))
            .Field(DEROZ_FIELD(S, m_Layer))
            .Field(DEROZ_FIELD(S, m_Priority))
            .Field(DEROZ_FIELD(S, m_Health))
            .Field(DEROZ_FIELD(S, m_MaxHealth))
            .Field(DEROZ_FIELD(S, m_Flags))
            .Field(DEROZ_FIELD(S, m_Score))
            .Field(DEROZ_FIELD(S, m_Speed))
            .Field(DEROZ_FIELD(S, m_Jump))
            .Field(DEROZ_FIELD(S, m_Time))
            .Field(DEROZ_FIELD(S, m_Position))
            .Field(DEROZ_FIELD(S, m_Rotation))
            .Field(DEROZ_FIELD(S, m_Tint))
            .Field(DEROZ_FIELD(S, m_Offset))
            .Field(DEROZ_FIELD(S, m_Name))
            .Field(DEROZ_FIELD(S, m_State));
        RebuildCoreScriptingClasses();
        // The one cache serves the write below and each later read, so both follow the same
        // command lists.
        cache = CreateMonoScriptCache(BenchScript::s_Class);

        BlockMemoryCacheWriter writer(MemoryLabel::TempAlloc);
        BinaryWriteTransfer transfer;
        transfer.GetCachedWriter().Init(&writer);
        scripts = System::ArrayOf<BenchScript*>::From(System::Array::New(BenchScript::s_Class, kObjectCount));
        // Keeps the array alive, and through its elements the scripts and their strings. The
        // handle is held for the life of the process. The plain scripts pointer stays usable
        // beside it because the collector does not move objects.
        handle = ScriptingGCHandleNew(reinterpret_cast<ScriptingObject>(scripts));
        for (int index = 0; index < kObjectCount; ++index)
        {
            // Until it is stored in the array, the script is held only by this local variable,
            // while making its string may start a collection. The collector also scans the stack,
            // so the script survives.
            BenchScript* const script = static_cast<BenchScript*>(ScriptingObjectNew(BenchScript::s_Class));
            script->m_Enabled = (index & 1) != 0;
            // Wraps at 256: index 300 stores 44. The priority below does not wrap, since its
            // largest value, 9,999 * 3 = 29,997, fits in 16 bits.
            script->m_Layer = static_cast<uint8_t>(index);
            script->m_Priority = static_cast<int16_t>(index * 3);
            script->m_Health = index;
            script->m_MaxHealth = 100;
            script->m_Flags = 0xF0u ^ static_cast<uint32_t>(index);
            // Widened before the shift, because 9,999 << 20 is 10,484,711,424, which needs more
            // than 32 bits.
            script->m_Score = int64_t(index) << 20;
            script->m_Speed = 1.5f;
            script->m_Jump = 2.5f;
            script->m_Time = index * 0.01;
            script->m_Position = DerozEngine::Vector3{1, 2, static_cast<float>(index)};
            script->m_Rotation = DerozEngine::Quaternion{0, 0, 0, 1};
            script->m_Tint = DerozEngine::Color{1, 0.5f, 0.25f, 1};
            script->m_Offset = DerozEngine::Vector2{3, 4};
            script->m_Name = System::String::NewUtf8("Enemy soldier");
            script->m_State = BenchState::Running;
            scripts->Data()[index] = script;
            // Appends the object straight after the previous one. The stream holds no index, so
            // readers must take the objects in this same order.
            TransferScriptFields(transfer, script, BenchScript::s_Class, cache);
        }
        // Finishes the cached writer before the length and the blocks are taken from the memory
        // writer.
        transfer.GetCachedWriter().End();

        length = writer.GetFileLength();
        // The writer is local to this constructor, so its bytes are copied into storage, which
        // lives as long as the world. The source has to use the writer's own block size.
        MemoryCacherReadBlocks source(writer.GetBlocks(), length, BlockMemoryCacheWriter::kBlockSize);
        for (uint64_t offset = 0; offset < length; offset += kBlockSize)
        {
            storage.emplace_back(kBlockSize, 0);
            // The last piece may be short: a length of 100,000 gives reads of 65,536 and 34,464
            // bytes, and the rest of the second block stays zero.
            source.DirectRead(storage.back().data(), offset, std::min<uint64_t>(kBlockSize, length - offset));
            // Taken while storage still grows. That is sound because a vector that is moved keeps
            // its heap buffer, so the address does not change.
            blocks.push_back(storage.back().data());
        }
        // The first label is for the allocation, the second goes to the constructor. The objects
        // are kept for the life of the process, one for each script in the stream.
        for (int index = 0; index < kObjectCount; ++index)
            natives.push_back(NewWithLabel<BenchNative>(MemoryLabel::BaseObject, MemoryLabel::BaseObject));

        // The collector's heap grows to its working size before anything is
        // timed, so that no benchmark pays for it depending on its order.
        for (int pass = 0; pass < kWarmUpPasses; ++pass)
            ReadScripts();
    }

    // Does the same transfers as the timed script read, overwriting the fields of the existing
    // scripts. It needs the blocks, the array and the cache, so the constructor calls it last.
    void ReadScripts()
    {
        MemoryCacherReadBlocks cacher(blocks.data(), length, kBlockSize);
        BinaryReadTransfer transfer;
        transfer.GetCachedReader().Init(&cacher, 0, length);
        for (int index = 0; index < kObjectCount; ++index)
            TransferScriptFields(transfer, scripts->Data()[index], BenchScript::s_Class, cache);
        transfer.GetCachedReader().End();
    }

    // Each pass gives 10,000 scripts a new string, so 200 passes make 2,000,000 strings, nearly
    // all of them garbage by the end.
    static constexpr int kWarmUpPasses = 200;

    MonoScriptCache* cache = nullptr;
    System::ArrayOf<BenchScript*>* scripts = nullptr;
    ScriptingGCHandle handle = 0;
    uint64_t length = 0;
    std::vector<std::vector<uint8_t>> storage;
    // Addresses of the buffers in storage, in stream order; storage must not be resized after they
    // are taken.
    std::vector<uint8_t*> blocks;
    std::vector<BenchNative*> natives;
};

BenchWorld& World()
{
    // Built by the first benchmark that asks for it, ahead of its timed loop. It is not deleted,
    // so no destructor touches the managed runtime at exit. The first call must come from the
    // thread that runs the benchmarks, because the constructor sets up memory for the calling
    // thread only.
    static BenchWorld* const world = new BenchWorld();
    return *world;
}

void BM_ScriptFieldsBinaryRead10000(benchmark::State& state)
{
    BenchWorld& world = World();
    // Made once outside the loop, unlike in ReadScripts; each iteration only starts a new reader
    // at offset 0.
    MemoryCacherReadBlocks cacher(world.blocks.data(), world.length, kBlockSize);
    for (auto _ : state)
    {
        BinaryReadTransfer transfer;
        transfer.GetCachedReader().Init(&cacher, 0, world.length);
        for (int index = 0; index < kObjectCount; ++index)
            TransferScriptFields(transfer, world.scripts->Data()[index], BenchScript::s_Class, world.cache);
        // End closes the read, and passing on its result keeps the compiler from dropping it.
        benchmark::DoNotOptimize(transfer.GetCachedReader().End());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kObjectCount);
}
BENCHMARK(BM_ScriptFieldsBinaryRead10000)->Unit(benchmark::kMicrosecond);

void BM_NativeTransferBinaryRead10000(benchmark::State& state)
{
    BenchWorld& world = World();
    MemoryCacherReadBlocks cacher(world.blocks.data(), world.length, kBlockSize);
    for (auto _ : state)
    {
        BinaryReadTransfer transfer;
        transfer.GetCachedReader().Init(&cacher, 0, world.length);
        // Reads the bytes written from the scripts, so any difference between Transfer and the
        // registered fields would shift the objects that follow. There must be no more natives
        // than objects in the stream.
        for (BenchNative* const native : world.natives)
            native->TransferBinaryRead(transfer);
        benchmark::DoNotOptimize(transfer.GetCachedReader().End());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kObjectCount);
}
BENCHMARK(BM_NativeTransferBinaryRead10000)->Unit(benchmark::kMicrosecond);

// The unavoidable extra of the script read: one new managed string per object.
void BM_ManagedStringPerObject10000(benchmark::State& state)
{
    BenchWorld& world = World();
    for (auto _ : state)
    {
        // The length 13 counts the characters without the terminator and must match the text. Each
        // store drops the object's previous string, so the collections this garbage causes fall
        // within the measured time.
        for (int index = 0; index < kObjectCount; ++index)
            world.scripts->Data()[index]->m_Name = ScriptingStringNewLength("Enemy soldier", 13);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kObjectCount);
}
BENCHMARK(BM_ManagedStringPerObject10000)->Unit(benchmark::kMicrosecond);

// The floor's extra: each object's string as the collector alone makes it, one
// pointer-free allocation of the string's size filled with the bytes of an
// existing string of the same text (header, length, units and terminator).
void BM_CollectorStringPerObject10000(benchmark::State& state)
{
    BenchWorld& world = World();
    // The first store of the loop replaces this string in object 0. From then on this local
    // pointer is what keeps it alive as the source of the copies.
    const System::String* const model = world.scripts->Data()[0]->m_Name;
    // The terminator is counted too: 13 characters give kCharsOffset + 14 * 2 = kCharsOffset + 28
    // bytes.
    const size_t bytes =
        System::String::kCharsOffset + (static_cast<size_t>(model->GetLength()) + 1) * sizeof(char16_t);
    for (auto _ : state)
    {
        for (int index = 0; index < kObjectCount; ++index)
        {
            // The collector neither scans nor clears such memory, so the copy has to fill all of
            // it, header and terminator included.
            void* const memory = GC_MALLOC_ATOMIC(bytes);
            std::memcpy(memory, model, bytes);
            // Keeps the new string reachable and turns the previous one into garbage, as in the
            // managed string benchmark, so that both carry the cost of collection.
            world.scripts->Data()[index]->m_Name = static_cast<System::String*>(memory);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kObjectCount);
}
BENCHMARK(BM_CollectorStringPerObject10000)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Results are looked up by name, so these strings must follow any renaming of the benchmark
    // functions.
    reporter.PrintRatio("Script fields vs native TransferBinaryRead, 10,000 objects of 16 fields",
                        "BM_ScriptFieldsBinaryRead10000", "BM_NativeTransferBinaryRead10000");
    const double script = reporter.Seconds("BM_ScriptFieldsBinaryRead10000");
    const double native = reporter.Seconds("BM_NativeTransferBinaryRead10000");
    const double strings = reporter.Seconds("BM_ManagedStringPerObject10000");
    const double collectorStrings = reporter.Seconds("BM_CollectorStringPerObject10000");
    // The checks keep the divisions from using a time that is zero. With 2 ms native, 1 ms of
    // collector strings and 3.6 ms script, the floor is 3 ms: it prints 1.500 against native and
    // 1.200 for the script against the floor.
    if (script > 0.0 && native > 0.0 && collectorStrings > 0.0)
        std::printf("Floor (native read + one string per object from the collector alone) vs native: %.3f; script "
                    "fields vs the floor: %.3f\n",
                    (native + collectorStrings) / native, script / (native + collectorStrings));
    // The same sums with the runtime's strings: at 1.6 ms for them the bare loop takes 3.6 ms,
    // which prints 1.800 and 1.000.
    if (script > 0.0 && native > 0.0 && strings > 0.0)
        std::printf("Bare loop (native read + one managed string per object through the runtime) vs native: %.3f; "
                    "script fields vs the bare loop: %.3f\n",
                    (native + strings) / native, script / (native + strings));
    benchmark::Shutdown();
    return 0;
}
