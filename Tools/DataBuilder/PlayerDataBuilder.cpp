/*
 * Writes a player's data folder from a description: built-in resources, asset files, global
 * managers, the level with its shared assets, and the bundle's Info.json beside the folder.
 * BuildPlayerData sets up the managers the build needs, picks at most one sample scene and runs
 * the steps as a chain that stops at the first failure. Assets are made in memory first; a file
 * that points to an asset in another file maps its instance ID to that file and a local
 * identifier, so the identifiers used for mapping and for writing must agree.
 * BuildPlayerDataInFreshEngine wraps one build in engine start-up and shutdown.
 */
#include "Tools/DataBuilder/PlayerDataBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Game/DerozGameImage.h"
#include "Game/Shared/GameScriptRegistry.h"
#include "Managed/Analytics/TelemetryClient.h"
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Sample/SampleScripts.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Device/GraphicsDeviceInitCleanup.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Network/CloudWebService/DerozConnectSettings.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Names/TagManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/Resources/ResourceManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/GraphicsSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Serialize/Persistent/PathNamePersistentManager.h"
#include "Runtime/Serialize/Persistent/PersistentManager.h"
#include "Runtime/Serialize/Preload/PreloadData.h"
#include "Runtime/Text/Font.h"
#include "Tools/DataBuilder/BuiltObjects.h"
#include "Tools/DataBuilder/BuiltinFontResource.h"
#include "Tools/DataBuilder/BuiltinGUISkin.h"
#include "Tools/DataBuilder/BuiltinLightMeshes.h"
#include "Tools/DataBuilder/BuiltinShaderResources.h"
#include "Tools/DataBuilder/CanvasEditorScene.h"
#include "Tools/DataBuilder/GameContent.h"
#include "Tools/DataBuilder/GameItems.h"
#include "Tools/DataBuilder/GamePrefabs.h"
#include "Tools/DataBuilder/GameScenery.h"
#include "Tools/DataBuilder/GameScenes.h"
#include "Tools/DataBuilder/GameTestStages.h"
#include "Tools/DataBuilder/GlowScene.h"
#include "Tools/DataBuilder/MeshColliderScene.h"
#include "Tools/DataBuilder/NodeEditorResources.h"
#include "Tools/DataBuilder/ResourcesScene.h"
#include "Tools/DataBuilder/SampleScene.h"
#include "Tools/DataBuilder/SampleSounds.h"
#include "Tools/DataBuilder/ShaderSourceFolders.h"
#include "Tools/DataBuilder/StageCanvases.h"
#include "Tools/DataBuilder/TapScene.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
// Context slots 0 to 22 hold the global managers.
constexpr int kGlobalManagerSlots = 23;
constexpr const char* kSampleScenePath = "Assets/Scenes/Sample.deroz";
// The sounds' clips in the shared assets, after the preload data and the script.
constexpr int64_t kSoundsFirstIdentifier = 3;
// The level scene's assets in the shared assets, after the script and sounds.
constexpr int64_t kSceneAssetsFirstIdentifier = 1000;

bool WriteFile(SerializedFileWriter& writer, const char* folder, const char* name)
{
    const EngineString path = AppendPathName(folder, name);
    return WriteBuiltFile(writer, path.c_str());
}

// Appends the methods of one phase to the manager's common method list and their indices there to
// that phase's order list. The index runs on through all phases, while m_OrderNumber counts within
// one. From empty lists, the sample's EngineBeforeSceneLoad gets index 0 and order 0,
// BeforeSceneLoad 1 and 0, BeforeSceneLoadSecond 2 and 1.
void AddRunOnLoadList(RuntimeInitializeOnLoadManager& manager, const std::vector<RunOnLoadMethod>& methods,
                      dynamic_array<int32_t>& order)
{
    for (const RunOnLoadMethod& method : methods)
    {
        int32_t classIndex = -1;
        // The class name alone decides a match, which suffices because all four described lists
        // share one assembly and one namespace. A class used in several phases thus gets one entry
        // that counts all its methods: the sample's LevelBoot ends with 5.
        for (size_t i = 0; i < manager.m_ClassInfos.size(); ++i)
        {
            if (manager.m_ClassInfos[i].m_ClassName == method.className)
                classIndex = static_cast<int32_t>(i);
        }
        if (classIndex == -1)
        {
            RuntimeInitializeOnLoadManager::ClassInfo info;
            info.m_ClassName = method.className;
            manager.m_ClassInfos.push_back(info);
            classIndex = static_cast<int32_t>(manager.m_ClassInfos.size() - 1);
        }
        RuntimeInitializeOnLoadManager::ClassMethodInfo info;
        info.m_ClassIndex = classIndex;
        info.m_MethodName = method.methodName;
        info.m_OrderNumber = static_cast<int32_t>(order.size());
        ++manager.m_ClassInfos[classIndex].m_NumOfMethods;
        // Taken before the push below, so the size is the index the method is about to get.
        order.push_back(static_cast<int32_t>(manager.m_ClassMethodInfos.size()));
        manager.m_ClassMethodInfos.push_back(info);
    }
}

