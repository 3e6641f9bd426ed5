#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "Runtime/Core/Memory/MemoryLabel.h"

// Process-wide objects are not built by static initialisers: each unit
// registers an init and a cleanup function here. The init pass runs them by
// ascending order; the cleanup pass runs every cleanup function in reverse
// table order.
using InitCleanupFunction = void (*)(void* userData);

constexpr int kMaxInitCleanupCallbacks = 350;

// Appends an entry; the 351st registration stops the process.
void RegisterInitCleanupCallbacks(InitCleanupFunction init, InitCleanupFunction cleanup, int order, void* userData);
void ExecuteInitializeCallbacks();
void ExecuteCleanupCallbacks();
int GetInitCleanupCallbackCount();

// An entry of the table, by its index in registration order (0 up to the
// count); an index out of range gives an empty entry.
struct InitCleanupCallbackInfo
{
    InitCleanupFunction init;
    InitCleanupFunction cleanup;
    int order;
    void* userData;
};
InitCleanupCallbackInfo GetInitCleanupCallback(int index);

class InitCleanupRegistrar
{
public:
    InitCleanupRegistrar(InitCleanupFunction init, InitCleanupFunction cleanup, int order = 0, void* userData = nullptr)
    {
        RegisterInitCleanupCallbacks(init, cleanup, order, userData);
    }
};

enum StaticObjectCreationMode : int
{
    kStaticObjectCreateNow = 0,
    kStaticObjectCreateOnInit = 1,
    // Created by the first GetOrCreateStaticObject.
    kStaticObjectCreateOnFirstUse = 2,
};

// A process-wide object created by the init pass (or at once) and destroyed by
// the cleanup pass. The object is allocated with the holder's label and
// alignment.
struct StaticObjectHolder
{
    using CreateFunction = void* (*)(void* memory);
    using DestroyFunction = void (*)(void* object);

    void* object;
    MemoryLabel label;
    size_t alignment;
    size_t size;
    CreateFunction create;
    DestroyFunction destroy;
    char name[32];
    char areaName[32];
};

// Copies the names (null counts as empty, at most 31 characters kept). Mode
// kStaticObjectCreateNow creates the object at once; kStaticObjectCreateOnInit
// registers an init function that creates it if it does not exist yet;
// kStaticObjectCreateOnFirstUse creates nothing now. Every mode registers a
// cleanup function that destroys it and clears the pointer.
void SetupStaticObjectHolder(StaticObjectHolder& holder, const char* name, const char* areaName,
                             StaticObjectCreationMode mode, int order, MemoryLabel label, size_t size,
                             StaticObjectHolder::CreateFunction create, StaticObjectHolder::DestroyFunction destroy);

// The holder of a default-constructed T: the create and destroy functions are
// made here instead of being written by hand for every object.
template <typename T>
void SetupStaticObjectHolder(StaticObjectHolder& holder, const char* name, const char* areaName,
                             const StaticObjectCreationMode mode, const int order, const MemoryLabel label)
{
    static_assert(alignof(T) <= 16, "static objects are allocated with alignment 16");
    SetupStaticObjectHolder(
        holder, name, areaName, mode, order, label, sizeof(T), [](void* memory) -> void* { return ::new (memory) T(); },
        [](void* object) { static_cast<T*>(object)->~T(); });
}

// The held object, created first when it does not exist (main thread).
void* GetOrCreateStaticObject(StaticObjectHolder& holder);

// The application-information record read by the platform's application queries.
struct ApplicationInfo;
ApplicationInfo* GetApplicationInfo();

// Registers the core runtime's process-wide objects, in their fixed order.
void RegisterCoreRuntimeInitCleanup();
