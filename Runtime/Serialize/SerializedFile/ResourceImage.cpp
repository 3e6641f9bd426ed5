/*
 * Loads a companion file into one labelled block in the constructor and frees it in the
 * destructor.
 */
#include "Runtime/Serialize/SerializedFile/ResourceImage.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/FileSystem/PathFunctions.h"

ResourceImage::ResourceImage(const char* path)
{
    const uint64_t length = GetFileLength(path);
    // The size is a 32-bit field: a larger companion is not taken.
    if (length == 0 || length > 0xFFFFFFFFu)
    {
        return;
    }
    m_Size = static_cast<uint32_t>(length);
    m_Data = static_cast<uint8_t*>(DEROZ_MALLOC_ALIGNED(MemoryLabel::Resource, m_Size, 16));
    // A failed read resets pointer and size together, so callers see the empty image and the
    // destructor has no stale pointer.
    if (!ReadFromFile(path, m_Data, 0, m_Size))
    {
        DEROZ_FREE(MemoryLabel::Resource, m_Data);
        m_Data = nullptr;
        m_Size = 0;
    }
}

ResourceImage::~ResourceImage()
{
    DEROZ_FREE(MemoryLabel::Resource, m_Data);
}
