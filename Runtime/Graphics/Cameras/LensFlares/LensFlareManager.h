#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"

class Camera;
class Texture;

// One sprite of a flare asset.
struct FlareAssetElement
{
    uint32_t imageIndex;
    // Along the flare axis: 0 on the flare, 1 on the view axis.
    float position;
    float size;
    ColorRGBAf color;
    bool useLightColor;
    bool rotate;
    bool zoom;
    bool fade;
};

// What the manager reads of a flare asset.
struct FlareAsset
{
    Texture* texture;
    // How the texture is cut into images: 0 one large and four small, 1 one
    // large, two medium and eight small, n >= 2 an (n - 1) x (n - 1) grid.
    int32_t textureLayout;
    const FlareAssetElement* elements;
    int32_t elementCount;
    bool useFog;
};

// Flare assets are looked up by instance identifier through this resolver;
// without one no flare resolves.
using FlareAssetResolver = const FlareAsset* (*)(int32_t instanceID);
void SetFlareAssetResolver(FlareAssetResolver resolver);

// The fog's strength at a view depth (0 none); fog-using flares draw at 1
// minus it. Without one, flares see no fog.
using LensFlareFogFunction = float (*)(float depth);
void SetLensFlareFogFunction(LensFlareFogFunction function);
LensFlareFogFunction GetLensFlareFogFunction();

struct LensFlareEntry
{
    ColorRGBAf color;
    // A direction for directional flares.
    Vector3f position;
    int32_t flareAsset;
    uint32_t layerMask;
    uint32_t ignoreLayers;
    float brightness;
    float fadeSpeed;
    bool directional;
    bool used;
};

// Every lens flare of the process and each flare-drawing camera's faded
// visibility of them. Cameras whose game object has an enabled flare layer
// draw the visible flares after their scene: sprites along the line from the
// flare's screen position through the screen centre. Main thread; the
// visibility and the vertices are computed by jobs.
class LensFlareManager
{
public:
    static constexpr int kFlaresPerVisibilityJob = 10;
    static constexpr int kElementsPerGeometryJob = 64;

    LensFlareManager();

    // Reuses the first free entry (invisible to every camera) or appends one.
    int AddFlare();
    void UpdateFlare(int handle, int32_t flareAsset, const Vector3f& position, bool directional,
                     const ColorRGBAf& color, uint32_t layerMask, uint32_t ignoreLayers, float brightness,
                     float fadeSpeed);
    void DeleteFlare(int handle);
    const LensFlareEntry& GetEntry(int handle) const { return m_Entries[size_t(handle)]; }

    // A camera's visibility list, every flare invisible; adding again resets it.
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    // Null when the camera has no list.
    const dynamic_array<float>* GetVisibility(const Camera* camera) const;

    // Fades the current camera's visibilities toward this frame's tests.
    void UpdateVisibility();
    // Draws for the render manager's current camera.
    void Render();

private:
    using VisibilityMap =
        std::map<const Camera*, dynamic_array<float>, std::less<const Camera*>,
                 STLLabelAllocator<std::pair<const Camera* const, dynamic_array<float>>, MemoryLabel::Renderer>>;

    VisibilityMap m_Visibility;
    dynamic_array<LensFlareEntry> m_Entries;
};

// Made on first use, destroyed at engine cleanup.
LensFlareManager& GetLensFlareManager();
void DestroyLensFlareManager();

// Replaces where the flare shader comes from (null: "Hidden/Internal-Flare"
// through the script mapper). Forgets the material made so far.
using LensFlareShaderLookup = class Shader* (*)();
void SetLensFlareShaderLookup(LensFlareShaderLookup lookup);

// A camera whose game object has an enabled flare layer draws the flares.
void RenderCameraLensFlares(Camera& camera);
