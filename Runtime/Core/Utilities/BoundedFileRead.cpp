/*
 * Reads a regular file whole into a string under a byte limit, and words the outcome for a
 * message. The path is first judged by its status, then opened and read in chunks, with the limit
 * applied at both stages.
 */
#include "Runtime/Core/Utilities/BoundedFileRead.h"

#include <cerrno>
#include <cstdio>

#include <sys/stat.h>

BoundedFileRead ReadBoundedFile(const char* const path, const size_t maxBytes, std::string& text)
{
    text.clear();
    struct stat status
    {
    };
    // ENOTDIR means that a parent in the path is not a folder, so the file counts as missing.
    if (::stat(path, &status) != 0)
        return errno == ENOENT || errno == ENOTDIR ? BoundedFileRead::kMissing : BoundedFileRead::kFailed;
    if (!S_ISREG(status.st_mode))
        return BoundedFileRead::kNotAFile;
    if (static_cast<unsigned long long>(status.st_size) > maxBytes)
        return BoundedFileRead::kTooLarge;

    FILE* const file = std::fopen(path, "rb");
    if (file == nullptr)
        return BoundedFileRead::kFailed;
    text.reserve(static_cast<size_t>(status.st_size));
    char buffer[16384];
    size_t got = 0;
    BoundedFileRead result = BoundedFileRead::kRead;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
    {
        // The text never grows past maxBytes, so the subtraction cannot wrap: with a limit of
        // 20000 and 16384 bytes held, a chunk over 3616 bytes is refused.
        if (got > maxBytes - text.size())
        {
            result = BoundedFileRead::kTooLarge;
            break;
        }
        text.append(buffer, got);
    }
    // fread returns 0 both at the end and on an error; ferror tells them apart.
    if (result == BoundedFileRead::kRead && std::ferror(file) != 0)
        result = BoundedFileRead::kFailed;
    std::fclose(file);
    if (result != BoundedFileRead::kRead)
        text.clear();
    return result;
}

const char* DescribeBoundedFileRead(const BoundedFileRead result)
{
    switch (result)
    {
    case BoundedFileRead::kRead:
        return "was read";
    case BoundedFileRead::kMissing:
        return "does not exist";
    case BoundedFileRead::kNotAFile:
        return "is not a file";
    case BoundedFileRead::kTooLarge:
        return "is too large";
    case BoundedFileRead::kFailed:
        break;
    }
    return "cannot be read";
}
