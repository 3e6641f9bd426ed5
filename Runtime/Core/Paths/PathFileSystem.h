#pragma once

#include "Runtime/Core/Containers/LabelledString.h"

// The few file-system operations the path helpers need. A POSIX layer is
// installed by default; the engine's file-system registry replaces it with its
// file entries once it is up (SetPathFileSystem).
class PathFileSystem
{
public:
    virtual ~PathFileSystem() = default;

    virtual bool Exists(const char* path) = 0;
    virtual bool IsDirectory(const char* path) = 0;
    // One directory; true also when it already is one. Logs
    // "CreateDirectory '%s' failed: %s\n" on failure.
    virtual bool CreateDirectory(const char* path) = 0;
    // An empty file; true on success.
    virtual bool CreateAsFile(const char* path) = 0;
    virtual bool Delete(const char* path, bool recursive) = 0;
    // Mode 2 replaces an existing destination file.
    virtual bool MoveEntry(const char* to, const char* from, int mode) = 0;
    virtual EngineString GetApplicationContentsPath() = 0;

    bool IsExistingDirectory(const char* path) { return Exists(path) && IsDirectory(path); }
};

PathFileSystem& GetPathFileSystem();
// Null restores the POSIX layer.
void SetPathFileSystem(PathFileSystem* fileSystem);
