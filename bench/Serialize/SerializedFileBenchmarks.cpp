// Opening and loading serialized files through the persistent manager: a 64 MB file of
// 1,000 byte-array objects against read() of the same bytes from the warm page cache
// (the peer), and a file of 100,000 small objects reported in objects per second. The
// 64 MB file is loaded both over plain POSIX files and through the file system's
// backend, as the player reads.
#include <benchmark/benchmark.h>

#include "bench/Support/RatioReporter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/AsyncRead/AsyncReadFile.h"
#include "Runtime/Core/AsyncRead/AsyncReadManager.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Files/FileSystem/AsyncReadFileAdapter.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Objects/BaseObject/EditorExtension.h"
#include "Runtime/Objects/BaseObject/EventManager.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Serialize/Persistent/PathNamePersistentManager.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{

// Measures what opening a serialized file and loading all its objects costs compared with bare
// POSIX reads of the same file. Setup starts the engine, writes one file of large arrays and one
// of small objects to a temporary folder, and keeps their paths and array offsets in globals that
// the benchmarks read. Engine benchmarks share one load loop, which times the load and destroys
// the objects untimed; the bare ones read, copy or allocate by hand to give lower bounds. main
// must run setup before the benchmarks, and prints the ratios from the reporter's stored times
// before deleting the files.
constexpr int kBlobCount = 1000;
// Integer division rounds down: 67,108,864 / 1,000 gives 67,108 bytes, so the arrays total
// 67,108,000 bytes, 864 short of 64 MB. The size is a multiple of 4.
constexpr size_t kBlobBytes = 64 * 1024 * 1024 / kBlobCount;
constexpr int kSmallCount = 100000;

// An asset holding a name and a byte array, or (small) two numbers.
class BenchAsset : public EditorExtension
{
public:
    static constexpr int32_t kBlobClassID = 310;
    static constexpr int32_t kSmallClassID = 311;

    // The class ID is fixed at construction because one C++ type serves both registered classes,
    // and TransferFields picks its layout by it.
    BenchAsset(const MemoryLabel label, const int32_t classID)
        : EditorExtension(label), m_ClassID(classID), m_Data(label)
    {
    }
    int GetClassIDVirtual() const override { return m_ClassID; }
    void TransferBinaryWrite(BinaryWriteTransfer& transfer) override { TransferFields(transfer); }
    void TransferBinaryRead(BinaryReadTransfer& transfer) override { TransferFields(transfer); }
    void TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer) override
    {
        // The type tree needs a root node around the fields, so only this direction opens and
        // closes one; the binary transfers go straight to the fields.
        transfer.BeginTransfer(CommonString::kBase, GetClassName(), this, kNoTransferMetaFlags);
        TransferFields(transfer);
        transfer.EndTransfer();
    }

    // One field list drives writing, reading and the type tree, so the three cannot disagree on
    // order. FindBlobDataOffsets relies on this order too: a field added before m_Data must also
    // be added to its byte count.
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer)
    {
        transfer.Transfer(m_Value, "m_Value");
        transfer.Transfer(m_Scale, "m_Scale");
        // Small objects carry just the two numbers, 8 bytes of fields. A read takes the same
        // branch as the write did, since m_ClassID comes from the factory and not from the file.
        if (m_ClassID == kBlobClassID)
        {
            transfer.Transfer(m_Data, "m_Data");
            transfer.Align();
        }
    }

    int32_t m_ClassID;
    int32_t m_Value = 0;
    float m_Scale = 1.0f;
    dynamic_array<uint8_t> m_Data;
};

// The factory signature carries no class ID, so it is a template argument: each registered class
// gets its own instance, which passes the right ID to the shared constructor.
template <int32_t ClassID>
Object* ProduceBenchAsset(const MemoryLabel label, CreationMode)
{
    void* memory = DEROZ_MALLOC(label, sizeof(BenchAsset));
    return new (memory) BenchAsset(label, ClassID);
}

