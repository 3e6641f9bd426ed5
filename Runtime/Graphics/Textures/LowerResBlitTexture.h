#pragma once

#include "Runtime/Graphics/Textures/Texture.h"

// The texture the presentation draws a lower-resolution frame through: a 2D,
// never serialized texture whose size, texel size and identifier the
// presentation code sets, mapping the identifier to the frame's colour
// surface. Owned by the screen manager.
class LowerResBlitTexture : public Texture
{
public:
    explicit LowerResBlitTexture(MemoryLabel label);

    // Out of the device's texture map first: the surface is the frame's, not
    // this texture's.
    void PrepareForDelete() override;

    int GetDimension() const override { return kTexDim2D; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void ApplySettings() override {}
    void UnloadFromDevice(bool) override {}
    void ReloadToDevice() override {}
    bool ExtractImage(ImageView&, int, bool, int) override { return false; }
    int GetRuntimeMemorySize() const override { return 0; }

    void SetSize(int width, int height);
    void SetTextureID(TextureID texture) { m_TexID = texture; }

private:
    int m_Width;
    int m_Height;
};

// Makes the texture with a run-time instance ID, reset and set up as a
// run-time object; the screen manager owns it through this factory.
LowerResBlitTexture* CreateLowerResBlitTexture(MemoryLabel label);
void InstallLowerResBlitTextureFactory();
