#pragma once

#include <cstdint>

#include "Runtime/Files/Local/LocalFileSystemPosix.h"

// What the local file system asks of the platform layer, which installs it
// at start-up. Unset entries fall back to the POSIX answers.
struct LocalFileSystemPlatformHooks
{
    const char* (*getBundlePath)();
    const char* (*getCachesPath)();
    // Sets or clears the attribute that excludes a file from device backup.
    bool (*setExcludeFromBackup)(const char* path, bool exclude);
};

void SetLocalFileSystemPlatformHooks(const LocalFileSystemPlatformHooks& hooks);

// The device's local file system: application and cache folders from the
// platform layer, file flags mapped to the backup-exclusion attribute.
class LocalFileSystemiPhone : public LocalFileSystemPosix
{
public:
    ~LocalFileSystemiPhone() override;

    bool SetFileFlags(FileEntry& entry, uint32_t mask, uint32_t value) override;
    EngineString GetApplicationPath() override;
    EngineString GetApplicationContentsPath() override;
    EngineString GetCachesFolder() override;
};
