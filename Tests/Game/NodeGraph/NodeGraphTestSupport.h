#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/NodeGraph/Node.h"
#include "Game/NodeGraph/Port.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemType.h"

namespace DerozEngine
{
class Texture2D;
struct Color;
} // namespace DerozEngine

// The data folder the stand-in application reports.
constexpr const char* kTestDataPath = "/game/Deroz_Data";

// The test image's name holds the scanned text, as the game's image does.
constexpr const char* kNodeGraphTestImageName = "DerozGameNodeGraphTests";

// What the stand-ins of the engine's calls saw; reset per test.
struct FakeEngineLog
{
    std::vector<std::string> warnings;
    std::vector<std::string> errors;
    std::vector<std::string> logs;
};
FakeEngineLog& GetFakeEngineLog();

// A plain node type of the test image (the game's own wave node is scanned
// beside it): one float input and one float output.
class TestNode : public DerozGame::Node
{
    DEROZ_MANAGED_CLASS()

public:
    System::String* GetID() override;
    DerozGame::Node* Create(DerozEngine::Vector2 position) override;
    void NodeGUI() override {}
    void OnDelete() override;
};

// Installs the stand-ins, the game's image and the test image once per
// process; each test starts with an empty log.
class NodeGraphTest : public ::testing::Test
{
public:
    static TestNode* MakeNodeForTests(const char* name, int inputs, int outputs);
    // Adds ports of the given type ids to the node, wired as the port
    // creation does.
    static void AddPortsForTests(DerozGame::Node* node, std::initializer_list<const char*> inputTypes,
                                 std::initializer_list<const char*> outputTypes);
    static std::string TextForTests(const System::String* text);
    // A scene component of the class bound to a stand-in engine object.
    static DerozEngine::Object* MakeSceneObjectForTests(ManagedClass* klass) { return MakeSceneObject(klass); }
    // Binds a managed wrapper made by managed code to a stand-in engine object.
    static void BindForTests(DerozEngine::Object* object);

protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // ScriptableObject.CreateInstance of T through the engine stand-in.
    template <class T>
    static T* Make()
    {
        return static_cast<T*>(DerozEngine::ScriptableObject::CreateInstance(ManagedClassGetSystemType(T::s_Class)));
    }
    template <class T>
    static T* MakeNamed(const char* name)
    {
        T* const object = Make<T>();
        object->set_name(System::String::NewUtf8(name));
        return object;
    }
    // A node with the given ports, wired as the port creation does.
    static TestNode* MakeNode(const char* name, int inputs, int outputs)
    {
        return MakeNodeForTests(name, inputs, outputs);
    }
    static void Destroy(DerozEngine::Object* object);
    // A scene component of class T bound to a stand-in engine object.
    static DerozEngine::Object* MakeSceneObject(ManagedClass* klass);
    // A readable texture of the given size and colour bound to a stand-in
    // engine object; with a path, Resources.Load finds it there.
    static DerozEngine::Texture2D* MakeTexture(int width, int height, DerozEngine::Color color,
                                               const char* resourcePath = nullptr);
    // Resources.Load finds the object at the path.
    static void RegisterResource(const char* resourcePath, DerozEngine::Object* object);
    // An unreadable texture's pixel reads raise the engine's exception.
    static void SetTextureReadable(DerozEngine::Texture2D* texture, bool readable);
    static DerozEngine::Color PixelOf(DerozEngine::Texture2D* texture, int x, int y);
    // Resources.Load calls made so far.
    static int ResourceLoads();
    static const std::vector<std::string>& Warnings() { return GetFakeEngineLog().warnings; }
    static const std::vector<std::string>& Errors() { return GetFakeEngineLog().errors; }
    static std::string Text(const System::String* text) { return TextForTests(text); }
    static ManagedImage* TestImage();
    // The test image's static method of that name.
    static const ManagedMethod* TestMethod(const char* className, const char* name);
};

// Counts the entries of the list containing the text.
int CountEntriesContaining(const std::vector<std::string>& entries, const std::string& text);
