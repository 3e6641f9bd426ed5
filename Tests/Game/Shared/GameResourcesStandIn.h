#pragma once

#include <map>
#include <string>

#include "Managed/Engine/Objects/Object.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Support/InternalCallStandIn.h"

// Resources.Load and LoadAll answer what a test put at a path. One stand-in
// serves the whole test program: an extern binds once per process, so two
// tests with stand-ins of their own would see only the first one's.
class GameResourcesStandIn
{
public:
    // Stands in for both calls and forgets what earlier tests put.
    static void Install()
    {
        StandInInternalCall("DerozEngine.Resources::Load(System.String,System.Type)", &Load);
        StandInInternalCall("DerozEngine.Resources::LoadAll(System.String,System.Type)", &LoadAll);
        Objects().clear();
        Folders().clear();
        Loads().clear();
    }
    static std::map<std::string, DerozEngine::Object*>& Objects()
    {
        static std::map<std::string, DerozEngine::Object*> objects;
        return objects;
    }
    static std::map<std::string, System::ArrayOf<DerozEngine::Object*>*>& Folders()
    {
        static std::map<std::string, System::ArrayOf<DerozEngine::Object*>*> folders;
        return folders;
    }
    // The paths Load was asked for, in order.
    static std::vector<std::string>& Loads()
    {
        static std::vector<std::string> loads;
        return loads;
    }

private:
    static std::string PathOf(System::String* path)
    {
        char text[256];
        ManagedStringToUtf8(path, text, sizeof text);
        return text;
    }
    static DerozEngine::Object* Load(System::String* path, System::Type*)
    {
        Loads().push_back(PathOf(path));
        const auto found = Objects().find(PathOf(path));
        return found != Objects().end() ? found->second : nullptr;
    }
    // A folder nothing was put at holds nothing.
    static System::ArrayOf<DerozEngine::Object*>* LoadAll(System::String* path, System::Type*)
    {
        const auto found = Folders().find(PathOf(path));
        if (found != Folders().end())
            return found->second;
        return System::ArrayOf<DerozEngine::Object*>::From(System::Array::New(DerozEngine::Object::s_Class, 0));
    }
};
