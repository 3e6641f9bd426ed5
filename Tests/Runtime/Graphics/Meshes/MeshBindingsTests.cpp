/*
 * Drives the script-facing mesh calls the way managed code would, with a wrapper object as self
 * and managed arrays or lists as data, and checks the native mesh behind them. A byte buffer
 * stands in for the wrapper in most tests, and the creation test uses a real managed object. Data
 * goes in through a setter and comes back through a getter or the mesh itself, then is compared
 * byte for byte. Refusals are checked twice, by the captured log and by a mesh snapshot taken
 * before the call. The runtime must be initialised and the bindings registered before a name can
 * be resolved.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Math/Color32.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedInternalCalls.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Meshes/MeshBindings.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ObjectScriptingBinding.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Objects/ObjectModelFixture.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Graphics/Meshes/MeshTestSupport.h"

namespace
{
// The two wrapper fields the bindings read; the rest of the object is never
// touched.
struct alignas(8) FakeMeshWrapper
{
    // Stores the mesh's address, so the mesh must outlive the wrapper. Both offsets have to fit in
    // the 32 bytes below, and the 8-byte alignment of the struct suits the pointer write.
    explicit FakeMeshWrapper(Mesh& mesh)
    {
        *reinterpret_cast<int32_t*>(bytes + kScriptingWrapperInstanceIDOffset) = mesh.GetInstanceID();
        *reinterpret_cast<Mesh**>(bytes + kScriptingWrapperCachedPtrOffset) = &mesh;
    }
    // The buffer itself is passed off as the managed object, so the result is valid only while
    // this wrapper lives.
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
    // Registration has to come before the lookups below, which find the functions by their full
    // script names.
    RegisterMeshBindings();
    using SetArray = void (*)(ScriptingObjectArg, ScriptingObject);
    using SetTriangles = void (*)(ScriptingObjectArg, ScriptingObject, int);
    // The lookup gives a pointer to const void, and reinterpret_cast may not drop const, so
    // const_cast goes first.
    const auto setVertices = reinterpret_cast<SetArray>(
        const_cast<void*>(ManagedResolveInternalCall("DerozEngine.Mesh::SetVerticesInternal")));
    const auto setColors = reinterpret_cast<SetArray>(
        const_cast<void*>(ManagedResolveInternalCall("DerozEngine.Mesh::SetColors32Internal")));
    const auto setTriangles = reinterpret_cast<SetTriangles>(
        const_cast<void*>(ManagedResolveInternalCall("DerozEngine.Mesh::SetTrianglesInternal")));
    // The cases below call through these pointers, so a wrong or null one must stop the test here.
    ASSERT_EQ(setVertices, &Mesh_SetVerticesInternal);
    ASSERT_EQ(setColors, &Mesh_SetColors32Internal);
    ASSERT_EQ(setTriangles, &Mesh_SetTrianglesInternal);
    const auto setNormals = reinterpret_cast<SetArray>(
        const_cast<void*>(ManagedResolveInternalCall("DerozEngine.Mesh::SetNormalsInternal")));
    ASSERT_EQ(setNormals, &Mesh_SetNormalsInternal);

    struct Case
    {
        // Text that the log must contain when the mesh is not readable.
        const char* refusal;
        // False only for the vertices case: emptying the vertices of a mesh whose triangles still
        // reference them is refused for a reason other than readability.
        bool withTriangles;
        std::function<void(ScriptingObjectArg)> call;
        // Tells whether the call took effect; it is consulted only in the readable pass.
        std::function<bool(const Mesh&)> changed;
    };
    const std::vector<Case> cases = {
        {"Not allowed to access vertices on mesh 'Hull'", false,
         [&](ScriptingObjectArg self) { setVertices(self, nullptr); },
         [](const Mesh& mesh) { return mesh.GetVertexCount() == 0; }},
        {"Not allowed to access colors on mesh 'Hull'", true,
         [&](ScriptingObjectArg self) { setColors(self, nullptr); },
         [](const Mesh& mesh) { return (mesh.GetChannelMask() & (1u << kShaderChannelColor)) == 0; }},
        {"Not allowed to access normals on mesh 'Hull'", true,
         [&](ScriptingObjectArg self) { setNormals(self, nullptr); },
         [](const Mesh& mesh) { return (mesh.GetChannelMask() & (1u << kShaderChannelNormal)) == 0; }},
        {"Not allowed to call SetTriangles() on mesh 'Hull'", true,
         [&](ScriptingObjectArg self) { setTriangles(self, nullptr, 0); },
         [](const Mesh& mesh) { return mesh.GetSharedMeshData().subMeshes[0].indexCount == 0; }},
    };
    for (const Case& test : cases)
    {
        // Each case runs on a fresh mesh per pass, so the emptied data of the readable pass can't
        // make the refusal pass look unchanged.
        for (const bool readable : {true, false})
        {
            SCOPED_TRACE(std::string(test.refusal) + (readable ? " readable" : " not readable"));
            Mesh mesh(MemoryLabel::Default);
            mesh.SetName("Hull");
            const std::vector<Vector3f> positions = MeshTestPositions(3);
            // Three colours and three normals match the three vertices, since the mesh refuses
            // channel arrays of another length.
            const std::vector<ColorRGBA32> colors(3, ColorRGBA32(1, 2, 3, 4));
            mesh.SetVertices(positions.data(), 3);
            mesh.SetColors32(colors.data(), 3);
            mesh.SetNormals(positions.data(), 3);
            const uint32_t triangle[] = {0, 1, 2};
            if (test.withTriangles)
            {
                ASSERT_TRUE(mesh.SetTriangles(triangle, 3, 0, kPrimitiveTriangles));
            }
            // The flag is cleared only after the mesh has been filled, and the snapshot follows
            // it, so the later comparison covers nothing but the call under test.
            mesh.SetIsReadable(readable);
            const MeshSnapshot before(mesh);
            FakeMeshWrapper wrapper(mesh);

            // Starts after the set-up, so the entries counted below come from the binding call
            // alone.
            LogCapture log;
            test.call(wrapper.Arg());
            if (readable)
            {
                EXPECT_TRUE(log.Entries().empty()) << log.Text();
                EXPECT_TRUE(test.changed(mesh));
            }
            else
            {
                // Exactly one entry: a refusal that logged twice, or silently did nothing, fails
                // here.
                ASSERT_EQ(log.Entries().size(), 1u);
                EXPECT_NE(log.Text().find(test.refusal), std::string::npos) << log.Text();
                EXPECT_TRUE(MeshSnapshot(mesh) == before);
            }
        }
    }
}

namespace
{
// Copies the values bytewise into a new managed array. T must be plain data with the same layout
// as elementClass, because sizeof(T) serves as the element size for both the allocation and the
// copy. An empty vector gives an array of length 0 with no copy, and a failed allocation is handed
// on as null.
template <class T>
ScriptingArray MakeMeshTestArray(const ScriptingClass elementClass, const std::vector<T>& values)
{
    const ScriptingArray array = ScriptingArrayNew(elementClass, sizeof(T), values.size());
    if (array != nullptr && !values.empty())
        std::memcpy(ScriptingArrayElementPtr(array, 0, sizeof(T)), values.data(), values.size() * sizeof(T));
    return array;
}

// A managed generic List of Managed holding the values (same size), with
// spare capacity behind them as a grown list has.
template <class Managed, class Native>
ScriptingObject MakeMeshTestList(const std::vector<Native>& values)
{
    // The elements are copied as raw bytes below, so the managed and native types must agree in
    // size.
    static_assert(sizeof(Managed) == sizeof(Native));
    using System::Collections::Generic::List;
    // The class of each list instance is registered on first use; later calls for the same Managed
    // type find it set and skip this.
    if (List<Managed>::s_Class == nullptr)
        RegisterManagedListInstance<Managed>();
    List<Managed>* const list = ManagedNew<List<Managed>>();
    // Four values give a capacity of 7. A binding that took the length of the backing array
    // instead of the list's count would then see three elements too many and fail the round trip.
    list->Construct(static_cast<int32_t>(values.size()) + 3);
    for (const Native& value : values)
    {
        Managed item;
        // The two types are unrelated to the compiler, so the bytes are copied rather than the
        // value cast.
        std::memcpy(&item, &value, sizeof(item));
        list->Add(item);
    }
    return reinterpret_cast<ScriptingObject>(list);
}

// The array's elements as bytes.
std::vector<uint8_t> MeshTestArrayBytes(const ScriptingArray array)
{
    // The element size is read from the array's own class, not assumed by the caller, so an array
    // made with the wrong element size shows up as a different byte count.
    const int elementSize =
        ScriptingArrayClassGetElementSize(ScriptingObjectGetClass(reinterpret_cast<ScriptingObject>(array)));
    std::vector<uint8_t> bytes(ScriptingArrayLengthUnsigned(array) * elementSize);
    // At index 0 the element size has no effect on the address, so 1 is enough. An empty array is
    // never asked for its first element.
    if (!bytes.empty())
        std::memcpy(bytes.data(), ScriptingArrayElementPtr(array, 0, 1), bytes.size());
    return bytes;
}

// Native counterpart of MeshTestArrayBytes: four Vector3f values of three floats give 48 bytes,
// which can be compared directly with what a getter returned.
template <class T>
std::vector<uint8_t> MeshTestBytesOf(const std::vector<T>& values)
{
    const uint8_t* const raw = reinterpret_cast<const uint8_t*>(values.data());
    return std::vector<uint8_t>(raw, raw + values.size() * sizeof(T));
}

// Compares class identity with the one-dimensional array class of the element. Null gives false,
// so an ASSERT on the result also guards the length and byte reads that follow it.
bool MeshTestIsArrayOf(const ScriptingArray array, const ScriptingClass elementClass)
{
    return array != nullptr &&
           ScriptingObjectGetClass(reinterpret_cast<ScriptingObject>(array)) == ScriptingArrayClassOf(elementClass, 1);
}

// Int32 belongs to the core library rather than the engine image, so it is looked up by name. The
// round-trip test asserts that the result is not null before relying on it.
ScriptingClass MeshTestInt32Class()
{
    return ScriptingClassFromName(ScriptingGetCoreLibrary(), "System", "Int32");
}

// The engine API image registered, so the element classes resolve.
class MeshArrayBindingsTests : public MeshFixture
{
protected:
    // The order matters: the image is registered before the core classes are rebuilt, because the
    // rebuild looks up element classes such as Vector3 and Color32 in it. The capture ends with
    // its own block, so a test's capture starts afresh.
    void SetUp() override
    {
        MeshFixture::SetUp();
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        {
            LogCapture quiet; // the classes of other parts of the API are missing here
            RebuildCoreScriptingClasses();
        }
        RegisterMeshBindings();
    }
};
} // namespace

// Each setter with a real managed array, read back through its getter; an
// unreadable mesh refuses both with one message each, stays byte-identical
// and reads as an empty array of the element type.
TEST_F(MeshArrayBindingsTests, ArraysRoundTripAndUnreadableMeshesRefuseUnchanged)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    const std::vector<Vector3f> positions = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {-1, -2, -3}};
    // Six indices with 3 as the highest, so they are all in range for the four vertices of the
    // mesh.
    const std::vector<int32_t> triangles = {3, 1, 2, 0, 3, 1};
    const std::vector<ColorRGBA32> colors = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 255}};
    struct Case
    {
        const char* refusal;
        ScriptingClass elementClass;
        // Builds its managed list inside the call, so each pass gets a new one.
        std::function<void(ScriptingObjectArg)> set;
        std::function<ScriptingArray(ScriptingObjectArg)> get;
        // Compared only in the readable pass; the other pass expects an empty array.
        std::vector<uint8_t> expected; // the bytes read back
    };
    const std::vector<Case> cases = {
        {"Not allowed to access vertices on mesh 'Hull'", core.vector3,
         [&](ScriptingObjectArg self)
         { Mesh_SetVerticesInternal(self, MakeMeshTestList<DerozEngine::Vector3>(positions)); },
         &Mesh_get_vertices, MeshTestBytesOf(positions)},
        {"Not allowed to call SetTriangles() on mesh 'Hull'", MeshTestInt32Class(),
         [&](ScriptingObjectArg self) { Mesh_SetTrianglesInternal(self, MakeMeshTestList<int32_t>(triangles), 0); },
         [](ScriptingObjectArg self) { return Mesh_GetIndices(self, 0); }, MeshTestBytesOf(triangles)},
        {"Not allowed to access colors on mesh 'Hull'", core.color32,
         [&](ScriptingObjectArg self)
         { Mesh_SetColors32Internal(self, MakeMeshTestList<DerozEngine::Color32>(colors)); },
         &Mesh_get_colors32, MeshTestBytesOf(colors)},
    };
    // The table above already holds these classes, but nothing uses them until the loop, so a
    // failed lookup is reported here and not as a type mismatch.
    ASSERT_NE(core.vector3, nullptr);
    ASSERT_NE(core.color32, nullptr);
    ASSERT_NE(MeshTestInt32Class(), nullptr);
    for (const Case& test : cases)
    {
        for (const bool readable : {true, false})
        {
            SCOPED_TRACE(std::string(test.refusal) + (readable ? " readable" : " not readable"));
            Mesh mesh(MemoryLabel::Default);
            mesh.SetName("Hull");
            // Four vertices, to fit the four colours and index 3. The values differ from the
            // positions the vertices case writes, so a setter that did nothing would be noticed.
            const std::vector<Vector3f> start = MeshTestPositions(4);
            mesh.SetVertices(start.data(), 4);
            mesh.SetIsReadable(readable);
            const MeshSnapshot before(mesh);
            FakeMeshWrapper wrapper(mesh);

            LogCapture log;
            test.set(wrapper.Arg());
            const ScriptingArray result = test.get(wrapper.Arg());
            // Holds in both passes: even a refused read returns an array of the right type and not
            // null.
            ASSERT_TRUE(MeshTestIsArrayOf(result, test.elementClass));
            if (readable)
            {
                EXPECT_TRUE(log.Entries().empty()) << log.Text();
                EXPECT_EQ(MeshTestArrayBytes(result), test.expected);
            }
            else
            {
                // One entry from the setter and one from the getter.
                ASSERT_EQ(log.Entries().size(), 2u) << log.Text();
                EXPECT_NE(log.Text().find(test.refusal), std::string::npos) << log.Text();
                EXPECT_EQ(ScriptingArrayLength(result), 0);
                EXPECT_TRUE(MeshSnapshot(mesh) == before);
            }
        }
    }
}

// Works through one mesh in sequence, so the steps depend on each other: UV set 1 is absent at
// first, filled, read, and finally removed. One capture covers the whole test; it must be empty up
// to the refusals and hold exactly two entries after them.
TEST_F(MeshArrayBindingsTests, ChannelReadersUVSetsIndicesAndBounds)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    Mesh mesh(MemoryLabel::Default);
    const std::vector<Vector3f> positions = MeshTestPositions(3);
    const std::vector<Vector3f> normals = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    const std::vector<Vector4f> tangents = {{1, 0, 0, 1}, {0, 1, 0, -1}, {0, 0, 1, 1}};
    mesh.SetVertices(positions.data(), 3);
    mesh.SetNormals(normals.data(), 3);
    mesh.SetTangents(tangents.data(), 3);
    FakeMeshWrapper wrapper(mesh);
    LogCapture log;

    const ScriptingArray readNormals = Mesh_get_normals(wrapper.Arg());
    ASSERT_TRUE(MeshTestIsArrayOf(readNormals, core.vector3));
    EXPECT_EQ(MeshTestArrayBytes(readNormals), MeshTestBytesOf(normals));
    const ScriptingArray readTangents = Mesh_get_tangents(wrapper.Arg());
    ASSERT_TRUE(MeshTestIsArrayOf(readTangents, core.vector4));
    EXPECT_EQ(MeshTestArrayBytes(readTangents), MeshTestBytesOf(tangents));
    // A channel that was never set reads as an empty Vector2 array, without a message.
    const ScriptingArray noUV = Mesh_get_uv(wrapper.Arg());
    ASSERT_TRUE(MeshTestIsArrayOf(noUV, core.vector2));
    EXPECT_EQ(ScriptingArrayLength(noUV), 0);

    // A Vector3 array makes the set three floats wide; the getter gives its first two.
    const std::vector<Vector3f> uvw = {{0.5f, 1, 9}, {2, 3, 9}, {4, 5, 9}};
    // The arguments after the array are the UV set, the floats per vertex and the vertex count.
    // Set 1 is the one that Mesh_get_uv2 reads.
    Mesh_SetUVsInternal(wrapper.Arg(), MakeMeshTestArray(core.vector3, uvw), 1, 3, 3);
    EXPECT_EQ(mesh.GetVertexData().GetChannel(kShaderChannelTexCoord1).dimension, 3);
    const ScriptingArray readUV2 = Mesh_get_uv2(wrapper.Arg());
    ASSERT_TRUE(MeshTestIsArrayOf(readUV2, core.vector2));
    // The third component, 9 in each row, must be gone: (0.5, 1, 9) reads back as (0.5, 1).
    EXPECT_EQ(MeshTestArrayBytes(readUV2), MeshTestBytesOf(std::vector<Vector2f>{{0.5f, 1}, {2, 3}, {4, 5}}));
    Mesh_SetUVsInternal(wrapper.Arg(), MakeMeshTestArray(core.vector4, std::vector<Vector4f>(3)), 0, 4, 3);
    EXPECT_EQ(mesh.GetVertexData().GetChannel(kShaderChannelTexCoord0).dimension, 4);
    // A dimension other than 2, 3 or 4 sets nothing.
    Mesh_SetUVsInternal(wrapper.Arg(), MakeMeshTestArray(core.vector4, std::vector<Vector4f>(3)), 2, 5, 3);
    EXPECT_FALSE(mesh.GetVertexData().HasChannel(kShaderChannelTexCoord2));
    // Checked before the refusals begin, which shows that the ignored dimension of 5 was also
    // silent.
    EXPECT_TRUE(log.Entries().empty()) << log.Text();

    // Refusals: a length other than the vertex count, an out-of-range sub-mesh.
    const MeshSnapshot before(mesh);
    // A count past the array's end reads only the array.
    Mesh_SetUVsInternal(wrapper.Arg(), MakeMeshTestArray(core.vector2, std::vector<Vector2f>(2)), 3, 2, 40);
    // The count of 40 is cut to the 2 elements present, and 2 is not the vertex count of 3, so the
    // set is refused. Set 3 is called uv4 in the message.
    EXPECT_NE(log.Text().find("Mesh.uv4 is out of bounds."), std::string::npos) << log.Text();
    // The mesh has no sub-mesh 2; the getter logs this and still returns an empty Int32 array.
    const ScriptingArray outOfRange = Mesh_GetIndices(wrapper.Arg(), 2);
    ASSERT_TRUE(MeshTestIsArrayOf(outOfRange, MeshTestInt32Class()));
    EXPECT_EQ(ScriptingArrayLength(outOfRange), 0);
    EXPECT_NE(log.Text().find("Failed getting indices. Submesh index is out of bounds."), std::string::npos)
        << log.Text();
    EXPECT_EQ(log.Entries().size(), 2u);
    // Covers both refusals at once, as the snapshot was taken ahead of the first.
    EXPECT_TRUE(MeshSnapshot(mesh) == before);

    // A null array removes the set.
    Mesh_SetUVsInternal(wrapper.Arg(), nullptr, 1, 2, 0);
    EXPECT_FALSE(mesh.GetVertexData().HasChannel(kShaderChannelTexCoord1));
    // A removed set reads just like one that was never there.
    EXPECT_EQ(ScriptingArrayLength(Mesh_get_uv2(wrapper.Arg())), 0);

    // The bounds need no readable data.
    mesh.SetIsReadable(false);
    // Starts with values that differ from the mesh's bounds, so a call that wrote nothing would
    // fail the comparison.
    AABB bounds(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
    Mesh_INTERNAL_get_bounds(wrapper.Arg(), &bounds);
    EXPECT_EQ(std::memcmp(&bounds, &mesh.GetLocalAABB(), sizeof(AABB)), 0);
    // Vertex 2 has the greatest y of the three, 4. The box comes from SetVertices, since nothing
    // here asks for a recalculation.
    EXPECT_EQ(bounds.GetMax().y, 4.0f);
}

// Looks up each listed name with its class prefix and expects the address of the matching
// function. A binding whose script name changes has to change here too.
TEST_F(MeshArrayBindingsTests, EveryScriptCallResolvesByItsName)
{
    // The functions have different signatures, so their addresses are stored as plain pointers to
    // share one table.
    const std::pair<const char*, const void*> calls[] = {
        {"SetVerticesInternal", reinterpret_cast<const void*>(&Mesh_SetVerticesInternal)},
        {"SetNormalsInternal", reinterpret_cast<const void*>(&Mesh_SetNormalsInternal)},
        {"SetTangentsInternal", reinterpret_cast<const void*>(&Mesh_SetTangentsInternal)},
        {"SetUVsInternal", reinterpret_cast<const void*>(&Mesh_SetUVsInternal)},
        {"SetColors32Internal", reinterpret_cast<const void*>(&Mesh_SetColors32Internal)},
        {"SetTrianglesInternal", reinterpret_cast<const void*>(&Mesh_SetTrianglesInternal)},
        {"RecalculateBounds", reinterpret_cast<const void*>(&Mesh_RecalculateBounds)},
        {"Clear", reinterpret_cast<const void*>(&Mesh_Clear)},
        {"get_vertices", reinterpret_cast<const void*>(&Mesh_get_vertices)},
        {"get_normals", reinterpret_cast<const void*>(&Mesh_get_normals)},
        {"get_tangents", reinterpret_cast<const void*>(&Mesh_get_tangents)},
        {"get_uv", reinterpret_cast<const void*>(&Mesh_get_uv)},
        {"get_uv2", reinterpret_cast<const void*>(&Mesh_get_uv2)},
        {"get_colors32", reinterpret_cast<const void*>(&Mesh_get_colors32)},
        {"GetIndices", reinterpret_cast<const void*>(&Mesh_GetIndices)},
        {"INTERNAL_get_bounds", reinterpret_cast<const void*>(&Mesh_INTERNAL_get_bounds)},
        {"Internal_Create", reinterpret_cast<const void*>(&Mesh_Internal_Create)},
        {"ExtractListData", reinterpret_cast<const void*>(&Mesh_ExtractListData)},
    };
    // EXPECT lets the loop go on after a mismatch, and the streamed name tells which row failed.
    for (const auto& [name, function] : calls)
        EXPECT_EQ(ManagedResolveInternalCall((std::string("DerozEngine.Mesh::") + name).c_str()), function) << name;
}

namespace
{
// The object model with the mesh class, for meshes that scripts create.
class MeshCreateBindingTests : public ObjectModelTest
{
protected:
    // The runtime and the image come up before the base fixture. The device is in place before the
    // mesh class is initialised and before any mesh is created, as the test expects a new mesh to
    // hold a mesh handle.
    void SetUp() override
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        ObjectModelTest::SetUp();
        InstallObjectScriptingHooks();
        SetGfxDevice(&m_Device);
        Mesh::InitializeClass();
    }
    // The base fixture is torn down first, while the mesh class and the device still exist. The
    // global device pointer is cleared last, because m_Device dies with the fixture and must not
    // stay reachable.
    void TearDown() override
    {
        ObjectModelTest::TearDown();
        Mesh::CleanupClass();
        SetGfxDevice(nullptr);
    }
    void RegisterClasses() override
    {
        // Passes only the class info callback; SetUp and TearDown call InitializeClass and
        // CleanupClass themselves.
        RegisterClassCallbacks(Mesh::kClassID, &Mesh::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

private:
    RecordingGfxDevice m_Device;
};
} // namespace

// Passes an unbound managed object to Internal_Create and follows the link it makes in both
// directions, from wrapper to mesh and back.
TEST_F(MeshCreateBindingTests, CreateBindsANewReadableSetUpMesh)
{
    RegisterMeshBindings();
    using Create = void (*)(ScriptingObject);
    const auto create =
        reinterpret_cast<Create>(const_cast<void*>(ManagedResolveInternalCall("DerozEngine.Mesh::Internal_Create")));
    ASSERT_EQ(create, &Mesh_Internal_Create);

    // The wrapper is of the base class Object, so the mesh type checked below must come from the
    // binding and not from the wrapper's class.
    const ScriptingObject wrapper = ScriptingObjectNew(ScriptingFindClass("", "DerozEngine", "Object"));
    create(wrapper);
    Object* const object = GetCachedPtrFromScriptingWrapper(wrapper);
    ASSERT_NE(object, nullptr);
    // Must hold before the static_cast below, which does no check of its own.
    ASSERT_EQ(object->GetClassID(), Mesh::kClassID);
    EXPECT_EQ(GetInstanceIDFromScriptingWrapper(wrapper), object->GetInstanceID());
    // The native side must point back to the same wrapper, or a later lookup from the mesh would
    // not find it.
    EXPECT_EQ(object->GetCachedScriptingObject(), wrapper);
    const Mesh& mesh = *static_cast<Mesh*>(object);
    EXPECT_NE(mesh.GetMeshHandle(), 0u) << "set up as created by code";
    EXPECT_TRUE(mesh.GetIsReadable());
    EXPECT_EQ(mesh.GetVertexCount(), 0u);
    // A new mesh has one sub-mesh, the same count that Clear leaves behind.
    EXPECT_EQ(mesh.GetSubMeshCount(), 1u);
}
