#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class Type;
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class Object;

// Assets of the build's resource folders, by path relative to them and
// without extension.
class Resources final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static DerozEngine::Object* Load(System::String* path);
    // The first object at the path of the type or a derived one (a game
    // object's component of the type); null when none.
    static DerozEngine::Object* Load(System::String* path, System::Type* systemTypeInstance);
    static System::ArrayOf<DerozEngine::Object*>* LoadAll(System::String* path, System::Type* systemTypeInstance);

    // Generic forms (GenericLookups.h): strict cast, and the array of T.
    template <class T>
    static T* Load(System::String* path);
    template <class T>
    static System::ArrayOf<T*>* LoadAll(System::String* path);
    template <class T>
    static System::ArrayOf<T*>* ConvertObjects(System::ArrayOf<DerozEngine::Object*>* rawObjects);
};
} // namespace DerozEngine
