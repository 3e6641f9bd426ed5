/*
 * Supplies the kit's CPU update manager with the engine's settings and its own system type.
 * Manager and systems are placed in memory from the kit's allocator, so they must not be ended
 * with a plain delete.
 */
#include "Runtime/GI/HLRTManager.h"

#include <new>

#include "Runtime/GI/AtlasedSystem.h"

HLRTManager* HLRTManager::Create(const GIKit::UpdateManagerProperties& properties)
{
    return new (GIKit::Allocate(sizeof(HLRTManager), 8, "HLRTManager (properties)")) HLRTManager(properties);
}

// Only the texture allocator and thread group come from the caller. They are stored as plain
// pointers.
GIKit::UpdateManagerProperties HLRTManager::MakeProperties(GIKit::IGpuTextureAllocator* const textureAllocator,
                                                           GIKit::IThreadGroup* const threadGroup)
{
    GIKit::UpdateManagerProperties properties;
    properties.textureAllocator = textureAllocator;
    properties.ownedObject = nullptr;
    properties.m_IrradianceOutputFormat = 6;
    properties.m_CubemapOutputFormat = 6;
    properties.m_OutputFormatByteOrder = 1;
    properties.m_SolveType = 1;
    properties.dynamicObjectFormat = 4;
    properties.dynamicObjectLayout = 0;
    properties.m_StatsProfile = nullptr;
    properties.m_ThreadGroup = threadGroup;
    properties.m_Limiter = nullptr;
    properties.m_ThreadCreationCommand = nullptr;
    properties.m_WorkerThreadAffinity = -1;
    properties.m_InputLightingPrecisionHint = 0;
    properties.m_UseEntireProbeSetSolver = false;
    return properties;
}

// Runs the destructor by hand and then returns the memory, so the pointer is dead once this
// returns.
void HLRTManager::Release()
{
    this->~HLRTManager();
    GIKit::Free(this, "HLRTManager this");
}

GIKit::CpuSystem* HLRTManager::CreateSystem()
{
    return new (GIKit::Allocate(sizeof(AtlasedSystem), 16, "AtlasedSystem")) AtlasedSystem();
}
