#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasGroup.h"
#include "Runtime/Canvas/CanvasManager.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Tests/Runtime/Graphics/Cameras/CameraTestSupport.h"
#include "Tests/Runtime/Serialize/Support/SerializeTestSupport.h"

// The scene classes with the real camera, canvas, canvas renderer, canvas
// group and mesh over the camera tests' device and a 1024 x 768 screen. The
// script stand-in journals the canvas messages its game object receives.
class CanvasTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        screen.width = 1024;
        screen.height = 768;
        SceneJournal::entries.clear();
    }

    // The scene goes as the player destroys it, hierarchy first, so that
    // the canvases' messages never reach a deleted transform.
    void TearDown() override
    {
        dynamic_array<Object*> gameObjects(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Deroz::GameObject::kClassID, gameObjects, true);
        std::vector<int32_t> ids;
        for (const Object* const object : gameObjects)
            ids.push_back(object->GetInstanceID());
        // Each root takes its children with it: look every one up again.
        for (const int32_t id : ids)
        {
            Deroz::GameObject* const gameObject = static_cast<Deroz::GameObject*>(Object::IDToPointer(id));
            const Transform* const transform =
                gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
            if (gameObject != nullptr && (transform == nullptr || transform->GetParent() == nullptr))
                FakeDestroyObjectWithChecks(gameObject, 0);
        }
        CameraTest::TearDown();
    }

    void RegisterTestClasses() override
    {
        CameraTest::RegisterTestClasses();
        RegisterClassCallbacks(UI::CanvasRenderer::kClassID, &UI::CanvasRenderer::RegisterClassInfo,
                               &UI::CanvasRenderer::InitializeClass, nullptr, nullptr);
        RegisterClassCallbacks(UI::Canvas::kClassID, &UI::Canvas::RegisterClassInfo, &UI::Canvas::InitializeClass,
                               nullptr, &UI::Canvas::CleanupClass);
        RegisterClassCallbacks(UI::CanvasGroup::kClassID, &UI::CanvasGroup::RegisterClassInfo,
                               &UI::CanvasGroup::InitializeClass, nullptr, nullptr);
        RegisterClassCallbacks(Deroz::Material::kClassID, &Deroz::Material::RegisterClassInfo, nullptr, nullptr,
                               &Deroz::Material::CleanupClass);
        RegisterClassCallbacks(Mesh::kClassID, &Mesh::RegisterClassInfo, &Mesh::InitializeClass, nullptr,
                               &Mesh::CleanupClass);
    }

    void RegisterHandlers() override
    {
        CameraTest::RegisterHandlers();
        for (const MessageDefinition* message :
             {&kOnCanvasGroupChanged, &kOnCanvasHierarchyChanged, &kOnRectTransformDimensionsChange})
        {
            Deroz::GameObject::RegisterMessageHandler(
                ScriptBehaviour::kClassID, *message,
                [](Object* receiver, const int32_t messageIndex, const MessageArgument&)
                { SceneJournal::Add(*receiver, MessageNameOf(messageIndex), 0); },
                kMessageArgumentNone);
        }
    }

    static const char* MessageNameOf(const int32_t messageIndex)
    {
        if (messageIndex == kOnCanvasGroupChanged.messageID)
            return "OnCanvasGroupChanged";
        if (messageIndex == kOnCanvasHierarchyChanged.messageID)
            return "OnCanvasHierarchyChanged";
        return "OnRectTransformDimensionsChange";
    }

    // A game object with a rect transform under the parent (if any), active
    // unless told otherwise, then the components added in order.
    static Deroz::GameObject* MakeUI(const char* name, const std::vector<int32_t>& componentClasses,
                                     Deroz::GameObject* parent = nullptr, const bool active = true)
    {
        Deroz::GameObject* const gameObject = Create<Deroz::GameObject>(Deroz::GameObject::kClassID);
        gameObject->Reset();
        gameObject->SetName(name);
        gameObject->PostLoadSetup(4);
        FakeAddComponent(*gameObject, UI::RectTransform::kClassID);
        if (parent != nullptr)
            TransformOf(*gameObject).SetParent(&TransformOf(*parent), 0);
        if (active)
            gameObject->Activate();
        for (const int32_t classID : componentClasses)
            FakeAddComponent(*gameObject, classID);
        return gameObject;
    }

    // A root canvas of the mode, with its sorting order, activated after both are set.
    static UI::Canvas& MakeRootCanvas(const char* name, const int32_t mode, const int16_t order = 0)
    {
        Deroz::GameObject* const gameObject = MakeUI(name, {UI::Canvas::kClassID}, nullptr, false);
        UI::Canvas& canvas = ComponentOf<UI::Canvas>(*gameObject);
        canvas.SetOwnRenderMode(mode);
        canvas.SetSortingOrder(order);
        gameObject->Activate();
        return canvas;
    }

    static UI::RectTransform& RectOf(const Deroz::GameObject& gameObject)
    {
        return *CastToRectTransform(&TransformOf(gameObject));
    }

    static UI::CanvasManager& Manager() { return *UI::GetCanvasManagerPtr(); }

    static std::vector<std::string> ListedNames()
    {
        std::vector<std::string> names;
        for (const UI::Canvas* canvas : Manager().GetCanvases())
            names.push_back(canvas->GetGameObject().GetName());
        return names;
    }

    // A mesh of subMeshCount triangles, each a sub-mesh over three vertices of its own.
    static Mesh& MakeMesh(const uint32_t subMeshCount)
    {
        Mesh& mesh = *Create<Mesh>(Mesh::kClassID);
        mesh.Reset();
        std::vector<Vector3f> positions;
        for (uint32_t i = 0; i < subMeshCount * 3; ++i)
            positions.push_back(Vector3f(float(i), float(i % 3), 0.0f));
        mesh.SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
        mesh.SetSubMeshCount(subMeshCount, false);
        for (uint32_t i = 0; i < subMeshCount; ++i)
        {
            const uint32_t triangle[] = {3 * i, 3 * i + 1, 3 * i + 2};
            mesh.SetTriangles(triangle, 3, i, kPrimitiveTriangles);
        }
        return mesh;
    }

    // Rebuilds the canvas's element list and syncs its dirty renderers.
    static void Refresh(UI::Canvas& canvas)
    {
        canvas.RebuildElementList();
        Manager().SyncDirtyRenderers(canvas);
    }
};

// Byte offsets of the group's fields in its binary form, after the 16 bytes
// of the behaviour part.
constexpr size_t kGroupAlphaOffset = 16;
constexpr size_t kGroupIgnoreParentGroupsOffset = 22;

// Sets a field as a load does: through the binary transfers.
inline void SetIgnoreParentGroupsAsLoaded(UI::CanvasGroup& group)
{
    std::vector<uint8_t> bytes = WriteBinary(group);
    bytes[kGroupIgnoreParentGroupsOffset] = 1;
    ReadBinary<BinaryReadTransfer>(bytes, group);
}

inline void SetAlphaAsLoaded(UI::CanvasGroup& group, const float alpha)
{
    std::vector<uint8_t> bytes = WriteBinary(group);
    std::memcpy(bytes.data() + kGroupAlphaOffset, &alpha, sizeof(alpha));
    ReadBinary<BinaryReadTransfer>(bytes, group);
}
