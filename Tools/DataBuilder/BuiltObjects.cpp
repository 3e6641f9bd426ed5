/*
 * Creates game objects, components and assets for a data file and hands the scene objects to a
 * SerializedFileWriter. The functions that take a BuiltObjects leave ownership with it, while the
 * asset makers return an object their caller has to destroy or keep. Identifiers come from a
 * counter passed by reference, so the order of calls decides which object gets which number.
 * WriteBuiltFile comes last: it serialises what the writer was given, checks the references left
 * over, and then touches the disk.
 */
#include "Tools/DataBuilder/BuiltObjects.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Files/FileSystem/PathFunctions.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Lighting/RenderSettings.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Text/Font.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

Deroz::GameObject* MakeGameObject(BuiltObjects& objects, const EngineString& name, SerializedFileWriter& writer,
                                  int64_t& localIdentifier)
{
    Deroz::GameObject* const gameObject = objects.Create<Deroz::GameObject>(Deroz::GameObject::kClassID);
    Transform* const transform = objects.Create<Transform>(Transform::kClassID);
    gameObject->SetName(name.c_str());
    gameObject->AddComponentInternal(transform);
    // Stored active; activated before any script component joins it, so no
    // script runs here.
    gameObject->SetActive(true);
    // The game object takes the current number and the transform the one after: a counter of 5
    // gives 5 and 6 and is left at 7.
    writer.AddObject(*gameObject, localIdentifier++);
    writer.AddObject(*transform, localIdentifier++);
    return gameObject;
}

Deroz::GameObject* MakeGameObjectAt(BuiltObjects& objects, const char* const name, const Vector3f& position,
                                    SerializedFileWriter& writer, int64_t& localIdentifier)
{
    Deroz::GameObject* const gameObject = MakeGameObject(objects, name, writer, localIdentifier);
    // The transform is already with the writer here, so this counts on the writer reading its
    // objects when Write runs and not when they are added.
    static_cast<Transform*>(gameObject->QueryTransform())->SetPosition(position);
    return gameObject;
}

MonoBehaviour* AddScriptComponent(BuiltObjects& objects, Deroz::GameObject& gameObject, const MonoScript& script,
                                  SerializedFileWriter& writer, int64_t& localIdentifier)
{
    MonoBehaviour* const behaviour = objects.Create<MonoBehaviour>(MonoBehaviour::kClassID);
    behaviour->SetScript(script.GetInstanceID());
    gameObject.AppendComponentRaw(behaviour);
    writer.AddObject(*behaviour, localIdentifier++);
    return behaviour;
}

// Walks the components in index order and returns the first match, so a second script of the same
// class is not reached. Other kinds of component fail the cast, and a behaviour without a managed
// instance is passed over before its class is asked for a name. The comparison is case-sensitive.
System::Object* ScriptInstanceOn(Deroz::GameObject& gameObject, const char* const className)
{
    for (int index = 0; index < gameObject.GetComponentCount(); ++index)
    {
        auto* const behaviour = dynamic_cast<MonoBehaviour*>(gameObject.GetComponentPtrAtIndex(index));
        if (behaviour != nullptr && behaviour->GetInstance() != nullptr &&
            std::strcmp(ScriptingClassGetName(behaviour->GetClass()), className) == 0)
            return behaviour->GetInstance();
    }
    return nullptr;
}

// Goes through AddComponentInternal, unlike AddScriptComponent, which appends its behaviour raw.
// The component must already be owned elsewhere, for example by a BuiltObjects, as nothing here
// records it for deletion.
void AttachComponent(Deroz::GameObject& gameObject, Deroz::Component& component, SerializedFileWriter& writer,
                     int64_t& localIdentifier)
{
    gameObject.AddComponentInternal(&component);
    writer.AddObject(component, localIdentifier++);
}

void AddLevelRenderSettings(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier)
{
    RenderSettings* const settings = objects.Create<RenderSettings>(RenderSettings::kClassID);
    // The counter moves inside the condition, so a failed creation uses up no identifier.
    if (settings != nullptr)
        writer.AddObject(*settings, localIdentifier++);
}

Texture2D* MakeTexture(const char* const name, const int side, const std::vector<ColorRGBA32>& pixels,
                       const int filterMode)
{
    Texture2D* const texture = MakeAsset<Texture2D>(Texture2D::kClassID, name);
    // Null means that the object could not be created. If InitTexture fails, the texture comes
    // back named but without pixels or sampling settings.
    if (texture == nullptr || !texture->InitTexture(side, side, TextureFormat::RGBA32, 0, 1, 1))
        return texture;
    texture->SetPixels32(0, pixels.data(), int64_t(pixels.size()));
    // Stored settings only: the builder has no device to send them to.
    texture->GetSettings().m_FilterMode = filterMode;
    texture->GetSettings().m_WrapMode = kTexWrapClamp;
    return texture;
}

// Returns null when the material cannot be created. The caller owns the result, which is not
// recorded in a BuiltObjects.
Deroz::Material* MakeMaterial(Shader* const shader, const char* const name, const ColorRGBAf& color,
                              Texture* const texture)
{
    Deroz::Material* const material = Deroz::Material::CreateWithShader(shader, 0);
    if (material == nullptr)
        return nullptr;
    material->SetName(name);
    DerozPropertySheet& saved = material->GetSavedProperties();
    // The saved maps are keyed by the interned index of the property name, not by its text.
    // Indexing adds the entry when it is missing, so a material made without a texture gets no
    // "_MainTex" entry at all.
    saved.GetColorsMap()[FastPropertyName("_Color").index] = color;
    if (texture != nullptr)
        saved.GetTexEnvsMap()[FastPropertyName("_MainTex").index].texture = PPtr<Texture>(texture);
    return material;
}

