/*
 * Saves generated texture outputs to disk as LZ4 files, one per output, in a folder per material
 * hash, and loads them back so they need not be computed again. Loading reports the package UIDs
 * it could read, and storing takes that set to skip them. The folder's info file lists the cached
 * files and is kept in step with them: a file that fails is deleted and unlisted, and a folder
 * with no files left is removed. An out-of-date flag on the material turns both directions off.
 */
#include <cstring>

#include <lz4.h>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/Cache/Cache.h"
#include "Runtime/Files/Cache/CacheFolders.h"
#include "Runtime/Files/Cache/CachingManager.h"
#include "Runtime/Files/FileSystem/File.h"
#include "Runtime/Files/FileSystem/PathFunctions.h"
#include "Runtime/Graphics/Shaders/Procedural/SubstanceData.h"
#include "Runtime/Graphics/Shaders/Procedural/SubstanceSystem.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"
#include "Runtime/Platform/DeviceInfo.h"

namespace
{
EngineString JoinPath(const EngineString& folder, const EngineString& name)
{
    EngineString path(folder);
    path += "/";
    path += name;
    return path;
}

bool IsListed(const CacheFileNames& names, const EngineString& path)
{
    for (const EngineString& name : names)
        if (name == path)
            return true;
    return false;
}

void Unlist(CacheFileNames& names, const EngineString& path)
{
    for (auto it = names.begin(); it != names.end(); ++it)
    {
        if (*it == path)
        {
            // Erasing invalidates the iterator, so the loop ends here. One removal is enough, as
            // paths are listed only if not yet present.
            names.erase(it);
            return;
        }
    }
}

// The material's folder in the current cache (created), "" when caching is off.
EngineString CacheFolderPath(const ProceduralMaterialData& data)
{
    return GetCachingManager().GetCurrentCache().GetPath(data.GetCacheFolderName().c_str(), true);
}

// Frees with the allocator pair of the cache decoder.
struct TempBuffer
{
    // The allocation can fail, so callers test bytes before use.
    explicit TempBuffer(const size_t size)
        : bytes(static_cast<uint8_t*>(MallocWithLabel(size, 16, MemoryLabel::TempAlloc, 0, __FILE__, __LINE__)))
    {
    }
    ~TempBuffer()
    {
        if (bytes != nullptr)
            FreeWithLabel(bytes, MemoryLabel::TempAlloc);
    }
    // A copy would free the same bytes a second time.
    TempBuffer(const TempBuffer&) = delete;
    TempBuffer& operator=(const TempBuffer&) = delete;
    uint8_t* bytes;
};
} // namespace

EngineString ProceduralMaterialData::GetCacheFolderName() const
{
    EngineString name;
    // Bytes are joined in decimal without padding: 10, 0, 255 gives "100255". Another scheme would
    // no longer find existing folders.
    for (const uint8_t byte : hash.hashData.bytes)
        name += FormatString("%d", int(byte));
    return name;
}

EngineString GetCacheFileName(const ProceduralOutputRecord& record)
{
    // Built from the package UID, for example "7.cache" for 7, and not from the texture's instance
    // ID, which is assigned at run time.
    return FormatString("%u.cache", record.GetPackageUID());
}

