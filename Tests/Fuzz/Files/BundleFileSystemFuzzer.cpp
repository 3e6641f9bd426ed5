// A loaded bundle publishes its archive's nodes under "archive:/": any bytes
// read as an archive and published are enumerated, opened, read and sought
// within bounds, nothing outside the archive is reached through it, and the
// archive is withdrawn again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Archive/AssetBundleFileSystem.h"
#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Files/Memory/MemoryFile.h"
#include "Tests/Fuzz/Files/FuzzFileSystem.h"

namespace
{
constexpr uint64_t kMaxBytesPerInput = 1 << 20;

// The mount folder the bundle loader gives an archive by its first node.
EngineString MountFolderName(const std::string_view first)
{
    if (first.starts_with("CustomAssetBundle") || first.starts_with("CAB"))
        return EngineString(first) + "/";
    if (first.starts_with("BuildPlayer"))
        return DeletePathNameExtension(GetLastPathNameComponent(first)) + "/";
    return EngineString();
}

// A node's file is no larger than the archive's data (a repeated path finds
// its last node).
void ReadNode(const EngineString& path, const uint64_t limit, uint64_t& budget)
{
    FileAccessor file;
    if (!file.Open(path.c_str(), kFileOpenRead))
        return;
    const uint64_t size = file.Size();
    if (size > limit)
        std::abort();
    static uint8_t buffer[4096];
    uint64_t count = 0;
    file.Read(std::min<uint64_t>(sizeof(buffer), budget), buffer, &count);
    budget -= std::min(budget, count);
    if (size > 0)
    {
        file.Seek(static_cast<int64_t>(size / 2), kFileSeekBegin);
        file.Read(std::min<uint64_t>(64, budget), buffer, &count);
        budget -= std::min(budget, count);
        file.ReadAt(size - 1, 1, buffer, &count);
    }
    // Past the end: nothing.
    if (file.ReadAt(size + 10, 1, buffer, &count) && count != 0)
        std::abort();
    // Archives are read-only.
    if (file.Write(1, buffer, &count) && count != 0)
        std::abort();
    file.Close();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const size_t size)
{
    InitializeFuzzFileSystem();
    ArchiveStorageReader* const reader = ArchiveStorageReader::Create();
    const FileEntry entry =
        CreateMemoryFileEntry(MemoryLabel::File, kFileOpenRead, const_cast<uint8_t*>(data), size, false);
    if (reader->Initialize(entry, 0) != 0 || !reader->IsDirectoryComplete())
    {
        reader->Release();
        return 0;
    }
    const ArchiveDirectory& directory = reader->GetDirectory();
    const EngineString folder = MountFolderName(directory.empty() ? std::string_view() : directory.front().path);
    reader->SetNodePrefix(folder.c_str());

    AssetBundleFileSystem* const bundles = GetAssetBundleFileSystem();
    if (bundles->AddArchive(reader))
    {
        uint64_t budget = kMaxBytesPerInput;
        size_t nodes = 0;
        for (const ArchiveNode& node : directory)
        {
            if (++nodes > 16)
                break;
            ReadNode(EngineString("archive:/") + folder + node.path, reader->GetUncompressedSize(), budget);
        }
        FileEntryInfoArray found(MemoryLabel::File);
        GetFileSystem()->Enumerate("archive:/", found, true, 0);
        for (const FileEntryInfo& info : found)
        {
            if (std::strncmp(info.path, "archive:/", 9) != 0)
                std::abort();
        }
        FileEntry folderEntry((EngineString("archive:/") + folder).c_str());
        folderEntry.IsDirectory();
        folderEntry.Exists();
        bundles->RemoveArchive(reader);
        if (bundles->IsMounted())
            std::abort();
    }
    reader->CloseFile();
    reader->Release();
    return 0;
}
