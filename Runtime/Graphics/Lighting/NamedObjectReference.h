#pragma once

#include <cstdint>

#include "Runtime/Objects/PPtr/PPtr.h"

// A persistent pointer held by instance ID and stored under a fixed type name,
// for classes this layer names but need not see ("PPtr<Light>", "PPtr<Flare>").
template <const char* const* kTypeName>
struct NamedObjectReference
{
    int32_t instanceID = 0;

    static const char* GetTypeString() { return *kTypeName; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(instanceID);
    }
};

template <const char* const* kTypeName>
struct SerializeTraits<NamedObjectReference<kTypeName>> : SerializeTraitsForPPtr<NamedObjectReference<kTypeName>>
{
    static const char* GetTypeString() { return *kTypeName; }
};

extern const char* const kLightReferenceTypeName;
extern const char* const kFlareReferenceTypeName;
using LightReference = NamedObjectReference<&kLightReferenceTypeName>;
using FlareReference = NamedObjectReference<&kFlareReferenceTypeName>;
