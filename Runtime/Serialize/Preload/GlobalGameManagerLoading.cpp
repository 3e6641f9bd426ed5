/*
 * Fills the slots of the manager context from the managers file, then brings in the assets file.
 * Both entry points go through PlaceManagerFromFile, which checks an object's class before it
 * reaches a slot; the early step treats a refusal as an error, the later one ignores it. Errors
 * are returned as text at the first failure, and what was loaded up to then stays in place.
 */
#include "Runtime/Serialize/Preload/GlobalGameManagerLoading.h"

#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Serialize/Persistent/LoadProgress.h"
#include "Runtime/Serialize/Persistent/PersistentManager.h"
#include "Runtime/Serialize/Preload/PreloadData.h"

namespace
{
// The global managers occupy context slots 0 to 22.
constexpr int kGlobalManagerSlotCount = 23;
constexpr int kEarlyManagerSlots[] = {kPlayerSettings,   kInputManager,    kBuildSettings,
                                      kGraphicsSettings, kQualitySettings, kRuntimeInitializeOnLoadManager};

// The live object, else the one read from its file now; null when neither.
Object* DereferenceManagerFileObject(const char* path, const int64_t localIdentifier)
{
    PPtr<Object> pointer;
    pointer.SetInstanceID(GetPersistentManager().GetInstanceIDFromPathAndLocalID(path, localIdentifier));
    return pointer;
}

// Stores what the file holds for the slot. An object of another class than
// the slot's is never stored (typed getters cast the slot): the slot is
// emptied instead, and false answers that it holds no manager.
bool PlaceManagerFromFile(const char* path, const int slot)
{
    // Local identifiers start at 1 and slots at 0: slot 4 reads the object with identifier 5.
    Object* const manager = DereferenceManagerFileObject(path, slot + 1);
    const int32_t slotClassID = GetManagerContext().classIDs[slot];
    // A slot class of -1 means that the slot has no class to check against, so nothing is accepted
    // for it.
    if (manager == nullptr || slotClassID == -1 || !manager->IsDerivedFromClass(slotClassID))
    {
        SetManagerInContext(slot, nullptr);
        return false;
    }
    return SetManagerInContext(slot, manager);
}
} // namespace

EngineString LoadEarlyGlobalGameManagers(const char* managersPath)
{
    for (const int slot : kEarlyManagerSlots)
    {
        if (PlaceManagerFromFile(managersPath, slot))
            continue;
        // The class may have no name; the check below keeps a null pointer away from the %s of the
        // format.
        const char* const className = Object::ClassIDToString(GetManagerContext().classIDs[slot]);
        return EngineString(
            FormatString("Failed to load %s (internal index #%i).\r\nMost likely data file is corrupted, "
                         "or built with mismatching\r\neditor and platform support versions.",
                         className != nullptr ? className : "", slot)
                .c_str());
    }
    return EngineString();
}

EngineString LoadGlobalGameManagersAndPreloadData(const char* managersPath, const char* assetsPath,
                                                  const uint32_t slotMask)
{
    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot)
    {
        // Slot 3 is loaded when the mask contains 8. With 23 slots the shift stays within 32 bits,
        // and mask bits from 23 up have no effect. Slots without a class are passed over here, so
        // they keep their content instead of being emptied.
        if ((slotMask & (1u << slot)) != 0 && GetManagerContext().classIDs[slot] != -1)
            PlaceManagerFromFile(managersPath, slot);
    }

    Object* const preloadObject = DereferenceManagerFileObject(assetsPath, 1);
    // The class check must precede the cast below, which does no checking of its own.
    if (preloadObject == nullptr || !preloadObject->IsDerivedFromClass(PreloadData::kClassID))
        return EngineString("PreloadData is missing. It should always be there.");
    const PreloadData& preload = *static_cast<PreloadData*>(preloadObject);

    PersistentManager& persistentManager = GetPersistentManager();
    {
        dynamic_array<int32_t> assets(MemoryLabel::TempJobAlloc);
        preload.GetAssetInstanceIDs(assets);
        LoadProgress progress;
        // The listed assets are read and integrated before LoadWholeFile goes through the rest,
        // which gives them their place ahead of the file's other objects.
        persistentManager.ReadObjectsIntoQueue(assets.data(), static_cast<int>(assets.size()), progress);
        persistentManager.IntegrateAllQueuedObjects();
    }
    if (persistentManager.LoadWholeFile(assetsPath) != PersistentManager::kWholeFileRead)
        return EngineString("PlayerInitEngineGraphics: Loading game manager assets failed");

    // Reached only when everything above succeeded; an error return leaves the reserved IDs
    // unskipped.
    persistentManager.SkipReservedInstanceIDs();
    return EngineString();
}
