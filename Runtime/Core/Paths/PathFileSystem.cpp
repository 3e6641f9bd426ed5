/*
 * Implements the path operations with POSIX calls and std::filesystem, and holds the pointer
 * through which callers reach the current implementation. The pointer starts at the built-in
 * object and falls back to it on null, so GetPathFileSystem can dereference it without a check. An
 * installed object is not owned here and must outlive its use.
 */
#include "Runtime/Core/Paths/PathFileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
class PosixPathFileSystem final : public PathFileSystem
{
public:
    bool Exists(const char* path) override
    {
        struct stat info;
        // stat follows symbolic links, so a link whose target is missing counts as absent.
        return ::stat(path, &info) == 0;
    }

    bool IsDirectory(const char* path) override
    {
        struct stat info;
        return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
    }

    bool CreateDirectory(const char* path) override
    {
        if (::mkdir(path, 0755) == 0)
            return true;
        // errno is saved first because the stat inside IsDirectory may overwrite it before the
        // message is built.
        const int error = errno;
        if (error == EEXIST && IsDirectory(path))
            return true;
        ErrorString(FormatString("CreateDirectory '%s' failed: %s\n", path, std::strerror(error)));
        return false;
    }

    bool CreateAsFile(const char* path) override
    {
        // O_EXCL makes the call fail when the name is already taken, so an existing file is
        // neither opened nor changed.
        const int descriptor = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (descriptor < 0)
            return false;
        ::close(descriptor);
        return true;
    }

    bool Delete(const char* path, const bool recursive) override
    {
        std::error_code error;
        // remove_all returns the number of entries removed, or -1 on error. A missing path removes
        // 0 and still counts as success, unlike the plain remove below, which returns false for
        // it.
        if (recursive)
            return std::filesystem::remove_all(path, error) != static_cast<std::uintmax_t>(-1) && !error;
        return std::filesystem::remove(path, error) && !error;
    }

    bool MoveEntry(const char* to, const char* from, const int mode) override
    {
        // rename() replaces a destination file atomically, so replacing needs no backup.
        if (mode != 2 && Exists(to))
            return false;
        return std::rename(from, to) == 0;
    }

    EngineString GetApplicationContentsPath() override
    {
        std::error_code error;
        // The link names the running executable, so the result does not depend on the working
        // directory.
        const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error)
            return EngineString();
        return DeleteLastPathNameComponent(executable.native());
    }
};

PosixPathFileSystem gPosixPathFileSystem;
std::atomic<PathFileSystem*> gPathFileSystem{&gPosixPathFileSystem};
} // namespace

PathFileSystem& GetPathFileSystem()
{
    return *gPathFileSystem.load();
}

void SetPathFileSystem(PathFileSystem* const fileSystem)
{
    gPathFileSystem.store(fileSystem != nullptr ? fileSystem : &gPosixPathFileSystem);
}