// Vertices are stored in units; the player derives their
// UVs from uvTransform (pixels per unit, then the pivot's pixel offset).
Sprite* MakeWholeTextureSprite(const char* name, Texture2D* texture, const float pixelsPerUnit)
{
    // The texture must not be null and pixelsPerUnit must not be 0, since the corners are divided
    // by it.
    Sprite* const sprite = MakeAsset<Sprite>(Sprite::kClassID, name);
    if (sprite == nullptr)
        return nullptr;
    const float width = float(texture->GetDataWidth());
    const float height = float(texture->GetDataHeight());
    sprite->SetRect(Rectf(0.0f, 0.0f, width, height));
    sprite->SetPixelsToUnits(pixelsPerUnit);
    SpriteRenderData& renderData = sprite->GetRenderData();
    renderData.texture = PPtr<Texture2D>(texture);
    renderData.textureRect = Rectf(0.0f, 0.0f, width, height);
    // Maps a vertex back to its pixel. For a 100 x 50 texture at 100 pixels per unit this is (100,
    // 50, 100, 25): the left edge at x = -0.5 gives -0.5 * 100 + 50 = 0, and the right edge at 0.5
    // gives 100.
    renderData.uvTransform = Vector4f(pixelsPerUnit, 0.5f * width, pixelsPerUnit, 0.5f * height);
    SharedSpriteRenderData& mesh = *renderData.GetSharedData();
    const float halfWidth = 0.5f * width / pixelsPerUnit;
    const float halfHeight = 0.5f * height / pixelsPerUnit;
    // The corners run lower left, upper left, upper right, lower right, and the indices below
    // depend on that order. The UVs stay at zero because they are derived from uvTransform.
    for (const Vector3f& corner : {Vector3f(-halfWidth, -halfHeight, 0.0f), Vector3f(-halfWidth, halfHeight, 0.0f),
                                   Vector3f(halfWidth, halfHeight, 0.0f), Vector3f(halfWidth, -halfHeight, 0.0f)})
        mesh.vertices.push_back(SpriteVertex{corner, Vector2f(0.0f, 0.0f)});
    // Two triangles share the diagonal from corner 0 to corner 2.
    for (const uint16_t index : {0, 1, 2, 0, 2, 3})
        mesh.indices.push_back(index);
    return sprite;
}

Mesh* MakeQuadMesh(const char* const name)
{
    Mesh* const mesh = MakeAsset<Mesh>(Mesh::kClassID, name);
    if (mesh == nullptr)
        return nullptr;
    // Same corner order as the sprite's quad. Each UV pair below is its corner's position plus
    // 0.5, so (-0.5, 0.5) has (0, 1); reordering one array means reordering the other.
    const Vector3f positions[4] = {Vector3f(-0.5f, -0.5f, 0), Vector3f(-0.5f, 0.5f, 0), Vector3f(0.5f, 0.5f, 0),
                                   Vector3f(0.5f, -0.5f, 0)};
    const Vector3f normals[4] = {Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1)};
    const float uvs[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    mesh->SetVertices(positions, 4);
    mesh->SetNormals(normals, 4);
    mesh->SetUV(0, uvs, 4);
    mesh->SetTriangles(indices, 6, 0, kPrimitiveTriangles);
    return mesh;
}

namespace
{
// The kind of asset a data file may not reference unless the build made it;
// null for any other object.
const char* RefusedKindOf(const Object& object)
{
    // Asks for derivation, not for an equal class, so subclasses are caught as well.
    if (object.IsDerivedFromClass(Sprite::kClassID))
        return "sprite";
    if (object.IsDerivedFromClass(TextRenderingPrivate::Font::kClassID))
        return "font";
    if (object.IsDerivedFromClass(AudioClip::kClassID))
        return "audio clip";
    return nullptr;
}
} // namespace

bool WriteBuiltFile(SerializedFileWriter& writer, const char* const path)
{
    dynamic_array<uint8_t> file(MemoryLabel::Serialization);
    // Serialised into memory first, so a refused file leaves whatever is at the path untouched.
    // The unresolved references are read after this call.
    writer.Write(file);
    bool refused = false;
    for (const int32_t instanceID : writer.GetUnresolvedInstanceIDs())
    {
        const Object* const object = Object::IDToPointer(instanceID);
        // An ID with no live object behind it is passed over, as is an object of another kind.
        const char* const kind = object != nullptr ? RefusedKindOf(*object) : nullptr;
        if (kind == nullptr)
            continue;
        std::fprintf(stderr, "'%s' references the %s '%s', which the build did not make\n", path, kind,
                     object->GetName());
        // The loop goes on after a refusal, so one run reports all the offending references.
        refused = true;
    }
    if (refused)
        return false;
    if (WriteBytesToFile(file.data(), file.size(), std::string(path)))
        return true;
    std::fprintf(stderr, "Could not write '%s'\n", path);
    return false;
}
