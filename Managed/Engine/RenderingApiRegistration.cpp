/*
 * Describes the rendering classes, enums and the sorting layer struct to the managed runtime under
 * their managed namespaces and names. Materials and textures are registered first, then the sprite
 * group. Each class registration may add a parent, constructors or type flags to the builder it
 * gets back.
 */
#include "Managed/Engine/DerozEngineImage.h"
#include "Managed/Engine/Material.h"
#include "Managed/Engine/Mesh.h"
#include "Managed/Engine/Renderer.h"
#include "Managed/Engine/Sprite.h"
#include "Managed/Engine/Texture.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace
{
using namespace DerozEngine;

void RegisterMaterialAndTextureClasses(ManagedImage* image)
{
    RegisterManagedClass<Shader>(image, "DerozEngine", "Shader").Parent(Object::s_Class);
    // Material has two Construct overloads, and both are registered as .ctor. The casts pick one
    // overload each; without them the address of Construct would be ambiguous.
    RegisterManagedClass<Material>(image, "DerozEngine", "Material")
        .Parent(Object::s_Class)
        .Method<static_cast<void (Material::*)(Shader*)>(&Material::Construct)>(".ctor")
        .Method<static_cast<void (Material::*)(Material*)>(&Material::Construct)>(".ctor");
    RegisterManagedValueType<TextureFormat>(image, "DerozEngine", "TextureFormat");
    RegisterManagedValueType<RenderTextureFormat>(image, "DerozEngine", "RenderTextureFormat");
    RegisterManagedValueType<RenderTextureReadWrite>(image, "DerozEngine", "RenderTextureReadWrite");
    // Comes ahead of Texture2D and RenderTexture, whose Parent calls name Texture::s_Class.
    RegisterManagedClass<Texture>(image, "DerozEngine", "Texture").Parent(Object::s_Class);
    RegisterManagedClass<Texture2D>(image, "DerozEngine", "Texture2D")
        .Parent(Texture::s_Class)
        .Method<&Texture2D::Construct>(".ctor");
    RegisterManagedClass<RenderTexture>(image, "DerozEngine", "RenderTexture").Parent(Texture::s_Class);
    RegisterManagedClass<Mesh>(image, "DerozEngine", "Mesh").Parent(Object::s_Class).Method<&Mesh::Construct>(".ctor");
}

void RegisterSpriteClasses(ManagedImage* image)
{
    RegisterManagedClass<TrailRenderer>(image, "DerozEngine", "TrailRenderer").Parent(Renderer::s_Class);
    RegisterManagedClass<Sprite>(image, "DerozEngine", "Sprite").Parent(Object::s_Class);
    RegisterManagedClass<SpriteRenderer>(image, "DerozEngine", "SpriteRenderer").Parent(Renderer::s_Class);
    ManagedClassBuilder sortingLayer = RegisterManagedValueType<SortingLayer>(image, "DerozEngine", "SortingLayer");
    // The struct holds a single 32-bit integer and no managed reference. Adding a reference field
    // would make this flag untrue.
    sortingLayer.Get()->hasReferences = false;
    sortingLayer.Field(DEROZ_FIELD(SortingLayer, m_Id), kFieldAttributePrivate);
    // Lives in the nested namespace DerozEngine.Sprites, so the namespace string differs from the
    // other registrations here.
    RegisterManagedClass<Sprites::DataUtility>(image, "DerozEngine.Sprites", "DataUtility")
        .Flags(kTypeAttributePublic | kTypeAttributeSealed);
}
} // namespace

void RegisterDerozEngineRenderingApiClasses(ManagedImage* image)
{
    RegisterMaterialAndTextureClasses(image);
    RegisterSpriteClasses(image);
}
