#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Objects/BaseObject/Object.h"

struct ColorRGBAf;
struct Vector3f;
class SerializedFileWriter;
class MonoBehaviour;
class MonoScript;
class Mesh;
class Shader;
class Sprite;
class Texture;
class Texture2D;
namespace System
{
class Object;
}
namespace Deroz
{
class Component;
class GameObject;
class Material;
} // namespace Deroz

// The objects made for one file; deleted once it is written.
class BuiltObjects
{
public:
    BuiltObjects() = default;
    BuiltObjects(const BuiltObjects&) = delete;
    BuiltObjects& operator=(const BuiltObjects&) = delete;
    ~BuiltObjects()
    {
        // Game objects first: their components go with them.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        {
            if (Object* const object = Object::IDToPointer(*it))
                DestroyObjectNow(object);
        }
    }

    template <class T>
    T* Create(const int32_t classID)
    {
        Object* const object = Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
        if (object == nullptr)
            return nullptr;
        object->Reset();
        m_Objects.push_back(object->GetInstanceID());
        return static_cast<T*>(object);
    }
    // An object made elsewhere, deleted with these.
    void Keep(Object& object) { m_Objects.push_back(object.GetInstanceID()); }

private:
    std::vector<int32_t> m_Objects;
};

// An active game object with its transform, both added to the writer under
// the next two local identifiers.
Deroz::GameObject* MakeGameObject(BuiltObjects& objects, const EngineString& name, SerializedFileWriter& writer,
                                  int64_t& localIdentifier);

// MakeGameObject with the transform at the position.
Deroz::GameObject* MakeGameObjectAt(BuiltObjects& objects, const char* name, const Vector3f& position,
                                    SerializedFileWriter& writer, int64_t& localIdentifier);

// A script component of the script on the game object, added to the writer
// under the next local identifier. Attached raw: the builder only writes the
// behaviour, it never sets it up (which would wake it on its active game
// object).
MonoBehaviour* AddScriptComponent(BuiltObjects& objects, Deroz::GameObject& gameObject, const MonoScript& script,
                                  SerializedFileWriter& writer, int64_t& localIdentifier);

// The managed object of the game object's script component of that class
// name; null when it has none.
System::Object* ScriptInstanceOn(Deroz::GameObject& gameObject, const char* className);

// Adds the component to the game object, and to the writer under the next
// local identifier.
void AttachComponent(Deroz::GameObject& gameObject, Deroz::Component& component, SerializedFileWriter& writer,
                     int64_t& localIdentifier);

// A new component of class T attached as AttachComponent does.
template <class T>
T* AddComponent(BuiltObjects& objects, Deroz::GameObject& gameObject, SerializedFileWriter& writer,
                int64_t& localIdentifier)
{
    T* const component = objects.Create<T>(T::kClassID);
    AttachComponent(gameObject, *component, writer, localIdentifier);
    return component;
}

// A named asset of that class, reset; the caller destroys it.
template <class T>
T* MakeAsset(const int32_t classID, const char* name)
{
    Object* const object = Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    object->SetName(name);
    return static_cast<T*>(object);
}

// The level's render settings with their defaults, added to the writer under
// the next local identifier: every level holds one.
void AddLevelRenderSettings(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier);

// A side x side RGBA32 texture sampled as filterMode says, clamped, without
// mipmaps.
Texture2D* MakeTexture(const char* name, int side, const std::vector<ColorRGBA32>& pixels, int filterMode);

// A material over the shader with its "_Color" and, when given, its
// "_MainTex". Saved directly: without a device the shaders are not parsed, so
// the material knows none of their properties yet.
Deroz::Material* MakeMaterial(Shader* shader, const char* name, const ColorRGBAf& color, Texture* texture);

// The whole texture as one quad sprite around its centre, pixelsPerUnit
// pixels to a unit; the caller destroys it.
Sprite* MakeWholeTextureSprite(const char* name, Texture2D* texture, float pixelsPerUnit);

// A unit quad in the xy plane facing -z, uv 0..1; the caller destroys it.
Mesh* MakeQuadMesh(const char* name);

// Writes the writer's file to the path, unless its pointers name a sprite, a
// font or an audio clip the build did not make for the data (neither written
// into the file nor mapped to another): each is reported by its kind and
// name, and nothing is written. False, with the reason on stderr, when the
// file is refused or cannot be written.
bool WriteBuiltFile(SerializedFileWriter& writer, const char* path);