void RegisterBenchClasses()
{
    EditorExtension::RegisterClassInfo();
    Object::RegisterClass(BenchAsset::kBlobClassID, 18, "BenchBlob", sizeof(BenchAsset),
                          &ProduceBenchAsset<BenchAsset::kBlobClassID>, false);
    Object::RegisterClass(BenchAsset::kSmallClassID, 18, "BenchSmall", sizeof(BenchAsset),
                          &ProduceBenchAsset<BenchAsset::kSmallClassID>, false);
}

// Filled once by SetUpEngine, then only read by the benchmarks and by TearDownEngine.
std::string gFolder;
std::string gBlobPath;
std::string gSmallPath;
// Where each byte array of the 64 MB file starts, from its object table.
std::vector<uint64_t> gBlobDataOffsets;

std::string WriteBenchFile(const char* name, const int32_t classID, const int count, const size_t bytes)
{
    SerializedFileWriter writer({});
    std::vector<Object*> sources;
    for (int index = 0; index < count; ++index)
    {
        Object* object = Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
        auto* asset = static_cast<BenchAsset*>(object);
        asset->m_Value = index;
        // The fill byte is the index modulo 256, so object 257 is filled with 1. For the small
        // file the size is 0 and the array stays empty.
        asset->m_Data.resize_initialized(bytes, static_cast<uint8_t>(index));
        // File identifiers run from 1 to count, which keeps 0 out of use.
        writer.AddObject(*asset, index + 1);
        sources.push_back(object);
    }
    const std::string path = gFolder + "/" + name;
    writer.WriteToFile(path.c_str());
    // The sources must be gone before any benchmark runs: LoadWholeFile counts the live objects
    // and would find these beside the loaded ones.
    for (Object* object : sources)
    {
        Object::DeleteLocked(object);
    }
    return path;
}

// An object's array bytes follow its value, its scale and the array's count.
std::vector<uint64_t> FindBlobDataOffsets(const std::string& path)
{
    // Three 4-byte values: m_Value, m_Scale and the array's element count, 12 bytes in all. With a
    // start offset of 1,000 and an entry at 200, the array begins at file offset 1,212.
    constexpr uint64_t kBytesBeforeData = 3 * sizeof(int32_t);
    std::vector<uint64_t> offsets;
    SerializedFile* const file = SerializedFile::Create();
    // If the file does not open, the result stays empty, and BM_BareReadIntoEachObject reports
    // that instead of indexing into it.
    if (file->Open(path.c_str(), nullptr, 4096, 0, 0, -1) == SerializedFile::kOpenSucceeded)
    {
        for (const ObjectTableEntry& entry : file->GetObjectTable())
        {
            offsets.push_back(file->GetStartOffset() + entry.byteStart + kBytesBeforeData);
        }
    }
    file->Release();
    return offsets;
}

void SetUpEngine()
{
    RegisterEventManagerInitCleanup();
    ExecuteInitializeCallbacks();
    Object::StaticInitialize(nullptr);
    // The callback has to be in place before InitializeAllClasses, and the classes must exist
    // before WriteBenchFile creates objects by class ID further down.
    RegisterClassCallbacks(1, &RegisterBenchClasses, nullptr, nullptr, nullptr);
    Object::InitializeAllClasses();
    InitializeFileSystem();
    CreateAsyncReadManager();
    InstallPersistentPointerHooks();
    CreatePathNamePersistentManager();

    // mkdtemp replaces the trailing X characters in place, so the pattern has to be a writable
    // array and not a string literal.
    char pattern[] = "/tmp/deroz-bench-serialize-XXXXXX";
    gFolder = mkdtemp(pattern);
    gBlobPath = WriteBenchFile("blobs.assets", BenchAsset::kBlobClassID, kBlobCount, kBlobBytes);
    gSmallPath = WriteBenchFile("small.assets", BenchAsset::kSmallClassID, kSmallCount, 0);
    gBlobDataOffsets = FindBlobDataOffsets(gBlobPath);
}

void TearDownEngine()
{
    // rmdir removes only an empty directory, so both files go first.
    std::remove(gBlobPath.c_str());
    std::remove(gSmallPath.c_str());
    rmdir(gFolder.c_str());
}

