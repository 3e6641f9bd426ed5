#pragma once

#include <cstdint>

// The bone matrices of one skinned mesh as a device keeps them for skinning
// on the GPU; each device derives its own kind.
struct GPUSkinPoseBuffer
{
    // The number of bones the buffer holds.
    virtual uint32_t GetBoneCount() const = 0;
    virtual ~GPUSkinPoseBuffer() = default;
};
