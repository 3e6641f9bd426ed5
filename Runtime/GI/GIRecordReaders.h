#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/GIKit/GIKit.h"

// The GIKit stream over bytes in memory.
class GIMemoryStream final : public GIKit::IStream
{
public:
    GIMemoryStream(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    size_t Read(void* destination, size_t elementSize, size_t count) override;
    int64_t Tell() override { return int64_t(m_Position); }
    bool Seek(int64_t position) override;
    bool IsOk() const override { return m_Ok; }
    // Read only: writing fails.
    size_t Write(const void*, size_t, size_t) override
    {
        m_Ok = false;
        return 0;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
    bool m_Ok = true;
};

// True when `length` more bytes follow the stream's position, which stays.
// Lengths read from data are checked so before anything is allocated for them.
bool GIBytesFollow(GIKit::IStream& stream, uint64_t length);

// The image of an "ecm" file: width x height 32-bit values, little-endian
// after the two 32-bit sizes.
struct GIImage
{
    int32_t width = 0;
    int32_t height = 0;
    uint32_t* data = nullptr;

    // Null when the sizes are negative or their product overflows.
    static GIImage* Create(int32_t width, int32_t height);
    static void Destroy(GIImage* image);
    // False when the sizes are missing, refused or the values come short; a
    // partly read image stays for the caller to destroy.
    bool Read(GIKit::IStream& stream);
};

// Readers of the kit's records: null on a wrong magic or version or a stream
// that came short, the partly read record freed.
constexpr int32_t kGIReadAllBlocks = -1;
GIKit::InputWorkspace* ReadInputWorkspace(GIKit::IStream& stream, int32_t flags);
GIKit::RadSystemCore* ReadSystemCore(GIKit::IStream& stream, int32_t flags);
GIKit::RadProbeSetCore* ReadProbeSetCore(GIKit::IStream& stream, int32_t flags);
GIKit::ClusterAlbedoWorkspaceMaterialData* ReadClusterAlbedoMaterialData(GIKit::IStream& stream);
GIKit::PrecomputedVisibilityData* ReadVisibilityData(GIKit::IStream& stream);
