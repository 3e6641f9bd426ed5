#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Objects/BaseObject/EventManager.h"
#include "Runtime/Objects/BaseObject/ObjectHooks.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Runtime/Objects/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Objects/DelayedCalls/GameTimeHooks.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/SceneObjectHooks.h"
#include "Runtime/Objects/Managers/LevelGameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/MessageDefinitionList.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Objects/Transform/Transform.h"

// What the test objects did, in order: "<game object>/<class> <event> <value>".
struct SceneJournal
{
    static inline std::vector<std::string> entries;

    static void Add(const Object& object, const char* event, const int value)
    {
        entries.push_back(std::string(object.GetName()) + "/" + object.GetClassName() + " " + event + " " +
                          std::to_string(value));
    }
    // The entries containing the text, in order.
    static std::vector<std::string> Matching(const std::string& text)
    {
        std::vector<std::string> found;
        for (const std::string& entry : entries)
        {
            if (entry.find(text) != std::string::npos)
                found.push_back(entry);
        }
        return found;
    }
};

// A component of any class ID that records its set-up, deactivation and destruction.
template <int32_t ClassID>
class TestComponent : public Deroz::Component
{
public:
    static constexpr int32_t kClassID = ClassID;

    explicit TestComponent(const MemoryLabel label) : Component(label) {}
    int GetClassIDVirtual() const override { return ClassID; }

    void PostLoadSetup(const int mode) override { SceneJournal::Add(*this, "setup", mode); }
    void CheckConsistency() override
    {
        SceneJournal::Add(*this, "check", 0);
        Component::CheckConsistency();
    }
    void Deactivate(const int reason) override
    {
        SceneJournal::Add(*this, "deactivate", reason);
        if (onDeactivate)
            onDeactivate(*this);
    }
    void WillDestroyComponent() override { SceneJournal::Add(*this, "willDestroy", 0); }
    uint32_t GetSupportedMessages() override { return supportedMessages; }
    void SupportedMessagesDidChange(const uint32_t supported) override
    {
        SceneJournal::Add(*this, "supported", static_cast<int>(supported));
    }

    uint32_t supportedMessages = 0;
    std::function<void(Deroz::Component&)> onDeactivate;
};

// A behaviour that takes part in the Update pass under a chosen key and
// records its set-up and updates.
template <int32_t ClassID>
class TestBehaviour : public Behaviour
{
public:
    static constexpr int32_t kClassID = ClassID;

    explicit TestBehaviour(const MemoryLabel label) : Behaviour(label), m_UpdateNode(this) {}
    int GetClassIDVirtual() const override { return ClassID; }

    void PostLoadSetup(const int mode) override
    {
        SceneJournal::Add(*this, "setup", mode);
        Behaviour::PostLoadSetup(mode);
    }
    void CheckConsistency() override
    {
        SceneJournal::Add(*this, "check", key);
        Behaviour::CheckConsistency();
    }
    void Deactivate(const int reason) override
    {
        SceneJournal::Add(*this, "deactivate", reason);
        Behaviour::Deactivate(reason);
    }
    void Update() override
    {
        SceneJournal::Add(*this, "update", key);
        if (onUpdate)
            onUpdate(*this);
    }

    int32_t key = 0;
    std::function<void(Behaviour&)> onUpdate;

protected:
    void AddToManager() override { GetBehaviourManager().AddBehaviour(m_UpdateNode, key); }
    void RemoveFromManager() override { GetBehaviourManager().RemoveBehaviour(m_UpdateNode); }

private:
    BehaviourUpdateSlot m_UpdateNode;
};

class TestLevelManager : public LevelGameManager
{
public:
    explicit TestLevelManager(const MemoryLabel label) : LevelGameManager(label) {}
    int GetClassIDVirtual() const override { return m_ClassID; }
    int32_t m_ClassID = 0;
};

template <int32_t ClassID>
Object* ProduceTestLevelManager(const MemoryLabel label, CreationMode)
{
    TestLevelManager* manager = static_cast<TestLevelManager*>(ProduceObject<TestLevelManager>(label, {}));
    manager->m_ClassID = ClassID;
    return manager;
}

