#include "Tools/DataBuilder/BuiltinShaderResources.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderBaking.h"
#include "Runtime/Graphics/Shaders/ShaderMessageList.h"
#include "Runtime/Graphics/Shaders/ShaderRuntimeState.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
struct BuiltinShaderFile
{
    const char* file;
    // The object's identifier in the resource file: the built-in resource
    // table's for the shaders it lists by file name. "Standard" and the game's
    // shaders are not in the table; they are found by their shader names
    // through the script mapper.
    int64_t localIdentifier;
};

constexpr BuiltinShaderFile kBuiltinShaderFiles[] = {
    {"Internal-ErrorShader.shader", 17},
    {"Camera-DepthNormalTexture.shader", 62},
    {"Internal-PrePassCollectShadows.shader", 64},
    {"Internal-CombineDepthNormals.shader", 65},
    {"Internal-BlitCopy.shader", 66},
    {"Internal-Clear.shader", 68},
    {"Internal-GUITexture.shader", 9002},
    {"Standard.shader", 46},
    {"Sprites-Default.shader", BuiltinShaderResources::kSpriteDefaultShaderIdentifier},
    {"Font.shader", 10101},
    {"Internal-GUITextureClip.shader", 9000},
    {"Internal-GUITextureClipText.shader", 9001},
    {"Internal-GUITextureBlit.shader", 9003},
    // The game's own hidden shaders: the canvas editor's channel view and the
    // glow effect's three and the screen overlay's, found by name as
    // "Standard" is.
    {"NodeGraph-TextureChannels.shader", 20001},
    {"Glow-Blur.shader", 20002},
    {"Glow-Composite.shader", 20003},
    {"Glow-Replace.shader", 20004},
    {"Screen-Overlay.shader", BuiltinShaderResources::kScreenOverlayShaderIdentifier},
    // The canvases' default material's, found by name.
    {"UI-Default.shader", 20006},
    // The deferred paths' lighting, found by name for the graphics settings.
    {"Internal-PrePassLighting.shader", 20007},
    {"Internal-DeferredShading.shader", 20008},
    // The reflection probes' cube map copy, blend and blur, found by name.
    {"Internal-CubeCopy.shader", 20009},
    {"Internal-CubeBlend.shader", 20010},
    {"Internal-CubeBlur.shader", 20011},
    // The deferred shading path's reflections, found by name for the graphics
    // settings.
    {"Internal-DeferredReflections.shader", 20012},
    // The GI debug drawing's flat colour, texture view and UV layout, found
    // by name.
    {"Unlit-Color.shader", 20013},
    {"GIDebug-TextureUV.shader", 20014},
    {"GIDebug-UV1sAsPositions.shader", 20015},
};

// The sprite renderers' default material, over the shader of the same name.
constexpr const char* kSpriteDefaultShaderName = "Sprites/Default";
constexpr const char* kSpriteDefaultMaterialName = "Sprites-Default";

bool ReadBuiltinShaderText(const std::string& path, std::string& text)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        return false;
    std::ostringstream contents;
    contents << stream.rdbuf();
    text = contents.str();
    return !stream.bad();
}
} // namespace

Shader* MakeBakedShader(const char* const path, const char* const objectName)
{
    std::string text;
    if (!ReadBuiltinShaderText(path, text))
    {
        std::fprintf(stderr, "Could not read the shader '%s'\n", path);
        return nullptr;
    }
    BakedShader baked;
    ShaderMessageList messages;
    const bool bakedOK = BakeShaderText(text.data(), text.size(), baked, messages);
    // The parse leaves the shader's name current for the run-time messages of
    // a player; a tool has none, and the name must not outlive the engine.
    SetCurrentShaderName(EngineString());
    if (!bakedOK)
    {
        for (const ShaderMessage& message : messages)
            std::fprintf(stderr, "%s(%d): %s\n", path, message.line, message.text.c_str());
        std::fprintf(stderr, "Could not bake the shader '%s'\n", path);
        return nullptr;
    }

    Object* const object =
        Object::CreateByClassID(Shader::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    Shader* const shader = static_cast<Shader*>(object);
    shader->SetName(objectName);
    shader->SetParsedName(baked.name.c_str());
    shader->SetScriptText(baked.text.data(), baked.text.size());
    if (!baked.binaryData.empty() && !shader->SetSubProgramData(baked.binaryData.data(), baked.binaryData.size()))
    {
        std::fprintf(stderr, "Could not compress the programs of the shader '%s'\n", path);
        DestroyObjectNow(shader);
        return nullptr;
    }
    return shader;
}

BuiltinShaderResources::~BuiltinShaderResources()
{
    if (m_SpriteMaterial != nullptr)
        DestroyObjectNow(m_SpriteMaterial);
    for (Shader* const shader : m_Shaders)
        DestroyObjectNow(shader);
}

bool BuiltinShaderResources::Bake(const char* const sourceFolder)
{
    for (const BuiltinShaderFile& source : kBuiltinShaderFiles)
    {
        const EngineString path = AppendPathName(sourceFolder, source.file);
        Shader* const shader = MakeBakedShader(path.c_str(), DeletePathNameExtension(source.file).c_str());
        if (shader == nullptr)
            return false;
        m_Shaders.push_back(shader);
        m_LocalIdentifiers.push_back(source.localIdentifier);
        if (std::strcmp(shader->GetParsedName().c_str(), kSpriteDefaultShaderName) == 0)
        {
            m_SpriteMaterial = Deroz::Material::CreateWithShader(shader, 0);
            if (m_SpriteMaterial == nullptr)
                return false;
            m_SpriteMaterial->SetName(kSpriteDefaultMaterialName);
        }
    }
    return true;
}

Shader* BuiltinShaderResources::FindShader(const char* const name) const
{
    for (Shader* const shader : m_Shaders)
        if (std::strcmp(shader->GetParsedName().c_str(), name) == 0)
            return shader;
    return nullptr;
}

void BuiltinShaderResources::AddTo(SerializedFileWriter& writer) const
{
    for (size_t i = 0; i < m_Shaders.size(); ++i)
        writer.AddObject(*m_Shaders[i], m_LocalIdentifiers[i]);
    if (m_SpriteMaterial != nullptr)
        writer.AddObject(*m_SpriteMaterial, BuiltinShaderResources::kSpriteDefaultMaterialIdentifier);
}

void BuiltinShaderResources::MapInto(SerializedFileWriter& writer) const
{
    if (m_Shaders.empty())
        return;
    // Stored lower-case: the name the persistent manager remaps to the file.
    const int32_t file = writer.AddExternal("library/deroz default resources");
    for (size_t i = 0; i < m_Shaders.size(); ++i)
        writer.MapInstanceID(m_Shaders[i]->GetInstanceID(), file, m_LocalIdentifiers[i]);
}
