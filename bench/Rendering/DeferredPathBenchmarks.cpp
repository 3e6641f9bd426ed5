// A 256 x 256 camera frame of 200 cubes of the built-in "Standard" shader
// under 16 point lights (pixel light limit 16) on the GL device (Mesa): the
// light pre-pass (base pass, one screen-space pass per light, final pass)
// against the forward path over the same scene and camera.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/PlayerHooks.h"
#include "Platform/GLContext/PlatformGLContext.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Lighting/Light.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Shaders/ScriptMapper.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Components/AddComponent.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Settings/GraphicsSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "bench/Support/RatioReporter.h"

namespace DeferredPathBench
{
constexpr int kObjectCount = 200;
constexpr int kLightCount = 16;
constexpr int kScreenSide = 256;
// Values handed to Camera::SetRenderingPath to choose between the two paths being compared.
constexpr int kPrePassPath = 2;
constexpr int kForwardPath = 1;

// A clock that stands still, so time-driven state does not advance between frames and each one
// draws the same scene.
double Clock()
{
    return 0.0;
}

int SelectOpenGLES3()
{
    return kRenderingAPIOpenGLES3;
}

// Returns the first loaded object with this name, or null if there is none. The cast is unchecked,
// so T must be the class that classID stands for.
template <class T>
T* FindNamed(const int32_t classID, const char* name)
{
    dynamic_array<Object*> found(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(classID, found, false);
    for (Object* const object : found)
    {
        if (std::string(object->GetName()) == name)
            return static_cast<T*>(object);
    }
    return nullptr;
}

// Dereferences the result without a check, so the game object must have a transform.
Transform& TransformOf(Deroz::GameObject& gameObject)
{
    return *static_cast<Transform*>(gameObject.QueryTransform());
}

// The sample data's camera over 200 small cubes in a 20 x 10 grid and 16
// point lights above them.
struct LitScene
{
    // Set only at the very end of the constructor. Each early return leaves it false, and RunPath
    // then skips the benchmark instead of drawing half a scene.
    bool ready = false;
    GfxDeviceGLES* device = nullptr;
    Camera* camera = nullptr;

    // Builds sample data, starts the engine on it, loads its level and then replaces the visible
    // content with the cubes and lights. Failing to build or load the data aborts the program,
    // while a missing device, shader or setting only leaves the scene not ready.
    LitScene()
    {
        // Has to come before the GL device is created, because Mesa reads it while loading its
        // driver. The last argument of 0 keeps a value already set in the environment.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        // The process id keeps two runs at the same time out of each other's data.
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("deroz-deferred-bench-" + std::to_string(getpid()));
        const std::filesystem::path data = folder / "Data";
        std::filesystem::create_directories(data);
        PlayerDataDescription description = GetSamplePlayerData();
        // No generated root objects: the cubes are made below, so their number and layout do not
        // depend on the sample level.
        description.rootObjects = 0;
        if (!BuildPlayerDataInFreshEngine(data.string().c_str(), description, "deroz_rendering_bench"))
            std::abort();

        // No built level holds a light: the class is registered for this run.
        RegisterClassCallbacks(LightComponent::kClassID, &LightComponent::RegisterClassInfo, nullptr, nullptr, nullptr);
        InitializeEngineRuntime(&RegisterPlayerEngineLayers);
        if (!PlayerInitEngineNoGraphics(data.string().c_str(), folder.string().c_str()))
            std::abort();
        InstallScriptBehaviourLoadingHooks();
        InstallScriptComponentServices();
        SetMainDisplaySize(kScreenSide, kScreenSide);
        // Must be set before the device is created. The cast to the GLES device on the next line
        // relies on this choice.
        SetSelectedRenderingAPIQuery(&SelectOpenGLES3);
        device = static_cast<GfxDeviceGLES*>(CreateGfxDevice(0));
        // The order of the checks matters: the engine's graphics start only with a device, and the
        // capability is read only after that start has succeeded.
        if (device == nullptr || !PlayerInitEngineGraphics() || !GetGraphicsCaps().hasPrePassRenderLoop)
            return;
        GetTimeManager().SetClock(&Clock);
        LoadFirstLevel();

        dynamic_array<Object*> gameObjects(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Deroz::GameObject::kClassID, gameObjects, false);
        // Keeps the camera and switches off every other object without a parent, which takes its
        // children out of the active hierarchy too. The name is tested first, so the camera is
        // found even if it has a parent and is never switched off here.
        for (Object* const object : gameObjects)
        {
            Deroz::GameObject& gameObject = *static_cast<Deroz::GameObject*>(object);
            if (std::string(gameObject.GetName()) == "Main Camera")
                camera = static_cast<Camera*>(gameObject.QueryComponent(Camera::kClassID));
            else if (TransformOf(gameObject).GetParent() == nullptr)
                gameObject.SetActive(false);
        }
        const ScriptMapper* const mapper = GetScriptMapperPtr();
        Shader* const standard = mapper != nullptr ? mapper->FindShader("Standard") : nullptr;
        Shader* const lighting = mapper != nullptr ? mapper->FindShader("Hidden/Internal-PrePassLighting") : nullptr;
        Mesh* const cube = FindNamed<Mesh>(Mesh::kClassID, "Cube");
        GraphicsSettings* const graphics = GetGraphicsSettingsPtr();
        QualitySettings* const quality = GetQualitySettingsPtr();
        // Everything used below is checked in one place, before any setting is changed.
        if (camera == nullptr || standard == nullptr || lighting == nullptr || cube == nullptr || graphics == nullptr ||
            quality == nullptr)
            return;
        // Points the built-in slot for legacy deferred lighting at the pre-pass lighting shader,
        // so the light pass has a shader to draw with.
        graphics->GetBuiltinShaderSettings(kBuiltinShaderLegacyDeferred).shader.instanceID = lighting->GetInstanceID();
        // Edits a local list and hands it back through SetLevels. Only the current level gets the
        // limit of 16, which matches the light count, so no lamp is left out of per-pixel lighting
        // by the limit.
        QualitySettings::QualitySettingList levels = quality->GetLevels();
        levels[quality->GetCurrentIndex()].pixelLightCount = kLightCount;
        quality->SetLevels(levels, quality->GetCurrentIndex(), quality->GetStrippedMaximumLODLevel());

        camera->SetFar(60.0f);
        TransformOf(camera->GetGameObject()).SetPosition(Vector3f(0.0f, 0.0f, -12.0f));
        // One material is shared by all 200 cubes, so differences between objects come from
        // position and lighting alone.
        Deroz::Material* const material = Deroz::Material::CreateWithShader(standard, 0);
        for (int i = 0; i < kObjectCount; ++i)
        {
            Deroz::GameObject* const gameObject = CreateGameObject("Ball", "MeshFilter", "MeshRenderer", nullptr);
            Transform& transform = TransformOf(*gameObject);
            // 20 columns and 10 rows, 0.5 apart and centred on the origin: i = 0 is at (-4.75,
            // -2.25), i = 47 is column 7 of row 2 at (-1.25, -1.25), and i = 199 is at (4.75,
            // 2.25). A row change relies on the integer division i / 20.
            transform.SetPosition(Vector3f(-4.75f + 0.5f * float(i % 20), -2.25f + 0.5f * float(i / 20), 0.0f));
            transform.SetLocalScale(Vector3f(0.4f, 0.4f, 0.4f));
            // The component queries are not checked; they rely on the names passed to
            // CreateGameObject above.
            static_cast<MeshFilter*>(gameObject->QueryComponent(MeshFilter::kClassID))->SetSharedMesh(PPtr<Mesh>(cube));
            MeshRenderer& renderer = *static_cast<MeshRenderer*>(gameObject->QueryComponent(MeshRenderer::kClassID));
            renderer.SetMaterialCount(1);
            renderer.SetMaterial(material->GetInstanceID(), 0);
        }
        for (int i = 0; i < kLightCount; ++i)
        {
            Deroz::GameObject* const gameObject = CreateGameObject("Lamp", "Light", nullptr);
            if (gameObject == nullptr)
                return;
            LightComponent& light = *static_cast<LightComponent*>(gameObject->QueryComponent(LightComponent::kClassID));
            light.m_Type = kLightPoint;
            // Red rises from 0.3 to 0.9 while green falls from 0.9 to 0.3 over the 16 lamps, so no
            // two have the same colour.
            light.m_Color = ColorRGBAf(0.3f + 0.04f * float(i), 0.9f - 0.04f * float(i), 0.6f, 1.0f);
            light.m_Intensity = 1.5f;
            light.m_Range = 3.0f;
            light.m_RenderMode = 1;
            // A 4 x 4 grid one unit in front of the cubes, on the camera's side: x runs from -4.5
            // to 4.5 and y from -2.0 to 2.2. With a range of 3 and columns 3 apart, neighbouring
            // lamps overlap and many cubes are lit by several.
            TransformOf(*gameObject)
                .SetPosition(Vector3f(-4.5f + 3.0f * float(i % 4), -2.0f + 1.4f * float(i / 4), -1.0f));
        }
        ready = true;
    }
};

// Both benchmarks share this one scene, built on first use; the engine is started only once per
// process.
LitScene& GetScene()
{
    static LitScene scene;
    return scene;
}

// Draws one frame and closes it through the player loop's hooks, ending the device frame before
// the next dynamic buffer frame begins. Either hook may be unset.
void RenderFrame(LitScene& scene)
{
    PlayerRender();
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    if (hooks.endDeviceFrame != nullptr)
        hooks.endDeviceFrame();
    if (hooks.beginDynamicVBOFrame != nullptr)
        hooks.beginDynamicVBOFrame(0);
    // Waits until GL has finished the frame. Without it the timer would mostly measure how fast
    // commands are submitted.
    scene.device->GetCallLayer().gl.glFinish();
}

// Common body of both benchmarks. It sets the path on the shared camera each time, so the result
// does not depend on which benchmark ran before.
void RunPath(benchmark::State& state, const int path)
{
    LitScene& scene = GetScene();
    if (!scene.ready)
    {
        state.SkipWithError("no GL device with the light pre-pass, or no sample scene");
        return;
    }
    scene.camera->SetRenderingPath(path);
    // One untimed frame after the switch, so that work done only on first use of a path stays out
    // of the measurement.
    RenderFrame(scene);
    for (auto _ : state)
        RenderFrame(scene);
    // Clears the counters and draws one more untimed frame, so the reported draw calls and passes
    // are those of a single frame, however many iterations ran.
    scene.device->GetFrameStats().ResetCounters();
    RenderFrame(scene);
    const GfxDeviceCounters& counters = scene.device->GetFrameStats().counters;
    state.counters["drawCalls"] = double(counters.drawCalls);
    state.counters["setPasses"] = double(counters.setPassCalls);
}

void BM_PrePass200Objects16Lights(benchmark::State& state)
{
    RunPath(state, kPrePassPath);
}
BENCHMARK(BM_PrePass200Objects16Lights)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Forward200Objects16Lights(benchmark::State& state)
{
    RunPath(state, kForwardPath);
}
BENCHMARK(BM_Forward200Objects16Lights)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace DeferredPathBench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // Must finish before PrintRatio, which compares the two results by benchmark name.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("200 objects lit by 16 point lights: the light pre-pass vs the forward path",
                        "BM_PrePass200Objects16Lights", "BM_Forward200Objects16Lights");
    benchmark::Shutdown();
    return 0;
}