using TestRigidbody2D = TestComponent<50>;
// Tests of the real classes define DEROZ_SCENE_TESTS_WITH_REAL_RENDERERS.
#ifndef DEROZ_SCENE_TESTS_WITH_REAL_RENDERERS
using MeshFilter = TestComponent<33>;
using SpriteRenderer = TestComponent<212>;
#endif
using ScriptBehaviour = TestBehaviour<114>;
using CameraBehaviour = TestBehaviour<20>;

// Tests of the real camera class clear it before SetUp.
inline bool gSceneTestsUseCameraStandIn = true;
// Tests of the real mesh filter and sprite renderer classes clear it before SetUp.
inline bool gSceneTestsUseRendererStandIns = true;
// Tests of the real lightmap settings clear it before SetUp.
inline bool gSceneTestsUseLightmapSettingsStandIn = true;
// Tests of the real render settings clear it before SetUp.
inline bool gSceneTestsUseRenderSettingsStandIn = true;

// The engine's scene classes, with test stand-ins for the classes other
// subsystems own, under the IDs and bases the engine gives them.
inline void RegisterSceneTestClasses()
{
    Deroz::GameObject::RegisterClassInfo();
    Deroz::Component::RegisterClassInfo();
    Transform::RegisterClassInfo();
    UI::RectTransform::RegisterClassInfo();
    Behaviour::RegisterClassInfo();
    if (gSceneTestsUseCameraStandIn)
        Object::RegisterClass(20, 8, "Camera", sizeof(CameraBehaviour), &ProduceObject<CameraBehaviour>, false);
    if (gSceneTestsUseRendererStandIns)
    {
        Object::RegisterClass(33, 2, "MeshFilter", sizeof(TestComponent<33>), &ProduceObject<TestComponent<33>>, false);
        Object::RegisterClass(212, 2, "SpriteRenderer", sizeof(TestComponent<212>), &ProduceObject<TestComponent<212>>,
                              false);
    }
    Object::RegisterClass(50, 2, "Rigidbody2D", sizeof(TestRigidbody2D), &ProduceObject<TestRigidbody2D>, false);
    Object::RegisterClass(114, 8, "MonoBehaviour", sizeof(ScriptBehaviour), &ProduceObject<ScriptBehaviour>, false);
    LevelGameManager::RegisterClassInfo();
    DelayedCallManager::RegisterClassInfo();
    if (gSceneTestsUseRenderSettingsStandIn)
        Object::RegisterClass(104, 3, "RenderSettings", sizeof(TestLevelManager), &ProduceTestLevelManager<104>, false);
    if (gSceneTestsUseLightmapSettingsStandIn)
        Object::RegisterClass(157, 3, "LightmapSettings", sizeof(TestLevelManager), &ProduceTestLevelManager<157>,
                              false);
}

// Stands in for the player layer's checked destruction: a game object goes
// with its children and components, deactivated and told first.
inline void FakeDestroyObjectWithChecks(Object* object, int)
{
    if (object == nullptr)
        return;
    if (!object->IsDerivedFromClass(Deroz::GameObject::kClassID))
    {
        // A component leaves its game object's list before it goes.
        if (object->IsDerivedFromClass(Deroz::Component::kClassID))
        {
            Deroz::Component* component = static_cast<Deroz::Component*>(object);
            if (Deroz::GameObject* owner = component->GetGameObjectPtr())
            {
                const int index = owner->GetComponentIndex(component);
                if (index >= 0)
                    owner->RemoveComponentAtIndex(index);
            }
        }
        DestroyObjectNow(object);
        return;
    }
    Deroz::GameObject* gameObject = static_cast<Deroz::GameObject*>(object);
    gameObject->Deactivate(Deroz::kDeactivateDestroying);
    gameObject->WillDestroyGameObject();
    if (Transform* transform = static_cast<Transform*>(gameObject->QueryTransform()))
    {
        transform->RemoveFromParent(true);
        while (transform->GetChildrenCount() > 0)
            FakeDestroyObjectWithChecks(transform->GetChild(transform->GetChildrenCount() - 1)->GetGameObjectPtr(), 0);
    }
    while (gameObject->GetComponentCount() > 0)
    {
        Deroz::Component* component = &gameObject->GetComponentAtIndex(gameObject->GetComponentCount() - 1);
        gameObject->RemoveComponentAtIndex(gameObject->GetComponentCount() - 1);
        DestroyObjectNow(component);
    }
    DestroyObjectNow(gameObject);
}

