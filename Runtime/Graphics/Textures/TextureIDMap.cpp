/*
 * Finds the texture asset that owns a device texture identifier, through one ordered map shared by
 * all the functions. The map exists between Initialize and Cleanup; outside that time Insert and
 * Remove do nothing and Find returns null. It stores plain pointers and owns no texture.
 */
#include "Runtime/Graphics/Textures/TextureIDMap.h"

#include <functional>
#include <map>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"

namespace
{
using TextureOwnerMap = std::map<TextureID, Texture*, std::less<TextureID>,
                                 STLLabelAllocator<std::pair<const TextureID, Texture*>, MemoryLabel::Texture>>;

TextureOwnerMap* s_TextureOwners = nullptr;
} // namespace

void TextureIDMap::Initialize()
{
    if (s_TextureOwners == nullptr)
        s_TextureOwners = NewWithLabel<TextureOwnerMap>(MemoryLabel::Texture);
}

void TextureIDMap::Cleanup()
{
    if (s_TextureOwners != nullptr)
        DeleteWithLabel(s_TextureOwners, MemoryLabel::Texture);
    s_TextureOwners = nullptr;
}

void TextureIDMap::Insert(const TextureID texture, Texture* owner)
{
    // Identifier 0 is never entered, so Find returns null for it. Giving an identifier a new owner
    // takes a Remove first.
    if (s_TextureOwners != nullptr && texture != 0)
        s_TextureOwners->emplace(texture, owner);
}

void TextureIDMap::Remove(const TextureID texture)
{
    if (s_TextureOwners != nullptr)
        s_TextureOwners->erase(texture);
}

Texture* TextureIDMap::Find(const TextureID texture)
{
    if (s_TextureOwners == nullptr)
        return nullptr;
    const TextureOwnerMap::const_iterator found = s_TextureOwners->find(texture);
    return found != s_TextureOwners->end() ? found->second : nullptr;
}
