#include "Runtime/GI/AtlasedSystem.h"

AtlasedSystem::AtlasedSystem() : atlas(nullptr)
{
}

AtlasedSystem::~AtlasedSystem()
{
    for (int slot = 0; slot < kOutputCount; ++slot)
    {
        if (atlas != nullptr && outputs[slot] != nullptr)
            atlas->referenceCount.fetch_sub(1, std::memory_order_acq_rel);
        outputUpdated[slot] = false;
        if (outputs[slot] != nullptr)
            outputs[slot]->Release();
        outputs[slot] = nullptr;
    }
}
