#pragma once

#include <cstdint>

struct iovec;

// How the asynchronous read thread opens and reads files. The file-system
// layer installs a backend over its `File` at start-up, so reads reach every
// mounted file system; until then plain POSIX files are read.
struct AsyncReadFileBackend
{
    // Answers a handle, or null when the file cannot be opened for reading.
    void* (*open)(const char* path);
    // Bytes read at position; fewer than size at the end of the file or on error.
    uint64_t (*readAt)(void* handle, uint64_t position, void* buffer, uint64_t size);
    void (*close)(void* handle);
    // Reads firstSize bytes at position into first and the secondSize bytes
    // after them into second in one read; answers the bytes read, counted
    // from position. Null: two calls of readAt.
    uint64_t (*readAtInTwo)(void* handle, uint64_t position, void* first, uint64_t firstSize, void* second,
                            uint64_t secondSize);
};

// Reads the parts one after the other from position on a descriptor with as
// few positioned reads as the kernel allows, again after an interruption; done
// is the bytes read (fewer at the end of the file). False on an error (errno
// set). The parts are consumed as they fill.
bool ReadDescriptorPartsAt(int descriptor, uint64_t position, iovec* parts, int count, uint64_t& done);

// Null restores the POSIX backend. Call while no read is in flight.
void SetAsyncReadFileBackend(const AsyncReadFileBackend* backend);
const AsyncReadFileBackend* GetAsyncReadFileBackend();

// One cached read-only file of the asynchronous read thread.
class AsyncReadFile
{
public:
    AsyncReadFile() = default;
    ~AsyncReadFile();
    AsyncReadFile(const AsyncReadFile&) = delete;
    AsyncReadFile& operator=(const AsyncReadFile&) = delete;

    // mode 0: read. False when the file cannot be opened.
    bool Open(const char* path, int mode);
    uint64_t ReadAt(uint64_t position, void* buffer, uint64_t size);
    // Reads firstSize bytes at position into first and the secondSize bytes
    // after them into second, in one read where the backend allows; answers
    // the bytes read, counted from position.
    uint64_t ReadAtInTwo(uint64_t position, void* first, uint64_t firstSize, void* second, uint64_t secondSize);
    bool IsOpen() const { return m_Handle != nullptr; }
    bool Close();

private:
    const AsyncReadFileBackend* m_Backend = nullptr;
    void* m_Handle = nullptr;
};