bool ProceduralMaterialData::ReadCacheFile(EngineString& path, SubstanceMap<int32_t, SubstanceOutput>& outputs,
                                           const EngineString& folder, const ProceduralOutputRecord& record,
                                           const bool validateOnly)
{
    // Set before anything can fail, because the caller deletes this path when the read does not
    // succeed.
    path = JoinPath(folder, GetCacheFileName(record));
    File file;
    if (!file.Open(path.c_str(), kFileOpenRead))
        return false;
    const uint64_t fileSize = file.GetFileLength();
    uint8_t headerBytes[ProceduralCacheFile::kHeaderSize] = {};
    const uint64_t got = file.ReadAt(0, headerBytes, sizeof(headerBytes));
    ProceduralCacheFile::Header header;
    const bool valid = ProceduralCacheFile::ParseHeader(headerBytes, size_t(got), fileSize, header);
    // Validation stops at the header: a valid one is enough, and the outputs map is left alone.
    bool read = validateOnly;
    if (valid && !validateOnly && fileSize <= uint64_t(LZ4_MAX_INPUT_SIZE) + ProceduralCacheFile::kHeaderSize)
    {
        // The entry is created before decoding, so a failed read can leave an empty one behind;
        // LoadCachedOutputs erases it.
        SubstanceOutput& entry = outputs[record.texture];
        TempBuffer whole{size_t(fileSize)};
        if (whole.bytes != nullptr && file.ReadAt(0, whole.bytes, fileSize) == fileSize)
        {
            SubstanceOutput decoded;
            if (ProceduralCacheFile::DecodeFile(whole.bytes, size_t(fileSize), record.wantedFormat, decoded, &OnMalloc,
                                                &OnFree))
            {
                // The entry owns its pixels, so the old ones are freed before the decoded ones
                // take their place.
                FreeSubstanceOutput(entry);
                entry = decoded;
                read = true;
            }
        }
    }
    file.Close();
    return valid && read;
}

// True only if every output that has a texture was read. After a partial read the result is false,
// yet the outputs that did load are kept and listed in the set, leaving just the others to
// compute. The early returns change nothing.
bool ProceduralMaterialData::LoadCachedOutputs(SubstanceSet<uint32_t>& loaded)
{
    if (!IsCacheBehavior(GetBehavior()) || (flags & ProceduralFlags::kCacheOutOfDate) != 0)
        return false;
    const EngineString folder = CacheFolderPath(*this);
    if (folder.empty())
        return false;
    CacheFileNames names;
    uint64_t time = 0;
    if (!ReadCacheFolderInfo(folder, &time, &names) || names.empty())
        return false;
    SubstanceMap<int32_t, SubstanceOutput> read;
    bool result = true;
    for (const ProceduralOutputRecord& record : outputs)
    {
        if (record.texture == 0)
            continue;
        EngineString path;
        if (ReadCacheFile(path, read, folder, record, false))
            loaded.insert(record.GetPackageUID());
        else
        {
            // What failed to load is dropped and computed again.
            const auto entry = read.find(record.texture);
            if (entry != read.end())
            {
                FreeSubstanceOutput(entry->second);
                read.erase(entry);
            }
            DeleteFileOrDirectory(path);
            Unlist(names, path);
            result = false;
        }
    }
    // The system's outputs are replaced as a whole, not merged with those read.
    if (SubstanceSystem* const system = GetSubstanceSystem())
    {
        SubstanceMap<int32_t, SubstanceOutput>& current = system->GetCurrentOutputs();
        for (auto& entry : current)
            FreeSubstanceOutput(entry.second);
        current.swap(read);
    }
    for (auto& entry : read)
        FreeSubstanceOutput(entry.second);
    if (names.empty())
    {
        DeleteFileOrDirectory(folder);
        return false;
    }
    // One timestamp goes to both the info file and the cache index, so the two agree on the last
    // use.
    const uint64_t now = GetCacheTimeNow();
    WriteCacheFolderInfo(folder, names, now);
    GetCachingManager().GetCurrentCache().UpdateEntryTime(folder, now);
    return result;
}

