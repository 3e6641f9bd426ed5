/*
 * Implements a texture object that holds only a size and an identifier, and hands its create and
 * delete functions over as a factory. Creation assigns the instance ID first, then resets the
 * object and runs its post-load setup.
 */
#include "Runtime/Graphics/Textures/LowerResBlitTexture.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/DeviceTextureMap.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Textures/TextureIDMap.h"
#include "Runtime/Player/Screen/ScreenManager.h"

namespace
{
// The mode PostLoadSetup is given for objects made at run time.
constexpr int kRuntimeSetupMode = 4;
constexpr int kHideAndDontSave = 61;

LowerResBlitTexture* MakeBlitTexture(const MemoryLabel label)
{
    LowerResBlitTexture* const texture = CreateLowerResBlitTexture(label);
    texture->SetHideFlags(kHideAndDontSave);
    return texture;
}

void DeleteBlitTexture(LowerResBlitTexture* const texture)
{
    Object::Delete(texture);
}
} // namespace

LowerResBlitTexture::LowerResBlitTexture(const MemoryLabel label) : Texture(label), m_Width(0), m_Height(0)
{
}

void LowerResBlitTexture::PrepareForDelete()
{
    // The map can be absent, for example once the device is gone, so it is tested first.
    if (DeviceTextureMap* const map = GetDeviceTextureMap())
        map->Erase(m_TexID);
    // The screen manager may outlive the device.
    if (!IsGfxDeviceAvailable())
    {
        // With no device the identifier is dropped here and zeroed, so the base class call below
        // no longer sees it.
        TextureIDMap::Remove(m_TexID);
        m_TexID = 0;
    }
    Texture::PrepareForDelete();
}

void LowerResBlitTexture::SetSize(const int width, const int height)
{
    m_Width = width;
    m_Height = height;
}

LowerResBlitTexture* CreateLowerResBlitTexture(const MemoryLabel label)
{
    // The label is given twice: for the allocation and as the constructor's argument.
    LowerResBlitTexture* const texture = NewWithLabel<LowerResBlitTexture>(label, label);
    Object::AssignNewInstanceID(texture);
    texture->Reset();
    texture->PostLoadSetup(kRuntimeSetupMode);
    return texture;
}

void InstallLowerResBlitTextureFactory()
{
    SetLowerResBlitTextureFactory({&MakeBlitTexture, &DeleteBlitTexture});
}
