/*
 * Builds small transform hierarchies in a fresh scene and turns the messages they send into text
 * that a test can compare. SetUp empties the shared list and opens the scene; the handlers
 * registered for the listening component then append one line per message through Record. Tests
 * link nodes silently, call Settle to flush what building left pending, then act and compare the
 * list. The free functions supply random poses and tolerant comparisons for the numeric tests.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageHandler.h"
#include "Runtime/Objects/SceneObjectFixture.h"
#include "Runtime/Objects/Transform/RectTransform.h"

// Scene objects whose MeshFilter (class 33) records every transform message
// its game object receives: "<game object> <message>[ 0x<mask>]".
class TransformTest : public SceneObjectTest
{
protected:
    // Static because Record is registered as a plain function and has no fixture instance to write
    // to. It outlives a single test, so SetUp has to empty it.
    static inline std::vector<std::string> messages;

    void SetUp() override
    {
        SceneObjectTest::SetUp();
        messages.clear();
        scene = GetRuntimeSceneManager().CreateEmptyActiveScene();
    }

    void RegisterHandlers() override
    {
        // Registered with an int argument so that Record receives the change mask; the messages
        // below carry none and leave an entry without a suffix.
        Deroz::GameObject::RegisterMessageHandler(MeshFilter::kClassID, kOnTransformChanged, &Record,
                                                  kMessageArgumentInt);
        for (const MessageDefinition* message :
             {&kOnBeforeTransformParentChanged, &kOnTransformParentChanged, &kOnTransformChildrenChanged,
              &kOnRectTransformDimensionsChange, &kOnRectTransformRemoved})
            Deroz::GameObject::RegisterMessageHandler(MeshFilter::kClassID, *message, &Record, kMessageArgumentNone);
    }

    static void Record(Object* receiver, const int32_t messageID, const MessageArgument& argument)
    {
        std::string entry =
            std::string(receiver->GetName()) + " " + Deroz::GameObject::GetMessageHandler().GetMessageName(messageID);
        if (argument.type == kMessageArgumentInt)
        {
            // The longest text is a space, "0x" and eight hex digits, 11 characters plus the
            // terminator, so 16 bytes hold any 32-bit mask.
            char mask[16];
            std::snprintf(mask, sizeof(mask), " 0x%x", static_cast<unsigned>(argument.value.intValue));
            entry += mask;
        }
        messages.push_back(entry);
    }

    // An active game object with a listening MeshFilter, under parent when given.
    static Transform& MakeNode(const char* name, Transform* parent = nullptr)
    {
        // The link below is made without messages, so building a tree records no parent change.
        Transform& transform = TransformOf(*MakeGameObject(name, {MeshFilter::kClassID}));
        if (parent != nullptr)
            transform.SetParent(parent, kSetParentWithoutMessages);
        return transform;
    }

    // The same with a RectTransform in place of the Transform.
    static UI::RectTransform& MakeRectNode(const char* name, Transform* parent = nullptr)
    {
        Deroz::GameObject* gameObject = Create<Deroz::GameObject>(Deroz::GameObject::kClassID);
        gameObject->Reset();
        gameObject->SetName(name);
        gameObject->PostLoadSetup(4);
        gameObject->Activate();
        FakeAddComponent(*gameObject, UI::RectTransform::kClassID);
        FakeAddComponent(*gameObject, MeshFilter::kClassID);
        UI::RectTransform& transform = *static_cast<UI::RectTransform*>(gameObject->QueryTransform());
        if (parent != nullptr)
            transform.SetParent(parent, kSetParentWithoutMessages);
        return transform;
    }

    // Sends what building left pending (a new transform starts with 0x0b) and forgets the messages.
    static void Settle(Transform& root)
    {
        // Sending comes first, so that the entries it causes are dropped too and the next
        // comparison sees only what the test does.
        root.SendPendingTransformChanges();
        messages.clear();
    }

    // A transform without a game object.
    static Transform& MakeBare(Transform* parent = nullptr)
    {
        Transform& transform = *Create<Transform>(Transform::kClassID);
        transform.Reset();
        if (parent != nullptr)
            transform.SetParent(parent, kSetParentWithoutMessages);
        return transform;
    }

    RuntimeScene* scene = nullptr;
};

inline float RandomIn(std::mt19937& random, const float low, const float high)
{
    return std::uniform_real_distribution<float>(low, high)(random);
}

inline Quaternionf RandomRotation(std::mt19937& random)
{
    // C++ leaves the order of these draws open, so one seed can give other angles on another
    // compiler.
    const Vector3f angles(RandomIn(random, -3.1f, 3.1f), RandomIn(random, -3.1f, 3.1f), RandomIn(random, -3.1f, 3.1f));
    return EulerToQuaternion(angles, kOrderZXY);
}

inline void SetRandomPose(std::mt19937& random, Transform& transform, const float minScale, const float maxScale)
{
    // Each axis draws its own scale, so poses are generally non-uniform; a positive range keeps
    // the matrix invertible.
    transform.SetLocalTRS(
        Vector3f(RandomIn(random, -2.0f, 2.0f), RandomIn(random, -2.0f, 2.0f), RandomIn(random, -2.0f, 2.0f)),
        RandomRotation(random),
        Vector3f(RandomIn(random, minScale, maxScale), RandomIn(random, minScale, maxScale),
                 RandomIn(random, minScale, maxScale)));
}

inline void ExpectNearVector(const Vector3f& actual, const Vector3f& expected, const float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// q and -q are one rotation.
inline void ExpectSameRotation(const Quaternionf& actual, const Quaternionf& expected, const float tolerance)
{
    // For actual (0, 0, -1, 0) and expected (0, 0, 1, 0) the dot product is -1, so actual is
    // negated before the comparison.
    const float sign = Dot(actual, expected) < 0.0f ? -1.0f : 1.0f;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i] * sign, expected[i], tolerance);
}
