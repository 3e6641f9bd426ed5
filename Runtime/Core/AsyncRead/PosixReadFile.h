#pragma once

#include <cstdint>

// A thin read-only file over POSIX calls with the shape of the file-system
// layer's `File` (Open, ReadAt, IsOpen, Close), which takes its place in the
// asynchronous read thread's cache.
class PosixReadFile
{
public:
    PosixReadFile() = default;
    ~PosixReadFile();
    PosixReadFile(const PosixReadFile&) = delete;
    PosixReadFile& operator=(const PosixReadFile&) = delete;

    // mode 0: read. False when the file cannot be opened.
    bool Open(const char* path, int mode);
    // Bytes read at position; fewer than size at the end of the file or on error.
    uint64_t ReadAt(uint64_t position, void* buffer, uint64_t size);
    bool IsOpen() const { return m_Descriptor >= 0; }
    bool Close();

private:
    int m_Descriptor = -1;
};
