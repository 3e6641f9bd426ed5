/*
 * Collects scripts, assets and references to other files' objects, and writes them as one file.
 * Write, MapInto and LocalIdentifierOfAsset share one numbering, scripts from 1 and the assets
 * after them. All scripts and assets must therefore be added before any of these is used: a script
 * added later would shift every asset's number.
 */
#include "Tools/DataBuilder/ManagedAssetFile.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Player/Resources/ResourceManager.h"
#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

ManagedAssetFile::~ManagedAssetFile()
{
    for (const int32_t instanceID : m_Assets)
    {
        // Assets are kept by instance ID, so one that is already gone is simply passed over.
        if (Object* const object = Object::IDToPointer(instanceID))
            DestroyObjectNow(object);
    }
}

MonoScript* ManagedAssetFile::AddScript(const char* const nameSpace, const char* const className,
                                        const char* const assembly, const char* const user)
{
    MonoScript* const script = m_ScriptObjects.Create<MonoScript>(MonoScript::kClassID);
    script->Init("", className, nameSpace, assembly, false);
    script->ResolveClass();
    if (script->GetClass() == nullptr)
    {
        std::fprintf(stderr, "The %s' script '%s' is not in '%s'\n", user, className, assembly);
        return nullptr;
    }
    // Only a script with a resolved class is listed; a failed one takes no identifier in the file.
    m_Scripts.push_back(script);
    return script;
}

// With two scripts and three assets, the scripts map to 1 and 2 and the assets to 3, 4 and 5.
void ManagedAssetFile::MapInto(SerializedFileWriter& writer, const int32_t fileID) const
{
    int64_t localIdentifier = 1;
    for (const MonoScript* const script : m_Scripts)
        writer.MapInstanceID(script->GetInstanceID(), fileID, localIdentifier++);
    for (const int32_t instanceID : m_Assets)
        writer.MapInstanceID(instanceID, fileID, localIdentifier++);
    // Copies of this file's objects written elsewhere point where these do
    // (the built-in sprite material, say).
    std::vector<std::pair<std::string, int32_t>> files;
    for (const External& external : m_Externals)
    {
        // Compares the text of the names, not the pointers, so several objects of one file share a
        // single external entry in the writer.
        auto file =
            std::find_if(files.begin(), files.end(), [&](const auto& known) { return known.first == external.file; });
        if (file == files.end())
            file = files.insert(files.end(), {external.file, writer.AddExternal(external.file)});
        writer.MapInstanceID(external.instanceID, file->second, external.localIdentifier);
    }
}

void ManagedAssetFile::AddResource(ResourceManager& manager, const char* const name, const int32_t instanceID) const
{
    // Every script of the file is listed, whichever of them the asset's class needs.
    std::vector<PPtr<Object>> scripts(m_Scripts.size());
    for (size_t i = 0; i < m_Scripts.size(); ++i)
        scripts[i].SetInstanceID(m_Scripts[i]->GetInstanceID());
    PPtr<Object> resource;
    resource.SetInstanceID(instanceID);
    manager.AddResource(name, resource);
    manager.AddDependencies(resource, scripts.data(), scripts.size());
}

bool ManagedAssetFile::Write(const char* const folder, const char* const name,
                             const std::function<void(SerializedFileWriter&)>& mapOthers) const
{
    SerializedFileWriter writer({});
    if (mapOthers)
        mapOthers(writer);
    for (const External& external : m_Externals)
        writer.MapInstanceID(external.instanceID, writer.AddExternal(external.file), external.localIdentifier);
    int64_t localIdentifier = 1;
    for (MonoScript* const script : m_Scripts)
        writer.AddObject(*script, localIdentifier++);
    // Each asset must still be alive when the file is written, and the order must match MapInto.
    for (const int32_t instanceID : m_Assets)
        writer.AddObject(*Object::IDToPointer(instanceID), localIdentifier++);
    const EngineString path = AppendPathName(folder, name);
    return WriteBuiltFile(writer, path.c_str());
}
