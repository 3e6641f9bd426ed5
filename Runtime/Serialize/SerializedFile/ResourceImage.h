#pragma once

#include <cstdint>

// The whole content of one companion file of a serialized file ("resG" or "res"),
// read into memory when the file is opened and handed to its native-byte-order reads.
class ResourceImage
{
public:
    // Reads the whole file; the persistent manager constructs images only for files
    // that exist. A file that cannot be read whole gives an empty image.
    explicit ResourceImage(const char* path);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    const uint8_t* GetData() const { return m_Data; }
    uint32_t GetSize() const { return m_Size; }

private:
    uint8_t* m_Data = nullptr; // 16-byte aligned, memory label Resource
    uint32_t m_Size = 0;
};
