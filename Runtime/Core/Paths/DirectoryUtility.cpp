#include "Runtime/Core/Paths/DirectoryUtility.h"

#include <atomic>
#include <cstdlib>

#include "Runtime/Core/Paths/PathFileSystem.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
std::string HomeDocumentsFolderPath()
{
    const char* const home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return std::string();
    return AppendPathName(home, "Documents");
}

std::atomic<DocumentsFolderPathSource> gDocumentsFolderPathSource{&HomeDocumentsFolderPath};
} // namespace

bool EnsureDirectory(const std::string& path, const bool recursive)
{
    PathFileSystem& fileSystem = GetPathFileSystem();
    if (fileSystem.Exists(path))
        return fileSystem.IsDirectory(path);
    return recursive ? CreateDirectoryRecursive(path) : fileSystem.CreateDirectory(path);
}

bool CreateDirectoryRecursive(const std::string& path)
{
    PathFileSystem& fileSystem = GetPathFileSystem();
    if (path.empty() || fileSystem.IsExistingDirectory(path))
        return true;

    const std::string parent = DeleteLastPathNameComponent(path);
    if (!fileSystem.IsExistingDirectory(parent))
    {
        if (parent.empty())
            return true;
        // A parent that "succeeds" without being created (a relative name
        // with no folder part) leaves nothing to create this path in.
        if (!CreateDirectoryRecursive(parent) || !fileSystem.IsExistingDirectory(parent))
            return false;
    }
    if (fileSystem.Exists(path))
        return false;
    return fileSystem.CreateDirectory(path);
}

bool EnsureFileExists(const std::string& path)
{
    PathFileSystem& fileSystem = GetPathFileSystem();
    if (fileSystem.Exists(path))
        return !fileSystem.IsDirectory(path);
    return fileSystem.CreateAsFile(path);
}

bool DeletePathIfExists(const std::string& path, const bool recursive)
{
    PathFileSystem& fileSystem = GetPathFileSystem();
    if (!fileSystem.Exists(path))
        return false;
    return fileSystem.Delete(path, recursive);
}

bool MovePathReplacing(const std::string& from, const std::string& to)
{
    PathFileSystem& fileSystem = GetPathFileSystem();
    const std::string folder = DeleteLastPathNameComponent(to);
    if (!folder.empty() && !fileSystem.IsExistingDirectory(folder))
        return false;
    if (fileSystem.IsExistingDirectory(to) && StrICmp(from.c_str(), to.c_str()) != 0)
        return false;
    return fileSystem.MoveEntry(to, from, 2);
}

std::string GetDataFolderPath()
{
    return AppendPathName(GetPathFileSystem().GetApplicationContentsPath(), "Data");
}

std::string GetPersistentDataPath()
{
    const std::string documents = GetDocumentsFolderPath();
    if (documents.empty())
        return std::string();
    if (GetPathFileSystem().IsExistingDirectory(documents))
        return documents;
    return CreateDirectoryRecursive(documents) ? documents : std::string();
}

std::string GetSharedFolderName()
{
    return "Shared";
}

void SetDocumentsFolderPathSource(const DocumentsFolderPathSource source)
{
    gDocumentsFolderPathSource.store(source != nullptr ? source : &HomeDocumentsFolderPath);
}

std::string GetDocumentsFolderPath()
{
    return gDocumentsFolderPathSource.load()();
}
