/*
 * Carries calls from the managed DerozEngine.Material class to the native Deroz::Material. Each
 * binding resolves the native material from self, turns the other arguments into native values and
 * forwards the call. Required arguments raise when null, while shader and texture arguments may be
 * null and pass through as nullptr. The two creation calls work the other way round: they make a
 * native material and bind it to the wrapper they are given. RegisterMaterialBindings ties the
 * functions to their managed names.
 */
#include "Runtime/Graphics/Shaders/MaterialBindings.h"

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderMessageList.h"
#include "Runtime/Graphics/Shaders/ShaderPassContext.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

namespace
{
// Wraps the ID as it stands, with no check that it belongs to a known property.
FastPropertyName PropertyOfID(const int32_t nameID)
{
    FastPropertyName name;
    name.index = nameID;
    return name;
}

// The native object of an optional argument: null for a null or destroyed
// wrapper.
template <class T>
T* OptionalNative(const ScriptingObjectArg argument)
{
    // The cast is unchecked, so T must match the type that the managed signature declares for the
    // argument.
    return argument.IsNull() ? nullptr : static_cast<T*>(argument.GetCachedPtr());
}
} // namespace

void Material_set_shader(const ScriptingObjectArg self, const ScriptingObjectArg shader)
{
    self.GetNativeOrThrow<Deroz::Material>()->SetShader(OptionalNative<Shader>(shader));
}

void Material_INTERNAL_CALL_SetColor(const ScriptingObjectArg self, const int32_t nameID, const ColorRGBAf* color)
{
    self.GetNativeOrThrow<Deroz::Material>()->SetColor(PropertyOfID(nameID), *ScriptingArgumentCheckNotNull(color));
}

// The colour goes back through the pointer. It is read from the material first, so a failing
// material raises before the pointer is checked or written.
void Material_INTERNAL_CALL_GetColor(const ScriptingObjectArg self, const int32_t nameID, ColorRGBAf* color)
{
    *ScriptingArgumentCheckNotNull(color) = self.GetNativeOrThrow<Deroz::Material>()->GetColor(PropertyOfID(nameID));
}

// A null or destroyed texture reaches the material as nullptr instead of raising.
void Material_SetTexture(const ScriptingObjectArg self, const int32_t nameID, const ScriptingObjectArg texture)
{
    self.GetNativeOrThrow<Deroz::Material>()->SetTexture(PropertyOfID(nameID), OptionalNative<Texture>(texture));
}

ScriptingObject Material_GetTexture(const ScriptingObjectArg self, const int32_t nameID)
{
    return GetOrCreateScriptingWrapper(self.GetNativeOrThrow<Deroz::Material>()->GetTexture(PropertyOfID(nameID)));
}

void Material_SetFloat(const ScriptingObjectArg self, const int32_t nameID, const float value)
{
    self.GetNativeOrThrow<Deroz::Material>()->SetFloat(PropertyOfID(nameID), value);
}

float Material_GetFloat(const ScriptingObjectArg self, const int32_t nameID)
{
    return self.GetNativeOrThrow<Deroz::Material>()->GetFloat(PropertyOfID(nameID));
}

bool Material_HasProperty(const ScriptingObjectArg self, const int32_t nameID)
{
    return self.GetNativeOrThrow<Deroz::Material>()->HasProperty(PropertyOfID(nameID));
}

// The null check has to come before ToCpp reads the string. The converted string is a temporary
// that lives until the end of the call statement, so its c_str() must not be kept beyond it.
void Material_EnableKeyword(const ScriptingObjectArg self, const ScriptingStringArg keyword)
{
    Deroz::Material* const material = self.GetNativeOrThrow<Deroz::Material>();
    ScriptingArgumentCheckNotNull(keyword.string);
    material->EnableKeyword(keyword.ToCpp().c_str());
}

void Material_DisableKeyword(const ScriptingObjectArg self, const ScriptingStringArg keyword)
{
    Deroz::Material* const material = self.GetNativeOrThrow<Deroz::Material>();
    ScriptingArgumentCheckNotNull(keyword.string);
    material->DisableKeyword(keyword.ToCpp().c_str());
}

// Material::SetPass does not check the index, so the range is tested here: with 2 passes, 0 and 1
// go through, while -1 and 2 log the error and return false.
bool Material_SetPass(const ScriptingObjectArg self, const int32_t pass)
{
    Deroz::Material* const material = self.GetNativeOrThrow<Deroz::Material>();
    const int passCount = material->GetPassCount();
    if (pass < 0 || pass >= passCount)
    {
        ErrorStringObject(FormatToEngineString("Trying to access pass %d, but material '%s' subshader (0) has only %d "
                                               "valid passes.",
                                               pass, material->GetName(), passCount),
                          material->GetInstanceID());
        return false;
    }
    // Without a default context there is nothing to apply the pass to; this returns false without
    // logging.
    ShaderPassContext* const context = GetDefaultPassContextPtr();
    if (context == nullptr)
        return false;
    // The default context carries the global keywords.
    Shader* const shader = material->GetShader();
    const VertexChannelBindings* const channels = material->SetPass(pass, *context, 0);
    // Runs for a failed pass too, which it receives as null channels.
    RecordScriptingSetPass(shader, channels);
    return channels != nullptr;
}

void Material_Internal_CreateWithShader(const ScriptingObject self, const ScriptingObjectArg shader)
{
    BindScriptingWrapper(self, Deroz::Material::CreateWithShader(OptionalNative<Shader>(shader), 0));
}

// Unlike the shader of Material_Internal_CreateWithShader, the source is required: CreateCopy
// takes a reference, so a null or destroyed source must raise before it is dereferenced.
void Material_Internal_CreateWithMaterial(const ScriptingObject self, const ScriptingObjectArg source)
{
    const Deroz::Material* const material = OptionalNative<Deroz::Material>(source);
    if (material == nullptr)
        RaiseNullExceptionObject(source.object);
    BindScriptingWrapper(self, Deroz::Material::CreateCopy(*material, 0));
}

// Each string must match the class and method name on the managed side exactly; a new binding
// needs its own line here.
void RegisterMaterialBindings()
{
    RegisterInternalCall("DerozEngine.Material::set_shader", &Material_set_shader);
    RegisterInternalCall("DerozEngine.Material::INTERNAL_CALL_SetColor", &Material_INTERNAL_CALL_SetColor);
    RegisterInternalCall("DerozEngine.Material::INTERNAL_CALL_GetColor", &Material_INTERNAL_CALL_GetColor);
    RegisterInternalCall("DerozEngine.Material::SetTexture", &Material_SetTexture);
    RegisterInternalCall("DerozEngine.Material::GetTexture", &Material_GetTexture);
    RegisterInternalCall("DerozEngine.Material::SetFloat", &Material_SetFloat);
    RegisterInternalCall("DerozEngine.Material::GetFloat", &Material_GetFloat);
    RegisterInternalCall("DerozEngine.Material::HasProperty", &Material_HasProperty);
    RegisterInternalCall("DerozEngine.Material::EnableKeyword", &Material_EnableKeyword);
    RegisterInternalCall("DerozEngine.Material::DisableKeyword", &Material_DisableKeyword);
    RegisterInternalCall("DerozEngine.Material::SetPass", &Material_SetPass);
    RegisterInternalCall("DerozEngine.Material::Internal_CreateWithShader", &Material_Internal_CreateWithShader);
    RegisterInternalCall("DerozEngine.Material::Internal_CreateWithMaterial", &Material_Internal_CreateWithMaterial);
}
