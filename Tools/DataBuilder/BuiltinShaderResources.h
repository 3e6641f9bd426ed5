#pragma once

#include <cstdint>
#include <vector>

class SerializedFileWriter;
class Shader;
namespace Deroz
{
class Material;
}

// The ShaderLab source at path read and baked into a new shader object of
// that name; null, with the failure printed, when it cannot be read or baked.
// The caller destroys the shader.
Shader* MakeBakedShader(const char* path, const char* objectName);

// The engine's own shaders, read from their ShaderLab sources and baked (the
// sub-programs moved into each shader's LZ4-compressed binary data), and the
// sprite renderers' default material over its shader, written into the
// built-in resource file "deroz default resources" under the local
// identifiers the built-in resource table knows them by. The engine must be
// initialised (classes registered, shader registries created).
class BuiltinShaderResources
{
public:
    // The local identifier of the sprite renderers' default material
    // ("Sprites-Default") in the built-in resources.
    static constexpr int64_t kSpriteDefaultMaterialIdentifier = 10754;
    // Its shader ("Sprites/Default"): the texture times the vertex colour.
    static constexpr int64_t kSpriteDefaultShaderIdentifier = 10753;
    // The game's screen overlay shader ("Game/Screen Overlay").
    static constexpr int64_t kScreenOverlayShaderIdentifier = 20005;

    BuiltinShaderResources() = default;
    ~BuiltinShaderResources();
    BuiltinShaderResources(const BuiltinShaderResources&) = delete;
    BuiltinShaderResources& operator=(const BuiltinShaderResources&) = delete;

    // Reads and bakes every built-in shader source of the folder; false, with
    // the failure printed, when one is missing or does not bake.
    bool Bake(const char* sourceFolder);
    // Adds the shaders and the material to the writer of "deroz default
    // resources".
    void AddTo(SerializedFileWriter& writer) const;
    // Maps the shaders' pointers in the writer to the resource file, which
    // becomes one of its external files.
    void MapInto(SerializedFileWriter& writer) const;

    // The baked shaders with their names (the names their texts give them).
    const std::vector<Shader*>& GetShaders() const { return m_Shaders; }
    // The baked shader of that name; null when none has it.
    Shader* FindShader(const char* name) const;

private:
    std::vector<Shader*> m_Shaders;
    std::vector<int64_t> m_LocalIdentifiers;
    Deroz::Material* m_SpriteMaterial = nullptr;
};
