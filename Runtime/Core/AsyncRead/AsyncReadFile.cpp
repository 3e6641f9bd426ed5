#include "Runtime/Core/AsyncRead/AsyncReadFile.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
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
    const int descriptor = DescriptorOf(handle);
    uint8_t* const bytes = static_cast<uint8_t*>(buffer);
    uint64_t done = 0;
    while (done < size)
    {
        const ssize_t result = ::pread(descriptor, bytes + done, size - done, static_cast<off_t>(position + done));
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            break;
        done += static_cast<uint64_t>(result);
    }
    return done;
}

void PosixClose(void* handle)
{
    ::close(DescriptorOf(handle));
}

const AsyncReadFileBackend kPosixBackend = {PosixOpen, PosixReadAt, PosixClose};
std::atomic<const AsyncReadFileBackend*> g_Backend{&kPosixBackend};

} // namespace

void SetAsyncReadFileBackend(const AsyncReadFileBackend* backend)
{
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
