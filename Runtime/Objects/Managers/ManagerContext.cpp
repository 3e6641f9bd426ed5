/*
 * Holds the process-wide table of managers and guards what goes into it. InitializeClassIDs
 * resolves each slot's class name to a class ID, and SetManagerInContext then checks every
 * non-null manager against that ID. Storing and clearing both go through StoreManager, so each
 * write also reports a possible clock change.
 */
#include "Runtime/Objects/Managers/ManagerContext.h"

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/DelayedCalls/GameTimeHooks.h"

namespace
{

constexpr ManagerContext MakeEmptyManagerContext()
{
    // Value initialization leaves every manager pointer null. The -1 class IDs make
    // SetManagerInContext refuse any non-null manager until InitializeClassIDs has run.
    ManagerContext context{};
    for (int32_t& classID : context.classIDs)
        classID = -1;
    return context;
}

} // namespace

// Built at compile time: empty slots and unknown classes before any code runs.
constinit ManagerContext gManagerContext = MakeEmptyManagerContext();
uint64_t gGameClockChanges = 0;

namespace
{

// Every slot write: the clocks the delayed calls read come from slot 7.
void StoreManager(const int index, Object* manager)
{
    gManagerContext.managers[index] = manager;
    AdvanceGameClockChanges();
}

} // namespace

// The order must match ManagerContextIndex, because a name's position is its slot: TimeManager is
// at index 7, the value of kTimeManager.
const char* const ManagerContext::kManagerClassNames[kManagerCount] = {
    "PlayerSettings",
    "InputManager",
    "TagManager",
    "AudioManager",
    "ScriptMapper",
    "MonoManager",
    "GraphicsSettings",
    "TimeManager",
    "DelayedCallManager",
    "PhysicsManager",
    "BuildSettings",
    "QualitySettings",
    "ResourceManager",
    "NetworkManager",
    "MasterServerInterface",
    "NavMeshAreas",
    "Physics2DSettings",
    "DerozAdsSettings",
    "ClusterInputManager",
    "RuntimeInitializeOnLoadManager",
    "CloudWebServicesManager",
    "DerozAnalyticsManager",
    "DerozConnectSettings",
    "SceneSettings",
    "RenderSettings",
    "LightmapSettings",
    "NavMeshSettings",
};

void ManagerContext::InitializeClassIDs()
{
    for (int index = 0; index < kManagerCount; ++index)
        gManagerContext.classIDs[index] = Object::StringToClassID(kManagerClassNames[index]);
}

Object* GetManagerPointerFromContext(const int index)
{
    // Unlike the inline GetManagerFromContext, this accepts any index.
    if (index < 0 || index >= ManagerContext::kManagerCount)
        return nullptr;
    return gManagerContext.managers[index];
}

Object* GetGameManagerIfExists(const int index)
{
    return GetManagerPointerFromContext(index);
}

bool SetManagerInContext(const int index, Object* manager)
{
    if (index < 0 || index >= ManagerContext::kManagerCount)
        return false;
    // Null skips the class check, so a slot can be emptied even while its class ID is -1.
    if (manager != nullptr)
    {
        const int32_t slotClassID = gManagerContext.classIDs[index];
        if (slotClassID == -1 || !manager->IsDerivedFromClass(slotClassID))
        {
            ErrorStringObject(FormatString("The manager of class '%s' cannot be stored in the manager context slot "
                                           "%d, which holds '%s'",
                                           manager->GetClassName(), index, ManagerContext::kManagerClassNames[index]),
                              manager->GetInstanceID());
            return false;
        }
    }
    StoreManager(index, manager);
    return true;
}

void ClearManagerFromContext(const Object* manager)
{
    for (int index = 0; index < ManagerContext::kManagerCount; ++index)
    {
        // The loop goes on after a match, since nothing stops one manager from being stored in
        // several slots.
        if (gManagerContext.managers[index] == manager)
            StoreManager(index, nullptr);
    }
}

bool IsGameRunning()
{
    // The answer is constant and does not depend on the table.
    return true;
}
