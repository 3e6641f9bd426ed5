#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class Object;

// The engine's own assets in the built-in resource file, known by name and
// class: shaders, textures, meshes, materials, fonts, the GUI skin and
// scripts. One process-wide table, created empty at runtime initialisation,
// filled at graphics initialisation, emptied at engine clean-up. Objects load
// on demand through the persistent manager. Main thread only.
class BuiltinResourceManager
{
public:
    struct Resource
    {
        const char* name; // points into the engine's constant table
        int32_t classID;
        int64_t localFileID; // the object's identifier inside the resource file
        int32_t instanceID;
    };

    // The path name under which the persistent manager knows the file.
    static constexpr const char* kResourceFilePath = "Library/deroz default resources";

    BuiltinResourceManager();

    // Registers every built-in resource with the persistent manager (nothing
    // is loaded) and orders the table by name, then class.
    void InitializeResources();
    // The entry's instance ID; 0 unless name and class match exactly.
    int32_t GetResourceInstanceID(int32_t classID, const char* name) const;
    // The object, loaded when needed; null, with an error, when the entry is
    // missing or its object is not of the class. Before the table is filled
    // only the few resources start-up needs are looked up.
    Object* GetResource(int32_t classID, const char* name);
    // Destroys the entries' loaded objects (nothing is loaded for this) and
    // empties the table.
    void DestroyAllResources();

    bool IsInitialized() const { return m_Initialized; }
    const dynamic_array<Resource>& GetResources() const { return m_Resources; }

    // Creates the table with the init pass and frees it with the cleanup pass.
    static void RegisterInitCleanup();

private:
    const Resource* Find(int32_t classID, const char* name) const;

    dynamic_array<Resource> m_Resources;
    const char* m_ResourceFilePath;
    bool m_Initialized;
};

// Null outside the init and cleanup passes.
BuiltinResourceManager* GetBuiltinResourceManagerPtr();
BuiltinResourceManager& GetBuiltinResourceManager();
