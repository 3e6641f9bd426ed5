/*
 * Redirects a GI system's output textures into a shared atlas and reports which parts of it
 * changed. The output source is a process-wide atomic pointer, consulted each time an output is
 * created. CommitOutputTextures turns per-output update flags into dirty flags on the atlas set.
 */
#include "Runtime/GI/AtlasedSystem.h"

namespace
{
std::atomic<IAtlasOutputSource*> g_OutputSource{nullptr};

// The directionality output maps to slot 1 and every other output to slot 0.
int SlotOfOutput(const int32_t output)
{
    return output == GIKit::CpuSystem::kDirectionalityOutput ? 1 : 0;
}
} // namespace

void SetAtlasOutputSource(IAtlasOutputSource* const source)
{
    g_OutputSource.store(source, std::memory_order_release);
}

IAtlasOutputSource* GetAtlasOutputSource()
{
    return g_OutputSource.load(std::memory_order_acquire);
}

AtlasedSystem::AtlasedSystem() : atlas(nullptr)
{
    for (bool& updated : outputUpdated)
        updated = false;
}

AtlasedSystem::~AtlasedSystem()
{
    for (int slot = 0; slot < kOutputCount; ++slot)
    {
        // Gives back the one use counted for this output when its texture was created in the
        // atlas.
        if (atlas != nullptr && outputs[slot] != nullptr)
            atlas->useCount.fetch_sub(1, std::memory_order_acq_rel);
        outputUpdated[slot] = false;
        if (outputs[slot] != nullptr)
            outputs[slot]->Release();
        outputs[slot] = nullptr;
    }
}

void AtlasedSystem::CreateOutputTexture(GIKit::IGpuTextureAllocator* const allocator, const int32_t output,
                                        const int32_t format)
{
    // An output that already has a texture keeps it, so a repeated request adds no second use.
    if (output < 0 || output >= kOutputCount || outputs[output] != nullptr)
        return;
    IAtlasOutputSource* const source = GetAtlasOutputSource();
    if (source == nullptr)
    {
        // Without the run time the kit's allocator answers, as for any system.
        CpuSystem::CreateOutputTexture(allocator, output, format);
        return;
    }
    AtlasTextureSet* set = nullptr;
    outputs[output] = source->CreateAtlasOutput(description.guid, output, format, description.outputWidth,
                                                description.outputHeight, set);
    // An output that got no set leaves the pointer from an earlier output in place.
    if (set != nullptr)
        atlas = set;
}

void AtlasedSystem::CommitOutputTextures()
{
    for (int32_t output = 0; output < kOutputCount; ++output)
    {
        if (!outputUpdated[output] || outputs[output] == nullptr)
            continue;
        // Clearing the flag means an output marks its slot again only after another update.
        outputUpdated[output] = false;
        if (atlas != nullptr)
            atlas->dirty[SlotOfOutput(output)].store(true, std::memory_order_release);
    }
}
