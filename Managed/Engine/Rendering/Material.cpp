/*
 * Wraps the engine's shaders and materials. Material properties are reached by integer id: the
 * overloads that take a name ask Shader::PropertyToID for the id and then call the overload that
 * takes one, which makes the engine call. Creation has two steps, a managed allocation followed by
 * Construct, which has the engine set up the material behind the object.
 */
#include "Managed/Engine/Rendering/Material.h"

#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine
{
Shader* Shader::Find(System::String* name)
{
    // A static engine method, so no object is passed. The result can be null and has to be tested
    // before use.
    return DEROZ_EXTERN(Shader * (*)(System::String*), "DerozEngine.Shader::Find(System.String)")(name);
}

void Shader::EnableKeyword(System::String* keyword)
{
    DEROZ_EXTERN(void (*)(System::String*), "DerozEngine.Shader::EnableKeyword(System.String)")(keyword);
}

void Shader::DisableKeyword(System::String* keyword)
{
    DEROZ_EXTERN(void (*)(System::String*), "DerozEngine.Shader::DisableKeyword(System.String)")(keyword);
}

int32_t Shader::PropertyToID(System::String* name)
{
    // Callers that touch the same property often can keep this id and use the id overloads, which
    // skip the lookup.
    return DEROZ_EXTERN(int32_t(*)(System::String*), "DerozEngine.Shader::PropertyToID(System.String)")(name);
}

// Works on an object that is already allocated. New does both steps, while code that allocates the
// object itself has to call this before using the material.
void Material::Construct(Shader* shader)
{
    Internal_CreateWithShader(this, shader);
}

void Material::Construct(Material* source)
{
    Internal_CreateWithMaterial(this, source);
}

// The overloads differ only in pointer type, so a bare nullptr argument is ambiguous and does not
// compile; it needs a cast to Shader* or Material*.
Material* Material::New(Shader* shader)
{
    // If Construct raises, the new object is not returned to the caller.
    Material* const material = ManagedNew<Material>();
    material->Construct(shader);
    return material;
}

Material* Material::New(Material* source)
{
    Material* const material = ManagedNew<Material>();
    material->Construct(source);
    return material;
}

void Material::Internal_CreateWithShader(Material* self, Shader* shader)
{
    DEROZ_EXTERN(void (*)(Material*, Shader*),
                 "DerozEngine.Material::Internal_CreateWithShader(DerozEngine.Material,DerozEngine.Shader)")
    (self, shader);
}

void Material::Internal_CreateWithMaterial(Material* self, Material* source)
{
    DEROZ_EXTERN(void (*)(Material*, Material*),
                 "DerozEngine.Material::Internal_CreateWithMaterial(DerozEngine.Material,DerozEngine.Material)")
    (self, source);
}

void Material::set_shader(Shader* shader)
{
    DEROZ_EXTERN(void (*)(Material*, Shader*), "DerozEngine.Material::set_shader(DerozEngine.Shader)")(this, shader);
}

Color Material::get_color()
{
    // The name string and its id are obtained again on every call, so a frequent reader does
    // better with GetColor and a kept id.
    return GetColor(System::String::NewUtf8(kMainColorPropertyName));
}

void Material::set_color(const Color value)
{
    SetColor(System::String::NewUtf8(kMainColorPropertyName), value);
}

Texture* Material::get_mainTexture()
{
    // Resolves the id here and goes straight to the id overload, the same route GetTexture takes
    // for a name.
    return GetTexture(Shader::PropertyToID(System::String::NewUtf8(kMainTexturePropertyName)));
}

void Material::SetColor(System::String* name, const Color color)
{
    SetColor(Shader::PropertyToID(name), color);
}

void Material::SetColor(const int32_t nameID, Color color)
{
    // The parameter is not const because the engine entry takes a non-const pointer; it points at
    // this call's copy.
    INTERNAL_CALL_SetColor(this, nameID, &color);
}

void Material::INTERNAL_CALL_SetColor(Material* self, const int32_t nameID, Color* color)
{
    DEROZ_EXTERN(void (*)(Material*, int32_t, Color*),
                 "DerozEngine.Material::INTERNAL_CALL_SetColor(DerozEngine.Material,System.Int32,DerozEngine.Color&)")
    (self, nameID, color);
}

Color Material::GetColor(System::String* name)
{
    return GetColor(Shader::PropertyToID(name));
}

Color Material::GetColor(const int32_t nameID)
{
    // The engine writes its answer through the pointer. Starting from zeros means the caller never
    // gets uninitialized values, even if nothing is written.
    Color color{};
    INTERNAL_CALL_GetColor(this, nameID, &color);
    return color;
}

void Material::INTERNAL_CALL_GetColor(Material* self, const int32_t nameID, Color* color)
{
    DEROZ_EXTERN(void (*)(Material*, int32_t, Color*),
                 "DerozEngine.Material::INTERNAL_CALL_GetColor(DerozEngine.Material,System.Int32,DerozEngine.Color&)")
    (self, nameID, color);
}

void Material::SetTexture(System::String* name, Texture* texture)
{
    SetTexture(Shader::PropertyToID(name), texture);
}

void Material::SetTexture(const int32_t nameID, Texture* texture)
{
    // An instance method in the engine, so the material is passed in front of the parameters
    // listed in the signature string.
    DEROZ_EXTERN(void (*)(Material*, int32_t, Texture*),
                 "DerozEngine.Material::SetTexture(System.Int32,DerozEngine.Texture)")
    (this, nameID, texture);
}

Texture* Material::GetTexture(System::String* name)
{
    return GetTexture(Shader::PropertyToID(name));
}

Texture* Material::GetTexture(const int32_t nameID)
{
    return DEROZ_EXTERN(Texture * (*)(Material*, int32_t), "DerozEngine.Material::GetTexture(System.Int32)")(this,
                                                                                                             nameID);
}

void Material::SetFloat(System::String* name, const float value)
{
    SetFloat(Shader::PropertyToID(name), value);
}

void Material::SetFloat(const int32_t nameID, const float value)
{
    DEROZ_EXTERN(void (*)(Material*, int32_t, float), "DerozEngine.Material::SetFloat(System.Int32,System.Single)")
    (this, nameID, value);
}

float Material::GetFloat(System::String* name)
{
    return GetFloat(Shader::PropertyToID(name));
}

float Material::GetFloat(const int32_t nameID)
{
    return DEROZ_EXTERN(float (*)(Material*, int32_t), "DerozEngine.Material::GetFloat(System.Int32)")(this, nameID);
}

void Material::SetInt(System::String* name, const int32_t value)
{
    // The value goes through float, which holds whole numbers exactly only up to 16777216 in size:
    // 16777217 is stored as 16777216. Read it back with GetFloat.
    SetFloat(Shader::PropertyToID(name), static_cast<float>(value));
}

bool Material::HasProperty(System::String* name)
{
    return HasProperty(Shader::PropertyToID(name));
}

bool Material::HasProperty(const int32_t nameID)
{
    // Asks about this material, not about the id itself: PropertyToID gives an id for a name
    // whether or not this material has such a property.
    return DEROZ_EXTERN(bool (*)(Material*, int32_t), "DerozEngine.Material::HasProperty(System.Int32)")(this, nameID);
}

bool Material::SetPass(const int32_t pass)
{
    // Makes the pass current for drawing that follows, such as GL::Begin. The engine's bool is
    // handed back unchanged, so the caller decides what to do on false.
    return DEROZ_EXTERN(bool (*)(Material*, int32_t), "DerozEngine.Material::SetPass(System.Int32)")(this, pass);
}

void Material::EnableKeyword(System::String* keyword)
{
    // Acts on this material alone, unlike the static Shader method of the same name, which takes
    // no object.
    DEROZ_EXTERN(void (*)(Material*, System::String*), "DerozEngine.Material::EnableKeyword(System.String)")
    (this, keyword);
}

void Material::DisableKeyword(System::String* keyword)
{
    DEROZ_EXTERN(void (*)(Material*, System::String*), "DerozEngine.Material::DisableKeyword(System.String)")
    (this, keyword);
}
} // namespace DerozEngine
