#pragma once

#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"

// A closed path of a sprite's physics shape, and the list the caller owns.
using SpritePath = dynamic_array<Vector2f>;
using SpritePathList = std::vector<SpritePath, STLLabelAllocator<SpritePath, MemoryLabel::DynamicArray>>;
