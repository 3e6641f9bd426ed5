#pragma once

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

class Texture;

// The map from device texture identifiers to the texture asset owning each,
// made by the texture class's initialisation. Main thread only.
namespace TextureIDMap
{
void Initialize();
void Cleanup();
// Keeps a present entry for the identifier.
void Insert(TextureID texture, Texture* owner);
void Remove(TextureID texture);
// Null for an unknown identifier or before Initialize.
Texture* Find(TextureID texture);
} // namespace TextureIDMap
