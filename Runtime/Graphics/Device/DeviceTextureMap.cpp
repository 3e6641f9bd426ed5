#include "Runtime/Graphics/Device/DeviceTextureMap.h"

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
DeviceTextureMap* gDeviceTextureMap = nullptr;
} // namespace

DeviceTextureMap::DeviceTextureMap()
{
    m_Table.set_empty_key(kEmptyKey);
    m_Table.set_deleted_key(kDeletedKey);
    // Consecutive identifiers never collide under the identity hash, so the
    // table may fill further than the default half: it stays half the size,
    // and lookups (every texture bind) miss the cache less.
    m_Table.max_load_factor(kMaxLoadFactor);
}

bool DeviceTextureMap::Set(const TextureID texture, void* const record)
{
    if (texture == 0 || texture == kEmptyKey || texture == kDeletedKey)
        return false;
    m_Table[texture] = record;
    return true;
}

bool DeviceTextureMap::Erase(const TextureID texture)
{
    if (texture == kEmptyKey || texture == kDeletedKey)
        return false;
    return m_Table.erase(texture) != 0;
}

DeviceTextureMap* GetDeviceTextureMap()
{
    return gDeviceTextureMap;
}

void CreateDeviceTextureMap()
{
    if (gDeviceTextureMap == nullptr)
        gDeviceTextureMap = NewWithLabel<DeviceTextureMap>(MemoryLabel::GfxDevice);
}

void DestroyDeviceTextureMap()
{
    DeleteWithLabel(gDeviceTextureMap, MemoryLabel::GfxDevice);
    gDeviceTextureMap = nullptr;
}
