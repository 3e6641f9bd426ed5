#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"

class RenderTexture;
class TempRenderTexturePool;

// One light's shadow map as the camera keeps it for the rest of its render:
// the texture (the screen-space one when it was collected), the cascades'
// world-to-shadow matrices, split distances and spheres, and the texture's
// bias value.
struct CachedShadowMap
{
    RenderTexture* shadowMap;
    Matrix4x4f worldToShadow[4];
    float splitDistances[5];
    Vector4f splitSpheres[4];
    int32_t cascadeCount;
    float textureBias;
};

// A camera's shadow maps by light key (the light's instance ID). Maps come
// from the temporary render-texture pool and go back there on ReleaseAll.
class CameraShadowCache
{
public:
    CameraShadowCache();
    ~CameraShadowCache();
    CameraShadowCache(const CameraShadowCache&) = delete;
    CameraShadowCache& operator=(const CameraShadowCache&) = delete;

    const CachedShadowMap* Find(int32_t key) const;
    // Keeps an existing record under the key.
    void Insert(const CachedShadowMap& record, int32_t key);
    // Gives every set map back to the pool (null: the process pool), then
    // empties the cache.
    void ReleaseAll(TempRenderTexturePool* pool = nullptr);
    size_t GetCount() const { return m_Maps.size(); }

private:
    using Map = std::map<int32_t, CachedShadowMap, std::less<int32_t>,
                         STLLabelAllocator<std::pair<const int32_t, CachedShadowMap>, MemoryLabel::Shadow>>;
    Map m_Maps;
};
