#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/Object.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class String;
template <class T>
class ArrayOf;
namespace Collections::Generic
{
template <class T>
class List;
} // namespace Collections::Generic
} // namespace System

namespace DerozEngine
{
class Texture2D;
} // namespace DerozEngine

namespace DerozGame
{
// One cached texture or texture variant.
class CachedTexture final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    System::String* path; // as requested, not converted
    DerozEngine::Texture2D* texture;
    System::ArrayOf<System::String*>* modifications; // empty for the plain texture
};

// Resource paths, the process-wide texture cache with its tinted variants,
// and the clone helpers of canvas copies. Main thread only.
class NodeGraphUtility final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    using ScriptableObjectList = System::Collections::Generic::List<DerozEngine::ScriptableObject*>;

    // An asset path inside a resources folder (project-relative or absolute)
    // as the resource loader takes it: after the last "Resources/", without
    // the extension of the last path segment. A missing path raises.
    static System::String* ToResourcesPath(System::String* path);
    // The resource at the converted path as klass; null when absent or of
    // another type.
    static DerozEngine::Object* LoadResource(System::String* path, ManagedClass* klass);
    template <class T>
    static T* LoadResource(System::String* path)
    {
        return static_cast<T*>(LoadResource(path, T::s_Class));
    }
    // Bulk loads are not supported at run time: always raises.
    [[noreturn]] static void LoadAllResources(System::String* path);
    static void SetResourceFolder(System::String* path) { s_ResourceFolder = path; }

    // The plain texture of the path, loaded once; a destroyed cached one is
    // dropped and loaded again. Null for an empty path or a missing texture.
    static DerozEngine::Texture2D* LoadCachedTexture(System::String* path);
    // The plain texture tinted with the colour, made once per colour.
    static DerozEngine::Texture2D* GetTintVariant(System::String* path, DerozEngine::Color color);
    // Records the texture (a null one is ignored); no duplicate check.
    static void CacheTexture(System::String* path, DerozEngine::Texture2D* texture,
                             System::ArrayOf<System::String*>* modifications);
    static CachedTexture* FindCacheRecord(DerozEngine::Texture2D* texture);
    // Whether the first record of the path has these modifications.
    static bool IsCached(System::String* path, System::ArrayOf<System::String*>* modifications);
    // The first record of the path with these modifications, else null.
    static CachedTexture* GetCacheRecord(System::String* path, System::ArrayOf<System::String*>* modifications);
    static DerozEngine::Texture2D* GetCachedVariant(System::String* path,
                                                    System::ArrayOf<System::String*>* modifications);
    // Equal as multisets of strings (order ignored, repetitions counted).
    static bool SameModifications(System::ArrayOf<System::String*>* first, System::ArrayOf<System::String*>* second);

    // A clone of source carrying source's name; a missing source raises.
    static DerozEngine::Object* CreateNamed(DerozEngine::Object* source);
    template <class T>
    static T* CreateNamed(T* source)
    {
        return static_cast<T*>(
            DerozEngine::Object::StrictCastTo(CreateNamed(static_cast<DerozEngine::Object*>(source)), T::s_Class));
    }
    // Appends item and its clone to the paired lists and returns the clone;
    // a missing (or destroyed) item gives null and touches neither list.
    static DerozEngine::ScriptableObject* AddClone(ScriptableObjectList* sources, ScriptableObjectList* clones,
                                                   DerozEngine::ScriptableObject* item);
    template <class T>
    static T* AddClone(ScriptableObjectList* sources, ScriptableObjectList* clones, T* item)
    {
        return static_cast<T*>(AddClone(sources, clones, static_cast<DerozEngine::ScriptableObject*>(item)));
    }
    // The clone paired with source; null for a missing source or clone; an
    // unregistered source is logged and gives null; a clone of another class
    // raises InvalidCastException.
    static DerozEngine::ScriptableObject* GetClone(ScriptableObjectList* sources, ScriptableObjectList* clones,
                                                   DerozEngine::ScriptableObject* source, ManagedClass* klass);
    template <class T>
    static T* GetClone(ScriptableObjectList* sources, ScriptableObjectList* clones, T* source)
    {
        return static_cast<T*>(GetClone(sources, clones, source, T::s_Class));
    }

    // The cache, made on first use.
    static System::Collections::Generic::List<CachedTexture*>* GetTextureCache();

    // Static fields in declaration order.
    static inline System::String* s_ResourceFolder = nullptr;
    static inline System::Collections::Generic::List<CachedTexture*>* s_TextureCache = nullptr;
};
} // namespace DerozGame