// Loads every object of the file, then (untimed) destroys them and closes the file
// so that the next iteration opens and reads it again.
void LoadWholeFile(benchmark::State& state, const std::string& path, const int count)
{
    PersistentManager& manager = GetPersistentManager();
    for (auto _ : state)
    {
        manager.LoadWholeFile(path.c_str());
        state.PauseTiming();
        // Everything from here to ResumeTiming is bookkeeping kept out of the measured time.
        dynamic_array<Object*> loaded(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Object::kClassID, loaded, false);
        if (static_cast<int>(loaded.size()) != count)
        {
            // This marks the run as failed but does not leave the loop body, so the objects below
            // are still destroyed and the file unloaded. RatioReporter drops failed runs, so no
            // ratio is printed from one.
            state.SkipWithError("not every object loaded");
        }
        for (Object* object : loaded)
        {
            Object::DeleteLocked(object);
        }
        manager.UnloadFile(path.c_str(), true);
        manager.ForgetFileIdentities(path.c_str());
        state.ResumeTiming();
    }
}

void BM_LoadWholeFile64MB(benchmark::State& state)
{
    LoadWholeFile(state, gBlobPath, kBlobCount);
    // Counts array bytes only, 67,108,000 per iteration, without the header and object table. The
    // other benchmarks on this file use the same figure, so their throughputs compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlobCount * kBlobBytes);
}

void BM_LoadWholeFile64MBThroughFileSystem(benchmark::State& state)
{
    // Registered for this benchmark alone and removed afterwards, so that other benchmarks in the
    // process keep reading plain files.
    RegisterAsyncReadFileAdapter();
    LoadWholeFile(state, gBlobPath, kBlobCount);
    UnregisterAsyncReadFileAdapter();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlobCount * kBlobBytes);
}

void BM_LoadWholeFile100000SmallObjects(benchmark::State& state)
{
    LoadWholeFile(state, gSmallPath, kSmallCount);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSmallCount);
}

// Peer: the file's bytes read into a buffer with one read() call per iteration.
void BM_ReadSyscall64MB(benchmark::State& state)
{
    // The extra 1 MB leaves room for what the file holds besides the arrays. Building the vector
    // zeroes it, so its pages are already touched before timing starts.
    std::vector<uint8_t> buffer(kBlobCount * kBlobBytes + 1024 * 1024);
    for (auto _ : state)
    {
        const int descriptor = open(gBlobPath.c_str(), O_RDONLY);
        size_t total = 0;
        ssize_t got = 0;
        // read() may return less than asked, so the loop continues at the offset reached until a
        // call returns 0 at the end of the file.
        while ((got = read(descriptor, buffer.data() + total, buffer.size() - total)) > 0)
        {
            total += static_cast<size_t>(got);
        }
        close(descriptor);
        // Together these two calls make the compiler treat the buffer as used and its contents as
        // observable.
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlobCount * kBlobBytes);
}

