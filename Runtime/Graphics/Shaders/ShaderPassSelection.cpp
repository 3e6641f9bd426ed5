/*
 * Answers which sub-shader should draw a given pass type, with or without a replacement shader,
 * and whether the quality settings allow a pass to be drawn. Both answers read the active
 * sub-shader of a shader's runtime form, and a missing runtime form gives -1 or false, except
 * where no lookup is needed.
 */
#include "Runtime/Graphics/Shaders/ShaderPassSelection.h"

#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Player/Settings/QualitySettings.h"

namespace
{
int FirstPassOfType(const ShaderLab::SubShader& subShader, const int passType)
{
    for (int i = 0; i < subShader.GetPassCount(); ++i)
    {
        if (subShader.GetPass(i)->lightMode == passType)
            return i;
    }
    return -1;
}
} // namespace

int FindSubShaderForPassType(const Shader& shader, const Shader* const replacement, const int passType, int passIndex)
{
    if (replacement == nullptr)
        return shader.GetActiveSubShaderIndex();
    if (passType < 0)
        return 0;
    if (passIndex < 0)
    {
        const ShaderLab::RuntimeShader* const runtime = shader.GetRuntimeShader();
        if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
            return -1;
        // The index found in the original shader is then required of the replacement. If the
        // active sub-shader has light modes 1 and 4, type 4 gives index 1, and a replacement
        // sub-shader with one pass is passed over.
        passIndex = FirstPassOfType(runtime->GetActiveSubShader(), passType);
        if (passIndex < 0)
            return -1;
    }
    const ShaderLab::RuntimeShader* const runtime = replacement->GetRuntimeShader();
    if (runtime == nullptr)
        return -1;
    for (int i = 0; i < runtime->GetSubShaderCount(); ++i)
    {
        const ShaderLab::SubShader& subShader = runtime->GetSubShader(i);
        if (passIndex < subShader.GetPassCount() && subShader.GetPass(passIndex)->lightMode == passType)
            return i;
    }
    return -1;
}

bool GetSoftVegetation()
{
    const QualitySettings* const settings = GetQualitySettingsPtr();
    return settings != nullptr && settings->GetCurrent().softVegetation;
}

// A pass that does not ask for soft vegetation is accepted whatever the settings say.
bool PassOptionsSatisfied(const ShaderLab::Pass& pass)
{
    return !pass.softVegetation || GetSoftVegetation();
}

bool PassOptionsSatisfied(const int passIndex, const Deroz::Material& material)
{
    const Shader* const shader = material.GetShader();
    const ShaderLab::RuntimeShader* const runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // Checked first because the active sub-shader can only be taken when there is one.
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return false;
    const ShaderLab::SubShader& subShader = runtime->GetActiveSubShader();
    if (passIndex < 0 || passIndex >= subShader.GetPassCount())
        return false;
    return PassOptionsSatisfied(*subShader.GetPass(passIndex));
}