void DescribeRunOnLoadMethods(RuntimeInitializeOnLoadManager& manager, const PlayerDataDescription& description)
{
    manager.m_AssemblyNames.emplace_back(description.runOnLoadAssembly.c_str());
    manager.m_NamespaceNames.emplace_back(description.runOnLoadNamespace.c_str());
    AddRunOnLoadList(manager, description.engineBeforeAwake, manager.m_BeforeDerozMethodExecutionOrders);
    AddRunOnLoadList(manager, description.beforeAwake, manager.m_BeforeMethodExecutionOrders);
    AddRunOnLoadList(manager, description.engineAfterAwake, manager.m_AfterDerozMethodExecutionOrders);
    AddRunOnLoadList(manager, description.afterAwake, manager.m_AfterMethodExecutionOrders);
    // The analytics client's start-up, from its own image, last of the
    // engine's after-load methods: it starts the client when the connect
    // settings enable analytics.
    RuntimeInitializeOnLoadManager::ClassInfo launcher;
    // Both sizes are read before the names are appended, so they are the indices those names then
    // take: 1 and 1 when the description's names were the first in the lists.
    launcher.m_AssemblyNameIndex = static_cast<int32_t>(manager.m_AssemblyNames.size());
    launcher.m_NamespaceIndex = static_cast<int32_t>(manager.m_NamespaceNames.size());
    manager.m_AssemblyNames.emplace_back("DerozAnalytics.dll");
    manager.m_NamespaceNames.emplace_back("DerozAnalytics");
    launcher.m_ClassName = "TelemetryGateway";
    launcher.m_NumOfMethods = 1;
    launcher.m_MethodIndex = static_cast<int32_t>(manager.m_ClassMethodInfos.size());
    launcher.m_IsDerozClass = true;
    manager.m_ClassInfos.push_back(launcher);
    RuntimeInitializeOnLoadManager::ClassMethodInfo launch;
    // Read after the push, hence the - 1; the method index in the order list below is read before
    // its push and needs none.
    launch.m_ClassIndex = static_cast<int32_t>(manager.m_ClassInfos.size() - 1);
    launch.m_MethodName = "Launch";
    launch.m_OrderNumber = static_cast<int32_t>(manager.m_AfterDerozMethodExecutionOrders.size());
    manager.m_AfterDerozMethodExecutionOrders.push_back(static_cast<int32_t>(manager.m_ClassMethodInfos.size()));
    manager.m_ClassMethodInfos.push_back(launch);
}

