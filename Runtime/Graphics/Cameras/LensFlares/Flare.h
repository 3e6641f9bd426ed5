#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Cameras/LensFlares/LensFlareManager.h"
#include "Runtime/Objects/Names/NamedObject.h"
#include "Runtime/Objects/PPtr/PPtr.h"

class Texture;

// One stored sprite of a flare asset.
struct FlareElement
{
    uint32_t m_ImageIndex = 0;
    float m_Position = 0.0f;
    float m_Size = 0.0f;
    ColorRGBAf m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    bool m_UseLightColor = false;
    bool m_Rotate = false;
    bool m_Zoom = false;
    bool m_Fade = false;

    static const char* GetTypeString() { return "FlareElement"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A lens flare asset (class 121, "Flare"): the sprites a light's flare draws
// along the line through the screen centre, cut from one texture.
class Flare : public NamedObject
{
public:
    static constexpr int32_t kClassID = 121;
    using ElementList = std::vector<FlareElement, STLLabelAllocator<FlareElement, MemoryLabel::Renderer>>;

    explicit Flare(MemoryLabel label);

    int GetClassIDVirtual() const override { return kClassID; }
    void Reset() override;
    DECLARE_OBJECT_TRANSFERS;

    static void RegisterClassInfo();
    static Object* Produce(MemoryLabel label, CreationMode mode);

    // What the flare manager draws, current with the fields; valid until the
    // next call or a change of the elements.
    const FlareAsset& GetAsset();

    PPtr<Texture> m_FlareTexture;
    // See FlareAsset::textureLayout.
    int32_t m_TextureLayout;
    ElementList m_Elements;
    bool m_UseFog;

private:
    dynamic_array<FlareAssetElement> m_AssetElements;
    FlareAsset m_Asset;
};

// Resolves flare assets for the flare manager by instance ID.
void InstallFlareAssetResolver();
