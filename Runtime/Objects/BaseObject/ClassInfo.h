#pragma once

#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

class Object;

// How a created object enters the instance-ID map.
enum class CreationMode : int32_t
{
    RegisterNow = 0,       // inserted under the ID-map lock
    RegisterLater = 1,     // not inserted: the loader registers it later
    RegisterNowLocked = 2, // inserted; the caller already holds the lock
};

using ObjectFactory = Object* (*)(MemoryLabel label, CreationMode mode);

// One record per registered class.
struct ClassInfo
{
    ClassInfo* base; // null for Object and when the base is not registered
    ObjectFactory factory;
    int32_t classID;
    const char* className;
    int32_t size;
    bool isAbstract;
};

// The callbacks of one class, indexed by class ID in the class callbacks table.
using ClassCallback = void (*)();

struct ClassCallbacks
{
    ClassCallback registerClassInfo;
    ClassCallback unused;
    ClassCallback initialize;
    ClassCallback postInitialize;
    ClassCallback cleanup;
};

// Every class ID is below this; the derivation matrix is kClassIDCount squared bits.
constexpr int32_t kClassIDCount = 327;