// Creates each global manager anew from the class identifier in its context slot, fills some of
// them from the description and writes them all to one file. The pointer parameters are null for
// parts the build does not have. Those given must have made their assets already, because their
// AddResourcesTo lists what exists at that moment.
bool WriteGlobalManagers(const char* folder, const PlayerDataDescription& description,
                         const BuiltinShaderResources& shaders, const ResourcesScene* resources,
                         const StageCanvases* stageCanvases, const GameContent* content, const GamePrefabs* prefabs,
                         const NodeEditorResources* editorResources, const GameItems* items)
{
    BuiltObjects objects;
    SerializedFileWriter writer({});
    // The script mapper and the graphics settings filled below point to shaders that are written
    // to another file, so this writer has to know where they live.
    shaders.MapInto(writer);
    const ManagerContext& context = GetManagerContext();
    for (int slot = 0; slot < kGlobalManagerSlots; ++slot)
    {
        const int32_t classID = context.classIDs[slot];
        // A slot without a class, or whose object cannot be made, is passed over; the identifiers
        // of the other managers do not shift.
        if (classID == -1)
            continue;
        Object* const manager = objects.Create<Object>(classID);
        if (manager == nullptr)
            continue;
        switch (slot)
        {
        case kBuildSettings:
            if (description.gameScenes)
            {
                for (const char* const path : GameScenes::kScenePaths)
                    static_cast<BuildSettings*>(manager)->scenes.emplace_back(path);
            }
            else
                static_cast<BuildSettings*>(manager)->scenes.emplace_back(kSampleScenePath);
            // OpenGL ES 3, else 2.
            for (const int32_t api : {11, 8})
                static_cast<BuildSettings*>(manager)->m_GraphicsAPIs.push_back(api);
            break;
        case kScriptMapper:
            for (Shader* const shader : shaders.GetShaders())
                static_cast<ScriptMapper*>(manager)->AddShader(PPtr<Shader>(shader), shader->GetName());
            break;
        case kGraphicsSettings:
        {
            // The deferred paths' lighting and reflections shaders.
            GraphicsSettings& graphics = *static_cast<GraphicsSettings*>(manager);
            const std::pair<int, const char*> lighting[] = {
                {kBuiltinShaderDeferred, "Hidden/Internal-DeferredShading"},
                {kBuiltinShaderDeferredReflections, "Hidden/Internal-DeferredReflections"},
                {kBuiltinShaderLegacyDeferred, "Hidden/Internal-PrePassLighting"}};
            for (const auto& [kind, name] : lighting)
            {
                // A shader that was not baked, for instance because no shader folder is described,
                // leaves the manager's own setting as it was.
                if (const Shader* const shader = shaders.FindShader(name))
                    graphics.GetBuiltinShaderSettings(kind).shader.instanceID = shader->GetInstanceID();
            }
            break;
        }
        case kTagManager:
            // BuildPlayerData fills a second tag manager through the same function for the time of
            // the build. The two must agree, or sorting layers looked up by name while assets are
            // made would not match the ones written here.
            if (description.gameScenes)
                AddGameSceneryTagsAndLayers(*static_cast<TagManager*>(manager));
            break;
        case kDerozConnectSettings:
        {
            // No default run posts analytics anywhere.
            DerozAnalyticsSettings& analytics = static_cast<DerozConnectSettings*>(manager)->m_DerozAnalyticsSettings;
            analytics.m_Enabled = description.analyticsEnabled;
            analytics.m_TestMode = description.analyticsTestMode;
            analytics.m_TestEventUrl = description.analyticsTestEventUrl.c_str();
            analytics.m_TestConfigUrl = description.analyticsTestConfigUrl.c_str();
            break;
        }
        case kPlayerSettings:
            static_cast<PlayerSettings*>(manager)->cloudProjectId = description.cloudProjectId.c_str();
            break;
        case kRuntimeInitializeOnLoadManager:
            DescribeRunOnLoadMethods(*static_cast<RuntimeInitializeOnLoadManager*>(manager), description);
            break;
        case kResourceManager:
            // Each part that is present adds its entries to the same table. The writer goes along
            // because the pointers need mapping too: NodeEditorResources, for one, adds its
            // resource file as an external there.
            if (resources != nullptr)
                resources->AddResourcesTo(*static_cast<ResourceManager*>(manager), writer);
            if (stageCanvases != nullptr)
                stageCanvases->AddResourcesTo(*static_cast<ResourceManager*>(manager), writer);
            if (content != nullptr)
                content->AddResourcesTo(*static_cast<ResourceManager*>(manager), writer);
            if (prefabs != nullptr)
                prefabs->AddResourcesTo(*static_cast<ResourceManager*>(manager), writer);
            if (editorResources != nullptr)
                editorResources->AddResourcesTo(*static_cast<ResourceManager*>(manager), writer);
            if (items != nullptr)
                items->AddResourcesTo(*static_cast<ResourceManager*>(manager), writer);
            break;
        case kMonoManager:
        {
            std::vector<const char*> names;
            // The pointers borrow the description's strings, so the description must stay
            // unchanged while they are in use.
            for (const std::string& assembly : description.assemblies)
                names.push_back(assembly.c_str());
            static_cast<MonoManager*>(manager)->SetAssemblyNames(names);
            break;
        }
        default:
            break;
        }
        // The identifier follows from the slot, not from a running count: slot 0 is written at 1
        // and slot 22 at 23.
        writer.AddObject(*manager, slot + 1);
    }
    return WriteFile(writer, folder, "globalgamemanagers");
}

