/*
 * Resolves the entry's shader, checks its pass count and then reuses, retargets or creates the
 * cached material. Each early return comes before the cache is touched, so a failing call leaves
 * an earlier material in place.
 */
#include "Runtime/Graphics/Cameras/RenderLoops/BuiltinShaderMaterial.h"

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderLabRuntime.h"
#include "Runtime/Player/Settings/GraphicsSettings.h"

namespace
{
// Hidden, not saved, not editable.
constexpr int kBuiltinShaderMaterialHideFlags = 61;
} // namespace

void GetBuiltinShaderMaterial(const BuiltinShaderSettings& entry, PPtr<Deroz::Material>& cache, const int minimumPasses)
{
    Object* const object = entry.shader.Resolve();
    if (object == nullptr)
        return;
    Shader* const shader = static_cast<Shader*>(object);

    const ShaderLab::RuntimeShader* const runtime = shader->GetRuntimeShader();
    // The null and zero-count tests come first, so GetActiveSubShader is not called on a shader
    // without subshaders.
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0 ||
        runtime->GetActiveSubShader().GetPassCount() < minimumPasses)
    {
        ErrorStringObject(
            FormatString("This custom render path shader needs to have at least %i passes.", minimumPasses).c_str(),
            shader->GetInstanceID());
        return;
    }

    if (Deroz::Material* const material = cache)
    {
        // Comparing instance IDs skips SetShader when the material already uses this shader.
        if (material->GetShaderInstanceID() != shader->GetInstanceID())
            material->SetShader(shader);
        return;
    }
    cache = Deroz::Material::CreateWithShader(shader, kBuiltinShaderMaterialHideFlags);
}
