// A camera's frame of 1,000 mesh renderers sharing one material, culled and
// drawn by the forward loop on the GL device (Mesa), against the same 1,000
// draws made with plain GL calls: one program, one cube's buffers, a matrix
// and a colour uniform per draw. Both end with glFinish, so the rasteriser's
// work is in both.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/PlayerHooks.h"
#include "Platform/GLContext/PlatformGLContext.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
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
#include "Runtime/Player/Time/TimeManager.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace ForwardFrameBench
{
constexpr int kColumns = 40;
constexpr int kRows = 25;
constexpr int kRendererCount = kColumns * kRows;
// Used for the engine's display size and for the raw viewport alike; a different side for one of
// them would change the pixels filled and spoil the comparison.
constexpr int kScreenSide = 256;

// Nothing here advances it, so through Clock() the time manager reads the same time on each frame.
double gClock = 0.0;

double Clock()
{
    return gClock;
}

int SelectOpenGLES3()
{
    return kRenderingAPIOpenGLES3;
}

// Answers the first object of the class whose name matches exactly, or null if there is none. The
// cast is unchecked, so classID must be that of T or of a class derived from it.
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

// The cube position of grid cell i, in front of the sample camera.
Vector3f CellPosition(const int i)
{
    // Column is i % 40 and row is i / 40: cell 41 is column 1, row 1, at (-5.22, -3.12, 0). The
    // grid runs from -5.5 to 5.42 in x and from -3.4 to 3.32 in y. Steps of 0.28 leave gaps of
    // 0.08 between unit cubes scaled to 0.2.
    return Vector3f(-5.5f + 0.28f * float(i % kColumns), -3.4f + 0.28f * float(i / kColumns), 0.0f);
}

// The sample data loaded by the player's stages over the GL device; the
// scene's own objects are deactivated but the camera, and 1,000 cubes of the
// sample's cube mesh and red material are added.
struct ForwardScene
{
    // Set as the constructor's last step. Each early return leaves it false, and the benchmarks
    // then report an error instead of drawing.
    bool ready = false;
    GfxDeviceGLES* device = nullptr;
    Mesh* cube = nullptr;
    Deroz::Material* material = nullptr;

    // Runs the start-up in a fixed order: data on disk, engine without graphics, script hooks,
    // device, graphics, level, then the cubes. Failing to build or load the data aborts the
    // process; a missing device, cube or material only leaves ready false.
    ForwardScene()
    {
        // The last argument 0 keeps a value already set in the environment. It has to come before
        // the device is created, as Mesa reads the variable when it sets up its driver.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("deroz-forward-bench-" + std::to_string(getpid()));
        const std::filesystem::path data = folder / "Data";
        std::filesystem::create_directories(data);

        PlayerDataDescription description = GetSamplePlayerData();
        description.rootObjects = 0;
        if (!BuildPlayerDataInFreshEngine(data.string().c_str(), description, "deroz_rendering_bench"))
            std::abort();

        InitializeEngineRuntime(&RegisterPlayerEngineLayers);
        if (!PlayerInitEngineNoGraphics(data.string().c_str(), folder.string().c_str()))
            std::abort();
        InstallScriptBehaviourLoadingHooks();
        InstallScriptComponentServices();
        SetMainDisplaySize(kScreenSide, kScreenSide);
        // Installed before CreateGfxDevice, because the cast to GfxDeviceGLES on its result relies
        // on this choice of API.
        SetSelectedRenderingAPIQuery(&SelectOpenGLES3);
        device = static_cast<GfxDeviceGLES*>(CreateGfxDevice(0));
        if (device == nullptr || !PlayerInitEngineGraphics())
            return;
        GetTimeManager().SetClock(&Clock);
        LoadFirstLevel();

        // The list is taken before the cubes are created, so the loop below can't switch them off.
        dynamic_array<Object*> gameObjects(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Deroz::GameObject::kClassID, gameObjects, false);
        for (Object* const object : gameObjects)
        {
            Deroz::GameObject& gameObject = *static_cast<Deroz::GameObject*>(object);
            const Transform* const transform = static_cast<Transform*>(gameObject.QueryTransform());
            // Only objects with a transform and no parent are candidates; a child is not
            // deactivated itself. The camera is spared by its exact name, as the frame is drawn
            // through it.
            if (transform != nullptr && transform->GetParent() == nullptr &&
                std::string(gameObject.GetName()) != "Main Camera")
                gameObject.SetActive(false);
        }
        cube = FindNamed<Mesh>(Mesh::kClassID, "Cube");
        material = FindNamed<Deroz::Material>(Deroz::Material::kClassID, "Red");
        if (cube == nullptr || material == nullptr)
            return;
        for (int i = 0; i < kRendererCount; ++i)
        {
            Deroz::GameObject* const gameObject = CreateGameObject("Cube", "MeshFilter", "MeshRenderer", nullptr);
            Transform& transform = *static_cast<Transform*>(gameObject->QueryTransform());
            transform.SetPosition(CellPosition(i));
            transform.SetLocalScale(Vector3f(0.2f, 0.2f, 0.2f));
            static_cast<MeshFilter*>(gameObject->QueryComponent(MeshFilter::kClassID))->SetSharedMesh(PPtr<Mesh>(cube));
            MeshRenderer* const renderer =
                static_cast<MeshRenderer*>(gameObject->QueryComponent(MeshRenderer::kClassID));
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(material->GetInstanceID(), 0);
        }
        ready = true;
    }
};

ForwardScene& GetScene()
{
    // Built on the first call and kept until the program ends, so the start-up is paid once and
    // outside the timed loops. A failed start is not tried again: later calls get the same scene
    // with ready false.
    static ForwardScene scene;
    return scene;
}

// One frame's rendering as the player loop does it, then the GL work finished.
void RenderFrame(ForwardScene& scene)
{
    PlayerRender();
    // The frame hooks are optional and a null one is skipped. The device's frame is ended before
    // the next dynamic VBO frame is begun.
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    if (hooks.endDeviceFrame != nullptr)
        hooks.endDeviceFrame();
    if (hooks.beginDynamicVBOFrame != nullptr)
        hooks.beginDynamicVBOFrame(0);
    // Blocks until the GL has finished all the work given to it. Without it the timer would mostly
    // see the calls being queued, and leftover drawing would fall into a later frame.
    scene.device->GetCallLayer().gl.glFinish();
}

void BM_ForwardFrame1000Renderers(benchmark::State& state)
{
    ForwardScene& scene = GetScene();
    if (!scene.ready)
    {
        state.SkipWithError("no GL device or sample scene");
        return;
    }
    for (auto _ : state)
        RenderFrame(scene);
    // One more frame, counted: the device's draw calls and the vertices drawn.
    scene.device->GetFrameStats().ResetCounters();
    RenderFrame(scene);
    // The counters were reset just before this one frame, so the numbers are per frame and don't
    // grow with the iteration count.
    const GfxDeviceCounters& counters = scene.device->GetFrameStats().counters;
    state.counters["drawCalls"] = double(counters.drawCalls);
    state.counters["batches"] = double(counters.batches);
    state.counters["vertices"] = double(counters.vertices);
}
// Wall time is reported, since the processor time of the calling thread would leave out what it
// spends waiting in glFinish for the rasteriser.
BENCHMARK(BM_ForwardFrame1000Renderers)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace ForwardFrameBench

namespace ForwardFrameBench
{
// position is fed three floats per vertex; GL fills the missing w with 1, which the matrix needs
// for its translation to apply. The names in this text are looked up by string in RawScene, so
// both must change together.
constexpr const char* kRawVertexText = "#version 300 es\n"
                                       "uniform highp mat4 mvp;\n"
                                       "in highp vec4 position;\n"
                                       "in highp vec2 uv;\n"
                                       "out highp vec2 texcoord;\n"
                                       "void main() { gl_Position = mvp * position; texcoord = uv; }\n";
// tex is never assigned: a sampler uniform starts at 0 after linking, which is texture unit 0, the
// one Draw binds to.
constexpr const char* kRawFragmentText = "#version 300 es\n"
                                         "precision mediump float;\n"
                                         "uniform lowp vec4 color;\n"
                                         "uniform lowp sampler2D tex;\n"
                                         "in highp vec2 texcoord;\n"
                                         "out mediump vec4 fragColor;\n"
                                         "void main() { fragColor = texture(tex, texcoord) * color; }\n";

// The peer's GL objects: the program, one cube (24 vertices of position and
// uv, 36 indices), a 1 x 1 white texture sampled nearest, and the 1,000 model
// matrices. The floor row samples a 4 x 4 white texture bilinearly instead,
// as the scene's material samples the engine's built-in white texture.
struct RawScene
{
    bool ready = false;
    GLuint program = 0;
    GLuint vertexArray = 0;
    GLuint buffers[2] = {};
    GLuint texture = 0;
    GLuint bilinearTexture = 0;
    GLint mvpLocation = -1;
    GLint colorLocation = -1;
    Matrix4x4f worldToClip;
    std::vector<Matrix4x4f> models;

    explicit RawScene(ForwardScene& scene)
    {
        if (!scene.ready)
            return;
        GLCallLayerGLES& layer = scene.device->GetCallLayer();
        const GLFunctionsGLES& gl = layer.gl;
        const uint32_t vertexShader = layer.CreateShader(0, kRawVertexText);
        const uint32_t fragmentShader = layer.CreateShader(4, kRawFragmentText);
        program = layer.CreateGraphicsProgram(vertexShader, 0, 0, 0, fragmentShader);
        layer.LinkProgram(program);
        gl.glDeleteShader(vertexShader);
        gl.glDeleteShader(fragmentShader);
        if (!layer.CheckProgram(program))
            return;
        mvpLocation = gl.glGetUniformLocation(program, "mvp");
        colorLocation = gl.glGetUniformLocation(program, "color");

        // The cube as the sample mesh lays it out: four corners per face.
        std::vector<float> vertices;
        std::vector<uint16_t> indices;
        const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
        for (const auto& n : normals)
        {
            const Vector3f normal(n[0], n[1], n[2]);
            // u and v span the face so that v x u is the outward normal, which gives the six faces
            // the same winding. For normal (0, 0, -1), u is (1, 0, 0) and v is (0, 1, 0). The top
            // and bottom faces need their own choice, as v along y would there be parallel to the
            // normal.
            const Vector3f u = std::abs(n[1]) > 0.5f ? Vector3f(n[1], 0, 0) : Vector3f(-n[2], 0, n[0]);
            const Vector3f v = std::abs(n[1]) > 0.5f ? Vector3f(0, 0, 1) : Vector3f(0, 1, 0);
            // Five floats make one vertex. After the first face the array holds 20 floats, so the
            // second starts at vertex 4 and its indices are 4, 5, 6, 4, 6, 7.
            const uint16_t first = uint16_t(vertices.size() / 5);
            const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
            for (const auto& c : corners)
            {
                const Vector3f p = normal * 0.5f + u * (0.5f * c[0]) + v * (0.5f * c[1]);
                vertices.insert(vertices.end(), {p.x, p.y, p.z, c[0] * 0.5f + 0.5f, c[1] * 0.5f + 0.5f});
            }
            for (const uint16_t corner : {0, 1, 2, 0, 2, 3})
                indices.push_back(uint16_t(first + corner));
        }
        gl.glGenVertexArrays(1, &vertexArray);
        // The vertex array records the index buffer binding and the attribute pointers made while
        // it is bound, so Draw can restore them all by binding this one object.
        gl.glBindVertexArray(vertexArray);
        gl.glGenBuffers(2, buffers);
        gl.glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
        const GLint position = gl.glGetAttribLocation(program, "position");
        const GLint uv = gl.glGetAttribLocation(program, "uv");
        gl.glEnableVertexAttribArray(GLuint(position));
        // The pointer call takes the buffer bound to GL_ARRAY_BUFFER at this moment. The stride of
        // 20 bytes is five floats, and uv starts at byte 12, after the three of the position.
        gl.glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, 20, nullptr);
        gl.glEnableVertexAttribArray(GLuint(uv));
        gl.glVertexAttribPointer(GLuint(uv), 2, GL_FLOAT, GL_FALSE, 20, reinterpret_cast<const void*>(12));
        gl.glBindVertexArray(0);

        const uint8_t white[4] = {255, 255, 255, 255};
        gl.glGenTextures(1, &texture);
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        // The default minifying filter uses mipmaps; with level 0 alone the texture would be
        // incomplete and not give white.
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        const std::vector<uint8_t> white4x4(4 * 4 * 4, 255);
        gl.glGenTextures(1, &bilinearTexture);
        gl.glBindTexture(GL_TEXTURE_2D, bilinearTexture);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, white4x4.data());
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

        dynamic_array<Object*> cameras(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Camera::kClassID, cameras, false);
        if (cameras.empty())
            return;
        worldToClip = static_cast<Camera*>(cameras[0])->GetWorldToClipMatrix();
        for (int i = 0; i < kRendererCount; ++i)
        {
            Matrix4x4f model;
            model.SetTRS(CellPosition(i), Quaternionf::identity(), Vector3f(0.2f, 0.2f, 0.2f));
            models.push_back(model);
        }
        // The calls above changed GL bindings without the device's knowledge, so its record of
        // them is dropped before the engine draws again.
        scene.device->InvalidateState();
        ready = true;
    }

    // The frame: clear, then per cube its clip matrix (multiplied here, as a
    // renderer's is each frame) and colour uniforms and one indexed draw.
    void Draw(GfxDeviceGLES& device, const GLuint sampled) const
    {
        const GLFunctionsGLES& gl = device.GetCallLayer().gl;
        gl.glViewport(0, 0, kScreenSide, kScreenSide);
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(GL_LEQUAL);
        // glClear obeys the depth mask: with writes off, the depth buffer would keep the last
        // frame's values.
        gl.glDepthMask(GL_TRUE);
        gl.glEnable(GL_CULL_FACE);
        gl.glDisable(GL_BLEND);
        gl.glClearColor(0.1f, 0.12f, 0.25f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.glUseProgram(program);
        gl.glBindVertexArray(vertexArray);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, sampled);
        const float color[4] = {0.85f, 0.15f, 0.1f, 1.0f};
        for (const Matrix4x4f& model : models)
        {
            Matrix4x4f mvp;
            MultiplyMatrices4x4(worldToClip, model, mvp);
            gl.glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, mvp.m_Data);
            gl.glUniform4fv(colorLocation, 1, color);
            // With an index buffer in the bound vertex array, the null pointer means byte offset 0
            // in it.
            gl.glDrawElements(GL_TRIANGLES, 36, GL_UNSIGNED_SHORT, nullptr);
        }
        gl.glBindVertexArray(0);
        gl.glFinish();
    }
};

