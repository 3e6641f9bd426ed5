/*
 * Extends the actor scene with collider classes, tag matching and a way to count objects by name.
 * SetUp swaps the engine's tag comparison for one on names, so a fixture with its own SetUp has to
 * call this one. BodyAtObject is only offered here: a fixture that needs it installs it itself.
 */
#pragma once

#include <string>

#include "ActorSceneTest.h"
#include "Managed/Engine/Objects/Component.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Physics2D/Rigidbody2D.h"
#include "Platform/ManagedRuntime/ManagedString.h"

// The actor scene with stand-in 2D colliders (class 56, the edge collider
// 68 on it) and tags by name: an object named "Player" carries the player's tag.
class SwarmSceneTest : public ActorSceneTest
{
protected:
    static constexpr int32_t kColliderClassID = 56;
    static constexpr int32_t kEdgeClassID = 68;

    void SetUp() override
    {
        ActorSceneTest::SetUp();
        StandInInternalCall("DerozEngine.Component::CompareTag(System.String)", &CompareTagByName);
    }

    void RegisterTestClasses() override
    {
        ActorSceneTest::RegisterTestClasses();
        // One callback serves both classes: it is filed under the edge collider's ID and registers
        // the plain collider along with it.
        RegisterClassCallbacks(kEdgeClassID, &RegisterColliderClasses, nullptr, nullptr, nullptr);
    }

    // The edge collider names the plain collider as its parent, so the parent is registered first.
    static void RegisterColliderClasses()
    {
        ::Object::RegisterClass(kColliderClassID, 8, "Collider2D", sizeof(TestBehaviour<kColliderClassID>),
                                &ProduceObject<TestBehaviour<kColliderClassID>>, false);
        ::Object::RegisterClass(kEdgeClassID, kColliderClassID, "EdgeCollider2D", sizeof(TestBehaviour<kEdgeClassID>),
                                &ProduceObject<TestBehaviour<kEdgeClassID>>, false);
    }

    // The object's name stands for its tag. Name and tag should each fit in 64 bytes of UTF-8.
    static bool CompareTagByName(DerozEngine::Component* const component, System::String* const tag)
    {
        char name[64];
        char wanted[64];
        ManagedStringToUtf8(component->get_gameObject()->get_name(), name, sizeof(name));
        ManagedStringToUtf8(tag, wanted, sizeof(wanted));
        // Wrapping one side in a string compares the characters; two bare arrays would compare
        // their addresses.
        return std::string(name) == wanted;
    }

    // Stand-in bodies are where their objects are.
    static void BodyAtObject(DerozEngine::Rigidbody2D* const body, DerozEngine::Vector2* const position)
    {
        const DerozEngine::Vector3 at = body->get_transform()->get_position();
        *position = DerozEngine::Vector2(at.x, at.y);
    }

    // Game objects of the name, active or not.
    static int32_t CountNamed(const std::string& name, const bool activeOnly = false)
    {
        dynamic_array<::Object*> objects(MemoryLabel::TempAlloc);
        ::Object::FindObjectsOfType(Deroz::GameObject::kClassID, objects, true);
        int32_t count = 0;
        for (::Object* const object : objects)
        {
            auto* const gameObject = static_cast<Deroz::GameObject*>(object);
            // The match is exact, so counting "Minion(Clone)" leaves out the "Minion" prefab. The
            // search also returns inactive objects, which drop out here only when activeOnly is
            // set.
            count += name == gameObject->GetName() && (!activeOnly || gameObject->IsActive()) ? 1 : 0;
        }
        return count;
    }
};
