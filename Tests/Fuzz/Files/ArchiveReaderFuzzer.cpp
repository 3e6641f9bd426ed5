// Archives arrive from downloads: any bytes given to the reader must either
// be refused or read within bounds, without a huge allocation.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Files/FileSystem/FileSystemHandler.h"
#include "Runtime/Files/Memory/MemoryFile.h"

// The reader is given a memory entry; nothing binds paths in this target.
FileSystem* GetFileSystem()
{
    return nullptr;
}

FileSystemHandlerReference FileSystem::FindHandler(const char*)
{
    return FileSystemHandlerReference();
}

// One thread: no cache entry is ever waited for.
void Thread::Sleep(double)
{
}

double GetTimeSinceStartup()
{
    return 0.0;
}

namespace
{
constexpr uint64_t kMaxBytesPerRead = 8192;
constexpr uint64_t kMaxBytesPerInput = 1 << 20;

void ReadRange(ArchiveStorageReader& reader, const uint64_t offset, const uint64_t size, uint64_t& budget)
{
    static uint8_t buffer[kMaxBytesPerRead];
    uint64_t position = offset;
    const uint64_t end = offset + std::min(size, budget);
    while (position < end)
    {
        uint64_t count = 0;
        if (!reader.Read(position, std::min(end - position, kMaxBytesPerRead), buffer, &count) || count == 0)
            break;
        position += count;
        budget -= std::min(budget, count);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const size_t size)
{
    ArchiveStorageReader* reader = ArchiveStorageReader::Create();
    const FileEntry entry =
        CreateMemoryFileEntry(MemoryLabel::File, kFileOpenRead, const_cast<uint8_t*>(data), size, false);
    if (reader->Initialize(entry, 0) == 0)
    {
        uint64_t budget = kMaxBytesPerInput;
        const uint64_t total = reader->GetUncompressedSize();
        ReadRange(reader[0], 0, 4096, budget);
        if (total > 0)
        {
            ReadRange(reader[0], total / 2, 4096, budget);
            ReadRange(reader[0], total - 1, 1, budget);
        }
        // Backwards after forwards: streamed blocks restart.
        ReadRange(reader[0], 0, 100, budget);
        if (reader->IsDirectoryComplete())
        {
            size_t nodes = 0;
            for (const ArchiveNode& node : reader->GetDirectory())
            {
                if (++nodes > 16)
                    break;
                ReadRange(reader[0], node.offset, node.size, budget);
            }
        }
        reader->CloseFile();
    }
    reader->Release();
    return 0;
}
