/*
 * Stores a camera's own sky material as a serialized reference and registers the component class
 * with the object system.
 */
#include "Runtime/Graphics/Cameras/Skybox.h"

#include <type_traits>

#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"

Skybox::Skybox(const MemoryLabel label) : Behaviour(label)
{
}

void Skybox::RegisterClassInfo()
{
    // The base class has to be known before it is named as the parent below; the check avoids
    // registering it twice.
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClassInfo();
    Object::RegisterClass(kClassID, Behaviour::kClassID, "Skybox", sizeof(Skybox), &Skybox::Produce, false);
}

Object* Skybox::Produce(const MemoryLabel label, const CreationMode mode)
{
    return ProduceObject<Skybox>(label, mode);
}

void Skybox::Reset()
{
    Behaviour::Reset();
    m_CustomSkybox = PPtr<Deroz::Material>();
}

Deroz::Material* Skybox::GetMaterial() const
{
    return m_CustomSkybox;
}

void Skybox::SetMaterial(Deroz::Material* const material)
{
    m_CustomSkybox = material;
}

template <class TransferFunction>
void Skybox::Transfer(TransferFunction& transfer)
{
    // Base fields go ahead of the material. Transfer types share this body, so changing the order
    // changes it for all of them.
    Behaviour::Transfer(transfer);
    transfer.Transfer(m_CustomSkybox, "m_CustomSkybox");
}

IMPLEMENT_OBJECT_TRANSFERS(Skybox, "Skybox", 1)
