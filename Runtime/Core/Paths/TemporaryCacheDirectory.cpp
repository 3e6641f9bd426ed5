/*
 * Appends a random identifier to the base and tries to create that directory, drawing a new
 * identifier after each failure. The base needs its own trailing slash if the directory is to lie
 * inside it.
 */
#include "Runtime/Core/Paths/TemporaryCacheDirectory.h"

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Paths/GUID.h"
#include "Runtime/Core/Paths/PathFileSystem.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

EngineString CreateUniqueTemporaryDirectory(const std::string_view base, const int attempts)
{
    PathFileSystem& fileSystem = GetPathFileSystem();
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        uint8_t bytes[16];
        GenerateRandomGUIDBytes(bytes);
        const EngineString path = EngineString(base) + GUIDToString(GUID::FromBytes(bytes));

        // CreateDirectory also succeeds for a directory that already exists, so a taken name has
        // to be rejected here first.
        if (fileSystem.Exists(path.c_str()))
        {
            WarningString(FormatString("Temporary cache directory '%s' exists", path.c_str()));
            continue;
        }
        if (!fileSystem.CreateDirectory(path.c_str()))
        {
            WarningString(FormatString("Failed to create temporary cache directory '%s'", path.c_str()));
            continue;
        }
        return path;
    }
    return EngineString();
}