bool ProceduralMaterialData::WriteCacheFile(EngineString& path, const EngineString& folder,
                                            const ProceduralOutputRecord& record, const SubstanceOutput& output)
{
    path = JoinPath(folder, GetCacheFileName(record));
    // An existing file is kept when the texture already shows a baked or generated image; in any
    // other state it is written again.
    if (FileExists(path) &&
        (record.uploadState == ProceduralUploadState::Baked || record.uploadState == ProceduralUploadState::Generated))
        return true;
    const int32_t mips = ResolvedMipCount(output.width, output.height, output.mipCount);
    const int64_t imageSize = MipChainByteSize(output.width, output.height, TextureFormat(record.wantedFormat), mips);
    // The size is checked in 64 bits before it is narrowed, and LZ4 cannot take more than this
    // limit in one call.
    if (imageSize <= 0 || imageSize > LZ4_MAX_INPUT_SIZE || output.pixels == nullptr)
    {
        ErrorString("Error while writing compressed cache data");
        return false;
    }
    const uint32_t u = uint32_t(imageSize);
    File file;
    if (!file.Open(path.c_str(), kFileOpenWrite))
        return false;
    bool written = false;
    // Worst-case LZ4 size for data that does not compress: 65536 bytes need 65536 + 257 + 16 =
    // 65809. With a buffer this large, compression does not run out of room.
    const uint32_t bound = u + u / 255 + 16;
    TempBuffer compressed(bound);
    if (compressed.bytes == nullptr)
        ErrorString(FormatString("Could not allocate %d bytes for cache data compression", int(bound)));
    else
    {
        const int c = LZ4_compress_default(static_cast<const char*>(output.pixels),
                                           reinterpret_cast<char*>(compressed.bytes), int(u), int(bound));
        // Space is requested for the compressed size plus header before any byte is written. If it
        // is refused, the result is false and the caller removes the file.
        if (c <= 0)
            ErrorString("LZ4 compression failure during cache data compression");
        else if (GetCachingManager().GetCurrentCache().FreeSpace(uint64_t(c) + ProceduralCacheFile::kHeaderSize))
        {
            uint8_t header[ProceduralCacheFile::kHeaderSize];
            const uint32_t magic = ProceduralCacheFile::kMagic;
            const uint32_t compressedSize = uint32_t(c);
            // Layout: magic at 0, width at 4, height at 6, four single bytes from 8, compressed
            // size at 12, uncompressed size at 16. Values are stored in the machine's byte order,
            // and the reader must use the same offsets.
            std::memcpy(header, &magic, 4);
            std::memcpy(header + 4, &output.width, 2);
            std::memcpy(header + 6, &output.height, 2);
            header[8] = output.kitFormat;
            header[9] = output.extra;
            header[10] = output.mipCount;
            header[11] = output.reserved;
            std::memcpy(header + 12, &compressedSize, 4);
            std::memcpy(header + 16, &u, 4);
            written = file.Write(header, sizeof(header)) && file.Write(compressed.bytes, compressedSize);
            if (!written)
                ErrorString("Error while writing compressed cache data");
        }
    }
    file.Close();
    SetExcludeFromBackup(path.c_str(), true);
    return written;
}

void ProceduralMaterialData::StoreCachedOutputs(const SubstanceMap<int32_t, SubstanceOutput>& current,
                                                const SubstanceSet<uint32_t>& loaded)
{
    if (!IsCacheBehavior(GetBehavior()) ||
        (flags & (ProceduralFlags::kCacheWritten | ProceduralFlags::kCacheOutOfDate)) != 0)
        return;
    const EngineString folder = CacheFolderPath(*this);
    if (folder.empty())
        return;
    CacheFileNames names;
    uint64_t time = 0;
    // A failed read leaves the list empty, which starts a new one.
    ReadCacheFolderInfo(folder, &time, &names);
    for (const auto& entry : current)
    {
        const ProceduralOutputRecord* record = nullptr;
        for (const ProceduralOutputRecord& candidate : outputs)
        {
            if (candidate.texture == entry.first)
            {
                record = &candidate;
                break;
            }
        }
        // Skips outputs that belong to no record of this material, and those that were just loaded
        // from their files.
        if (record == nullptr || loaded.count(record->GetPackageUID()) != 0)
            continue;
        EngineString path;
        if (!WriteCacheFile(path, folder, *record, entry.second))
        {
            // Removes a partly written file, so that a later load does not find it.
            DeleteFileOrDirectory(path);
            Unlist(names, path);
        }
        else if (!IsListed(names, path))
            names.push_back(path);
    }
    // Returns without setting the written flag, so a later call tries again.
    if (names.empty())
    {
        DeleteFileOrDirectory(folder);
        return;
    }
    Cache& cache = GetCachingManager().GetCurrentCache();
    // Written before the folder is measured, so the registered size includes the info file.
    WriteCacheFolderInfo(folder, names, GetCacheTimeNow());
    // The cache indexes folders: the folder is registered with its files' size.
    cache.AddEntry(folder, GetDirectorySize(folder));
    // Further calls return early for as long as this flag stays set.
    flags |= ProceduralFlags::kCacheWritten;
}
