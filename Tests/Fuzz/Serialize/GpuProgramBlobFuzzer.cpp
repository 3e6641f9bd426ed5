#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Serialize/GpuPrograms/BinaryGpuProgramData.h"
#include "Runtime/Serialize/GpuPrograms/GpuProgramRecord.h"

namespace
{
int FuzzKeywordIndex(const char*, const size_t length)
{
    // Spread names over the valid range and past it.
    return static_cast<int>(length % 160) - 16;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const size_t size)
{
    SetShaderKeywordHook(FuzzKeywordIndex);
    // A copy of exactly size bytes so that any read past the blob is caught.
    const std::vector<uint8_t> blob(data, data + size);
    const uint8_t* start = blob.data();
    GetGpuProgramTypeFromBlob(start, start + blob.size());
    GpuProgramRecord record;
    if (ParseGpuProgramBlob(start, start + blob.size(), record))
    {
        volatile size_t touched = record.code.size() + record.vectorParameters.size() + record.constantBuffers.size() +
                                  record.textureParameters.size();
        (void)touched;
    }
    return 0;
}
