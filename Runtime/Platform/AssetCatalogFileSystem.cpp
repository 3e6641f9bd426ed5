/*
 * Serves the assets of the application's catalog to the engine as read-only files. Open finds the
 * asset by the name in the path and stores an OpenAsset record as the entry's handle; reading,
 * seeking and size queries then work on that record until Close frees it. Calls that would write,
 * resize, create or delete just return false. One handler instance, held in a file-level pointer,
 * is created and registered by the mount function and taken down by the unmount function.
 */
#include "Runtime/Platform/AssetCatalogFileSystem.h"

#include <cstring>

#include "Platform/UIKit/DataAsset.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Files/FileSystem/FileSystem.h"

// The state behind an entry's handle. It holds the asset reference that Open obtained and Close
// gives back; length is taken once at opening and bounds reads and seeks.
struct AssetCatalogFileSystemHandler::OpenAsset
{
    NSDataAsset* asset;
    uint64_t length;
    uint64_t position;
};

namespace
{
AssetCatalogFileSystemHandler* gAssetCatalogFileSystem = nullptr;
} // namespace

AssetCatalogFileSystemHandler::AssetCatalogFileSystemHandler(const char* const prefix)
    : m_Prefix(prefix != nullptr ? prefix : "")
{
}

AssetCatalogFileSystemHandler::~AssetCatalogFileSystemHandler() = default;

std::string_view AssetCatalogFileSystemHandler::AssetNameOfPath(const char* const path) const
{
    if (path == nullptr)
        return {};
    size_t skipped = 0;
    // For "res:/icons/a" this loop skips the four characters of "res:" and the next one skips the
    // slash, leaving "icons/a". The returned view points into path, so it must not outlive it.
    while (path[skipped] != '\0' && skipped < m_Prefix.size() && path[skipped] == m_Prefix[skipped])
        ++skipped;
    while (path[skipped] == '/')
        ++skipped;
    return std::string_view(path + skipped);
}

// The caller owns the returned reference and must release it. Null means the asset class is
// unavailable, which is also logged, or no asset was obtained.
NSDataAsset* AssetCatalogFileSystemHandler::FindAsset(const char* const path) const
{
    const std::string_view name = AssetNameOfPath(path);
    ErrorAndReturnValueIf(!NSDataAsset::IsClassAvailable(),
                          FormatString("Asset catalog file system is since iOS9 (path: \"%.*s\")",
                                       static_cast<int>(name.size()), name.data()),
                          nullptr);
    return NSDataAsset::initWithName(name);
}

bool AssetCatalogFileSystemHandler::Open(FileEntry& entry, const FileOpenMode mode, uint32_t)
{
    // Refused before the look-up, so there is no asset reference to give back on this path.
    if (mode != kFileOpenRead)
    {
        entry.SetErrorCode(kFileErrorAccessDenied);
        return false;
    }
    NSDataAsset* const asset = FindAsset(entry.GetPath());
    if (asset == nullptr)
    {
        entry.SetErrorCode(kFileErrorNotFound);
        return false;
    }
    OpenAsset* const file = NewWithLabel<OpenAsset>(MemoryLabel::File, OpenAsset{asset, asset->length(), 0});
    if (file == nullptr)
    {
        // No record exists to carry the reference to Close, so it has to be released here.
        NSDataAsset::release(asset);
        entry.SetErrorCode(kFileErrorOther);
        return false;
    }
    // The entry is bound only once everything has succeeded; a failed open changes nothing on it
    // but the error code.
    entry.SetHandler(this);
    entry.SetAccessHandler(this);
    entry.SetHandle(file);
    entry.SetErrorCode(kFileErrorNone);
    return true;
}

bool AssetCatalogFileSystemHandler::ReadFrom(OpenAsset* const file, const uint64_t position, const uint64_t size,
                                             void* const buffer, uint64_t* const count)
{
    if (file == nullptr || file->asset == nullptr)
        return false;
    // Comparing before subtracting keeps the unsigned difference from wrapping. With length 100, a
    // read of 20 at 90 finds 10 available and copies 10; a read at 150 copies none and still
    // returns true, so callers detect the end by the count.
    const uint64_t available = position > file->length ? 0 : file->length - position;
    const uint64_t copied = size < available ? size : available;
    if (copied > 0)
        std::memcpy(buffer, file->asset->data() + position, copied);
    if (count != nullptr)
        *count = copied;
    // Positioned reads come through here too, so ReadAt also moves the position that the next Read
    // starts from.
    file->position = position + copied;
    return true;
}

bool AssetCatalogFileSystemHandler::ReadAt(FileEntry& entry, const uint64_t position, const uint64_t size,
                                           void* const buffer, uint64_t* const count)
{
    return ReadFrom(static_cast<OpenAsset*>(entry.GetHandle()), position, size, buffer, count);
}

bool AssetCatalogFileSystemHandler::Read(FileEntry& entry, const uint64_t size, void* const buffer,
                                         uint64_t* const count)
{
    OpenAsset* const file = static_cast<OpenAsset*>(entry.GetHandle());
    // The null test is needed before the call because file->position is read to form the argument,
    // ahead of ReadFrom's own check.
    return file != nullptr && ReadFrom(file, file->position, size, buffer, count);
}

