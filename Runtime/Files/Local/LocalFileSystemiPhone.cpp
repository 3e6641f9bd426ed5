/*
 * Supplies the device's application and cache folders and its backup-exclusion flag through three
 * function pointers that the platform layer installs. The pointers are global atomics shared by
 * all instances, and each query loads its pointer once. A folder query falls back to the POSIX
 * answer when the pointer is unset or returns null.
 */
#include "Runtime/Files/Local/LocalFileSystemiPhone.h"

#include <atomic>

#include "Runtime/Files/FileSystem/FileEntry.h"

namespace
{
std::atomic<const char* (*)()> s_GetBundlePath{nullptr};
std::atomic<const char* (*)()> s_GetCachesPath{nullptr};
std::atomic<bool (*)(const char*, bool)> s_SetExcludeFromBackup{nullptr};
} // namespace

void SetLocalFileSystemPlatformHooks(const LocalFileSystemPlatformHooks& hooks)
{
    s_GetBundlePath.store(hooks.getBundlePath);
    s_GetCachesPath.store(hooks.getCachesPath);
    s_SetExcludeFromBackup.store(hooks.setExcludeFromBackup);
}

LocalFileSystemiPhone::~LocalFileSystemiPhone() = default;

bool LocalFileSystemiPhone::SetFileFlags(FileEntry& entry, const uint32_t mask, const uint32_t value)
{
    // Only bits 0 and 3 mean anything: the exclude-from-backup attribute. With
    // bit 3 in the mask it is set or cleared; with only bit 0 it is only set.
    const uint32_t backupBits = kFileFlagDontBackup | kFileFlagExcludeFromBackup;
    // Either backup bit in the value counts, whichever bit the mask names: mask 8 with value 1
    // sets the attribute, mask 8 with value 0 clears it.
    const bool exclude = (value & backupBits) != 0;
    if ((mask & backupBits) == 0)
        return true;
    if ((mask & kFileFlagExcludeFromBackup) == 0 && !exclude)
        return true;
    // One load serves both the null test and the call, so a concurrent store cannot come between
    // them. Without a hook the request counts as done.
    const auto setExcludeFromBackup = s_SetExcludeFromBackup.load();
    return setExcludeFromBackup == nullptr || setExcludeFromBackup(entry.GetPath(), exclude);
}

EngineString LocalFileSystemiPhone::GetApplicationPath()
{
    const auto getBundlePath = s_GetBundlePath.load();
    const char* path = getBundlePath != nullptr ? getBundlePath() : nullptr;
    return path != nullptr ? EngineString(path) : LocalFileSystemPosix::GetApplicationPath();
}

EngineString LocalFileSystemiPhone::GetApplicationContentsPath()
{
    return GetApplicationPath();
}

EngineString LocalFileSystemiPhone::GetCachesFolder()
{
    const auto getCachesPath = s_GetCachesPath.load();
    const char* path = getCachesPath != nullptr ? getCachesPath() : nullptr;
    return path != nullptr ? EngineString(path) : LocalFileSystemPosix::GetCachesFolder();
}
