#pragma once

#include "Runtime/Files/FileSystem/FileSystemHandler.h"

// The handler of the local disk, with the questions about application and
// user folders.
class LocalFileSystemHandler : public FileSystemHandler
{
public:
    virtual EngineString GetApplicationPath() = 0;
    virtual EngineString GetApplicationContentsPath() = 0;
    virtual EngineString GetManagedFolder() = 0;
    virtual EngineString GetDataFolder() = 0;
    virtual EngineString GetCachesFolder() = 0;
    virtual EngineString GetUserDataFolder() = 0;
    virtual EngineString GetUserConfigFolder() = 0;
    virtual EngineString GetLastErrorText() = 0;
    virtual bool ReservedLocalQuery() = 0;
    virtual bool GetAvailableDiskSpace(const char* path, uint64_t& bytes) = 0;
};