// The floor of the engine's work: the file's bytes read as by the peer, then copied
// into memory that each of the 1,000 objects owns, freshly allocated under its label.
void BM_BareReadAndCopyPerObject(benchmark::State& state)
{
    std::vector<uint8_t> file(kBlobCount * kBlobBytes + 1024 * 1024);
    std::vector<void*> buffers(kBlobCount);
    for (auto _ : state)
    {
        const int descriptor = open(gBlobPath.c_str(), O_RDONLY);
        size_t total = 0;
        ssize_t got = 0;
        while ((got = read(descriptor, file.data() + total, file.size() - total)) > 0)
        {
            total += static_cast<size_t>(got);
        }
        close(descriptor);
        for (int index = 0; index < kBlobCount; ++index)
        {
            buffers[index] = DEROZ_MALLOC(MemoryLabel::BaseObject, kBlobBytes);
            // The slices are evenly spaced from the start of the file and ignore object
            // boundaries: index 2 copies from byte 134,216. Only the amount copied per object
            // matters here, not which bytes they are.
            std::memcpy(buffers[index], file.data() + static_cast<size_t>(index) * kBlobBytes, kBlobBytes);
        }
        benchmark::ClobberMemory();
        // Freeing is untimed, as the destruction of objects is in LoadWholeFile; allocation stays
        // in the measured part.
        state.PauseTiming();
        for (void* buffer : buffers)
        {
            DEROZ_FREE(MemoryLabel::BaseObject, buffer);
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlobCount * kBlobBytes);
}

// The floor of the prescribed work without the copy: the file opened, and each
// object's bytes read with one positioned read straight into memory it owns,
// freshly allocated under its label.
void BM_BareReadIntoEachObject(benchmark::State& state)
{
    // The loop indexes the offsets up to kBlobCount - 1, so a table of any other size is refused
    // before it starts.
    if (gBlobDataOffsets.size() != static_cast<size_t>(kBlobCount))
    {
        state.SkipWithError("the object table was not read");
        return;
    }
    std::vector<void*> buffers(kBlobCount);
    for (auto _ : state)
    {
        const int descriptor = open(gBlobPath.c_str(), O_RDONLY);
        for (int index = 0; index < kBlobCount; ++index)
        {
            buffers[index] = DEROZ_MALLOC(MemoryLabel::BaseObject, kBlobBytes);
            // pread takes its own offset and leaves the descriptor's position alone, so the
            // table's order does not matter. An error returns -1, which also differs from the
            // expected size and takes the same path as a short read.
            if (pread(descriptor, buffers[index], kBlobBytes, static_cast<off_t>(gBlobDataOffsets[index])) !=
                static_cast<ssize_t>(kBlobBytes))
            {
                state.SkipWithError("short read");
            }
        }
        close(descriptor);
        benchmark::ClobberMemory();
        state.PauseTiming();
        for (void* buffer : buffers)
        {
            DEROZ_FREE(MemoryLabel::BaseObject, buffer);
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBlobCount * kBlobBytes);
}

} // namespace

// Wall-clock time is used because CPU time would miss waits on reads and work done on other
// threads. It adds "/real_time" to the benchmark's name, which RatioReporter allows for when
// looking it up.
BENCHMARK(BM_BareReadIntoEachObject)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareReadAndCopyPerObject)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadSyscall64MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadWholeFile64MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadWholeFile64MBThroughFileSystem)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadWholeFile100000SmallObjects)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    SetUpEngine();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A name matches exactly or up to a following '/', so "BM_LoadWholeFile64MB" does not pick up
    // the ThroughFileSystem run. If either benchmark was filtered out or failed, the line is not
    // printed.
    reporter.PrintRatio("Open and load 64 MB of 1,000 byte arrays, vs read()", "BM_LoadWholeFile64MB",
                        "BM_ReadSyscall64MB");
    reporter.PrintRatio("Open and load 64 MB of 1,000 byte arrays through the file system, vs read()",
                        "BM_LoadWholeFile64MBThroughFileSystem", "BM_ReadSyscall64MB");
    reporter.PrintRatio("Open and load 64 MB of 1,000 byte arrays, vs read() and a copy into each object",
                        "BM_LoadWholeFile64MB", "BM_BareReadAndCopyPerObject");
    reporter.PrintRatio("read() and a copy into each object (the floor), vs read()", "BM_BareReadAndCopyPerObject",
                        "BM_ReadSyscall64MB");
    reporter.PrintRatio("Open and load 64 MB of 1,000 byte arrays, vs one positioned read into each object",
                        "BM_LoadWholeFile64MB", "BM_BareReadIntoEachObject");
    reporter.PrintRatio("One positioned read into each object (the floor without the copy), vs read()",
                        "BM_BareReadIntoEachObject", "BM_ReadSyscall64MB");
    const double smallSeconds = reporter.Seconds("BM_LoadWholeFile100000SmallObjects");
    // Seconds returns 0 for a benchmark that has no result, so the check also prevents a division
    // by zero. At 0.05 s per iteration this prints 2,000,000 objects/s.
    if (smallSeconds > 0.0)
    {
        std::printf("Open and load 100,000 small objects: %.0f objects/s\n", kSmallCount / smallSeconds);
    }
    benchmark::Shutdown();
    TearDownEngine();
    return 0;
}
