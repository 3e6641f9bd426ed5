/*
 * Answers script requests for resources by path from the resource manager's table and hands back
 * managed wrappers. Both entry points turn the path into a key, test table entries with
 * WrapperOfRequestedType and run the finishing hook before they return. A single load stops at the
 * first entry that fits the type, while a folder load gathers every fit into a managed array. The
 * hook table is one shared value that SetResourcesBindingsHooks replaces as a whole.
 */
#include "Runtime/Mono/ResourcesBindings.h"

#include <algorithm>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Objects/Cloning/CloneObject.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Player/Resources/ResourceManager.h"

namespace
{
ResourcesBindingsHooks gResourcesBindingsHooks{};

void FinishGeneratedAssets()
{
    if (gResourcesBindingsHooks.finishGeneratedAssets != nullptr)
        gResourcesBindingsHooks.finishGeneratedAssets();
}

// Scripts may write paths with backslashes; the table's keys use slashes.
TempString ResourcePath(const ScriptingStringArg path)
{
    TempString text = path.ToCpp();
    // "UI\Icons" becomes "UI/Icons". Nothing else is normalised here, neither letter case nor a
    // trailing slash.
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// The wrapper of the object when it is of the requested type, else of the
// requested component on it when it is a game object; null otherwise. The
// object's dependencies are loaded first: a script object must be in memory
// before the objects of its class are read.
ScriptingObject WrapperOfRequestedType(ResourceManager& resources, const PPtr<Object> pointer,
                                       const ScriptingSystemType type, const ScriptingClass requested)
{
    resources.PreloadDependencies(pointer.GetInstanceID());
    Object* const object = pointer;
    if (object == nullptr)
        return nullptr;
    const ScriptingObject wrapper = GetOrCreateScriptingWrapper(object);
    if (wrapper != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), requested))
        return wrapper;
    Deroz::GameObject* const gameObject = CastToGameObject(object);
    if (gameObject == nullptr)
        return nullptr;
    // A request for a component is also met by one further down the hierarchy or on an inactive
    // object.
    ComponentQuery query{};
    query.gameObject = gameObject;
    query.searchType = type;
    query.single = true;
    query.includeInactive = true;
    query.direction = kComponentQueryChildren;
    return FindComponentsOfManagedType(query);
}

ScriptingObject FindResource(const ScriptingStringArg path, const ScriptingSystemType type)
{
    const ScriptingClass requested = ScriptingClassFromSystemType(type);
    ResourceManager* const resources = GetResourceManagerPtr();
    // A missing manager or a type without a class reads as "not found", not as an error.
    if (resources == nullptr || requested == nullptr)
        return nullptr;
    const TempString key = ResourcePath(path);
    // Several entries can share one key, so the type decides between them. If a key holds a
    // texture and then a sprite, a request for the sprite passes over the texture and returns the
    // second entry.
    const ResourceManager::Range range = resources->GetPathRange(key.c_str());
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        const ScriptingObject found = WrapperOfRequestedType(*resources, entry->second, type, requested);
        if (found != nullptr)
            return found;
    }
    return nullptr;
}

ScriptingObject Resources_Load(const ScriptingStringArg path, const ScriptingSystemType type)
{
    ScriptingArgumentCheckNotNull(type);
    const ScriptingObject found = FindResource(path, type);
    // Runs even when nothing was found, so the hook must not assume that an object was loaded.
    FinishGeneratedAssets();
    return found;
}

ScriptingArray Resources_LoadAll(const ScriptingStringArg folder, const ScriptingSystemType type)
{
    if (folder.IsNull())
        RaiseArgumentException("%s", "Input path is null.");
    ScriptingArgumentCheckNotNull(type);
    const ScriptingClass requested = ScriptingClassFromSystemType(type);
    // The number of fits is known only after the walk, while the managed array needs its length
    // when it is made, so the wrappers are gathered here first.
    dynamic_array<ScriptingObject> found(MemoryLabel::TempAlloc);
    ResourceManager* const resources = GetResourceManagerPtr();
    if (resources != nullptr && requested != nullptr)
    {
        const TempString path = ResourcePath(folder);
        // Walks the whole table and filters by folder, so the cost follows the size of the table,
        // not that of the folder.
        for (const ResourceManager::ContainerEntry& entry : resources->GetAll())
        {
            if (!ResourceManager::IsKeyInFolder(entry.first.c_str(), path.c_str()))
                continue;
            const ScriptingObject wrapper = WrapperOfRequestedType(*resources, entry.second, type, requested);
            if (wrapper != nullptr)
                found.push_back(wrapper);
        }
    }
    FinishGeneratedAssets();
    // The engine objects hold their wrappers through strong handles while the
    // array is made.
    const ScriptingArray result =
        ScriptingArrayNew(GetCoreScriptingClasses().object, sizeof(ScriptingObject), found.size());
    // With nothing found the loop does not run and the script gets an empty array, never null.
    for (size_t index = 0; index < found.size(); ++index)
        ScriptingArraySetRef(result, static_cast<intptr_t>(index), found[index]);
    return result;
}
} // namespace

// Replaces every entry. To change one, start from a copy of GetResourcesBindingsHooks and pass
// that back.
void SetResourcesBindingsHooks(const ResourcesBindingsHooks& hooks)
{
    gResourcesBindingsHooks = hooks;
}

const ResourcesBindingsHooks& GetResourcesBindingsHooks()
{
    return gResourcesBindingsHooks;
}

void RegisterResourcesBindings()
{
    RegisterInternalCall("DerozEngine.Resources::Load", &Resources_Load);
    RegisterInternalCall("DerozEngine.Resources::LoadAll", &Resources_LoadAll);
}
