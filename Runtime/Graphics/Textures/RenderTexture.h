#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Math/RectInt.h"
#include "Runtime/Graphics/Device/RenderSurface.h"
#include "Runtime/Graphics/Textures/Texture.h"

struct RenderTargetSetup;

// Flags of RenderTexture::SetActive and RenderTexture::SetRenderTargets.
enum RenderTextureActivateFlags : uint32_t
{
    kActivateKeepViewport = 1,
    // The surfaces that the change leaves are resolved, also when they stay.
    kActivateResolveLeaving = 2,
    kActivateDontCareColor = 4,
    kActivateDontCareDepth = 8,
    kActivateForceSet = 0x10,
};

// A texture cameras and image effects render into (class 84): a descriptor
// that may change only while the texture is not created, and once created a
// colour surface, a resolved colour surface (multisampled colour without
// implicit resolve) and a depth surface on the device. Every render texture is
// linked into one process-wide list from its set-up until it is deleted.
class RenderTexture : public Texture
{
public:
    static constexpr int32_t kClassID = 84;

    explicit RenderTexture(MemoryLabel label);
    ~RenderTexture() override;

    void PrepareForDelete() override;
    void Reset() override;
    void PostLoadSetup(int mode) override;
    int GetRuntimeMemorySize() const override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;
    static void RegisterClassInfo();
    // Installs the device-creation step (surface map, back buffer bound) and
    // makes the temporary pool; the cleanup empties and frees the pool and
    // the surface map.
    static void InitializeClass();
    static void CleanupClass();

