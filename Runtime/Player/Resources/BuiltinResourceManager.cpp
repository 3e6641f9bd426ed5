#include "Runtime/Player/Resources/BuiltinResourceManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Serialize/Persistent/PersistentManager.h"

namespace
{
enum BuiltinResourceClassID : int32_t
{
    kBuiltinMaterial = 21,
    kBuiltinTexture2D = 28,
    kBuiltinMesh = 43,
    kBuiltinShader = 48,
    kBuiltinMonoBehaviour = 114,
    kBuiltinMonoScript = 115,
    kBuiltinFont = 128,
};

struct BuiltinResourceEntry
{
    int32_t classID;
    int64_t localFileID;
    const char* name;
};

// The names are the resource file's own, misspellings included.
constexpr BuiltinResourceEntry kBuiltinResources[] = {
    {kBuiltinShader, 17, "Internal-ErrorShader.shader"},
    {kBuiltinShader, 62, "Camera-DepthNormalTexture.shader"},
    {kBuiltinShader, 64, "Internal-PrePassCollectShadows.shader"},
    {kBuiltinShader, 65, "Internal-CombineDepthNormals.shader"},
    {kBuiltinShader, 66, "Internal-BlitCopy.shader"},
    {kBuiltinShader, 68, "Internal-Clear.shader"},
    {kBuiltinShader, 69, "Internal-Colored.shader"},
    {kBuiltinShader, 70, "Internal-SplashShadowCaster.shader"},
    {kBuiltinShader, 71, "Internal-SplashShadowBlur.shader"},
    {kBuiltinShader, 72, "Internal-SplashShadowReceiver.shader"},
    {kBuiltinShader, 73, "Internal-SplashShadowReceiverSimple.shader"},
    {kBuiltinShader, 102, "Internal-Flare.shader"},
    {kBuiltinShader, 105, "Internal-Halo.shader"},
    {kBuiltinShader, 9000, "Internal-GUITextureClip.shader"},
    {kBuiltinShader, 9001, "Internal-GUITextureClipText.shader"},
    {kBuiltinShader, 9002, "Internal-GUITexture.shader"},
    {kBuiltinShader, 9003, "Internal-GUITextureBlit.shader"},
    {kBuiltinShader, 10101, "Font.shader"},
    {kBuiltinShader, 10753, "Sprites-Default.shader"},
    {kBuiltinTexture2D, 10001, "Soft.psd"},
    {kBuiltinTexture2D, 10103, "Arial.ttf"},
    {kBuiltinTexture2D, 10401, "EscToExit_back.png"},
    {kBuiltinTexture2D, 10402, "EscToExit_text.png"},
    {kBuiltinTexture2D, 10411, "WarningSign.psd"},
    {kBuiltinTexture2D, 11001, "GameSkin/box.png"},
    {kBuiltinTexture2D, 11002, "GameSkin/button active.png"},
    {kBuiltinTexture2D, 11003, "GameSkin/button hover.png"},
    {kBuiltinTexture2D, 11004, "GameSkin/button on hover.png"},
    {kBuiltinTexture2D, 11005, "GameSkin/button on.png"},
    {kBuiltinTexture2D, 11006, "GameSkin/button.png"},
    {kBuiltinTexture2D, 11007, "GameSkin/horizontal scrollbar thumb.png"},
    {kBuiltinTexture2D, 11008, "GameSkin/horizontal scrollbar.png"},
    {kBuiltinTexture2D, 11009, "GameSkin/horizontalslider.png"},
    {kBuiltinTexture2D, 11010, "GameSkin/slider thumb active.png"},
    {kBuiltinTexture2D, 11011, "GameSkin/slider thumb.png"},
    {kBuiltinTexture2D, 11012, "GameSkin/slidert humb hover.png"},
    {kBuiltinTexture2D, 11013, "GameSkin/toggle active.png"},
    {kBuiltinTexture2D, 11014, "GameSkin/toggle hover.png"},
    {kBuiltinTexture2D, 11015, "GameSkin/toggle on hover.png"},
    {kBuiltinTexture2D, 11016, "GameSkin/toggle on.png"},
    {kBuiltinTexture2D, 11017, "GameSkin/toggle on active.png"},
    {kBuiltinTexture2D, 11018, "GameSkin/toggle.png"},
    {kBuiltinTexture2D, 11019, "GameSkin/vertical scrollbar thumb.png"},
    {kBuiltinTexture2D, 11020, "GameSkin/vertical scrollbar.png"},
    {kBuiltinTexture2D, 11021, "GameSkin/verticalslider.png"},
    {kBuiltinTexture2D, 11022, "GameSkin/window on.png"},
    {kBuiltinTexture2D, 11023, "GameSkin/window.png"},
    {kBuiltinTexture2D, 11024, "GameSkin/textfield.png"},
    {kBuiltinTexture2D, 11025, "GameSkin/textfield on.png"},
    {kBuiltinTexture2D, 11026, "GameSkin/textfield hover.png"},
    {kBuiltinMaterial, 10100, "Arial.ttf"},
    {kBuiltinMaterial, 10754, "Sprites-Default.mat"},
    {kBuiltinFont, 10102, "Arial.ttf"},
    {kBuiltinMesh, 10202, "Cube.fbx"},
    {kBuiltinMesh, 10206, "New-Cylinder.fbx"},
    {kBuiltinMesh, 10207, "New-Sphere.fbx"},
    {kBuiltinMesh, 10208, "New-Capsule.fbx"},
    {kBuiltinMesh, 10209, "New-Plane.fbx"},
    {kBuiltinMesh, 10210, "Quad.fbx"},
    {kBuiltinMesh, 10211, "icosphere.fbx"},
    {kBuiltinMesh, 10212, "icosahedron.fbx"},
    {kBuiltinMesh, 10213, "pyramid.fbx"},
    {kBuiltinMesh, 10200, "Sphere.fbx"},
    {kBuiltinMesh, 10203, "Cylinder.fbx"},
    {kBuiltinMesh, 10204, "Plane.fbx"},
    {kBuiltinMesh, 10205, "Capsule.fbx"},
    {kBuiltinMonoBehaviour, 11000, "GameSkin/GameSkin.guiskin"},
    {kBuiltinMonoScript, 11998, "DeveloperConsole"},
    {kBuiltinMonoScript, 11999, "UserAuthorizationDialog"},
    {kBuiltinMonoScript, 12001, "GUISkin"},
};

// What start-up may fetch before the table is filled.
constexpr const char* kEarlyResourceNames[] = {
    "Internal-Halo.shader", "Internal-GUITexture.shader", "Soft.psd",
    "UI/UI-Default.shader", "UI/UI-DefaultFont.shader",   "Normal-Diffuse.shader",
};

bool IsEarlyResourceName(const char* const name)
{
    for (const char* const early : kEarlyResourceNames)
    {
        if (std::strcmp(early, name) == 0)
            return true;
    }
    return false;
}

// Byte-wise by name, then by class.
bool ResourceLess(const BuiltinResourceManager::Resource& a, const BuiltinResourceManager::Resource& b)
{
    const int order = std::strcmp(a.name, b.name);
    return order != 0 ? order < 0 : a.classID < b.classID;
}

BuiltinResourceManager* gBuiltinResourceManager = nullptr;

void CreateBuiltinResourceManager(void*)
{
    if (gBuiltinResourceManager == nullptr)
        gBuiltinResourceManager = NewWithLabel<BuiltinResourceManager>(MemoryLabel::Resource);
}

void DestroyBuiltinResourceManager(void*)
{
    DeleteWithLabel(gBuiltinResourceManager, MemoryLabel::Resource);
    gBuiltinResourceManager = nullptr;
}
} // namespace

