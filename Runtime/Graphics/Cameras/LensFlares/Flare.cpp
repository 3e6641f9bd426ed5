/*
 * Stores a lens flare as a serialized object and converts it on request into the plain FlareAsset
 * that drawing code reads. InstallFlareAssetResolver registers the lookup from instance ID to
 * asset, which ends in GetAsset.
 */
#include "Runtime/Graphics/Cameras/LensFlares/Flare.h"

#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"

namespace
{
// Answers null for an unknown ID or an object of another class; the class check must come before
// the static_cast.
const FlareAsset* ResolveFlareObject(const int32_t instanceID)
{
    Object* const object = Object::IDToPointer(instanceID);
    if (object == nullptr || !object->IsDerivedFromClass(Flare::kClassID))
        return nullptr;
    return &static_cast<Flare*>(object)->GetAsset();
}
} // namespace

template <class TransferFunction>
void FlareElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ImageIndex, "m_ImageIndex");
    transfer.Transfer(m_Position, "m_Position");
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_Color, "m_Color");
    transfer.Transfer(m_UseLightColor, "m_UseLightColor");
    transfer.Transfer(m_Rotate, "m_Rotate");
    transfer.Transfer(m_Zoom, "m_Zoom");
    transfer.Transfer(m_Fade, "m_Fade");
    // Pads the stream after the element's last fields, so the next element starts aligned.
    transfer.Align();
}

Flare::Flare(const MemoryLabel label)
    : NamedObject(label), m_TextureLayout(0), m_Elements(ElementList::allocator_type()), m_UseFog(true),
      m_AssetElements(MemoryLabel::Renderer), m_Asset{}
{
}

void Flare::RegisterClassInfo()
{
    // The base class must be registered before a class that names it as parent, and registering it
    // twice is avoided.
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClassInfo();
    Object::RegisterClass(kClassID, NamedObject::kClassID, "Flare", sizeof(Flare), &Flare::Produce, false);
}

Object* Flare::Produce(const MemoryLabel label, const CreationMode mode)
{
    return ProduceObject<Flare>(label, mode);
}

void Flare::Reset()
{
    NamedObject::Reset();
    m_FlareTexture = PPtr<Texture>();
    m_TextureLayout = 0;
    m_Elements.clear();
    m_UseFog = true;
}

// Rebuilds the flat copy from the serialized fields on every call, so edits show up without a
// dirty flag. The result points into this flare: it lasts no longer than the flare, and the next
// call overwrites it.
const FlareAsset& Flare::GetAsset()
{
    // The new slots hold no valid values until the loop assigns each one.
    m_AssetElements.resize_uninitialized(m_Elements.size());
    for (size_t i = 0; i < m_Elements.size(); ++i)
    {
        const FlareElement& stored = m_Elements[i];
        m_AssetElements[i] = FlareAssetElement{stored.m_ImageIndex,    stored.m_Position, stored.m_Size, stored.m_Color,
                                               stored.m_UseLightColor, stored.m_Rotate,   stored.m_Zoom, stored.m_Fade};
    }
    m_Asset.texture = m_FlareTexture;
    m_Asset.textureLayout = m_TextureLayout;
    // Taken after the resize, which may move the array.
    m_Asset.elements = m_AssetElements.data();
    m_Asset.elementCount = int32_t(m_AssetElements.size());
    m_Asset.useFog = m_UseFog;
    return m_Asset;
}

template <class TransferFunction>
void Flare::Transfer(TransferFunction& transfer)
{
    // The base fields come first; the order and names here define the serialized layout.
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_FlareTexture, "m_FlareTexture");
    transfer.Transfer(m_TextureLayout, "m_TextureLayout");
    transfer.Transfer(m_Elements, "m_Elements");
    transfer.Transfer(m_UseFog, "m_UseFog");
    transfer.Align();
}

IMPLEMENT_OBJECT_TRANSFERS(Flare, "Flare", 1)

void InstallFlareAssetResolver()
{
    SetFlareAssetResolver(&ResolveFlareObject);
}
