/*
 * Builds a small level whose drawable objects are kept apart from it in the resource file, while
 * its one script object goes to the shared assets. MakeAssets must succeed first, since the other
 * methods use the pointers it sets. AddResourcesTo and WriteResourceFile both number the objects
 * by their place in Assets(), so the table's pointers and the file's contents agree without any
 * stored identifiers. AddAssetsTo, MapAssetsInto and AddObjectsTo deal with the script and the
 * camera that carries it.
 */
#include "Tools/DataBuilder/ResourcesScene.h"

#include <cstdio>
#include <cstdlib>

#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Resources/ResourceManager.h"
#include "Runtime/Serialize/Preload/PreloadData.h"
#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/BuiltinShaderResources.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr int kShipSide = 16;

// A ship pointing up on a transparent ground: a pale hull narrowing towards
// the nose and a blue cockpit. Rows run from the bottom.
std::vector<ColorRGBA32> ShipPixels()
{
    std::vector<ColorRGBA32> pixels;
    for (int y = 0; y < kShipSide; ++y)
    {
        for (int x = 0; x < kShipSide; ++x)
        {
            // Doubling keeps the distance from the centre line whole, as the middle falls between
            // columns 7 and 8. The hull's limit of 16 - y admits all 16 columns in row 1 (15 or
            // less) and just columns 7 and 8 in row 14 (2 or less).
            const int fromMiddle = std::abs(2 * x - (kShipSide - 1)); // odd: 1, 3, ... 15
            const bool hull = y >= 1 && y <= 14 && fromMiddle <= 16 - y;
            const bool cockpit = fromMiddle <= 3 && y >= 6 && y <= 9;
            // The cockpit lies inside the hull, so it is tested first; otherwise the hull's colour
            // would cover it.
            if (cockpit)
                pixels.push_back(ColorRGBA32(40, 110, 240, 255));
            else if (hull)
                pixels.push_back(ColorRGBA32(220, 220, 230, 255));
            else
                pixels.push_back(ColorRGBA32(0, 0, 0, 0));
        }
    }
    return pixels;
}

} // namespace

ResourcesScene::~ResourcesScene()
{
    for (Object* const asset : Assets())
        DestroyObjectNow(asset);
}

// Null pointers are skipped so that the destructor also works after MakeAssets stopped early. Once
// all four exist, the shader is 1, the material 2, the texture 3 and the sprite 4 in the resource
// file. The script is not listed, as it belongs to another file.
std::vector<Object*> ResourcesScene::Assets() const
{
    std::vector<Object*> assets;
    for (Object* const asset : std::initializer_list<Object*>{m_UnlitShader, m_Tint, m_ShipTexture, m_Ship})
    {
        if (asset != nullptr)
            assets.push_back(asset);
    }
    return assets;
}

bool ResourcesScene::MakeAssets(const char* const shaderFolder)
{
    m_UnlitShader = MakeBakedShader(AppendPathName(shaderFolder, "Unlit.shader").c_str(), "Unlit");
    if (m_UnlitShader == nullptr)
        return false;
    m_Tint = MakeMaterial(m_UnlitShader, "Tint", ColorRGBAf(1.0f, 0.55f, 0.1f, 1.0f), nullptr);
    m_ShipTexture = MakeTexture("Ship", kShipSide, ShipPixels(), kTexFilterNearest);
    // Sixteen pixels to the unit make the texture one unit wide. Without a texture the sprite
    // stays null, and the count at the end turns that into a failure.
    if (m_ShipTexture != nullptr)
        m_Ship = MakeWholeTextureSprite("Ship", m_ShipTexture, float(kShipSide));

    m_Probe = m_Scripts.Create<MonoScript>(MonoScript::kClassID);
    m_Probe->Init("", "ResourcesProbe", "", "DerozSample.dll", false);
    m_Probe->ResolveClass();
    if (m_Probe->GetClass() == nullptr)
    {
        std::fprintf(stderr, "The resources scene's script 'ResourcesProbe' is not in 'DerozSample.dll'\n");
        return false;
    }
    return Assets().size() == 4;
}

void ResourcesScene::AddAssetsTo(SerializedFileWriter& writer, PreloadData& preload,
                                 const int64_t firstLocalIdentifier) const
{
    // The script takes one identifier, and MapAssetsInto must be given the same one, or the
    // level's behaviour would point at a different object.
    preload.m_Assets.push_back(PPtr<Object>(m_Probe));
    writer.AddObject(*m_Probe, firstLocalIdentifier);
}

void ResourcesScene::MapAssetsInto(SerializedFileWriter& writer, const int32_t sharedAssetsFile,
                                   const int64_t firstLocalIdentifier) const
{
    writer.MapInstanceID(m_Probe->GetInstanceID(), sharedAssetsFile, firstLocalIdentifier);
}

void ResourcesScene::AddResourcesTo(ResourceManager& manager, SerializedFileWriter& writer) const
{
    const int32_t resourceFile = writer.AddExternal(kResourceFile);
    // The numbering must run exactly as in WriteResourceFile. The shader and texture are mapped as
    // well, though the table names just the material and the sprite.
    int64_t localIdentifier = 1;
    for (Object* const asset : Assets())
        writer.MapInstanceID(asset->GetInstanceID(), resourceFile, localIdentifier++);
    manager.AddResource("Materials/Tint", PPtr<Object>(m_Tint));
    manager.AddResource("Sprites/Ship", PPtr<Object>(m_Ship));
}

bool ResourcesScene::WriteResourceFile(const char* const folder) const
{
    SerializedFileWriter writer({});
    int64_t localIdentifier = 1;
    for (Object* const asset : Assets())
        writer.AddObject(*asset, localIdentifier++);
    const EngineString path = AppendPathName(folder, kResourceFile);
    return WriteBuiltFile(writer, path.c_str());
}

void ResourcesScene::AddObjectsTo(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier) const
{
    // Ten units in front of the origin, looking along +z.
    Deroz::GameObject* const cameraObject = MakeGameObject(objects, "Main Camera", writer, localIdentifier);
    static_cast<Transform*>(cameraObject->QueryTransform())->SetPosition(Vector3f(0.0f, 0.0f, -10.0f));
    Camera* const camera = AddComponent<Camera>(objects, *cameraObject, writer, localIdentifier);
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetBackgroundColor(ColorRGBAf(0.1f, 0.12f, 0.25f, 1.0f));
    camera->SetOrthographic(true);
    // The size is half the view's height, so 1 shows two units.
    camera->SetOrthographicSize(1.0f);
    camera->SetNear(0.3f);
    camera->SetFar(100.0f);
    // Attached raw, as the level's other behaviours: the builder runs no script.
    MonoBehaviour* const behaviour = objects.Create<MonoBehaviour>(MonoBehaviour::kClassID);
    // The behaviour refers to the script by instance ID, the same ID that MapAssetsInto ties to
    // the shared assets file.
    behaviour->SetScript(m_Probe->GetInstanceID());
    cameraObject->AppendComponentRaw(behaviour);
    writer.AddObject(*behaviour, localIdentifier++);
}
