#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/GIKit/GIKit.h"

class FileAccessor;

// The kit's stream over an open file accessor, with one 4096-byte window that
// serves small reads from memory and collects small writes. The accessor is
// not owned and stays open for the stream's life.
class DerozGeoStream final : public GIKit::IStream
{
public:
    static constexpr uint64_t kWindowSize = 4096;

    explicit DerozGeoStream(FileAccessor& accessor) : m_Accessor(accessor) {}
    // Writes out bytes still collected in the window.
    ~DerozGeoStream() override;
    DerozGeoStream(const DerozGeoStream&) = delete;
    DerozGeoStream& operator=(const DerozGeoStream&) = delete;

    // Answers the number of whole elements read; a short read clears the ok
    // flag and leaves the position.
    size_t Read(void* destination, size_t elementSize, size_t count) override;
    size_t Write(const void* source, size_t elementSize, size_t count) override;
    uint64_t GetPosition() const { return m_Position; }
    // No bounds check: a position past the end makes the next read fail.
    bool SetPosition(uint64_t position);
    int64_t Tell() override { return int64_t(m_Position); }
    bool Seek(int64_t position) override { return position >= 0 && SetPosition(uint64_t(position)); }
    // False once any transfer failed or came short; never true again.
    bool IsOk() const override { return m_Ok; }

private:
    bool WriteOutWindow();

    FileAccessor& m_Accessor;
    bool m_Ok = true;
    // The window holds written bytes not yet in the file.
    bool m_WindowDirty = false;
    uint64_t m_Position = 0;
    uint64_t m_WindowStart = 0;
    uint64_t m_WindowLength = 0;
    uint8_t m_Window[kWindowSize];
};
