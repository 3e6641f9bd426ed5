#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Objects/BaseObject/EditorExtension.h"
#include "Runtime/Objects/BaseObject/EventManager.h"
#include "Runtime/Objects/BaseObject/ObjectHooks.h"

// A concrete test class whose class ID is chosen by its factory; it records
// what happens to it in a shared journal.
class FakeObject : public EditorExtension
{
public:
    FakeObject(const MemoryLabel label, const int32_t classID) : EditorExtension(label), m_FakeClassID(classID) {}

    int GetClassIDVirtual() const override { return m_FakeClassID; }
    void PrepareForDelete() override
    {
        if (journal != nullptr)
            journal->push_back("PrepareForDelete " + std::to_string(GetInstanceID()));
    }

    static inline std::vector<std::string>* journal = nullptr;

private:
    int32_t m_FakeClassID;
};

template <int32_t ClassID>
Object* ProduceFakeObject(const MemoryLabel label, CreationMode)
{
    void* memory = DEROZ_MALLOC(label, sizeof(FakeObject));
    return new (memory) FakeObject(label, ClassID);
}

// The scene classes the tests use, with the IDs, bases and abstract flags the
// engine gives them.
inline void RegisterFakeSceneClasses()
{
    EditorExtension::RegisterClassInfo();
    Object::RegisterClass(1, 18, "GameObject", sizeof(FakeObject), &ProduceFakeObject<1>, false);
    Object::RegisterClass(2, 18, "Component", sizeof(FakeObject), &ProduceFakeObject<2>, false);
    Object::RegisterClass(8, 2, "Behaviour", sizeof(FakeObject), nullptr, true);
    Object::RegisterClass(53, 8, "Collider2D", sizeof(FakeObject), nullptr, true);
    Object::RegisterClass(58, 53, "CircleCollider2D", sizeof(FakeObject), &ProduceFakeObject<58>, false);
    Object::RegisterClass(60, 53, "PolygonCollider2D", sizeof(FakeObject), &ProduceFakeObject<60>, false);
    Object::RegisterClass(61, 53, "BoxCollider2D", sizeof(FakeObject), &ProduceFakeObject<61>, false);
    Object::RegisterClass(68, 53, "EdgeCollider2D", sizeof(FakeObject), &ProduceFakeObject<68>, false);
    Object::RegisterClass(114, 8, "MonoBehaviour", sizeof(FakeObject), &ProduceFakeObject<114>, false);
    Object::RegisterClass(4, 2, "Transform", sizeof(FakeObject), &ProduceFakeObject<4>, false);
    Object::RegisterClass(224, 4, "RectTransform", sizeof(FakeObject), &ProduceFakeObject<224>, false);
}

// A fresh object model per test: empty registry and instance-ID map, the
// classes registered by the test's RegisterClasses, the derivation matrix
// built. Objects left alive are deleted at the end.
class ObjectModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (GetEventManager() == nullptr)
        {
            RegisterEventManagerInitCleanup();
            ExecuteInitializeCallbacks();
        }
        SetObjectScriptingHooks(ObjectScriptingHooks{});
        SetObjectPersistenceHooks(ObjectPersistenceHooks{});
        Object::StaticInitialize(nullptr);
        RegisterClasses();
        Object::InitializeAllClasses();
    }

    void TearDown() override
    {
        dynamic_array<Object*> alive(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Object::kClassID, alive, true);
        for (Object* object : alive)
            Object::DeleteLocked(object);
        Object::CleanupAllClasses();
        Object::StaticDestroy(nullptr);
        SetObjectScriptingHooks(ObjectScriptingHooks{});
        SetObjectPersistenceHooks(ObjectPersistenceHooks{});
        FakeObject::journal = nullptr;
    }

    virtual void RegisterClasses() { RegisterClassCallbacks(1, &RegisterFakeSceneClasses, nullptr, nullptr, nullptr); }
};