// The preload data at 1, the script at 2, then the sounds' clips from 3 on,
// their banks in the resource file beside it, then the scene's assets.
bool WritePreloadDataFile(const char* folder, const char* name, MonoScript* script,
                          const std::vector<SampleSoundDescription>& sounds = {}, const LevelScene* scene = nullptr)
{
    BuiltObjects objects;
    SerializedFileWriter writer({});
    // With no script, sounds or scene, as for "globalgamemanagers.assets", this is the single
    // object in the file.
    PreloadData* const preload = objects.Create<PreloadData>(PreloadData::kClassID);
    if (script != nullptr)
    {
        preload->m_Assets.push_back(PPtr<Object>(script));
        // WriteLevel maps the script to this same 2. Without a script the identifier stays unused
        // and the sounds still begin at 3.
        writer.AddObject(*script, 2);
    }
    if (!sounds.empty())
    {
        std::vector<SoundBankRegion> regions;
        const EngineString resource = AppendPathName(folder, kSampleSoundResource);
        // The banks are written before the clips are made because this call fills regions, and
        // clip i is described from regions[i]. If it fails, the asset file is not written either.
        if (!WriteSampleSoundResource(resource.c_str(), sounds, regions))
            return false;
        // Clips take 3, 4 and so on in the order of the sounds, and AddSpeaker computes the same
        // numbers. The scene's assets begin at 1000, so 997 sounds (3 to 999) fit before the two
        // ranges would meet.
        int64_t localIdentifier = kSoundsFirstIdentifier;
        for (size_t i = 0; i < sounds.size(); ++i)
        {
            AudioClip* const clip = objects.Create<AudioClip>(AudioClip::kClassID);
            DescribeSampleClip(*clip, sounds[i], kSampleSoundResource, regions[i]);
            writer.AddObject(*clip, localIdentifier++);
        }
    }
    if (scene != nullptr)
        scene->AddAssetsTo(writer, *preload, kSceneAssetsFirstIdentifier);
    // Added last although its identifier is 1: the script has been put in its list above, and the
    // scene receives it by reference to change it as well.
    writer.AddObject(*preload, 1);
    return WriteFile(writer, folder, name);
}

// The speaker's AudioSource on its own game object, naming the shared assets'
// clip of the described sound; false (printed) when no sound has that name.
bool AddSpeaker(BuiltObjects& objects, const PlayerDataDescription& description, SerializedFileWriter& writer,
                const int32_t sharedAssets, int64_t& localIdentifier)
{
    size_t index = 0;
    // The first sound of that name wins when names repeat. With no sounds at all the index stays
    // 0, which equals the size and counts as not found.
    while (index < description.sounds.size() && description.sounds[index].name != description.speakerSound)
        ++index;
    if (index == description.sounds.size())
    {
        std::fprintf(stderr, "The speaker's sound '%s' is not one of the sounds\n", description.speakerSound.c_str());
        return false;
    }
    // Stands for the clip written to the shared assets.
    AudioClip* const clip = objects.Create<AudioClip>(AudioClip::kClassID);
    // This clip is not added to the level; its instance ID just has to lead to the real one. The
    // third sound, index 2, is mapped to 5, the identifier WritePreloadDataFile gives it. Changing
    // the order of the sounds between the two calls would make the speaker play another one.
    writer.MapInstanceID(clip->GetInstanceID(), sharedAssets, kSoundsFirstIdentifier + static_cast<int64_t>(index));

    Deroz::GameObject* const speaker = MakeGameObject(objects, "Speaker", writer, localIdentifier);
    AudioSource* const source = objects.Create<AudioSource>(AudioSource::kClassID);
    source->m_AudioClip.SetInstanceID(clip->GetInstanceID());
    source->m_PlayOnAwake = true;
    source->m_Loop = true;
    source->m_BypassReverbZones = true;
    speaker->AddComponentInternal(source);
    writer.AddObject(*source, localIdentifier++);
    return true;
}

// "Soft.psd", the default spot cookie: a white disc whose alpha falls
// smoothly from 1 at its centre to 0 at its rim, under the built-in resource
// table's identifier.
constexpr int64_t kSpotCookieLocalIdentifier = 10001;
// Sizes both the pixel list and the texture made from it, 32 x 32 = 1024 pixels, so the two cannot
// drift apart.
constexpr int kSpotCookieSide = 32;

std::vector<ColorRGBA32> SoftSpotCookiePixels()
{
    std::vector<ColorRGBA32> pixels;
    for (int y = 0; y < kSpotCookieSide; ++y)
    {
        for (int x = 0; x < kSpotCookieSide; ++x)
        {
            // Maps pixel centres to -1..1 across the image: column 0 gives -0.96875 and column 31
            // gives 0.96875, so the disc is symmetric.
            const float dx = (float(x) + 0.5f) / (0.5f * kSpotCookieSide) - 1.0f;
            const float dy = (float(y) + 0.5f) / (0.5f * kSpotCookieSide) - 1.0f;
            // The corners lie farther than 1 from the centre, about 1.37, and the clamp makes them
            // 0; a negative t would give them a positive alpha again.
            const float t = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            // A smoothstep curve, flat at both ends, so neither centre nor rim shows a crease.
            // Pixel (24, 16) is 0.532 from the centre: t is 0.468, alpha 0.452, stored as 115.
            // Pixel (16, 16), next to the centre, gets 254.
            const float alpha = t * t * (3.0f - 2.0f * t);
            pixels.push_back(ColorRGBA32(255, 255, 255, uint8_t(std::lround(255.0f * alpha))));
        }
    }
    return pixels;
}

