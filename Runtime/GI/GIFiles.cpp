/*
 * Maps hashes to relative paths of precomputed GI data and opens such files, with a second
 * location for data inside an archive. A caller builds the relative path with GetGIFilePath and
 * hands it to OpenGIFile together with the data folder.
 */
#include "Runtime/GI/GIFiles.h"

#include <cstdio>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Files/FileSystem/FileAccessor.h"
#include "Runtime/Files/FileSystem/PathFunctions.h"

EngineString GetGIFilePath(const Hash128& hash, const std::string_view extension)
{
    const EngineString name = Hash128ToString(hash);
    // A view into name, which therefore has to stay alive until the path is joined.
    const std::string_view text(name.c_str(), name.size());
    return AppendPathNameExtension(AppendPathName(text.substr(0, 2), text), extension);
}

namespace
{
// A relative folder is made absolute after joining; an absolute one is kept as given.
EngineString JoinGIPath(const std::string_view folder, const std::string_view relativePath)
{
    EngineString path = AppendPathName(folder, relativePath);
    if (!IsAbsoluteFilePath(folder))
        path = ToAbsolutePath(path);
    return path;
}
} // namespace

bool OpenGIFile(FileAccessor& file, const std::string_view folder, const std::string_view relativePath,
                const bool silent)
{
    if (file.Open(JoinGIPath(folder, relativePath).c_str(), kFileOpenRead))
        return true;
    bool opened = false;
    if (folder.starts_with("archive:/"))
    {
        // Removes two components before adding the new one: "archive:/a/b/c" leads to
        // "archive:/a/Lightmaps".
        const EngineString above = DeleteLastPathNameComponent(DeleteLastPathNameComponent(folder));
        const EngineString lightmaps = AppendPathName(std::string_view(above.c_str(), above.size()), "Lightmaps");
        opened = file.Open(JoinGIPath(std::string_view(lightmaps.c_str(), lightmaps.size()), relativePath).c_str(),
                           kFileOpenRead);
    }
    // Silent suppresses only the message; the return value still reports the failure.
    if (!opened && !silent)
    {
        const EngineString path(relativePath);
        char message[1024];
        std::snprintf(message, sizeof(message), "Failed opening GI file: '%s'.\n", path.c_str());
        ErrorString(message);
    }
    return opened;
}

// Unlisted indices give "nil", and -1 shares "neo" with 5.
const char* GetGIPlatformName(const int32_t platform)
{
    switch (platform)
    {
    case 0:
        return "ref";
    case 1:
        return "sse";
    case 3:
        return "ps3";
    case 5:
    case -1:
        return "neo";
    default:
        return "nil";
    }
}
