#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Graphics/Meshes/MeshBindings.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Graphics/Meshes/MeshTestSupport.h"

namespace
{
// The two wrapper fields the bindings read; the rest of the object is never
// touched.
struct alignas(8) FakeMeshWrapper
{
    explicit FakeMeshWrapper(Mesh& mesh)
    {
        *reinterpret_cast<int32_t*>(bytes + kScriptingWrapperInstanceIDOffset) = mesh.GetInstanceID();
        *reinterpret_cast<Mesh**>(bytes + kScriptingWrapperCachedPtrOffset) = &mesh;
    }
    ScriptingObjectArg Arg() { return ScriptingObjectArg{reinterpret_cast<ScriptingObject>(bytes)}; }
    uint8_t bytes[32] = {};
};
} // namespace

using MeshBindingsTests = MeshFixture;

// Null arrays pass count 0, so each call has a success that needs no managed
// array: vertices emptied on a mesh without triangles, the colour channel
// removed, sub-mesh 0's triangles emptied.
TEST_F(MeshBindingsTests, CallsResolveAndRefuseUnreadableMeshesUnchanged)
{
    ScriptingInitializeRuntime();
    RegisterMeshBindings();
    using SetArray = void (*)(ScriptingObjectArg, ScriptingArray);
    using SetTriangles = void (*)(ScriptingObjectArg, ScriptingArray, int);
    const auto setVertices =
        reinterpret_cast<SetArray>(ManagedResolveInternalCall("DerozEngine.Mesh::SetVerticesInternal"));
    const auto setColors =
        reinterpret_cast<SetArray>(ManagedResolveInternalCall("DerozEngine.Mesh::SetColors32Internal"));
    const auto setTriangles =
        reinterpret_cast<SetTriangles>(ManagedResolveInternalCall("DerozEngine.Mesh::SetTrianglesInternal"));
    ASSERT_EQ(setVertices, &Mesh_SetVerticesInternal);
    ASSERT_EQ(setColors, &Mesh_SetColors32Internal);
    ASSERT_EQ(setTriangles, &Mesh_SetTrianglesInternal);
    const auto setNormals =
        reinterpret_cast<SetArray>(ManagedResolveInternalCall("DerozEngine.Mesh::SetNormalsInternal"));
    ASSERT_EQ(setNormals, &Mesh_SetNormalsInternal);

    struct Case
    {
        const char* what;
        bool withTriangles;
        std::function<void(ScriptingObjectArg)> call;
        std::function<bool(const Mesh&)> changed;
    };
    const std::vector<Case> cases = {
        {"vertices", false, [&](ScriptingObjectArg self) { setVertices(self, nullptr); },
         [](const Mesh& mesh) { return mesh.GetVertexCount() == 0; }},
        {"colors", true, [&](ScriptingObjectArg self) { setColors(self, nullptr); },
         [](const Mesh& mesh) { return (mesh.GetChannelMask() & (1u << kShaderChannelColor)) == 0; }},
        {"normals", true, [&](ScriptingObjectArg self) { setNormals(self, nullptr); },
         [](const Mesh& mesh) { return (mesh.GetChannelMask() & (1u << kShaderChannelNormal)) == 0; }},
        {"triangles", true, [&](ScriptingObjectArg self) { setTriangles(self, nullptr, 0); },
         [](const Mesh& mesh) { return mesh.GetSharedMeshData().subMeshes[0].indexCount == 0; }},
    };
    for (const Case& test : cases)
    {
        for (const bool readable : {true, false})
        {
            SCOPED_TRACE(std::string(test.what) + (readable ? " readable" : " not readable"));
            Mesh mesh(MemoryLabel::Default);
            mesh.SetName("Hull");
            const std::vector<Vector3f> positions = MeshTestPositions(3);
            const std::vector<ColorRGBA32> colors(3, ColorRGBA32(1, 2, 3, 4));
            mesh.SetVertices(positions.data(), 3);
            mesh.SetColors32(colors.data(), 3);
            mesh.SetNormals(positions.data(), 3);
            const uint32_t triangle[] = {0, 1, 2};
            if (test.withTriangles)
            {
                ASSERT_TRUE(mesh.SetTriangles(triangle, 3, 0, kPrimitiveTriangles));
            }
            mesh.SetIsReadable(readable);
            const MeshSnapshot before(mesh);
            FakeMeshWrapper wrapper(mesh);

            LogCapture log;
            test.call(wrapper.Arg());
            if (readable)
            {
                EXPECT_TRUE(log.Entries().empty()) << log.Text();
                EXPECT_TRUE(test.changed(mesh));
            }
            else
            {
                ASSERT_EQ(log.Entries().size(), 1u);
                EXPECT_NE(log.Text().find(std::string("Not allowed to access ") + test.what + " on mesh 'Hull'"),
                          std::string::npos)
                    << log.Text();
                EXPECT_TRUE(MeshSnapshot(mesh) == before);
            }
        }
    }
}