// Writes "level0" and then the shared assets it points to. The level is made of the described root
// objects and their children, the scene's objects if there is a scene, the speaker if one is
// named, and the render settings. One counter, starting at 1 and passed by reference through the
// helpers, hands out the local identifiers, so every helper must advance it past what it wrote.
bool WriteLevel(const char* folder, const PlayerDataDescription& description, const LevelScene* scene)
{
    BuiltObjects objects;
    MonoScript* script = nullptr;
    if (!description.behaviourClass.empty())
    {
        script = objects.Create<MonoScript>(MonoScript::kClassID);
        script->Init("", description.behaviourClass.c_str(), description.behaviourNamespace.c_str(),
                     description.behaviourAssembly.c_str(), false);
        script->ResolveClass();
    }
    // The level names the script and the scene's assets in the shared
    // assets: external file 1.
    SerializedFileWriter writer({});
    // Stays 0 when the level needs nothing from the shared assets. That value is not used then:
    // the script, the scene and the speaker each make the condition below true.
    int32_t sharedAssets = 0;
    if (script != nullptr || scene != nullptr || !description.speakerSound.empty())
    {
        sharedAssets = writer.AddExternal("sharedassets0.assets");
        if (script != nullptr)
            writer.MapInstanceID(script->GetInstanceID(), sharedAssets, 2);
        if (scene != nullptr)
            scene->MapAssetsInto(writer, sharedAssets, kSceneAssetsFirstIdentifier);
    }

    int64_t localIdentifier = 1;
    // The sample's two roots with two children each make six game objects, "Level Root 0" to
    // "Child 1.1", and the behaviour sits on the two roots only. Zero roots is valid and leaves
    // the level to the scene.
    for (int root = 0; root < description.rootObjects; ++root)
    {
        Deroz::GameObject* const parent =
            MakeGameObject(objects, FormatString("Level Root %d", root), writer, localIdentifier);
        if (script != nullptr)
        {
            // Attached raw: the builder only writes the behaviour, it never
            // sets it up (which would wake it on its active game object).
            MonoBehaviour* const behaviour = objects.Create<MonoBehaviour>(MonoBehaviour::kClassID);
            behaviour->SetScript(script->GetInstanceID());
            parent->AppendComponentRaw(behaviour);
            writer.AddObject(*behaviour, localIdentifier++);
        }
        for (int child = 0; child < description.childrenPerRoot; ++child)
        {
            Deroz::GameObject* const childObject =
                MakeGameObject(objects, FormatString("Child %d.%d", root, child), writer, localIdentifier);
            // Both game objects have to exist before they can be linked, so the parent is made
            // first and each child is attached right after it is made.
            static_cast<Transform*>(childObject->QueryTransform())
                ->SetParent(static_cast<Transform*>(parent->QueryTransform()), kSetParentWithoutMessages);
        }
    }
    if (scene != nullptr)
        scene->AddObjectsTo(objects, writer, localIdentifier);
    // AddSpeaker has printed the reason. Returning here leaves both the level and its shared
    // assets unwritten.
    if (!description.speakerSound.empty() && !AddSpeaker(objects, description, writer, sharedAssets, localIdentifier))
        return false;
    AddLevelRenderSettings(objects, writer, localIdentifier);
    if (!WriteFile(writer, folder, "level0"))
        return false;
    // The script passed on is the very object whose instance ID was mapped above, and the scene
    // places its assets from the same first identifier as in MapAssetsInto. Different values here
    // would break the level's pointers.
    return WritePreloadDataFile(folder, "sharedassets0.assets", script, description.sounds, scene);
}
// The bundle is the folder holding Data: its "Info.json" goes there.
// "deroz default resources": the built-in shaders and font that are described,
// with the font and the engine's assembly the default GUI skin, the spot
// cookie and the deferred paths' volume meshes.
bool WriteBuiltinResources(const char* folder, const PlayerDataDescription& description,
                           BuiltinShaderResources& shaders)
{
    // With neither shaders nor a font described there is no file to write, and that counts as
    // success.
    if (description.builtinShaderFolder.empty() && description.builtinFontFile.empty())
        return true;
    // Baking comes before the font, which needs the text shader from it. The shaders belong to the
    // caller, because WriteGlobalManagers refers to them later.
    if (!description.builtinShaderFolder.empty() && !shaders.Bake(description.builtinShaderFolder.c_str()))
        return false;
    BuiltinFontResource font;
    if (!description.builtinFontFile.empty())
    {
        // Shaders baked from a folder must hold the font's.
        Shader* const textShader = shaders.FindShader(BuiltinFontResource::kTextShaderName);
        // A missing text shader is an error only when a shader folder was given. A description
        // with just a font file goes on with a null shader.
        if (!description.builtinShaderFolder.empty() && textShader == nullptr)
        {
            std::fprintf(stderr, "The built-in shaders lack the text shader '%s'\n",
                         BuiltinFontResource::kTextShaderName);
            return false;
        }
        if (!font.Make(description.builtinFontFile.c_str(), textShader))
            return false;
    }
    BuiltinGUISkin skin;
    // The default skin needs a font to point to and the engine's assembly among the described
    // ones; if either is missing, it is not made and the build continues.
    const bool hasEngineAssembly = std::find(description.assemblies.begin(), description.assemblies.end(),
                                             "DerozEngine.dll") != description.assemblies.end();
    if (font.GetFont() != nullptr && hasEngineAssembly && !skin.Make(font.GetFont()->GetInstanceID()))
        return false;
    BuiltObjects cookie;
    Texture2D* const softCookie = MakeTexture("Soft", kSpotCookieSide, SoftSpotCookiePixels(), 1);
    if (softCookie == nullptr)
        return false;
    cookie.Keep(*softCookie);
    SerializedFileWriter writer({});
    shaders.AddTo(writer);
    font.AddTo(writer);
    skin.AddTo(writer);
    writer.AddObject(*softCookie, kSpotCookieLocalIdentifier);
    // The volume meshes join the same writer, and nothing reaches the disk before the last line,
    // so a failure up to here leaves this file unwritten.
    if (!AddBuiltinLightMeshes(cookie, writer))
        return false;
    return WriteFile(writer, folder, "deroz default resources");
}

