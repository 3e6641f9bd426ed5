#pragma once

#include <string>

// The few file-system operations the path helpers need. A POSIX layer is
// installed by default; the engine's file-system registry replaces it with its
// file entries once it is up (SetPathFileSystem).
class PathFileSystem
{
public:
    virtual ~PathFileSystem() = default;

    virtual bool Exists(const std::string& path) = 0;
    virtual bool IsDirectory(const std::string& path) = 0;
    // One directory; true also when it already is one. Logs
    // "CreateDirectory '%s' failed: %s\n" on failure.
    virtual bool CreateDirectory(const std::string& path) = 0;
    // An empty file; true on success.
    virtual bool CreateAsFile(const std::string& path) = 0;
    virtual bool Delete(const std::string& path, bool recursive) = 0;
    // Mode 2 replaces an existing destination file.
    virtual bool MoveEntry(const std::string& to, const std::string& from, int mode) = 0;
    virtual std::string GetApplicationContentsPath() = 0;

    bool IsExistingDirectory(const std::string& path) { return Exists(path) && IsDirectory(path); }
};

PathFileSystem& GetPathFileSystem();
// Null restores the POSIX layer.
void SetPathFileSystem(PathFileSystem* fileSystem);
