#pragma once

#include <cstdint>

class Object;

// Context slot indices. Slots 0-22 hold global managers, 23-26 the level
// managers of the active scene.
enum ManagerContextIndex : int32_t
{
    kPlayerSettings = 0,
    kInputManager = 1,
    kTagManager = 2,
    kAudioManager = 3,
    kScriptMapper = 4,
    kMonoManager = 5,
    kGraphicsSettings = 6,
    kTimeManager = 7,
    kDelayedCallManager = 8,
    kPhysicsManager = 9,
    kBuildSettings = 10,
    kQualitySettings = 11,
    kResourceManager = 12,
    kNetworkManager = 13,
    kMasterServerInterface = 14,
    kNavMeshAreas = 15,
    kPhysics2DSettings = 16,
    kDerozAdsSettings = 17,
    kClusterInputManager = 18,
    kRuntimeInitializeOnLoadManager = 19,
    kCloudWebServicesManager = 20,
    kDerozAnalyticsManager = 21,
    kDerozConnectSettings = 22,
    kSceneSettings = 23,
    kRenderSettings = 24,
    kLightmapSettings = 25,
    kNavMeshSettings = 26,
};

// The process-wide table of the 27 manager slots.
struct ManagerContext
{
    static constexpr int kManagerCount = 27;
    static const char* const kManagerClassNames[kManagerCount];

    Object* managers[kManagerCount];
    // The class registered under each slot's name, -1 when none.
    int32_t classIDs[kManagerCount];

    bool HasManager(int index) const { return managers[index] != nullptr; }

    // Fills the class IDs from the class registry; once the registry is built.
    static void InitializeClassIDs();
};

// The table itself is constant-initialized: read inline on every path.
extern ManagerContext gManagerContext;
inline ManagerContext& GetManagerContext()
{
    return gManagerContext;
}

// Unchecked: for managers that are always loaded.
inline Object* GetManagerFromContext(const int index)
{
    return GetManagerContext().managers[index];
}
// Null when the manager is not loaded (or the index is outside the table).
Object* GetManagerPointerFromContext(int index);
Object* GetGameManagerIfExists(int index);
// Stores a manager or null. A manager whose class does not derive from the
// slot's class is refused with an error, so typed getters can cast safely.
bool SetManagerInContext(int index, Object* manager);
// Empties every slot holding manager.
void ClearManagerFromContext(const Object* manager);

bool IsGameRunning();
