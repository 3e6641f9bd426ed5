/*
 * Serves path-based file operations through file entries. The file operations first check whether
 * a registry exists: without one, the call goes to the layer that was installed before; with one,
 * the path is made absolute, bound to an entry and handed on. One static adapter holds the pointer
 * to the replaced layer, which is set while registering and used again to put that layer back.
 */
#include "Runtime/Files/FileSystem/PathFileSystemAdapter.h"

#include "Runtime/Files/FileSystem/FileCopyMove.h"
#include "Runtime/Files/FileSystem/FileEntry.h"
#include "Runtime/Files/FileSystem/FileSystem.h"
#include "Runtime/Files/FileSystem/PathFunctions.h"

namespace
{
// The constexpr constructor lets this object be set up before dynamic initializers run, so
// registration finds it ready at any point of start-up.
PathFileSystemAdapter s_Adapter;

// The MoveEntry mode that may replace an existing target; with other values an existing target
// makes the move fail.
constexpr int kMoveReplacing = 2;

// Binds the entry to the absolute path. False for an empty path, which names
// nothing (not the current directory), and for a path too long for an entry,
// since a cut path names another file (a parent folder, for a delete).
bool BindEntry(const char* path, FileEntry& entry)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    // The length is tested on the absolute form, because a short relative path can grow past the
    // limit once the current directory is put in front.
    const EngineString absolute = ToAbsolutePath(path);
    if (absolute.size() > kMaxFilePathLength)
        return false;
    entry.SetPath(absolute.c_str());
    return true;
}
} // namespace

// Also null when there is neither a registry nor a replaced layer; callers then carry on with the
// entry.
PathFileSystem* PathFileSystemAdapter::ReplacedWhileNoRegistry() const
{
    return GetFileSystem() == nullptr ? GetReplaced() : nullptr;
}

bool PathFileSystemAdapter::Exists(const char* path)
{
    if (PathFileSystem* replaced = ReplacedWhileNoRegistry())
        return replaced->Exists(path);
    FileEntry entry;
    return BindEntry(path, entry) && entry.Exists();
}

bool PathFileSystemAdapter::IsDirectory(const char* path)
{
    if (PathFileSystem* replaced = ReplacedWhileNoRegistry())
        return replaced->IsDirectory(path);
    FileEntry entry;
    return BindEntry(path, entry) && entry.IsDirectory();
}

bool PathFileSystemAdapter::CreateDirectory(const char* path)
{
    if (PathFileSystem* replaced = ReplacedWhileNoRegistry())
        return replaced->CreateDirectory(path);
    FileEntry entry;
    return BindEntry(path, entry) && ::CreateDirectory(entry.GetPath());
}

bool PathFileSystemAdapter::CreateAsFile(const char* path)
{
    if (PathFileSystem* replaced = ReplacedWhileNoRegistry())
        return replaced->CreateAsFile(path);
    FileEntry entry;
    // The existence test has to come first, since the local handler creates by opening for
    // writing, which would empty a file already there.
    return BindEntry(path, entry) && !entry.Exists() && entry.CreateAsFile();
}

bool PathFileSystemAdapter::Delete(const char* path, const bool recursive)
{
    if (PathFileSystem* replaced = ReplacedWhileNoRegistry())
        return replaced->Delete(path, recursive);
    FileEntry entry;
    return BindEntry(path, entry) && entry.Delete(recursive);
}

bool PathFileSystemAdapter::MoveEntry(const char* to, const char* from, const int mode)
{
    if (PathFileSystem* replaced = ReplacedWhileNoRegistry())
        return replaced->MoveEntry(to, from, mode);
    FileEntry source;
    FileEntry target;
    // Both paths are bound before anything is touched, so an unusable one leaves source and target
    // as they were.
    if (!BindEntry(from, source) || !BindEntry(to, target))
        return false;
    if (mode != kMoveReplacing && target.Exists())
        return false;
    // A rename where one handler serves both paths; otherwise a copy that
    // backs up the target it replaces and restores it when the copy fails.
    return MoveFileOrDirectory(source, target, mode == kMoveReplacing ? kMoveWithBackup : 0);
}

EngineString PathFileSystemAdapter::GetApplicationContentsPath()
{
    FileSystem* fileSystem = GetFileSystem();
    EngineString path;
    if (fileSystem != nullptr)
        path = fileSystem->GetApplicationContentsPath();
    if (!path.empty())
        return path;
    PathFileSystem* replaced = GetReplaced();
    return replaced != nullptr ? replaced->GetApplicationContentsPath() : EngineString();
}

void RegisterPathFileSystemAdapter()
{
    PathFileSystem& current = GetPathFileSystem();
    // Without this test a second call would record the adapter as its own replaced layer, and
    // calls made without a registry would recurse endlessly.
    if (&current == &s_Adapter)
        return;
    // Stored before the adapter is installed, so the first call to arrive already finds its
    // fallback.
    s_Adapter.SetReplaced(&current);
    SetPathFileSystem(&s_Adapter);
}

void UnregisterPathFileSystemAdapter()
{
    // A different layer installed since then is left in place.
    if (&GetPathFileSystem() != &s_Adapter)
        return;
    SetPathFileSystem(s_Adapter.GetReplaced());
}

PathFileSystemAdapter& GetPathFileSystemAdapter()
{
    return s_Adapter;
}