// Writes the bundle's settings as JSON indented by four spaces. The status bar's hidden flag is
// always present, while the two styles appear only when described, so a reader has to cope with
// their absence.
bool WriteBundleInfo(const char* dataFolder, const PlayerDataDescription& description)
{
    nlohmann::json info = nlohmann::json::object();
    info["UIStatusBarHidden"] = description.statusBarHidden;
    if (!description.statusBarStyle.empty())
        info["UIStatusBarStyle"] = description.statusBarStyle;
    // Zero is a style and gets written; a negative number means that none is set.
    if (description.loadingActivityIndicatorStyle >= 0)
        info["Deroz_LoadingActivityIndicatorStyle"] = description.loadingActivityIndicatorStyle;
    const std::string text = info.dump(4) + "\n";

    // The file goes beside the data folder, not into it: for "App/Data" the path is
    // "App/Info.json".
    const EngineString path = AppendPathName(DeleteLastPathNameComponent(dataFolder), "Info.json");
    FILE* const file = std::fopen(path.c_str(), "wb");
    bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered text may reach the disk only on closing, so a failed close counts as a failed
    // write. The test does not look at written, which means the file is closed after a short write
    // too.
    if (file != nullptr && std::fclose(file) != 0)
        written = false;
    if (!written)
        std::fprintf(stderr, "Could not write '%s'\n", path.c_str());
    return written;
}
} // namespace

// Describes the sample player. It sets no scene flag itself but names a sample shader folder, so
// unless the caller turns a flag on, BuildPlayerData ends at its last choice, the sample scene.
PlayerDataDescription GetSamplePlayerData()
{
    PlayerDataDescription description;
    description.assemblies = {"DerozEngine.dll", "DerozSample.dll", "DerozAnalytics.dll"};
    description.runOnLoadAssembly = "DerozSample.dll";
    description.runOnLoadNamespace = "";
    description.engineBeforeAwake = {{"LevelBoot", "EngineBeforeSceneLoad"}};
    description.beforeAwake = {{"LevelBoot", "BeforeSceneLoad"}, {"LevelBoot", "BeforeSceneLoadSecond"}};
    description.engineAfterAwake = {{"LevelBoot", "EngineAfterSceneLoad"}};
    description.afterAwake = {{"LevelBoot", "AfterSceneLoad"}};
    description.rootObjects = 2;
    description.childrenPerRoot = 2;
    description.behaviourAssembly = "DerozSample.dll";
    description.behaviourClass = "LevelProbe";
    description.statusBarHidden = true;
    description.statusBarStyle = "UIStatusBarStyleBlackTranslucent";
    description.loadingActivityIndicatorStyle = 2;
    description.builtinShaderFolder = GetBuiltinShaderSourceFolder();
    description.builtinFontFile = DEROZ_BUILTIN_FONT_FILE;
    description.sampleShaderFolder = GetSampleShaderSourceFolder();
    description.sounds = GetSampleSounds();
    return description;
}

