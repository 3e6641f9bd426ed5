#pragma once

#include "Platform/GIKit/GIKitUpdateManager.h"

// A GI system of the run time that writes its outputs into a shared atlas:
// every output texture it holds counts once in the atlas's references.
class AtlasedSystem : public GIKit::CpuSystem
{
public:
    AtlasedSystem();
    ~AtlasedSystem() override;

    GIKit::AtlasRecord* atlas;
};
