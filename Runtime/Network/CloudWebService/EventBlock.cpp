#include "Runtime/Network/CloudWebService/EventBlock.h"

#include <atomic>
#include <cstdio>

#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Network/CloudWebService/CloudClock.h"

namespace DerozEngine::CloudWebService
{
namespace
{
constexpr uint64_t kSessionHashSeed = 0x12345678;
constexpr uint64_t kIdSecondsFactor = 100000;

// Shared by every service: their job threads may take numbers at once.
std::atomic<uint16_t> gBlockSequence{0};

bool WriteWholeFile(const EngineString& path, const void* const bytes, const size_t size)
{
    // Opened for writing, a missing file is made without a truncation (which
    // would have some file systems write it back on close).
    FileEntry entry(path.c_str());
    FileAccessor file;
    if (!file.Open(entry, kFileOpenWrite))
        return false;
    entry.SetFileFlags(EventBlock::kExcludeFromBackupFlags, EventBlock::kExcludeFromBackupFlags);
    uint64_t written = 0;
    const bool ok = size == 0 || (file.Write(size, bytes, &written) && written == size);
    file.Close();
    return ok;
}

bool ReadWholeFile(const EngineString& path, EngineString& out)
{
    out.clear();
    FileAccessor file;
    if (!file.Open(path.c_str(), kFileOpenRead))
        return false;
    const uint64_t size = file.Size();
    out.resize(static_cast<size_t>(size));
    uint64_t count = 0;
    const bool ok = size == 0 || (file.Read(size, &out[0], &count) && count == size);
    file.Close();
    if (!ok)
        out.clear();
    return ok;
}

// Deletes a file that could not be deleted after overwriting its first byte
// with an LF; a missing file counts as deleted.
bool DeleteStubbornFile(const EngineString& path, bool& locked)
{
    FileEntry entry(path.c_str());
    if (!entry.Exists())
        return true;
    if (entry.Delete(false))
        return true;
    locked = entry.IsLocked();
    FileAccessor file;
    if (file.Open(entry, kFileOpenReadWrite))
    {
        uint64_t written = 0;
        file.WriteAt(0, 1, "\n", &written);
        file.Close();
    }
    return entry.Delete(false) || !entry.Exists();
}
} // namespace

EngineString MakeBlockName(const uint64_t id, const std::string_view sessionInfo)
{
    uint64_t first = kSessionHashSeed;
    uint64_t second = kSessionHashSeed;
    SpookyHash::Hash128(sessionInfo.data(), sessionInfo.size(), &first, &second);
    char name[48];
    const int length = std::snprintf(name, sizeof(name), "%llu.%08x", static_cast<unsigned long long>(id),
                                     static_cast<uint32_t>(first));
    return EngineString(std::string_view(name, static_cast<size_t>(length)));
}

void EventBlock::EnsureId()
{
    if (id != 0)
        return;
    firstEventTime = static_cast<uint32_t>(CloudSecondsSince1970());
    sequence = gBlockSequence.fetch_add(1, std::memory_order_relaxed);
    sequence = static_cast<uint16_t>(sequence + 1);
    id = static_cast<uint64_t>(firstEventTime) * kIdSecondsFactor + sequence;
}

void EventBlock::Add(const std::string_view text, const uint32_t flags)
{
    events.Add(text, flags);
    EnsureId();
    dirty = true;
}

void EventBlock::RemoveFirst(const size_t count)
{
    if (events.Empty())
        return;
    events.RemoveFirst(count);
    dirty = true;
}

void EventBlock::Reset()
{
    name.clear();
    sessionInfo.clear();
    group.clear();
    events.Clear();
    inUse = dirty = heldByDispatcher = timerArmed = timerFired = false;
    id = 0;
    firstEventTime = 0;
    sequence = 0;
    deleteStatus = DeleteStatus();
}

EngineString EventBlock::FolderPath(const std::string_view folderName) const
{
    return AppendPathName(archiveFolder, folderName);
}

bool EventBlock::Save()
{
    if (name.empty())
    {
        EnsureId();
        name = MakeBlockName(id, sessionInfo);
    }
    const EngineString folder = FolderPath(name);
    FileEntry folderEntry(folder.c_str());
    if (!folderEntry.CreateDirectory() && !folderEntry.IsExistingDirectory())
        return false;

    EngineString lines;
    events.WriteLines(lines);
    const bool eventsWritten = WriteWholeFile(AppendPathName(folder, "e"), lines.data(), lines.size());
    const bool sessionWritten = WriteWholeFile(AppendPathName(folder, "s"), sessionInfo.data(), sessionInfo.size());
    if (!group.empty())
        WriteWholeFile(AppendPathName(folder, "g"), group.data(), group.size());

    if ((eventsWritten && !events.Empty()) || sessionWritten)
    {
        dirty = false;
        return true;
    }
    return false;
}

bool EventBlock::Load(const std::string_view folderName, char* const buffer, const size_t bufferSize)
{
    name = EngineString(folderName);
    const EngineString folder = FolderPath(folderName);
    bool eventsRead = false;
    {
        FileAccessor file;
        if (file.Open(AppendPathName(folder, "e").c_str(), kFileOpenRead))
        {
            eventsRead = events.ReadLines(file, buffer, bufferSize);
            file.Close();
        }
    }
    const bool sessionRead = ReadWholeFile(AppendPathName(folder, "s"), sessionInfo);
    ReadWholeFile(AppendPathName(folder, "g"), group);
    if (!eventsRead && !sessionRead)
        return false;
    dirty = false;
    return true;
}

bool EventBlock::DeleteFiles(const std::string_view folderName)
{
    deleteStatus = DeleteStatus();
    const EngineString folder = FolderPath(folderName);
    FileEntry entry(folder.c_str());
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        entry.Delete(true);
        if (!entry.Exists())
            return true;
    }
    deleteStatus.folderLocked = entry.IsLocked();
    deleteStatus.eventsDeleted = DeleteStubbornFile(AppendPathName(folder, "e"), deleteStatus.eventsLocked);
    deleteStatus.sessionDeleted = DeleteStubbornFile(AppendPathName(folder, "s"), deleteStatus.sessionLocked);
    entry.Delete(true);
    return !entry.Exists();
}

bool EventBlock::MarkDispatched(const std::string_view folderName)
{
    return WriteWholeFile(AppendPathName(FolderPath(folderName), "d"), nullptr, 0);
}
} // namespace DerozEngine::CloudWebService
