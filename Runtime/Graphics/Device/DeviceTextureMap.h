#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <sparsehash/dense_hash_map>

#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

// Texture identifiers come from one counter, so consecutive identifiers are
// the common case: the identity spreads them over distinct buckets.
struct TextureIDHash
{
    size_t operator()(const TextureID texture) const { return static_cast<uint32_t>(texture); }
};

// The process-wide map from texture identifiers to the backend's record of
// each texture (a GL texture record, a Metal texture record, or a native
// texture registered from outside). Open addressing: empty key -1, deleted
// key -2; neither, nor 0 (no texture), can be stored. Used on the thread
// that owns the device only.
class DeviceTextureMap
{
public:
    using Table = google::dense_hash_map<TextureID, void*, TextureIDHash, std::equal_to<TextureID>,
                                         STLLabelAllocator<std::pair<const TextureID, void*>, MemoryLabel::GfxDevice>>;
    using const_iterator = Table::const_iterator;

    static constexpr TextureID kEmptyKey = -1;
    static constexpr TextureID kDeletedKey = -2;
    static constexpr float kMaxLoadFactor = 0.8f;

    DeviceTextureMap();

    // The record of a texture, or null.
    void* Find(const TextureID texture) const
    {
        if (texture == kEmptyKey || texture == kDeletedKey)
            return nullptr;
        const const_iterator found = m_Table.find(texture);
        return found != m_Table.end() ? found->second : nullptr;
    }
    // Inserts, or replaces the present record. False for a reserved identifier.
    bool Set(TextureID texture, void* record);
    // False when the identifier had no record.
    bool Erase(TextureID texture);
    size_t Size() const { return m_Table.size(); }
    const_iterator begin() const { return m_Table.begin(); }
    const_iterator end() const { return m_Table.end(); }

private:
    Table m_Table;
};

// Null until CreateGfxDevice made it; it lives for the rest of the process.
DeviceTextureMap* GetDeviceTextureMap();
// Makes the map when it does not exist yet.
void CreateDeviceTextureMap();
// Test support and process teardown.
void DestroyDeviceTextureMap();
