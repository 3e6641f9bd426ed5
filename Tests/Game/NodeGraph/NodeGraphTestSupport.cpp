/*
 * Stands in for the engine beneath the node-graph tests, so that managed code calling engine
 * internals reaches the fakes here instead. The fakes share one s_Engine record, in which the
 * instance identifier links an object's handle, name and pixels, and a resource path leads to such
 * an identifier. SetUpTestSuite must run first: it starts the runtime, installs the fakes and then
 * registers the classes and knob textures that the tests build on. SetUp then clears the log alone
 * before a test, and the remaining state carries over from test to test.
 */
#include "Game/NodeGraph/NodeGraphTestSupport.h"

#include <cstring>
#include <map>

#include "Game/DerozGameImage.h"
#include "Game/NodeGraph/GraphEvents.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/HideFlags.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Tests/Managed/Engine/RenderingTestSupport.h"

using DerozEngine::Object;
using DerozGame::InputPort;
using DerozGame::OutputPort;

namespace
{
// The stand-in engine: objects by instance identifier (strong handles keep
// the wrappers alive as the engine's objects would), their names, the log.
struct FakePixels
{
    int width = 0;
    int height = 0;
    // Row by row, width * height entries: pixel (x, y) sits at y * width + x.
    std::vector<DerozEngine::Color> pixels;
    // Only FakeGetPixel consults this flag; block reads and writes work whatever it says.
    bool readable = true;
};

// Identifiers are handed out once and not reused, so names or pixels left behind by a destroyed
// object can't attach themselves to a later one.
struct FakeEngine
{
    // Must stay above zero, because an identifier of 0 marks a wrapper that isn't bound.
    int32_t nextInstanceID = 1000;
    // The map is ordered by key and identifiers only rise, so walking it visits objects in
    // creation order.
    std::map<int32_t, uint32_t> objects;
    std::map<int32_t, std::string> names;
    std::map<int32_t, FakePixels> textures;
    // Holds identifiers rather than handles, so a path doesn't keep its object alive: once the
    // object is destroyed, loading the path gives null.
    std::map<std::string, int32_t> resources;
    // Not reset between tests; a test should compare the count before and after the code it
    // exercises.
    int resourceLoads = 0;
    FakeEngineLog log;
};
FakeEngine s_Engine;
// Its address serves as the non-null native pointer of every wrapper bound here. The fakes take a
// null pointer to mean a destroyed or unbound object.
int s_NativeStandIn = 0;

// Gives the wrapper its identity and the handle that keeps it alive. Names and pixels are keyed by
// the identifier, so this has to run before either is stored for the object.
void BindNew(Object* object)
{
    const int32_t id = s_Engine.nextInstanceID++;
    BindTestWrapper(object, id, &s_NativeStandIn);
    s_Engine.objects[id] = ManagedHandleNew(object);
}

// The most derived parameterless managed constructor of the class.
const ManagedMethod* FindConstructor(const ManagedClass* klass)
{
    // Starting at the class itself and moving up means a class without a parameterless constructor
    // of its own uses its nearest ancestor's. Null means there is none in the whole chain, and the
    // caller then leaves the object unconstructed.
    for (; klass != nullptr; klass = klass->parent)
    {
        for (const ManagedMethod* method : klass->methods)
        {
            if (method->name == ".ctor" && method->parameters.empty())
                return method;
        }
    }
    return nullptr;
}

DerozEngine::ScriptableObject* FakeCreateFromType(System::Type* type)
{
    // A null type, a type without a class and a class outside the ScriptableObject hierarchy all
    // end in null, with nothing allocated or bound.
    ManagedClass* const klass = type != nullptr ? type->GetClass() : nullptr;
    if (klass == nullptr || !ManagedClassIsSubclassOf(klass, DerozEngine::ScriptableObject::s_Class, false))
        return nullptr;
    System::Object* const instance = ManagedObjectNew(klass);
    if (instance == nullptr)
        return nullptr;
    DerozEngine::ScriptableObject* const object = static_cast<DerozEngine::ScriptableObject*>(instance);
    // Bound before the constructor runs, so constructor code can already use the name, which
    // throws on an unbound object. It also makes FakeCreateForManagedObject a no-op if the
    // constructor reaches it, since the identifier is no longer 0.
    BindNew(object);
    if (const ManagedMethod* const constructor = FindConstructor(klass))
    {
        System::Object* exception = nullptr;
        ManagedMethodInvoke(constructor, object, nullptr, &exception);
        // An exception from the constructor fails the test but doesn't stop it; the object is
        // still returned.
        EXPECT_EQ(exception, nullptr) << "constructor of " << klass->fullName;
    }
    return object;
}

DerozEngine::ScriptableObject* FakeCreateByName(System::String* className)
{
    char name[256];
    ManagedStringToUtf8(className, name, sizeof(name));
    // The engine finds a script by its class name alone, whatever its
    // namespace: the game's scripts sit in three.
    ManagedClass* klass = ManagedFindClass("", name);
    // The first match wins: the empty namespace, then these in the order listed. Scripts that
    // share a class name are told apart by this order alone.
    for (const char* const nameSpace : {"Game", "Framework", "Gameplay"})
    {
        if (klass == nullptr)
            klass = ManagedFindClass(nameSpace, name);
    }
    return klass != nullptr ? FakeCreateFromType(ManagedClassGetSystemType(klass)) : nullptr;
}

void FakeCreateForManagedObject(DerozEngine::ScriptableObject* self)
{
    // An object that came through FakeCreateFromType already has an identifier. Binding it again
    // would give it a second one and a second entry in objects.
    if (self->GetInstanceID() == 0)
        BindNew(self);
}

void FakeDestroyImmediate(Object* object, bool)
{
    // Destroying null or an already destroyed object does nothing, so the handle is freed just
    // once.
    if (object == nullptr || object->GetCachedPtr() == nullptr)
        return;
    // Read before the wrapper is rebound to 0 below, as the map entry couldn't be found
    // afterwards.
    const int32_t id = object->GetInstanceID();
    ManagedHandleFree(s_Engine.objects[id]);
    s_Engine.objects.erase(id);
    BindTestWrapper(object, 0, nullptr);
}

System::String* FakeGetName(Object* object)
{
    if (object == nullptr || object->GetCachedPtr() == nullptr)
        ThrowNullReferenceException();
    // An object that was never named gets an empty entry here and reports an empty name.
    return System::String::NewUtf8(s_Engine.names[object->GetInstanceID()].c_str());
}

void FakeSetName(Object* object, System::String* name)
{
    if (object == nullptr || object->GetCachedPtr() == nullptr)
        ThrowNullReferenceException();
    char text[512];
    ManagedStringToUtf8(name, text, sizeof(text));
    s_Engine.names[object->GetInstanceID()] = text;
}

void FakeSetHideFlags(Object*, DerozEngine::HideFlags)
{
}

void FakeLog(const DerozEngine::LogType type, System::String* message, Object*)
{
    char text[2048];
    ManagedStringToUtf8(message, text, sizeof(text));
    // Every type other than Warning and Error ends up in logs, beside the OnDelete entries that
    // TestNode writes there directly.
    switch (type)
    {
    case DerozEngine::LogType::Warning:
        s_Engine.log.warnings.push_back(text);
        break;
    case DerozEngine::LogType::Error:
        s_Engine.log.errors.push_back(text);
        break;
    default:
        s_Engine.log.logs.push_back(text);
        break;
    }
}

// Live objects of the class, in creation order.
System::ArrayOf<Object*>* FakeFindObjectsOfType(System::Type* type)
{
    // These are plain pointers; it is the handles in s_Engine.objects that keep the wrappers alive
    // while the result array is allocated.
    std::vector<Object*> found;
    for (const auto& [id, handle] : s_Engine.objects)
    {
        Object* const object = static_cast<Object*>(ManagedHandleGetTarget(handle));
        if (ManagedClassIsSubclassOf(object->GetManagedClass(), type->GetClass(), true))
            found.push_back(object);
    }
    System::ArrayOf<Object*>* const array =
        System::ArrayOf<Object*>::From(System::Array::New(Object::s_Class, found.size()));
    for (size_t index = 0; index < found.size(); ++index)
        array->Data()[index] = found[index];
    return array;
}

std::string Utf8Of(const System::String* text)
{
    char buffer[1024];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

Object* FakeLoadResource(System::String* path, System::Type* type)
{
    // Counted before the lookup, so a load that finds nothing counts too.
    ++s_Engine.resourceLoads;
    const auto found = s_Engine.resources.find(Utf8Of(path));
    if (found == s_Engine.resources.end())
        return nullptr;
    const auto object = s_Engine.objects.find(found->second);
    if (object == s_Engine.objects.end())
        return nullptr;
    Object* const loaded = static_cast<Object*>(ManagedHandleGetTarget(object->second));
    // An object of the wrong class gives null, just as an unknown path does.
    return ManagedClassIsSubclassOf(loaded->GetManagedClass(), type->GetClass(), true) ? loaded : nullptr;
}

FakePixels& PixelsOf(DerozEngine::Texture* texture)
{
    if (texture == nullptr || texture->GetCachedPtr() == nullptr)
        ThrowNullReferenceException();
    // A bound texture without pixels gets an empty 0 by 0 entry. The returned reference stays
    // valid while other textures are added, because std::map doesn't move its entries.
    return s_Engine.textures[texture->GetInstanceID()];
}

int32_t FakeTextureWidth(DerozEngine::Texture* texture)
{
    return PixelsOf(texture).width;
}

int32_t FakeTextureHeight(DerozEngine::Texture* texture)
{
    return PixelsOf(texture).height;
}

void FakeGetPixel(DerozEngine::Texture2D* texture, const int32_t x, const int32_t y, DerozEngine::Color* color)
{
    const FakePixels& pixels = PixelsOf(texture);
    if (!pixels.readable)
        RaiseDerozException("Texture '%d' is not readable", texture->GetInstanceID());
    *color = pixels.pixels.at(static_cast<size_t>(y * pixels.width + x));
}

void FakeSetPixel(DerozEngine::Texture2D* texture, const int32_t x, const int32_t y, DerozEngine::Color* color)
{
    FakePixels& pixels = PixelsOf(texture);
    pixels.pixels.at(static_cast<size_t>(y * pixels.width + x)) = *color;
}

void FakeApply(DerozEngine::Texture2D*, bool, bool)
{
}

void FakeCreateTexture(DerozEngine::Texture2D* self, const int32_t width, const int32_t height,
                       DerozEngine::TextureFormat, bool, bool, void*)
{
    // Binding comes first because the pixels are stored under the new identifier.
    BindNew(self);
    FakePixels& pixels = s_Engine.textures[self->GetInstanceID()];
    pixels.width = width;
    pixels.height = height;
    pixels.pixels.assign(static_cast<size_t>(width * height), DerozEngine::Color{});
}

// Whole-texture blocks only, as the node-graph code asks for.
System::ArrayOf<DerozEngine::Color>* FakeGetPixels(DerozEngine::Texture2D* texture, int32_t, int32_t, int32_t, int32_t,
                                                   int32_t)
{
    const FakePixels& pixels = PixelsOf(texture);
    System::ArrayOf<DerozEngine::Color>* const array = System::ArrayOf<DerozEngine::Color>::From(
        System::Array::New(ManagedClassOf<DerozEngine::Color>(), pixels.pixels.size()));
    std::copy(pixels.pixels.begin(), pixels.pixels.end(), array->Data());
    return array;
}

void FakeSetPixels(DerozEngine::Texture2D* texture, int32_t, int32_t, const int32_t blockWidth,
                   const int32_t blockHeight, System::ArrayOf<DerozEngine::Color>* colors, int32_t)
{
    FakePixels& pixels = PixelsOf(texture);
    // The block must cover the whole texture. A wrong width or height is reported and the call
    // goes on, but a wrong colour count returns before the copy, which would otherwise run past
    // the end of pixels.
    EXPECT_EQ(blockWidth, pixels.width);
    EXPECT_EQ(blockHeight, pixels.height);
    ASSERT_EQ(static_cast<size_t>(colors->Length()), pixels.pixels.size());
    std::copy(colors->Data(), colors->Data() + colors->Length(), pixels.pixels.begin());
}

// As the engine's clone reads serialized fields back, lists and arrays of
// the clone are its own (their elements still the original's).
System::Array* CopyArray(const System::Array* array)
{
    if (array == nullptr)
        return nullptr;
    ManagedClass* const elementClass = array->GetManagedClass()->elementClass;
    System::Array* const copy = System::Array::New(elementClass, array->GetLength());
    // Copies every slot, used or not: a list of 3 items backed by an array of 4 gets a new array
    // of 4. References are copied as they are, so both arrays point at the same elements.
    std::memcpy(copy->GetData(), array->GetData(), array->GetLength() * elementClass->GetElementSize());
    return copy;
}

uint32_t ListItemsOffset(const ManagedClass* listClass)
{
    for (const ManagedField* const field : listClass->fields)
    {
        if (field->name == "_items")
            return field->offset;
    }
    return 0;
}

void CopyCollectionFields(System::Object* clone)
{
    // Climbs the parent chain so that collections declared in base classes are separated as well.
    for (const ManagedClass* klass = clone->GetManagedClass(); klass != nullptr; klass = klass->parent)
    {
        for (const ManagedField* const field : klass->fields)
        {
            // Static fields belong to the class and have no slot inside the clone.
            if ((field->flags & kFieldAttributeStatic) != 0 || field->type->byRef)
                continue;
            ManagedClass* const fieldClass = field->type->GetClass();
            if (fieldClass == nullptr || fieldClass->isValueType)
                continue;
            System::Object** const slot =
                reinterpret_cast<System::Object**>(reinterpret_cast<uint8_t*>(clone) + field->offset);
            // A null collection stays null in the clone.
            if (*slot == nullptr)
                continue;
            if (fieldClass->IsArray())
            {
                *slot = CopyArray(static_cast<System::Array*>(*slot));
            }
            else if (fieldClass->genericDefinition == ManagedListDefinition())
            {
                // Lists share one layout: the backing array, the size, the version.
                System::Object* const list = ManagedObjectNew(fieldClass);
                // Skips the header, so the new list keeps the one it was allocated with and takes
                // over only the fields.
                std::memcpy(reinterpret_cast<uint8_t*>(list) + kManagedObjectHeaderSize,
                            reinterpret_cast<const uint8_t*>(*slot) + kManagedObjectHeaderSize,
                            fieldClass->instanceSize - kManagedObjectHeaderSize);
                // After the memcpy the new list still points at the original's backing array.
                // Without its own copy, changing an element through the clone would change the
                // original too.
                System::Array** const items =
                    reinterpret_cast<System::Array**>(reinterpret_cast<uint8_t*>(list) + ListItemsOffset(fieldClass));
                *items = CopyArray(*items);
                *slot = list;
            }
        }
    }
}

// A copy of the object's fields after the engine's two; textures copy their
// pixels. The clone's name gets the engine's clone marking.
Object* FakeCloneSingle(Object* original)
{
    ManagedClass* const klass = original->GetManagedClass();
    Object* const clone = static_cast<Object*>(ManagedObjectNew(klass));
    // Bytes before this offset are left as allocated, so the clone doesn't take over the
    // original's identity; BindNew supplies its own.
    constexpr size_t kFirstScriptField = 32;
    std::memcpy(reinterpret_cast<uint8_t*>(clone) + kFirstScriptField,
                reinterpret_cast<const uint8_t*>(original) + kFirstScriptField,
                klass->instanceSize - kFirstScriptField);
    // Has to follow the memcpy, whose copied references it replaces. References that are neither
    // arrays nor lists stay shared with the original, such as the node a port points to.
    CopyCollectionFields(clone);
    BindNew(clone);
    // A node called "Test" is cloned as "Test(Clone)", and a clone of that clone as
    // "Test(Clone)(Clone)". The key is the clone's new identifier, hence BindNew before it.
    s_Engine.names[clone->GetInstanceID()] = s_Engine.names[original->GetInstanceID()] + "(Clone)";
    // Uses find rather than the index operator, so cloning an object that isn't a texture adds no
    // pixel entry. The readable flag is copied along with the pixels.
    const auto pixels = s_Engine.textures.find(original->GetInstanceID());
    if (pixels != s_Engine.textures.end())
        s_Engine.textures[clone->GetInstanceID()] = pixels->second;
    return clone;
}

System::String* FakeDataPath()
{
    return System::String::NewUtf8(kTestDataPath);
}

void RegisterFakeEngineCalls()
{
    RegisterInternalCall("DerozEngine.Resources::Load", &FakeLoadResource);
    RegisterInternalCall("DerozEngine.Texture::Internal_GetWidth", &FakeTextureWidth);
    RegisterInternalCall("DerozEngine.Texture::Internal_GetHeight", &FakeTextureHeight);
    RegisterInternalCall("DerozEngine.Texture2D::INTERNAL_CALL_GetPixel", &FakeGetPixel);
    RegisterInternalCall("DerozEngine.Texture2D::INTERNAL_CALL_SetPixel", &FakeSetPixel);
    RegisterInternalCall("DerozEngine.Texture2D::Apply", &FakeApply);
    RegisterInternalCall("DerozEngine.Texture2D::Internal_Create", &FakeCreateTexture);
    RegisterInternalCall("DerozEngine.Texture2D::GetPixels", &FakeGetPixels);
    RegisterInternalCall("DerozEngine.Texture2D::SetPixels", &FakeSetPixels);
    RegisterInternalCall("DerozEngine.Object::Internal_CloneSingle", &FakeCloneSingle);
    RegisterInternalCall("DerozEngine.Application::get_dataPath", &FakeDataPath);
    RegisterInternalCall("DerozEngine.ScriptableObject::CreateInstanceFromType", &FakeCreateFromType);
    RegisterInternalCall("DerozEngine.ScriptableObject::CreateInstance", &FakeCreateByName);
    RegisterInternalCall("DerozEngine.ScriptableObject::Internal_CreateScriptableObject", &FakeCreateForManagedObject);
    RegisterInternalCall("DerozEngine.Object::DestroyImmediate", &FakeDestroyImmediate);
    RegisterInternalCall("DerozEngine.Object::get_name", &FakeGetName);
    RegisterInternalCall("DerozEngine.Object::set_name", &FakeSetName);
    RegisterInternalCall("DerozEngine.Object::set_hideFlags", &FakeSetHideFlags);
    RegisterInternalCall("DerozEngine.Object::FindObjectsOfType", &FakeFindObjectsOfType);
    RegisterInternalCall("DerozEngine.DebugLogHandler::Internal_Log", &FakeLog);
}
} // namespace

FakeEngineLog& GetFakeEngineLog()
{
    // The reference stays good across tests, since SetUp assigns a new log in place, but the
    // entries read through it are then gone.
    return s_Engine.log;
}

System::String* TestNode::GetID()
{
    return System::String::NewUtf8("testNode");
}

DerozGame::Node* TestNode::Create(const DerozEngine::Vector2 position)
{
    // The result is a new node with one Float input and one Float output; nothing is taken from
    // the node Create is called on.
    TestNode* const node = NodeGraphTest::MakeNodeForTests("Test", 1, 1);
    node->rect = DerozEngine::Rect(position.x, position.y, 200.0f, 100.0f);
    return node;
}

void TestNode::OnDelete()
{
    // Leaves a trace that tests can look for, such as "OnDelete Test". The name is read from the
    // engine, so this must run while the node is still bound; afterwards get_name would throw.
    s_Engine.log.logs.push_back("OnDelete " + NodeGraphTest::TextForTests(get_name()));
}

void NodeGraphTest::SetUpTestSuite()
{
    // The runtime and the registrations belong to the process, while the test framework calls this
    // once for each suite that uses it. The flag makes later calls return at once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    ScriptingInitializeRuntime();
    RegisterFakeEngineCalls();
    RegisterDerozGameImage();
    ManagedImage* const image = ManagedImageCreate(kNodeGraphTestImageName, "DerozGameNodeGraphTests.dll");
    // Comes after the game image is registered, because the parent class is taken from
    // DerozGame::Node::s_Class.
    RegisterManagedClass<TestNode>(image, "", "TestNode").Parent(DerozGame::Node::s_Class);
    // The knob images of the port types.
    MakeTexture(2, 2, DerozEngine::Color::get_white(), "Textures/InputKnob");
    // Both knob textures stay registered for later suites, so a test that destroys one takes it
    // away from the tests after it.
    MakeTexture(2, 2, DerozEngine::Color::get_white(), "Textures/OutputKnob");
}

void NodeGraphTest::SetUp()
{
    // Objects made by earlier tests and not destroyed are still there, and FindObjectsOfType will
    // return them.
    s_Engine.log = FakeEngineLog{};
}

ManagedImage* NodeGraphTest::TestImage()
{
    return ManagedImageFind(kNodeGraphTestImageName);
}

TestNode* NodeGraphTest::MakeNodeForTests(const char* name, const int inputs, const int outputs)
{
    TestNode* const node = MakeNamed<TestNode>(name);
    // Inputs are added before outputs, which fixes the order in node->ports: with 2 inputs and 1
    // output, the inputs are at 0 and 1 and the output at 2.
    for (int index = 0; index < inputs; ++index)
        AddPortsForTests(node, {"Float"}, {});
    for (int index = 0; index < outputs; ++index)
        AddPortsForTests(node, {}, {"Float"});
    return node;
}

void NodeGraphTest::AddPortsForTests(DerozGame::Node* node, std::initializer_list<const char*> inputTypes,
                                     std::initializer_list<const char*> outputTypes)
{
    // A port has to be entered twice, in the list for its direction and in the common ports list,
    // and must point back to its node. Repeated calls append to what is there.
    for (const char* const typeId : inputTypes)
    {
        InputPort* const input = Make<InputPort>();
        input->node = node;
        input->typeId = System::String::NewUtf8(typeId);
        input->side = DerozGame::PortSide::Left;
        node->inputs->Add(input);
        node->ports->Add(input);
    }
    for (const char* const typeId : outputTypes)
    {
        OutputPort* const output = Make<OutputPort>();
        output->node = node;
        output->typeId = System::String::NewUtf8(typeId);
        output->side = DerozGame::PortSide::Right;
        node->outputs->Add(output);
        node->ports->Add(output);
    }
}

DerozEngine::Texture2D* NodeGraphTest::MakeTexture(const int width, const int height, const DerozEngine::Color color,
                                                   const char* resourcePath)
{
    // Allocated without running a managed constructor, so the binding and pixel entry that
    // FakeCreateTexture would make are set up here by hand.
    DerozEngine::Texture2D* const texture =
        static_cast<DerozEngine::Texture2D*>(ManagedObjectNew(DerozEngine::Texture2D::s_Class));
    BindNew(texture);
    FakePixels& pixels = s_Engine.textures[texture->GetInstanceID()];
    pixels.width = width;
    pixels.height = height;
    pixels.pixels.assign(static_cast<size_t>(width * height), color);
    // Using a path again redirects it to the newer texture.
    if (resourcePath != nullptr)
        s_Engine.resources[resourcePath] = texture->GetInstanceID();
    return texture;
}

void NodeGraphTest::SetTextureReadable(DerozEngine::Texture2D* texture, const bool readable)
{
    PixelsOf(texture).readable = readable;
}

DerozEngine::Color NodeGraphTest::PixelOf(DerozEngine::Texture2D* texture, const int x, const int y)
{
    DerozEngine::Color color{};
    // Takes the same route as a managed read, so it raises the same exception for a texture marked
    // unreadable.
    FakeGetPixel(texture, x, y, &color);
    return color;
}

void NodeGraphTest::RegisterResource(const char* resourcePath, Object* object)
{
    // The object must be bound first: an unbound one has identifier 0, which matches no entry in
    // objects, and loading the path would give null.
    s_Engine.resources[resourcePath] = object->GetInstanceID();
}

int NodeGraphTest::ResourceLoads()
{
    return s_Engine.resourceLoads;
}

void NodeGraphTest::Destroy(Object* object)
{
    // Goes through the engine's own entry point, which lands in FakeDestroyImmediate, so tests
    // destroy objects the way game code does.
    Object::DestroyImmediate(object, true);
}

Object* NodeGraphTest::MakeSceneObject(ManagedClass* klass)
{
    // No constructor runs here, unlike in FakeCreateFromType, so fields a constructor would fill
    // keep their freshly allocated values.
    Object* const object = static_cast<Object*>(ManagedObjectNew(klass));
    BindNew(object);
    return object;
}

void NodeGraphTest::BindForTests(Object* object)
{
    // Meant for an object that isn't bound yet. A second call would give it another identifier
    // while the first still holds a handle on it.
    BindNew(object);
}

std::string NodeGraphTest::TextForTests(const System::String* text)
{
    char buffer[2048];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    return buffer;
}

const ManagedMethod* NodeGraphTest::TestMethod(const char* className, const char* name)
{
    // The class must be registered in the test image without a namespace, as TestNode is, because
    // the result is used unchecked.
    const ManagedClass* const klass = ManagedClassFromName(TestImage(), "", className);
    // Looks at the methods of this class only, not its parents', and returns the first with the
    // name, so overloads aren't told apart.
    for (const ManagedMethod* method : klass->methods)
    {
        if (method->name == name)
            return method;
    }
    return nullptr;
}

int CountEntriesContaining(const std::vector<std::string>& entries, const std::string& text)
{
    int count = 0;
    // Counts entries, not occurrences: one that contains the text twice adds 1. Matching is by
    // substring, so "OnDelete Test" also finds "OnDelete Test2".
    for (const std::string& entry : entries)
        count += entry.find(text) != std::string::npos ? 1 : 0;
    return count;
}