bool AssetCatalogFileSystemHandler::WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Write(FileEntry&, uint64_t, const void*, uint64_t*)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Close(FileEntry& entry)
{
    OpenAsset* const file = static_cast<OpenAsset*>(entry.GetHandle());
    if (file == nullptr)
        return false;
    // The asset goes first, since the record freed on the next line holds the only pointer to it.
    // Clearing the handle afterwards makes a second Close return false instead of releasing twice.
    NSDataAsset::release(file->asset);
    DeleteWithLabel(file, MemoryLabel::File);
    entry.SetHandle(nullptr);
    entry.SetErrorCode(kFileErrorNone);
    return true;
}

bool AssetCatalogFileSystemHandler::Seek(FileEntry& entry, const int64_t offset, const FileSeekOrigin origin)
{
    OpenAsset* const file = static_cast<OpenAsset*>(entry.GetHandle());
    if (file == nullptr)
        return false;
    // Unsigned arithmetic: a target before the start wraps past the end and
    // is refused with it.
    uint64_t target = 0;
    switch (origin)
    {
    case kFileSeekBegin:
        target = static_cast<uint64_t>(offset);
        break;
    case kFileSeekCurrent:
        // A negative offset works through wrap-around: position 10 with offset -4 gives 6.
        target = file->position + static_cast<uint64_t>(offset);
        break;
    case kFileSeekEnd:
        // The offset counts backwards from the end: with length 100, an offset of 10 lands on 90,
        // while -10 gives 110 and is refused below.
        target = file->length - static_cast<uint64_t>(offset);
        break;
    default:
        file->position = 0;
        return true;
    }
    // A target equal to the length is accepted and leaves nothing to read. A refused seek keeps
    // the old position.
    if (target > file->length)
        return false;
    file->position = target;
    return true;
}

uint64_t AssetCatalogFileSystemHandler::Position(FileEntry& entry)
{
    const OpenAsset* const file = static_cast<const OpenAsset*>(entry.GetHandle());
    return file != nullptr ? file->position : 0;
}

bool AssetCatalogFileSystemHandler::SetLength(FileEntry&, uint64_t)
{
    return false;
}

uint64_t AssetCatalogFileSystemHandler::Size(FileEntry& entry)
{
    if (const OpenAsset* const file = static_cast<const OpenAsset*>(entry.GetHandle()))
        return file->length;
    // An entry that is not open has no record, so the asset is looked up just to read its length
    // and its reference is given back at once.
    NSDataAsset* const asset = FindAsset(entry.GetPath());
    const uint64_t length = asset != nullptr ? asset->length() : 0;
    NSDataAsset::release(asset);
    return length;
}

bool AssetCatalogFileSystemHandler::CanHandle(const char* const path)
{
    // Requires the whole prefix, unlike AssetNameOfPath, which skips whatever part of it matches.
    return path != nullptr && BeginsWith(path, m_Prefix.c_str());
}

EngineString AssetCatalogFileSystemHandler::ToAbsolutePath(const char* const path)
{
    return AppendPathName(m_Prefix, path != nullptr ? path : "");
}

bool AssetCatalogFileSystemHandler::IsAbsolutePath(const char* const path)
{
    return CanHandle(path);
}

void AssetCatalogFileSystemHandler::Attach(FileEntry& entry)
{
    // Binds the entry without looking up the asset; that happens in Open, Size or Exists.
    entry.SetHandler(this);
    entry.SetAccessHandler(this);
}

const char* AssetCatalogFileSystemHandler::GetName()
{
    return "AssetCatalog";
}

bool AssetCatalogFileSystemHandler::IsDirectory(FileEntry&)
{
    return false;
}

bool AssetCatalogFileSystemHandler::CreateDirectory(FileEntry&)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Delete(FileEntry&, bool)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Lock(FileEntry&, int32_t)
{
    // Reports success without taking a lock.
    return true;
}

bool AssetCatalogFileSystemHandler::Enumerate(FileEntry&, FileEntryInfoArray&, bool, uint32_t*, uint32_t)
{
    return false;
}

bool AssetCatalogFileSystemHandler::Exists(FileEntry& entry)
{
    NSDataAsset* const asset = FindAsset(entry.GetPath());
    NSDataAsset::release(asset);
    // The pointer is only compared with null here; the asset must not be used after the release
    // above.
    return asset != nullptr;
}

void MountAssetCatalogFileSystem()
{
    // A repeated mount keeps the existing handler, so it is registered once.
    if (gAssetCatalogFileSystem != nullptr)
        return;
    gAssetCatalogFileSystem = NewWithLabel<AssetCatalogFileSystemHandler>(MemoryLabel::File, "res:");
    if (FileSystem* const fileSystem = GetFileSystem())
        fileSystem->Mount(gAssetCatalogFileSystem);
}

void UnmountAssetCatalogFileSystem()
{
    if (gAssetCatalogFileSystem == nullptr)
        return;
    // Unregistering comes before the delete so that the registry does not keep a pointer to a
    // freed handler. Resetting the global afterwards lets a later mount create a new one.
    if (FileSystem* const fileSystem = GetFileSystem())
        fileSystem->Unmount(gAssetCatalogFileSystem);
    DeleteWithLabel(gAssetCatalogFileSystem, MemoryLabel::File);
    gAssetCatalogFileSystem = nullptr;
}
