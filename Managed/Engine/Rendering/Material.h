#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/Object.h"

namespace System
{
class String;
} // namespace System

namespace DerozEngine
{
class Texture;

// Wrapper of a shader. Property ids are assigned by the engine for the life
// of the process; -1 stands for no property.
class Shader final : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    // The shader of that name, or of the built-in shader formerly so named;
    // null when neither exists.
    static Shader* Find(System::String* name);
    // Global keywords, shared by all materials.
    static void EnableKeyword(System::String* keyword);
    static void DisableKeyword(System::String* keyword);
    static int32_t PropertyToID(System::String* name);
};

// Wrapper of a material. The name forms convert the name to a property id
// and call the id forms; integers are stored as float properties.
class Material : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Managed constructors: over a shader, or a copy of another material.
    void Construct(Shader* shader);
    void Construct(Material* source);
    static Material* New(Shader* shader);
    static Material* New(Material* source);

    void set_shader(Shader* shader);
    Color get_color();
    void set_color(Color value);
    Texture* get_mainTexture();

    void SetColor(System::String* name, Color color);
    void SetColor(int32_t nameID, Color color);
    Color GetColor(System::String* name);
    Color GetColor(int32_t nameID);
    void SetTexture(System::String* name, Texture* texture);
    void SetTexture(int32_t nameID, Texture* texture);
    Texture* GetTexture(System::String* name);
    Texture* GetTexture(int32_t nameID);
    void SetFloat(System::String* name, float value);
    void SetFloat(int32_t nameID, float value);
    float GetFloat(System::String* name);
    float GetFloat(int32_t nameID);
    void SetInt(System::String* name, int32_t value);
    bool HasProperty(System::String* name);
    bool HasProperty(int32_t nameID);
    bool SetPass(int32_t pass);
    void EnableKeyword(System::String* keyword);
    void DisableKeyword(System::String* keyword);

    // The property names of the main colour and main texture, as the game's
    // shaders declare them.
    static constexpr const char* kMainColorPropertyName = "_Color";
    static constexpr const char* kMainTexturePropertyName = "_MainTex";

private:
    static void Internal_CreateWithShader(Material* self, Shader* shader);
    static void Internal_CreateWithMaterial(Material* self, Material* source);
    static void INTERNAL_CALL_SetColor(Material* self, int32_t nameID, Color* color);
    static void INTERNAL_CALL_GetColor(Material* self, int32_t nameID, Color* color);
};
} // namespace DerozEngine
