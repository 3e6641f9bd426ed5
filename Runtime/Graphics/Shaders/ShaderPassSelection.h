#pragma once

class Shader;
namespace ShaderLab
{
class Pass;
}
namespace Deroz
{
class Material;
}

// Which sub-shader draws a pass of a type (a light mode). Without a
// replacement: the shader's active sub-shader. With one: a negative pass type
// gives 0; a negative pass index is looked up as the first pass of that type
// in the shader's active sub-shader (none: -1); the answer is the first
// sub-shader of the replacement whose pass at that index is of that type,
// else -1.
int FindSubShaderForPassType(const Shader& shader, const Shader* replacement, int passType, int passIndex);

// The current quality level's soft-vegetation flag; false without settings.
bool GetSoftVegetation();

// The pass's required options are all present in the current ones (the only
// option is soft vegetation).
bool PassOptionsSatisfied(const ShaderLab::Pass& pass);
// The same for pass passIndex of the material's shader's active sub-shader;
// false when there is no such pass.
bool PassOptionsSatisfied(int passIndex, const Deroz::Material& material);
