/*
 * Keeps shadow map records by light key and hands their textures back to the pool. The destructor
 * releases nothing, so ReleaseAll has to run before the cache goes away.
 */
#include "Runtime/Graphics/Cameras/RenderLoops/CameraShadowCache.h"

#include "Runtime/Graphics/Textures/TempRenderTexturePool.h"

CameraShadowCache::CameraShadowCache() = default;

CameraShadowCache::~CameraShadowCache() = default;

const CachedShadowMap* CameraShadowCache::Find(const int32_t key) const
{
    const Map::const_iterator found = m_Maps.find(key);
    // Map nodes do not move, so this pointer survives later inserts and ends with ReleaseAll.
    return found != m_Maps.end() ? &found->second : nullptr;
}

void CameraShadowCache::Insert(const CachedShadowMap& record, const int32_t key)
{
    m_Maps.emplace(key, record);
}

void CameraShadowCache::ReleaseAll(TempRenderTexturePool* pool)
{
    if (pool == nullptr)
        pool = GetTempRenderTexturePool();
    for (const Map::value_type& entry : m_Maps)
    {
        if (entry.second.shadowMap != nullptr && pool != nullptr)
            pool->Release(entry.second.shadowMap);
    }
    m_Maps.clear();
}
