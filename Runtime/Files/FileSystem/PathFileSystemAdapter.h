#pragma once

#include <atomic>

#include "Runtime/Core/Paths/PathFileSystem.h"

// The core path helpers' file operations served by the file-system registry:
// relative paths resolve against the registry's current directory and paths
// reach mounted handlers ("mem:/", archives) as well as the disk.
class PathFileSystemAdapter final : public PathFileSystem
{
public:
    constexpr PathFileSystemAdapter() : m_Replaced(nullptr) {}

    bool Exists(const char* path) override;
    bool IsDirectory(const char* path) override;
    bool CreateDirectory(const char* path) override;
    // Never truncates: false when something is already there.
    bool CreateAsFile(const char* path) override;
    bool Delete(const char* path, bool recursive) override;
    bool MoveEntry(const char* to, const char* from, int mode) override;
    // The registry's answer; the replaced layer's when the registry has none
    // (no platform bundle path).
    EngineString GetApplicationContentsPath() override;

    // The layer this one replaced: it answers while no registry exists.
    void SetReplaced(PathFileSystem* replaced) { m_Replaced.store(replaced); }
    PathFileSystem* GetReplaced() const { return m_Replaced.load(); }

private:
    PathFileSystem* ReplacedWhileNoRegistry() const;

    std::atomic<PathFileSystem*> m_Replaced;
};

// Installs the adapter with SetPathFileSystem, keeping the layer it replaces.
// Called by engine start-up once the registry exists; a second call changes
// nothing.
void RegisterPathFileSystemAdapter();
// Puts the replaced layer back; called before the registry is cleaned up.
void UnregisterPathFileSystemAdapter();
PathFileSystemAdapter& GetPathFileSystemAdapter();