PlayerDataDescription GetGamePlayerData()
{
    PlayerDataDescription description;
    description.assemblies = {"DerozEngine.dll", "DerozEngine.UI.dll", "DerozGame.dll", "DerozAnalytics.dll"};
    description.runOnLoadAssembly = "DerozGame.dll";
    // The start scene moves on to the title at once.
    description.runOnLoadNamespace = game::kFrameworkNamespace;
    description.beforeAwake = {{"StartSceneLoader", "Install"}};
    // The root and child counts are read by WriteLevel alone, and a build with gameScenes set
    // writes its levels through GameScenes instead.
    description.rootObjects = 0;
    description.childrenPerRoot = 0;
    description.statusBarHidden = true;
    description.builtinShaderFolder = GetBuiltinShaderSourceFolder();
    description.builtinFontFile = DEROZ_BUILTIN_FONT_FILE;
    description.gameScenes = true;
    description.content = GetGameContent();
    description.stageCanvases = GetTestStageCanvases();
    description.nodeEditorResources = true;
    return description;
}

// Builds everything the description asks for into the folder and returns false as soon as one step
// fails. Files written by earlier steps are not removed, so a failed build can leave a partial
// folder. The managers it puts into the context are taken out again on success and on failure.
bool BuildPlayerData(const char* folder, const PlayerDataDescription& description)
{
    // The description's assemblies open while the files are written, so that
    // scripts resolve their classes and script components write their fields.
    BuiltObjects objects;
    MonoManager* opened = nullptr;
    // A mono manager that is already loaded is kept with the assemblies it has, and the
    // description's are then not opened here. In that case opened stays null, which tells the end
    // of the method that there is nothing to undo.
    if (GetMonoManagerIfLoaded() == nullptr)
    {
        opened = objects.Create<MonoManager>(MonoManager::kClassID);
        std::vector<const char*> names;
        for (const std::string& assembly : description.assemblies)
            names.push_back(assembly.c_str());
        opened->SetAssemblyNames(names);
        SetManagerInContext(kMonoManager, opened);
        opened->PostLoadSetup(4);
    }

    // The game's tags and layers stand in for the project's while its data is
    // made, so that renderers take sorting layers by name.
    Object* const projectTags = GetManagerPointerFromContext(kTagManager);
    // Serves only during the build. WriteGlobalManagers makes and fills the tag manager that is
    // written to the file.
    TagManager* gameTags = nullptr;
    if (description.gameScenes)
    {
        gameTags = objects.Create<TagManager>(TagManager::kClassID);
        AddGameSceneryTagsAndLayers(*gameTags);
        SetManagerInContext(kTagManager, gameTags);
    }

    // All of these live until the method returns, because later steps point to assets that earlier
    // steps made: the global managers to the shaders and resources, the levels to the prefabs.
    // Those the description does not select are constructed but never asked to make assets.
    BuiltinShaderResources shaders;
    SampleScene sampleScene;
    TapScene tapScene;
    MeshColliderScene meshColliderScene;
    ResourcesScene resourcesScene;
    // The content first: its stages' canvases join the described ones.
    GameContent content;
    const bool hasContent = !description.content.IsEmpty();
    // No content counts as built. The content is made ahead of the chain below because the list of
    // canvases depends on it; if it fails, the chain stops at its first term and the list goes
    // unused.
    const bool contentBuilt =
        !hasContent || (content.MakeAssets(description.content) && content.WriteContentFile(folder));
    std::vector<StageCanvasDescription> canvases = description.stageCanvases;
    canvases.insert(canvases.end(), content.GetStageCanvases().begin(), content.GetStageCanvases().end());
    StageCanvases stageCanvases;
    const bool hasStages = !canvases.empty();
    GameItems items;
    GamePrefabs prefabs;
    GameScenes gameScenes;
    NodeEditorResources editorResources;
    const LevelScene* scene = nullptr;
    CanvasEditorScene canvasEditorScene;
    GlowScene glowScene;
    // The first match wins, so the order is the priority when several flags are set. The glow and
    // resources scenes are made from the sample shaders and are passed over without a shader
    // folder: glowScene and tapScene together then give the tap scene. If nothing matches, scene
    // stays null and the level holds just the described objects.
    if (description.canvasEditorScene)
        scene = &canvasEditorScene;
    else if (description.glowScene && !description.sampleShaderFolder.empty())
        scene = &glowScene;
    else if (description.tapScene)
        scene = &tapScene;
    else if (description.meshColliderScene)
        scene = &meshColliderScene;
    else if (description.resourcesScene && !description.sampleShaderFolder.empty())
        scene = &resourcesScene;
    else if (!description.sampleShaderFolder.empty())
        scene = &sampleScene;
    // Terms run from left to right and the first false one ends the build, so their order is a
    // dependency order. A term for a part that is not selected is true at once. Whatever the
    // resource table lists must exist before WriteGlobalManagers, which is why the resources scene
    // makes its assets early. The other scenes' assets go into the shared assets and are made just
    // before WriteLevel. The prefabs come ahead of the stages and the levels, which both refer to
    // them.
    const bool built =
        contentBuilt && WriteBuiltinResources(folder, description, shaders) &&
        (scene != &resourcesScene || (resourcesScene.MakeAssets(description.sampleShaderFolder.c_str()) &&
                                      resourcesScene.WriteResourceFile(folder))) &&
        (description.items.empty() || (items.MakeAssets(description.items) && items.WriteItemFile(folder))) &&
        (!description.gameScenes || (prefabs.MakeAssets(description.prefabAreas) && prefabs.Write(folder))) &&
        // After the prefabs: the waves' enemies are prefabs.
        (!hasStages || (stageCanvases.MakeAssets(canvases, description.gameScenes ? &prefabs : nullptr) &&
                        stageCanvases.WriteResourceFile(folder))) &&
        (!description.nodeEditorResources ||
         (editorResources.MakeAssets() && editorResources.WriteResourceFile(folder))) &&
        WriteGlobalManagers(folder, description, shaders, scene == &resourcesScene ? &resourcesScene : nullptr,
                            hasStages ? &stageCanvases : nullptr, hasContent ? &content : nullptr,
                            description.gameScenes ? &prefabs : nullptr,
                            description.nodeEditorResources ? &editorResources : nullptr,
                            description.items.empty() ? nullptr : &items) &&
        WritePreloadDataFile(folder, "globalgamemanagers.assets", nullptr) &&
        (scene != &sampleScene || sampleScene.MakeAssets(description.sampleShaderFolder.c_str())) &&
        (scene != &tapScene || tapScene.MakeAssets(description.tapSceneMouseProbe)) &&
        (scene != &meshColliderScene || meshColliderScene.MakeAssets()) &&
        (scene != &canvasEditorScene || canvasEditorScene.MakeAssets()) &&
        (scene != &glowScene || glowScene.MakeAssets(description.sampleShaderFolder.c_str())) &&
        (description.gameScenes ? gameScenes.MakeAssets() && gameScenes.WriteLevels(folder, prefabs)
                                : WriteLevel(folder, description, scene)) &&
        WriteBundleInfo(folder, description);
    // Both managers were created through this method's local objects, so the context must let go
    // of them before it returns. The mono slot goes back to null because it was empty at the
    // start; the tag slot gets its former manager again.
    if (opened != nullptr)
        SetManagerInContext(kMonoManager, nullptr);
    if (gameTags != nullptr)
        SetManagerInContext(kTagManager, projectTags);
    return built;
}

