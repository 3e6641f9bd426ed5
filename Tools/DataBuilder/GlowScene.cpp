/*
 * Makes the scene's shader, material, mesh and script once, then writes them in two passes that
 * must number alike: AddAssetsTo stores them in the shared assets, and MapAssetsInto tells the
 * level's writer where they are. AddObjectsTo then builds the camera and the quad that point to
 * them. MakeAssets must have succeeded first, since the writing methods use the script and the
 * material without a null test.
 */
#include "Tools/DataBuilder/GlowScene.h"

#include <cstdio>
#include <initializer_list>

#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Serialize/Preload/PreloadData.h"
#include "Tools/DataBuilder/BuiltinShaderResources.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

GlowScene::~GlowScene()
{
    // The script is not in this list: it was created through m_Scripts.
    for (Object* const asset : Assets())
        DestroyObjectNow(asset);
}

// Leaves out nulls, so the destructor also works after MakeAssets has stopped halfway. The order
// here decides the local identifiers in both passes.
std::vector<Object*> GlowScene::Assets() const
{
    std::vector<Object*> assets;
    for (Object* const asset : std::initializer_list<Object*>{m_UnlitShader, m_Orange, m_Quad})
    {
        if (asset != nullptr)
            assets.push_back(asset);
    }
    return assets;
}

bool GlowScene::MakeAssets(const char* const shaderFolder)
{
    m_UnlitShader = MakeBakedShader(AppendPathName(shaderFolder, "Unlit.shader").c_str(), "Unlit");
    if (m_UnlitShader == nullptr)
        return false;
    m_Orange = MakeMaterial(m_UnlitShader, "Glowing", ColorRGBAf(1.0f, 0.6f, 0.15f, 1.0f), nullptr);
    m_Quad = MakeQuadMesh("Glow Quad");

    m_Glow = m_Scripts.Create<MonoScript>(MonoScript::kClassID);
    m_Glow->Init("", "GlowEffect", "Gameplay", "DerozGame.dll", false);
    // The class is looked up by the names given to Init, so this has to follow it.
    m_Glow->ResolveClass();
    if (m_Glow->GetClass() == nullptr)
    {
        std::fprintf(stderr, "The glow scene's script 'GlowEffect' is not in 'DerozGame.dll'\n");
        return false;
    }
    // Nulls are not counted, so this is true only when shader, material and mesh all exist; a
    // failed mesh alone gives 2.
    return Assets().size() == 3;
}

// The script takes the first identifier and the assets follow: starting from 5, the script gets 5,
// the shader 6, the material 7 and the mesh 8.
void GlowScene::AddAssetsTo(SerializedFileWriter& writer, PreloadData& preload,
                            const int64_t firstLocalIdentifier) const
{
    int64_t localIdentifier = firstLocalIdentifier;
    preload.m_Assets.push_back(PPtr<Object>(m_Glow));
    writer.AddObject(*m_Glow, localIdentifier++);
    for (Object* const asset : Assets())
    {
        preload.m_Assets.push_back(PPtr<Object>(asset));
        writer.AddObject(*asset, localIdentifier++);
    }
}

// Must be given the same first identifier as AddAssetsTo and keep its order, or the level's
// pointers would lead to the wrong objects.
void GlowScene::MapAssetsInto(SerializedFileWriter& writer, const int32_t sharedAssetsFile,
                              const int64_t firstLocalIdentifier) const
{
    int64_t localIdentifier = firstLocalIdentifier;
    writer.MapInstanceID(m_Glow->GetInstanceID(), sharedAssetsFile, localIdentifier++);
    for (Object* const asset : Assets())
        writer.MapInstanceID(asset->GetInstanceID(), sharedAssetsFile, localIdentifier++);
}

void GlowScene::AddObjectsTo(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier) const
{
    Deroz::GameObject* const cameraObject =
        MakeGameObjectAt(objects, "Main Camera", Vector3f(0.0f, 0.0f, -10.0f), writer, localIdentifier);
    Camera* const camera = AddComponent<Camera>(objects, *cameraObject, writer, localIdentifier);
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.05f, 0.06f, 0.15f, 1.0f));
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(1.0f);
    // The quad is 10 units in front of the camera, well between the near and far planes.
    camera->SetNear(0.3f);
    camera->SetFar(100.0f);
    AddScriptComponent(objects, *cameraObject, *m_Glow, writer, localIdentifier);

    Deroz::GameObject* const quad =
        MakeGameObjectAt(objects, "Glowing Quad", Vector3f(0.0f, 0.0f, 0.0f), writer, localIdentifier);
    static_cast<Transform*>(quad->QueryTransform())->SetLocalScale(Vector3f(0.7f, 0.7f, 1.0f));
    AddComponent<MeshFilter>(objects, *quad, writer, localIdentifier)->SetSharedMesh(PPtr<Mesh>(m_Quad));
    MeshRenderer* const renderer = AddComponent<MeshRenderer>(objects, *quad, writer, localIdentifier);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(m_Orange->GetInstanceID(), 0);
}
