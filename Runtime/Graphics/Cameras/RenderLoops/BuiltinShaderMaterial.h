#pragma once

#include "Runtime/Objects/PPtr/PPtr.h"

struct BuiltinShaderSettings;
namespace Deroz
{
class Material;
}

// Keeps the cache holding a material of the entry's shader: created on first
// success, its shader switched when the entry names another. A missing
// shader leaves the cache alone; a shader whose active subshader has fewer
// passes than the minimum logs "This custom render path shader needs to have
// at least %i passes." against the shader and leaves the cache alone.
void GetBuiltinShaderMaterial(const BuiltinShaderSettings& entry, PPtr<Deroz::Material>& cache, int minimumPasses);