BuiltinResourceManager::BuiltinResourceManager()
    : m_Resources(MemoryLabel::Resource), m_ResourceFilePath(kResourceFilePath), m_Initialized(false)
{
}

void BuiltinResourceManager::InitializeResources()
{
    m_ResourceFilePath = kResourceFilePath;
    m_Initialized = true;

    PersistentManager& persistentManager = GetPersistentManager();
    m_Resources.clear();
    m_Resources.reserve(sizeof(kBuiltinResources) / sizeof(kBuiltinResources[0]));
    for (const BuiltinResourceEntry& entry : kBuiltinResources)
    {
        Resource resource;
        resource.name = entry.name;
        resource.classID = entry.classID;
        resource.localFileID = entry.localFileID;
        resource.instanceID = persistentManager.GetInstanceIDFromPathAndLocalID(m_ResourceFilePath, entry.localFileID);
        m_Resources.push_back(resource);
    }
    std::sort(m_Resources.begin(), m_Resources.end(), ResourceLess);
}

const BuiltinResourceManager::Resource* BuiltinResourceManager::Find(const int32_t classID,
                                                                     const char* const name) const
{
    if (name == nullptr)
        return nullptr;
    const Resource probe{name, classID, 0, 0};
    const Resource* const found = std::lower_bound(m_Resources.begin(), m_Resources.end(), probe, ResourceLess);
    if (found == m_Resources.end() || found->classID != classID || std::strcmp(found->name, name) != 0)
        return nullptr;
    return found;
}

int32_t BuiltinResourceManager::GetResourceInstanceID(const int32_t classID, const char* const name) const
{
    const Resource* const resource = Find(classID, name);
    return resource != nullptr ? resource->instanceID : 0;
}

Object* BuiltinResourceManager::GetResource(const int32_t classID, const char* const name)
{
    if (name == nullptr || (!m_Initialized && !IsEarlyResourceName(name)))
        return nullptr;

    PPtr<Object> pointer;
    pointer.SetInstanceID(GetResourceInstanceID(classID, name));
    Object* const object = pointer;
    if (object != nullptr && object->IsDerivedFromClass(classID))
        return object;

    ErrorString(FormatTempString("The resource %s could not be loaded from the resource file!", name).c_str());
    return nullptr;
}

void BuiltinResourceManager::DestroyAllResources()
{
    for (const Resource& resource : m_Resources)
    {
        if (Object* const object = Object::IDToPointer(resource.instanceID))
            DestroyObjectNow(object);
    }
    m_Resources.clear();
}

void BuiltinResourceManager::RegisterInitCleanup()
{
    RegisterInitCleanupCallbacks(&CreateBuiltinResourceManager, &DestroyBuiltinResourceManager, 0, nullptr);
}

BuiltinResourceManager* GetBuiltinResourceManagerPtr()
{
    return gBuiltinResourceManager;
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    return *gBuiltinResourceManager;
}
