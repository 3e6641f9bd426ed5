#pragma once

#include "Platform/GIKit/GIKitUpdateManager.h"

// The engine's update manager: the kit's multithreaded CPU update manager
// whose systems are atlas-writing AtlasedSystems.
class HLRTManager final : public GIKit::MultithreadCpuUpdateManager
{
public:
    // Allocated through the kit's allocator; the caller ends it with Release.
    static HLRTManager* Create(const GIKit::UpdateManagerProperties& properties);
    // The properties the run time creates its manager with.
    static GIKit::UpdateManagerProperties MakeProperties(GIKit::IGpuTextureAllocator* textureAllocator,
                                                         GIKit::IThreadGroup* threadGroup);

    void Release() override;
    void Update() override { MultithreadCpuUpdateManager::Update(); }
    GIKit::CpuSystem* CreateSystem() override;

private:
    explicit HLRTManager(const GIKit::UpdateManagerProperties& properties)
        : MultithreadCpuUpdateManager(properties, nullptr)
    {
    }
    ~HLRTManager() override = default;
};
