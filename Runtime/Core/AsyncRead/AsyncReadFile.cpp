/*
 * Reads files at given positions through a replaceable table of functions, with POSIX calls as the
 * default. AsyncReadFile takes the current backend when it opens a file and keeps it until Close,
 * so replacing the backend affects later opens only. The POSIX reads all end in
 * ReadDescriptorPartsAt, which repeats partial reads until the parts are full, the file ends or an
 * error occurs. AsyncReadFile's reads report just a byte count, so a short count can mean either
 * end of file or failure.
 */
#include "Runtime/Core/AsyncRead/AsyncReadFile.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

namespace
{

// Descriptors are stored in the handle as descriptor + 1, so 0 stays "none".
void* PosixOpen(const char* path)
{
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat status = {};
    // Opening a directory read-only succeeds, so the file type has to be checked separately.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
    {
        ::close(descriptor);
        return nullptr;
    }
    return reinterpret_cast<void*>(static_cast<intptr_t>(descriptor) + 1);
}

int DescriptorOf(void* handle)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(handle) - 1);
}

uint64_t PosixReadAt(void* handle, const uint64_t position, void* buffer, const uint64_t size)
{
    // A size of 0 is passed on as no parts at all, so no system call is made.
    iovec part{buffer, size};
    uint64_t done = 0;
    ReadDescriptorPartsAt(DescriptorOf(handle), position, &part, size > 0 ? 1 : 0, done);
    return done;
}

uint64_t PosixReadAtInTwo(void* handle, const uint64_t position, void* first, const uint64_t firstSize, void* second,
                          const uint64_t secondSize)
{
    iovec parts[2];
    int count = 0;
    // Empty parts are left out; if only one remains, it lands in slot 0 and is read with pread.
    if (firstSize > 0)
        parts[count++] = iovec{first, firstSize};
    if (secondSize > 0)
        parts[count++] = iovec{second, secondSize};
    uint64_t done = 0;
    ReadDescriptorPartsAt(DescriptorOf(handle), position, parts, count, done);
    return done;
}

void PosixClose(void* handle)
{
    ::close(DescriptorOf(handle));
}

const AsyncReadFileBackend kPosixBackend = {PosixOpen, PosixReadAt, PosixClose, PosixReadAtInTwo};
std::atomic<const AsyncReadFileBackend*> g_Backend{&kPosixBackend};

} // namespace

bool ReadDescriptorPartsAt(const int descriptor, const uint64_t position, iovec* parts, int count, uint64_t& done)
{
    done = 0;
    while (count > 0)
    {
        // Both calls take an explicit position and leave the descriptor's own offset alone, so
        // reads sharing a descriptor do not move each other.
        const ssize_t result =
            count == 1 ? ::pread(descriptor, parts[0].iov_base, parts[0].iov_len, static_cast<off_t>(position + done))
                       : ::preadv(descriptor, parts, count, static_cast<off_t>(position + done));
        if (result < 0 && errno == EINTR)
            continue;
        if (result < 0)
            return false;
        // End of file counts as success; the caller sees it from done being less than requested.
        if (result == 0)
            return true;
        done += static_cast<uint64_t>(result);
        size_t left = static_cast<size_t>(result);
        // Drops the filled parts and shortens the one filled partly: with parts of 100 and 50
        // bytes and a result of 120, the second continues 20 bytes in with 30 left. This changes
        // the caller's array.
        while (count > 0 && left >= parts[0].iov_len)
        {
            left -= parts[0].iov_len;
            ++parts;
            --count;
        }
        if (count > 0)
        {
            parts[0].iov_base = static_cast<uint8_t*>(parts[0].iov_base) + left;
            parts[0].iov_len -= left;
        }
    }
    return true;
}

void SetAsyncReadFileBackend(const AsyncReadFileBackend* backend)
{
    // Files already open still point to their old backend, so it must outlive them.
    g_Backend.store(backend != nullptr ? backend : &kPosixBackend, std::memory_order_release);
}

const AsyncReadFileBackend* GetAsyncReadFileBackend()
{
    return g_Backend.load(std::memory_order_acquire);
}

AsyncReadFile::~AsyncReadFile()
{
    Close();
}

bool AsyncReadFile::Open(const char* path, const int mode)
{
    Close();
    if (mode != 0)
        return false;
    const AsyncReadFileBackend* const backend = GetAsyncReadFileBackend();
    void* const handle = backend->open(path);
    if (handle == nullptr)
        return false;
    m_Backend = backend;
    m_Handle = handle;
    return true;
}

uint64_t AsyncReadFile::ReadAt(const uint64_t position, void* buffer, const uint64_t size)
{
    if (m_Handle == nullptr)
        return 0;
    return m_Backend->readAt(m_Handle, position, buffer, size);
}

uint64_t AsyncReadFile::ReadAtInTwo(const uint64_t position, void* first, const uint64_t firstSize, void* second,
                                    const uint64_t secondSize)
{
    if (m_Handle == nullptr)
        return 0;
    if (m_Backend->readAtInTwo != nullptr)
        return m_Backend->readAtInTwo(m_Handle, position, first, firstSize, second, secondSize);
    const uint64_t firstDone = m_Backend->readAt(m_Handle, position, first, firstSize);
    // After a short first read, the second part would leave a gap that a single count cannot
    // express.
    if (firstDone < firstSize || secondSize == 0)
        return firstDone;
    return firstDone + m_Backend->readAt(m_Handle, position + firstSize, second, secondSize);
}

bool AsyncReadFile::Close()
{
    if (m_Handle == nullptr)
        return true;
    // The handle is closed by the backend that opened it.
    m_Backend->close(m_Handle);
    m_Handle = nullptr;
    m_Backend = nullptr;
    return true;
}