// Runs one build in an engine that it starts and shuts down itself, so it must not be called while
// another is running. The folder also serves as both paths the scripting runtime takes. The
// clean-up at the end leaves the process ready for a player to start its own engine.
bool BuildPlayerDataInFreshEngine(const char* const folder, const PlayerDataDescription& description,
                                  const char* const programName, void (*const registerImages)())
{
    InitializeEngineRuntime(&RegisterGraphicsDeviceInitCleanup);
    const char* const arguments[] = {programName};
    InitializeScriptingRuntime(folder, folder, 1, arguments);
    // BuildPlayerData opens assemblies by name, so the images are registered before it. A caller
    // can add more through registerImages, which may be null.
    RegisterDerozEngineImage();
    RegisterDerozGameImage();
    DerozAnalytics::RegisterDerozAnalyticsImage();
    DerozSample::RegisterSampleScripts();
    if (registerImages != nullptr)
        registerImages();
    CreatePathNamePersistentManager();
    InstallPersistentPointerHooks();
    InitializeEngine();
    InitializeEngineMessageHandlers();
    // The built scenes' cameras join the render manager, which the player's
    // cameras' init entry makes and this engine does not register.
    CreateRenderManager();
    // The result is kept instead of returned at once, so that a failed build goes through the same
    // shutdown as a successful one.
    const bool built = BuildPlayerData(folder, description);
    // Script components the build made ran their constructors: what their
    // managed objects hold natively goes with their finalizers.
    ScriptingGCCollect();
    // Runs after the collection, which finds the dead objects, and before the engine is cleaned
    // up, while the native side that finalizers release into is still there.
    ScriptingRunPendingFinalizers();
    DestroyPersistentManager();
    CleanupEngine();
    // The render manager made above and what the build's shaders made on
    // first use: this engine registers none of their cleanups, and the player
    // makes its own.
    DestroyRenderManager();
    ShaderKeywordRegistry::Cleanup();
    ShaderTagRegistry::Cleanup();
    // The class tables the builder's assemblies filled; the player fills its own.
    CleanupScriptingClassesCallbacks();
    ShutdownEngineRuntime();
    return built;
}
