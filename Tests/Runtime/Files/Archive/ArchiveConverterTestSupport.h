/*
 * Gives archive converter tests a configurable listener, a way to feed an archive in slices, and a
 * bounded wait. While FeedInPieces pushes bytes, the converter calls back into the listener, which
 * opens the output or refuses and records what it saw.
 */
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "Runtime/Files/Archive/ArchiveStorageConverter.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Archive/ArchiveTestWriter.h"

// A listener that opens the output it was told to, or refuses.
class OutputListener : public IArchiveStorageConverterListener
{
public:
    OutputListener(std::string path, const int32_t type, const uint32_t chunk)
        : outputPath(std::move(path)), compressionType(type), chunkSize(chunk)
    {
    }

    bool OnArchiveHeader(ArchiveStorageConverter& converter, ArchiveStorageReader&) override
    {
        // Counted before the refusal, so a refused header shows up as a call too.
        headerCalls.fetch_add(1);
        if (refuseHeader)
            return false;
        return converter.BeginOutput(outputPath.c_str(), compressionType, chunkSize);
    }
    bool OnArchiveDirectory(ArchiveStorageConverter&, ArchiveStorageReader& reader) override
    {
        directoryCalls.fetch_add(1);
        directoryNodes.store(static_cast<int>(reader.GetDirectory().size()));
        return !refuseDirectory;
    }

    std::string outputPath;
    int32_t compressionType;
    uint32_t chunkSize;
    bool refuseHeader = false;
    bool refuseDirectory = false;
    // Atomic, so a test may poll these from a different thread than the one the callbacks run on.
    std::atomic<int> headerCalls{0};
    std::atomic<int> directoryCalls{0};
    // -1 means that no directory has arrived, which differs from a directory with zero nodes.
    std::atomic<int> directoryNodes{-1};
};

// Feeds the archive in pieces of the given size; answers the last feed's result.
inline int32_t FeedInPieces(ArchiveStorageConverter& converter, const ArchiveTestWriter::Bytes& archive,
                            const size_t piece)
{
    // An empty archive feeds nothing and answers 0. The piece size must be above zero, or the
    // offset would never advance. The first negative result ends the loop.
    int32_t result = 0;
    for (size_t offset = 0; offset < archive.size(); offset += piece)
    {
        const size_t length = std::min(piece, archive.size() - offset);
        result = converter.Feed(archive.data() + offset, length);
        if (result < 0)
            return result;
    }
    return result;
}

// Waits (bounded) until the condition holds.
template <typename Condition>
bool WaitUntil(Condition condition, const int timeoutMs = 10000)
{
    for (int waited = 0; waited < timeoutMs; ++waited)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last check after the final sleep, so a condition met during it still counts.
    return condition();
}
