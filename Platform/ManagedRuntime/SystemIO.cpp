/*
 * Answers whether a managed path names a regular file by converting it to UTF-8 and asking stat,
 * and registers that query with the managed image. Symbolic links are followed, so a link to a
 * regular file counts.
 */
#include "Platform/ManagedRuntime/SystemIO.h"

#include <string>
#include <sys/stat.h>

#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace System::IO
{
bool File::Exists(String* path)
{
    if (path == nullptr || path->GetLength() == 0)
        return false;
    // A UTF-16 unit needs at most 3 UTF-8 bytes, so 10 units reserve 31 with the terminator.
    std::string utf8(static_cast<size_t>(path->GetLength()) * 3 + 1, '\0');
    ManagedStringToUtf8(path, utf8.data(), utf8.size());
    utf8.resize(std::char_traits<char>::length(utf8.c_str()));
    struct stat status
    {
    };
    return ::stat(utf8.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}
} // namespace System::IO

void RegisterManagedFileQueries(ManagedImage* image)
{
    RegisterManagedClass<System::IO::File>(image, "System.IO", "File")
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed)
        .Method<&System::IO::File::Exists>("Exists", kMethodAttributePublic | kMethodAttributeStatic);
}
