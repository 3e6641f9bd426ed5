/*
 * Builds a small scene for pointer input in two stages: first the managed scripts, then the game
 * objects that carry them. MakeAssets has to succeed before the other methods run, since
 * AddObjectsTo dereferences the scripts it keeps. Scripts get local identifiers in the order they
 * were made, so AddAssetsTo, which writes them, and MapAssetsInto, which lets another file point
 * at them, agree only when both are given the same first identifier.
 */
#include "Tools/DataBuilder/TapScene.h"

#include <cstdio>

#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/Components/BoxCollider2D.h"
#include "Runtime/Serialize/Preload/PreloadData.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

namespace
{
constexpr const char* kEventSystemsNamespace = "DerozEngine.EventSystems";
constexpr const char* kUIAssembly = "DerozEngine.UI.dll";
constexpr const char* kSampleAssembly = "DerozSample.dll";
// Half the 480-pixel screen height at 32 pixels a unit.
constexpr float kOrthographicSize = 7.5f;
} // namespace

// A script whose class is not found stays in m_Scripts but is not added to m_Assets, so it takes
// no local identifier.
MonoScript* TapScene::MakeScript(const char* const nameSpace, const char* const className, const char* const assembly)
{
    MonoScript* const script = m_Scripts.Create<MonoScript>(MonoScript::kClassID);
    script->Init("", className, nameSpace, assembly, false);
    script->ResolveClass();
    if (script->GetClass() == nullptr)
    {
        std::fprintf(stderr, "The tap scene's script '%s' is not in '%s'\n", className, assembly);
        return nullptr;
    }
    m_Assets.push_back(script);
    return script;
}

bool TapScene::MakeAssets(const bool withMouseProbe)
{
    // All the scripts are tried before the result is checked, so one run prints each class that is
    // missing.
    m_Raycaster = MakeScript(kEventSystemsNamespace, "Physics2DRaycaster", kUIAssembly);
    m_EventSystem = MakeScript(kEventSystemsNamespace, "EventSystem", kUIAssembly);
    m_InputModule = MakeScript(kEventSystemsNamespace, "StandaloneInputModule", kUIAssembly);
    m_Probe = MakeScript("", "TapProbe", kSampleAssembly);
    if (withMouseProbe)
        m_MouseProbe = MakeScript("", "MouseProbe", kSampleAssembly);
    // A null m_MouseProbe is a failure only when the probe was asked for; otherwise AddObjectsTo
    // leaves it off the boxes.
    return m_Raycaster != nullptr && m_EventSystem != nullptr && m_InputModule != nullptr && m_Probe != nullptr &&
           (!withMouseProbe || m_MouseProbe != nullptr);
}

void TapScene::AddAssetsTo(SerializedFileWriter& writer, PreloadData& preload, const int64_t firstLocalIdentifier) const
{
    int64_t localIdentifier = firstLocalIdentifier;
    for (MonoScript* const script : m_Assets)
    {
        preload.m_Assets.push_back(PPtr<Object>(script));
        writer.AddObject(*script, localIdentifier++);
    }
}

void TapScene::MapAssetsInto(SerializedFileWriter& writer, const int32_t sharedAssetsFile,
                             const int64_t firstLocalIdentifier) const
{
    int64_t localIdentifier = firstLocalIdentifier;
    // With a first identifier of 2 the raycaster maps to 2, the event system to 3, the input
    // module to 4 and the probe to 5, as AddAssetsTo numbers them.
    for (const MonoScript* const script : m_Assets)
        writer.MapInstanceID(script->GetInstanceID(), sharedAssetsFile, localIdentifier++);
}

void TapScene::AddObjectsTo(BuiltObjects& objects, SerializedFileWriter& writer, int64_t& localIdentifier) const
{
    Deroz::GameObject* const cameraObject =
        MakeGameObjectAt(objects, "Main Camera", Vector3f(0.0f, 0.0f, -10.0f), writer, localIdentifier);
    Camera* const camera = AddComponent<Camera>(objects, *cameraObject, writer, localIdentifier);
    camera->SetClearFlags(kCameraClearSolidColor);
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(kOrthographicSize);
    // The camera is at z = -10 and the boxes at z = 0, so their distance of 10 lies between the
    // two planes.
    camera->SetNear(0.3f);
    camera->SetFar(1000.0f);
    AddScriptComponent(objects, *cameraObject, *m_Raycaster, writer, localIdentifier);

    Deroz::GameObject* const eventSystem = MakeGameObject(objects, "EventSystem", writer, localIdentifier);
    AddScriptComponent(objects, *eventSystem, *m_EventSystem, writer, localIdentifier);
    AddScriptComponent(objects, *eventSystem, *m_InputModule, writer, localIdentifier);

    // A 320 x 480 screen shows 10 by 15 units around the origin, so "box" is centred at pixel ((1
    // + 5) * 32, (2 + 7.5) * 32) = (192, 304) from the lower left, and "other" at (64, 240).
    for (const auto& [name, position] :
         {std::pair{"box", Vector3f(1.0f, 2.0f, 0.0f)}, std::pair{"other", Vector3f(-3.0f, 0.0f, 0.0f)}})
    {
        Deroz::GameObject* const box = MakeGameObjectAt(objects, name, position, writer, localIdentifier);
        AddComponent<BoxCollider2D>(objects, *box, writer, localIdentifier)->SetSize(Vector2f(1.0f, 1.0f));
        AddScriptComponent(objects, *box, *m_Probe, writer, localIdentifier);
        if (m_MouseProbe != nullptr)
            AddScriptComponent(objects, *box, *m_MouseProbe, writer, localIdentifier);
    }
}
