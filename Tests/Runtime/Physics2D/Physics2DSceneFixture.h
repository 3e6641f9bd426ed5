#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Objects/Managers/GlobalGameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Physics2D/Components/BoxCollider2D.h"
#include "Runtime/Physics2D/Components/CircleCollider2D.h"
#include "Runtime/Physics2D/Components/Collider2D.h"
#include "Runtime/Physics2D/Components/ConstantForce2D.h"
#include "Runtime/Physics2D/Components/DistanceJoint2D.h"
#include "Runtime/Physics2D/Components/EdgeCollider2D.h"
#include "Runtime/Physics2D/Components/HingeJoint2D.h"
#include "Runtime/Physics2D/Components/PolygonCollider2D.h"
#include "Runtime/Physics2D/Components/Rigidbody2D.h"
#include "Runtime/Physics2D/Components/SpringJoint2D.h"
#include "Runtime/Physics2D/Module/Physics2DManager.h"
#include "Runtime/Physics2D/Module/Physics2DSettings.h"
#include "Runtime/Physics2D/Module/Physics2DState.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverCircleShape.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"
#include "Runtime/Physics2D/Solver/SolverSettings.h"
#include "Runtime/Physics2D/Solver/SolverWorld.h"
#include "Runtime/Player/Time/TimeManager.h"
// Colliders fit themselves to the real sprite renderer in the fitting tests.
#define DEROZ_SCENE_TESTS_WITH_REAL_RENDERERS
#include "Runtime/Objects/SceneObjectFixture.h"

// The real 2D classes registered ahead of the scene fixture's stand-ins (key
// 0), the module created and the 2D record started as engine start-up does,
// settings and time managers in their context slots.
inline void RegisterPhysics2DSceneClasses()
{
    GlobalGameManager::RegisterClassInfo();
    TimeManager::RegisterClassInfo();
    Physics2DSettings::RegisterClassInfo();
    Rigidbody2D::RegisterClassInfo();
    Collider2D::RegisterClassInfo();
    ConstantForce2D::RegisterClassInfo();
    BoxCollider2D::RegisterClassInfo();
    CircleCollider2D::RegisterClassInfo();
    EdgeCollider2D::RegisterClassInfo();
    PolygonCollider2D::RegisterClassInfo();
    DistanceJoint2D::RegisterClassInfo();
    HingeJoint2D::RegisterClassInfo();
    SpringJoint2D::RegisterClassInfo();
}

inline void InitializePhysics2DSceneClasses()
{
    CreatePhysics2DModule();
    Rigidbody2D::InitializeClass();
    Collider2D::InitializeClass();
    PolygonCollider2D::InitializeClass();
    Joint2D::InitializeClass();
    Physics2DSettings::InitializeClass();
}

inline void CleanupPhysics2DSceneClasses()
{
    Physics2DSettings::CleanupClass();
    DestroyPhysics2DModule();
}

class Physics2DSceneTest : public SceneObjectTest
{
protected:
    void SetUp() override
    {
        SceneObjectTest::SetUp();
        m_Settings = Create<Physics2DSettings>(Physics2DSettings::kClassID);
        m_Settings->Reset();
        SetManagerInContext(kPhysics2DSettings, m_Settings);
        m_Time = Create<TimeManager>(TimeManager::kClassID);
        m_Time->Reset();
        SetManagerInContext(kTimeManager, m_Time);
        m_Manager = GetPhysics2DManagerObject();
        ASSERT_NE(m_Manager, nullptr);
    }

    void TearDown() override
    {
        SceneObjectTest::TearDown();
        GetSolverTuning() = kSolverDefaultTuning;
    }

    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(0, &RegisterPhysics2DSceneClasses, &InitializePhysics2DSceneClasses, nullptr,
                               &CleanupPhysics2DSceneClasses);
    }

public:
    // As AddComponent does: added, then set up with mode 4.
    template <class T>
    static T& AddComponent(Deroz::GameObject& gameObject)
    {
        Deroz::Component* component = FakeAddComponent(gameObject, T::kClassID);
        component->PostLoadSetup(4);
        return *static_cast<T*>(component);
    }

    // A GameObject with a Rigidbody2D at (x, y), under parent when given.
    Rigidbody2D& MakeBody(const char* name, const float x, const float y, Transform* parent = nullptr)
    {
        Deroz::GameObject* gameObject = MakeGameObject(name, {});
        if (parent != nullptr)
            TransformOf(*gameObject).SetParent(parent, kSetParentWorldPositionStays);
        TransformOf(*gameObject).SetPosition(Vector3f(x, y, 0.0f));
        return AddComponent<Rigidbody2D>(*gameObject);
    }

    static Transform& TransformOfBody(const Rigidbody2D& rigidbody) { return TransformOf(rigidbody.GetGameObject()); }

protected:
    Physics2DSettings* m_Settings = nullptr;
    TimeManager* m_Time = nullptr;
    Physics2DManager* m_Manager = nullptr;
};