    int GetDimension() const override { return m_Dimension; }
    int GetDepthCompareMode() const override { return m_DepthCompareMode; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    void ApplySettings() override;
    void UnloadFromDevice(bool) override {}
    void ReloadToDevice() override {}
    bool ExtractImage(ImageView&, int, bool, int) override { return false; }

    // --- Descriptor (refused, with an error, once created)

    void SetWidth(int width);
    void SetHeight(int height);
    void SetAntiAliasing(int samples);
    void SetColorFormat(int format);
    void SetDepthFormat(int format);
    void SetDimension(int dimension);
    void SetVolumeDepth(int depth);
    void SetMipMap(bool mipMap);
    void SetGenerateMips(bool generate);
    void SetSRGB(bool sRGB);
    void SetDepthCompareMode(int mode);
    // Options the temporary pool sets.
    void SetDiscardOption(bool discard) { m_DiscardOption = discard; }
    void SetDepthOption(bool option) { m_DepthOption = option; }
    void SetFlipOption(bool flip) { m_FlipOption = flip; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetDepthFormat() const { return m_DepthFormat; }
    bool GetMipMap() const { return m_MipMap; }
    bool GetGenerateMips() const { return m_GenerateMips; }
    bool GetSRGB() const { return m_SRGB; }
    bool GetDiscardOption() const { return m_DiscardOption; }
    bool GetDepthOption() const { return m_DepthOption; }
    bool GetFlipOption() const { return m_FlipOption; }
    TextureID GetDepthTextureID() const { return m_DepthTextureID; }
    bool IsDepthTextureInUse() const { return m_DepthTextureInUse; }

    // The request and what the device allows for the dimension.
    bool ResolveMipMapFlag(bool mipMap) const;

    // --- Surfaces

    // Validates the descriptor against the device (it may shrink the size)
    // and makes the surfaces. True when created.
    bool Create();
    void Release();
    // Activates the back buffer first when this texture is the active one.
    void ReleaseChecked();
    bool IsCreated() const { return m_ColorHandle.IsValid() || m_DepthHandle.IsValid(); }
    RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorHandle; }
    RenderSurfaceHandle GetResolvedColorSurfaceHandle() const { return m_ResolvedColorHandle; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthHandle; }

    // --- Targets

    // Makes the texture (created when needed) or, for null, the back buffer
    // the current target. False when nothing was bound.
    static bool SetActive(RenderTexture* texture, int mipLevel, int face, uint32_t flags);
    static bool SetRenderTargets(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                 RenderTexture* const* textures, int mipLevel, int face, uint32_t flags);
    static bool ActivateSetup(RenderTargetSetup& setup, RenderTexture* const* textures, uint32_t flags);
    // The render texture owning the active colour surface of the index (else
    // the active depth surface); null for the back buffer.
    static RenderTexture* GetActive(int index);
    // The cube face of the last target set through this class (-1 for none).
    static int GetActiveCubemapFace();

    void ResolveAntiAliasedSurface();
    // For null, the back buffer's surfaces.
    static void DiscardContents(RenderTexture* texture, bool color, bool depth);
    void DiscardContentsIfCreated(bool color, bool depth);
    // Copies a rectangle of the current target into this texture; the
    // rectangle is clipped to the texture, and skipped when nothing is left.
    void GrabPixels(int x, int y, int width, int height);
    // The sign of the texel height shaders read: positive with flip.
    void FixTexelSizeSign(bool flip);

    // The process-wide list, most recently set up first.
    static List<RenderTexture>& GetRenderTextures();

private:
    bool IsDepthAsTexture() const;
    void UpdateTexelSizeAndMipCount(bool mipMap);
    bool RefuseWhenCreated(const char* message) const;

    int32_t m_Width;
    int32_t m_Height;
    int32_t m_AntiAliasing;
    int32_t m_VolumeDepth;
    int32_t m_ColorFormat;
    int32_t m_DepthFormat;
    int32_t m_Dimension;
    int32_t m_DepthCompareMode;
    bool m_MipMap;
    bool m_GenerateMips;
    bool m_SRGB;
    bool m_DiscardOption;
    bool m_DepthOption;
    bool m_FlipOption;
    bool m_DepthTextureInUse;
    TextureID m_DepthTextureID;
    RenderSurfaceHandle m_ColorHandle;
    RenderSurfaceHandle m_ResolvedColorHandle;
    RenderSurfaceHandle m_DepthHandle;
    int32_t m_MemorySize;
    ListNode<RenderTexture> m_ListNode;
};

// Colour bytes of a whole render texture plus its depth buffer, before the
// sample count.
int GetRenderTextureMemorySize(int width, int height, int volumeDepth, int colorFormat, int depthFormat, int dimension,
                               bool mipMap);
bool IsDepthRTFormat(int format);
// Formats 1, 2, 3, 13 and 15.
bool IsHalfFloatOrDepthRTFormat(int format);
// Formats 11, 12 and 14.
bool IsFloatRTFormat(int format);

// Activates the back buffer, then releases every render texture (a device
// whose surfaces are lost).
void ReleaseAllRenderTextures();

// --- The render-surface map: surfaces back to their render textures.

// Made when the graphics device is created; lives for the process.
void CreateRenderSurfaceMap();
// Test support and process teardown.
void DestroyRenderSurfaceMap();
void RegisterRenderSurface(RenderSurfaceHandle surface, RenderTexture* texture);
void UnregisterRenderSurface(RenderSurfaceHandle surface);
RenderTexture* FindRenderTextureForSurface(RenderSurfaceHandle surface);

// What render textures need of the cameras and the render manager, filled by
// those layers at start-up. Each entry may be null.
struct RenderTextureCameraHooks
{
    // The current camera's pixel rectangle, rounded, for a back-buffer
    // viewport; false when no camera is current for it.
    bool (*getCurrentCameraViewport)(RectInt& outRect);
    // The current camera's rounded pixel size; false without one.
    bool (*getCurrentCameraPixelSize)(int& outWidth, int& outHeight);
    // The texture's surfaces are gone (released).
    void (*renderTextureReleased)(RenderTexture* texture);
    // The texture is being deleted.
    void (*renderTextureDeleted)(RenderTexture* texture);
};
void SetRenderTextureCameraHooks(const RenderTextureCameraHooks& hooks);

// The screen's size in pixels for a back-buffer viewport without a camera,
// registered by the layer that owns the screen; without it the back buffer's
// own size.
using RenderTextureScreenSizeQuery = bool (*)(int& outWidth, int& outHeight);
void SetRenderTextureScreenSizeQuery(RenderTextureScreenSizeQuery query);
const RenderTextureCameraHooks& GetRenderTextureCameraHooks();
