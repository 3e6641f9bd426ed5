#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"

class Shader;
struct ShaderPassContext;

// One glow sprite around a light.
struct HaloRecord
{
    Vector3f position;
    // Written by HaloManager::Render.
    Vector3f viewPosition;
    ColorRGBA32 color;
    // Radius in world units.
    float size;
    int32_t handle;
    uint32_t layerMask;
};

// Every halo of the process, drawn for the current camera in one triangle
// strip when the transparent drawing reaches render queue 3000. The lights
// add, update and delete their halos by handle. Main thread; the vertices are
// written by geometry jobs.
class HaloManager : public Renderable
{
public:
    static constexpr int kRenderQueue = 3000;
    static constexpr int kHalosPerJob = 64;
    static constexpr uint32_t kVerticesPerHalo = 21;

    HaloManager();

    // The last handle + 1, or 1 when there are no halos.
    int32_t AddHalo();
    // An unknown handle changes nothing.
    void UpdateHalo(int32_t handle, const Vector3f& position, ColorRGBA32 color, uint32_t layerMask, float size);
    void DeleteHalo(int32_t handle);
    const dynamic_array<HaloRecord>& GetHalos() const { return m_Halos; }

    // The current camera's visible halos; nothing with a replacement shader.
    void Render(const Shader* replacement, ShaderPassContext& context);
    // The render loops' call: the current camera's render-loop state.
    void RenderRenderable(int renderQueue) override;

private:
    dynamic_array<HaloRecord> m_Halos;
};

// Null before CreateHaloManager and after DestroyHaloManager.
HaloManager* GetHaloManager();
// Made and destroyed with the cameras' services; the manager joins the render
// manager's objects at queue 3000.
void CreateHaloManager();
void DestroyHaloManager();

// Replaces where the halo shader comes from (null: "Hidden/Internal-Halo"
// through the script mapper). Forgets the material made so far.
using HaloShaderLookup = Shader* (*)();
void SetHaloShaderLookup(HaloShaderLookup lookup);

// The 21 strip vertices of one halo (24 bytes each: view-space position,
// colour, texture coordinate), faded in between 1 and 2 sizes in front of the
// camera and converted to linear colour when asked.
void WriteHaloVertices(const HaloRecord& halo, bool linearColorSpace, uint8_t* out);