inline Deroz::Component* FakeAddComponent(Deroz::GameObject& gameObject, const int32_t classID)
{
    Object* object = Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    if (object == nullptr)
        return nullptr;
    Deroz::Component* component = static_cast<Deroz::Component*>(object);
    component->Reset();
    gameObject.AddComponentInternal(component);
    return component;
}

// A fresh object model per test with the scene classes registered, the
// message handler built (after RegisterHandlers), the game-object lists and
// behaviour managers created, a scene manager, and fake player-layer hooks.
class SceneObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (GetEventManager() == nullptr)
        {
            RegisterEventManagerInitCleanup();
            ExecuteInitializeCallbacks();
        }
        SceneJournal::entries.clear();
        SetObjectScriptingHooks(ObjectScriptingHooks{});
        SetObjectPersistenceHooks(ObjectPersistenceHooks{});
        SceneObjectHooks hooks{};
        hooks.addComponent = &FakeAddComponent;
        hooks.destroyObjectWithChecks = &FakeDestroyObjectWithChecks;
        SetSceneObjectHooks(hooks);
        SetSceneLoadHooks(SceneLoadHooks{});
        SetGameTimeHooks(GameTimeHooks{});

        Object::StaticInitialize(nullptr);
        RegisterBuiltinMessageDefinitions(nullptr);
        RegisterClassCallbacks(1, &RegisterSceneTestClasses, &Deroz::GameObject::InitializeClass, nullptr,
                               &Deroz::GameObject::CleanupClass);
        RegisterClassCallbacks(8, nullptr, &Behaviour::InitializeClass, nullptr, &Behaviour::CleanupClass);
        RegisterClassCallbacks(UI::RectTransform::kClassID, nullptr, &UI::RectTransform::InitializeClass, nullptr,
                               nullptr);
        RegisterTestClasses();
        Object::InitializeAllClasses();
        Deroz::GameObject::CreateMessageHandler();
        ManagerContext::InitializeClassIDs();
        Object::CallInitializeClassCallbacks();
        RegisterHandlers();
        Deroz::GameObject::InitializeMessageHandlers();
        CreateRuntimeSceneManager(nullptr);
    }

    void TearDown() override
    {
        DestroyRuntimeSceneManager(nullptr);
        dynamic_array<Object*> alive(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Object::kClassID, alive, true);
        for (Object* object : alive)
            Object::DeleteLocked(object);
        for (Object*& manager : GetManagerContext().managers)
            manager = nullptr;
        Object::CleanupAllClasses();
        ReleaseMessageDefinitionList(nullptr);
        Object::StaticDestroy(nullptr);
        SetSceneObjectHooks(SceneObjectHooks{});
        SetSceneLoadHooks(SceneLoadHooks{});
        SetGameTimeHooks(GameTimeHooks{});
        SetObjectPersistenceHooks(ObjectPersistenceHooks{});
    }

    // Classes of the test's own (RegisterClassCallbacks), registered with the scene classes.
    virtual void RegisterTestClasses() {}
    // Native message handlers the test needs, registered before the support matrix is built.
    virtual void RegisterHandlers() {}

    template <class T = Deroz::Component>
    static T* Create(const int32_t classID)
    {
        return static_cast<T*>(Object::CreateByClassID(classID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
    }

    // A game object as code makes one: reset, named, set up, activated (unless
    // told otherwise), then a Transform and the components added in order.
    static Deroz::GameObject* MakeGameObject(const char* name, const std::vector<int32_t>& componentClasses,
                                             const bool active = true)
    {
        Deroz::GameObject* gameObject = Create<Deroz::GameObject>(Deroz::GameObject::kClassID);
        gameObject->Reset();
        gameObject->SetName(name);
        gameObject->PostLoadSetup(4);
        if (active)
            gameObject->Activate();
        FakeAddComponent(*gameObject, Transform::kClassID);
        for (const int32_t classID : componentClasses)
            FakeAddComponent(*gameObject, classID);
        return gameObject;
    }

    static Transform& TransformOf(const Deroz::GameObject& gameObject)
    {
        return *static_cast<Transform*>(gameObject.QueryTransform());
    }

    template <class T>
    static T& ComponentOf(const Deroz::GameObject& gameObject)
    {
        return *static_cast<T*>(gameObject.QueryComponentExactClass(T::kClassID));
    }
};
