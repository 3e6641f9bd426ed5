/*
 * Keeps GL records keyed by texture identifier in the device texture map, which holds plain
 * pointers that this code allocates, casts back and frees. Lookups tolerate a missing map and give
 * null or 0, a record is created on demand, and the shutdown path erases through the same routine
 * as a single deletion.
 */
#include "Runtime/Graphics/Backends/GLES/TextureRecordGLES.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/DeviceTextureMap.h"

GLTextureRecord* FindGLTextureRecord(const TextureID id)
{
    DeviceTextureMap* const map = GetDeviceTextureMap();
    return map != nullptr ? static_cast<GLTextureRecord*>(map->Find(id)) : nullptr;
}

GLTextureRecord* FindOrCreateGLTextureRecord(const TextureID id)
{
    DeviceTextureMap* const map = GetDeviceTextureMap();
    if (map == nullptr || id == 0 || id == DeviceTextureMap::kEmptyKey || id == DeviceTextureMap::kDeletedKey)
        return nullptr;
    if (void* const found = map->Find(id))
        return static_cast<GLTextureRecord*>(found);
    GLTextureRecord* const record = NewWithLabel<GLTextureRecord>(MemoryLabel::GfxDevice);
    map->Set(id, record);
    return record;
}

uint32_t GetGLTextureName(const TextureID id)
{
    const GLTextureRecord* const record = FindGLTextureRecord(id);
    return record != nullptr ? record->texture : 0;
}

void EraseGLTextureRecord(const TextureID id)
{
    DeviceTextureMap* const map = GetDeviceTextureMap();
    GLTextureRecord* const record = FindGLTextureRecord(id);
    if (record == nullptr)
        return;
    // A record was found, so the map exists; the entry goes first, so the map never holds a freed
    // pointer.
    map->Erase(id);
    DeleteWithLabel(record, MemoryLabel::GfxDevice);
}

void EraseAllGLTextureRecords()
{
    const DeviceTextureMap* const map = GetDeviceTextureMap();
    if (map == nullptr)
        return;
    // The identifiers are copied out first because erasing changes the map being iterated.
    dynamic_array<TextureID> textures(MemoryLabel::TempAlloc);
    for (const auto& entry : *map)
        textures.push_back(entry.first);
    for (const TextureID texture : textures)
        EraseGLTextureRecord(texture);
}
