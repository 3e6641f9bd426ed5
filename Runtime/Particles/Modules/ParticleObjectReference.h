#pragma once

#include <cstdint>

#include "Runtime/Serialize/Transfer/SerializeTraits.h"

class Mesh;
class MeshRenderer;
class ParticleSystem;
class SkinnedMeshRenderer;
class Transform;

// The serialized type name of a reference's target class.
template <class Target>
struct ParticleReferenceTypeName;
template <>
struct ParticleReferenceTypeName<Mesh>
{
    static const char* Get() { return "PPtr<Mesh>"; }
};
template <>
struct ParticleReferenceTypeName<MeshRenderer>
{
    static const char* Get() { return "PPtr<MeshRenderer>"; }
};
template <>
struct ParticleReferenceTypeName<SkinnedMeshRenderer>
{
    static const char* Get() { return "PPtr<SkinnedMeshRenderer>"; }
};
template <>
struct ParticleReferenceTypeName<ParticleSystem>
{
    static const char* Get() { return "PPtr<ParticleSystem>"; }
};
template <>
struct ParticleReferenceTypeName<Transform>
{
    static const char* Get() { return "PPtr<Transform>"; }
};

// A persistent pointer held by instance ID (0 = none), stored as the
// engine's (m_FileID, m_PathID) pair. Modules hold it without seeing the
// target class.
template <class Target>
struct ParticleObjectReference
{
    int32_t m_InstanceID = 0;

    static const char* GetTypeString() { return ParticleReferenceTypeName<Target>::Get(); }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(m_InstanceID);
    }

    // Transfers an instance ID kept elsewhere under the given name.
    template <class TransferFunction>
    static void TransferID(TransferFunction& transfer, int32_t& instanceID, const char* name)
    {
        ParticleObjectReference reference{instanceID};
        transfer.Transfer(reference, name);
        instanceID = reference.m_InstanceID;
    }
};

template <class Target>
struct SerializeTraits<ParticleObjectReference<Target>> : SerializeTraitsForPPtr<ParticleObjectReference<Target>>
{
    static const char* GetTypeString() { return ParticleObjectReference<Target>::GetTypeString(); }
};
