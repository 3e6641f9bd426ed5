/*
 * Reads byte ranges of one regular file through a descriptor it owns, where -1 means closed.
 */
#include "Runtime/Core/AsyncRead/PosixReadFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PosixReadFile::~PosixReadFile()
{
    Close();
}

bool PosixReadFile::Open(const char* path, const int mode)
{
    Close();
    if (mode != 0)
        return false;
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // A read-only open also succeeds on a directory, so the type is checked before the descriptor
    // is kept.
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
    {
        ::close(descriptor);
        return false;
    }
    m_Descriptor = descriptor;
    return true;
}

uint64_t PosixReadFile::ReadAt(const uint64_t position, void* buffer, const uint64_t size)
{
    if (m_Descriptor < 0)
        return 0;
    const uint64_t wanted = size;
    uint8_t* const bytes = static_cast<uint8_t*>(buffer);
    uint64_t done = 0;
    while (done < wanted)
    {
        // pread may give less than asked: after 4096 of 10000 bytes the next call asks for 5904 at
        // position + 4096.
        const ssize_t result = ::pread(m_Descriptor, bytes + done, wanted - done, static_cast<off_t>(position + done));
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            break;
        done += static_cast<uint64_t>(result);
    }
    return done;
}

bool PosixReadFile::Close()
{
    if (m_Descriptor < 0)
        return true;
    const int result = ::close(m_Descriptor);
    // Cleared even when close fails, so the destructor does not close the same number again.
    m_Descriptor = -1;
    return result == 0;
}