RawScene& GetRawScene()
{
    static RawScene raw(GetScene());
    return raw;
}

void BM_RawGL1000Draws(benchmark::State& state)
{
    ForwardScene& scene = GetScene();
    const RawScene& raw = GetRawScene();
    if (!raw.ready)
    {
        state.SkipWithError("no GL device or program");
        return;
    }
    for (auto _ : state)
        raw.Draw(*scene.device, raw.texture);
    // After the timed loop, so its cost is not measured; an engine frame that follows then doesn't
    // rely on state the raw draws replaced.
    scene.device->InvalidateState();
}
BENCHMARK(BM_RawGL1000Draws)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of the frame's rasterising: the same draws sampling a 4 x 4
// white texture with bilinear filtering, the sampling the scene's material
// asks of the rasteriser.
void BM_RawGL1000DrawsBilinearTexture(benchmark::State& state)
{
    ForwardScene& scene = GetScene();
    const RawScene& raw = GetRawScene();
    if (!raw.ready)
    {
        state.SkipWithError("no GL device or program");
        return;
    }
    for (auto _ : state)
        raw.Draw(*scene.device, raw.bilinearTexture);
    scene.device->InvalidateState();
}
BENCHMARK(BM_RawGL1000DrawsBilinearTexture)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace ForwardFrameBench
