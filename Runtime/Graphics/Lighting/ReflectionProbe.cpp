/*
 * Implements the probe component: its defaults, its serialized fields, and its entry into and exit
 * from the probe manager. Enabling leads to Register and disabling to Unregister, and the manager
 * rebuilds its tables each time. Deletion unregisters once more, because it must not depend on a
 * disable having come first. Calls into the manager test for null, since the manager exists only
 * between its own Create and Destroy.
 */
#include "Runtime/Graphics/Lighting/ReflectionProbe.h"

#include "Runtime/Graphics/Lighting/ReflectionProbes.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"

ReflectionProbe::ReflectionProbe(const MemoryLabel label)
    : Behaviour(label), blendIndex(-1), realtimeTextureValid(false)
{
    // Reset gives the serialized fields their first values, as they have no initializers in the
    // class. A new serialized field must be set there too or it starts out undefined.
    Reset();
}

ReflectionProbe::~ReflectionProbe() = default;

// On the main thread before the destructor, which may run on the batch
// deleting thread: the probe leaves the probe list and deletes its own texture
// (a GPU resource) here.
void ReflectionProbe::PrepareForDelete()
{
    Behaviour::PrepareForDelete();
    // Unregister comes before the texture is deleted, so the manager has dropped the probe's
    // requests and table entry by then. It tolerates a probe that is no longer in the list.
    if (ReflectionProbes* const probes = GetReflectionProbes())
        probes->Unregister(*this);
    if (RenderTexture* const own = realtimeTexture)
        Object::Delete(own);
    // With the ID and the flag cleared, a later texture lookup in real-time mode falls back to the
    // black cube.
    realtimeTexture.SetInstanceID(0);
    realtimeTextureValid = false;
}

Object* ReflectionProbe::Produce(const MemoryLabel label, const CreationMode mode)
{
    return ProduceObject<ReflectionProbe>(label, mode);
}

void ReflectionProbe::RegisterClassInfo()
{
    // The base class must be known before it is named as parent below; the test avoids registering
    // it twice.
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClassInfo();
    Object::RegisterClass(kClassID, Behaviour::kClassID, "ReflectionProbe", sizeof(ReflectionProbe),
                          &ReflectionProbe::Produce, false);
}

void ReflectionProbe::Reset()
{
    // Only the serialized settings go back to defaults. The real-time settings, the blend index
    // and the probe's own texture keep their values.
    Behaviour::Reset();
    m_Type = kTypeCube;
    m_Mode = kModeBaked;
    m_Importance = 1;
    m_BoxSize = Vector3f(10.0f, 10.0f, 10.0f);
    m_BoxOffset = Vector3f(0.0f, 0.0f, 0.0f);
    m_BakedTexture = PPtr<Texture>();
    m_CustomBakedTexture = PPtr<Texture>();
    m_IntensityMultiplier = 1.0f;
    m_BoxProjection = false;
}

template <class TransferFunction>
void ReflectionProbe::Transfer(TransferFunction& transfer)
{
    // Base data comes first, then the fields in a fixed order. Reordering them changes the
    // serialized layout. The real-time settings are not written, so they start from their class
    // defaults after a load.
    Behaviour::Transfer(transfer);
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Importance, "m_Importance");
    transfer.Transfer(m_BoxSize, "m_BoxSize");
    transfer.Transfer(m_BoxOffset, "m_BoxOffset");
    transfer.Transfer(m_BakedTexture, "m_BakedTexture");
    transfer.Transfer(m_CustomBakedTexture, "m_CustomBakedTexture");
    transfer.Transfer(m_IntensityMultiplier, "m_IntensityMultiplier");
    transfer.Transfer(m_BoxProjection, "m_BoxProjection");
    // The last field is a single bool, so the stream is realigned for whatever follows.
    transfer.Align();
}

IMPLEMENT_OBJECT_TRANSFERS(ReflectionProbe, "ReflectionProbe", 1)

void ReflectionProbe::AddToManager()
{
    if (ReflectionProbes* const probes = GetReflectionProbes())
        probes->Register(*this);
}

void ReflectionProbe::RemoveFromManager()
{
    if (ReflectionProbes* const probes = GetReflectionProbes())
        probes->Unregister(*this);
}
