#pragma once

#include <atomic>
#include <cstdint>

#include "Platform/GIKit/GIKitUpdateManager.h"
#include "Runtime/Core/Hash/Hash128.h"

// The textures of one atlas that GI systems write into: slot 0 the
// irradiance, slot 1 the kit's output 1, slot 2 the systems' precomputed
// directionality. The kit's worker sets the dirty flags and changes the use
// count; the main thread reads and clears them.
struct AtlasTextureSet
{
    static constexpr int kSlotCount = 3;

    // Instance IDs of the slots' textures (0: none).
    int32_t textures[kSlotCount] = {};
    std::atomic<bool> dirty[kSlotCount] = {};
    // System output textures writing into the set.
    std::atomic<int32_t> useCount{1};
};

// Where an atlased system's outputs go: the run time's answer for a system's
// GUID (its input-system hash).
class IAtlasOutputSource
{
public:
    // The output's texture writing straight into the system's rectangle of
    // its atlas, counted in the set it lies in; null (set none, or set and
    // not counted) when there is no atlas texture to write.
    virtual GIKit::IOutputTexture* CreateAtlasOutput(const Hash128& inputSystemHash, int32_t output, int32_t format,
                                                     int32_t width, int32_t height, AtlasTextureSet*& set) = 0;

protected:
    ~IAtlasOutputSource() = default;
};

// The source atlased systems ask when the kit creates their outputs.
void SetAtlasOutputSource(IAtlasOutputSource* source);
IAtlasOutputSource* GetAtlasOutputSource();

// A GI system of the run time that writes its outputs into a shared atlas:
// every output texture it holds counts once in the atlas's use count.
class AtlasedSystem : public GIKit::CpuSystem
{
public:
    AtlasedSystem();
    ~AtlasedSystem() override;

    // Creates the output's texture writing straight into the atlas (through
    // the kit's allocator while no source is set).
    void CreateOutputTexture(GIKit::IGpuTextureAllocator* allocator, int32_t output, int32_t format) override;
    // Marks the atlas slots of the updated outputs dirty.
    void CommitOutputTextures() override;

    AtlasTextureSet* atlas;
};
