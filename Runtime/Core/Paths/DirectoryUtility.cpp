/*
 * Answers yes-or-no questions about paths and creates, deletes or moves them through whatever
 * PathFileSystem is installed at the time of the call. Views are first copied into terminated
 * strings, because that interface takes C strings. Folder creation works upwards through the
 * parents that PathNameUtility computes, then creates each level on the way back. The persistent
 * data folder builds on this, starting from a replaceable function that names the documents
 * folder.
 */
#include "Runtime/Core/Paths/DirectoryUtility.h"

#include <atomic>
#include <cstdlib>

#include "Runtime/Core/Paths/PathFileSystem.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
EngineString HomeDocumentsFolderPath()
{
    const char* const home = std::getenv("HOME");
    // An empty HOME must stop here: AppendPathName would turn it into the relative path
    // "Documents", which depends on the working directory.
    if (home == nullptr || home[0] == '\0')
        return EngineString();
    return AppendPathName(home, "Documents");
}

std::atomic<DocumentsFolderPathSource> gDocumentsFolderPathSource{&HomeDocumentsFolderPath};
} // namespace

bool EnsureDirectory(const std::string_view path, const bool recursive)
{
    PathFileSystem& fileSystem = GetPathFileSystem();
    const TempString terminated(path);
    // An existing file yields false, since it occupies the name a directory would need.
    if (fileSystem.Exists(terminated.c_str()))
        return fileSystem.IsDirectory(terminated.c_str());
    return recursive ? CreateDirectoryRecursive(path) : fileSystem.CreateDirectory(terminated.c_str());
}

bool CreateDirectoryRecursive(const std::string_view path)
{
    PathFileSystem& fileSystem = GetPathFileSystem();
    const TempString terminated(path);
    // This test ends the recursion: the first ancestor that is already a directory returns true.
    if (path.empty() || fileSystem.IsExistingDirectory(terminated.c_str()))
        return true;

    // With only "/a" present, "/a/b/c" recurses once for "/a/b", whose parent exists, and then
    // creates "c" inside it.
    const EngineString parent = DeleteLastPathNameComponent(path);
    if (!fileSystem.IsExistingDirectory(parent.c_str()))
    {
        if (parent.empty())
            return true;
        // A parent that "succeeds" without being created (a relative name
        // with no folder part) leaves nothing to create this path in.
        if (!CreateDirectoryRecursive(parent) || !fileSystem.IsExistingDirectory(parent.c_str()))
            return false;
    }
    // A directory was ruled out at the top, so whatever exists here is something else and blocks
    // the name.
    if (fileSystem.Exists(terminated.c_str()))
        return false;
    return fileSystem.CreateDirectory(terminated.c_str());
}

bool EnsureFileExists(const std::string_view path)
{
    PathFileSystem& fileSystem = GetPathFileSystem();
    const TempString terminated(path);
    if (fileSystem.Exists(terminated.c_str()))
        return !fileSystem.IsDirectory(terminated.c_str());
    return fileSystem.CreateAsFile(terminated.c_str());
}

bool DeletePathIfExists(const std::string_view path, const bool recursive)
{
    PathFileSystem& fileSystem = GetPathFileSystem();
    const TempString terminated(path);
    if (!fileSystem.Exists(terminated.c_str()))
        return false;
    return fileSystem.Delete(terminated.c_str(), recursive);
}

bool MovePathReplacing(const std::string_view from, const std::string_view to)
{
    PathFileSystem& fileSystem = GetPathFileSystem();
    // The destination folder is checked but not created, so callers prepare it beforehand.
    const EngineString folder = DeleteLastPathNameComponent(to);
    if (!folder.empty() && !fileSystem.IsExistingDirectory(folder.c_str()))
        return false;
    const TempString terminatedFrom(from);
    const TempString terminatedTo(to);
    // Where names ignore case, renaming "/x/Foo" to "/x/foo" finds the source itself at the
    // destination, so that match must not count as a conflict.
    if (fileSystem.IsExistingDirectory(terminatedTo.c_str()) &&
        StrICmp(terminatedFrom.c_str(), terminatedTo.c_str()) != 0)
        return false;
    // MoveEntry takes the destination first, the reverse of this function's parameters.
    return fileSystem.MoveEntry(terminatedTo.c_str(), terminatedFrom.c_str(), 2);
}

EngineString GetDataFolderPath()
{
    return AppendPathName(GetPathFileSystem().GetApplicationContentsPath(), "Data");
}

EngineString GetPersistentDataPath()
{
    const EngineString documents = GetDocumentsFolderPath();
    if (documents.empty())
        return EngineString();
    if (GetPathFileSystem().IsExistingDirectory(documents.c_str()))
        return documents;
    return CreateDirectoryRecursive(documents.c_str()) ? documents : EngineString();
}

EngineString GetSharedFolderName()
{
    return "Shared";
}

void SetDocumentsFolderPathSource(const DocumentsFolderPathSource source)
{
    gDocumentsFolderPathSource.store(source != nullptr ? source : &HomeDocumentsFolderPath);
}

EngineString GetDocumentsFolderPath()
{
    // The source runs on every call and nothing is cached, so a newly installed source takes
    // effect at once.
    return gDocumentsFolderPathSource.load()();
}
