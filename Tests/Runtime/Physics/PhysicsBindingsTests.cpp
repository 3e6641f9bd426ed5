// The script fixture first: the physics fixture's scene classes join it.
#include "Tests/Runtime/Mono/EngineTestFixture.h"

#include "Managed/Engine/Collider.h"
#include "Managed/Engine/Physics.h"
#include "Managed/Engine/RaycastHit.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Runtime/Physics/PhysicsScriptingClasses.h"
#include "Support/ManagedExceptionCapture.h"
#include "Tests/Runtime/Physics/PhysicsSceneFixture.h"

namespace
{
void RegisterScriptAndPhysicsClasses()
{
    RegisterEngineTestClasses();
    RegisterPhysicsSceneClasses();
}

void InitializeScriptAndPhysicsClasses()
{
    MonoBehaviour::InitializeClass();
    InitializePhysicsSceneClasses();
}

void CleanupScriptAndPhysicsClasses()
{
    PhysicsManager::CleanupClass();
    MonoBehaviour::CleanupClass();
}

// The managed 3D physics API over the engine's own internal calls.
class PhysicsBindingsTests : public EngineScriptingTest
{
protected:
    void SetUp() override
    {
        EngineScriptingTest::SetUp();
        m_Time = Create<TimeManager>(TimeManager::kClassID);
        m_Time->Reset();
        SetManagerInContext(kTimeManager, m_Time);
        m_Manager = Create<PhysicsManager>(PhysicsManager::kClassID);
        m_Manager->Reset();
        SetManagerInContext(kPhysicsManager, m_Manager);
    }

    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(0, &RegisterScriptAndPhysicsClasses, &InitializeScriptAndPhysicsClasses, nullptr,
                               &CleanupScriptAndPhysicsClasses);
    }

    TimeManager* m_Time = nullptr;
    PhysicsManager* m_Manager = nullptr;
};

TEST_F(PhysicsBindingsTests, RaysWithoutADirectionMeetNothing)
{
    using DerozEngine::Vector3;
    DerozEngine::RaycastHit hit{};
    hit.m_Collider = reinterpret_cast<DerozEngine::Collider*>(uintptr_t(0x10));
    EXPECT_FALSE(DerozEngine::Physics::Internal_Raycast(Vector3(0, 0, 0), Vector3(0, 0, 0), hit, 100.0f, -1,
                                                        DerozEngine::QueryTriggerInteraction::UseGlobal));
    EXPECT_EQ(hit.m_Collider, nullptr);

    System::ArrayOf<DerozEngine::RaycastHit>* const all = DerozEngine::Physics::RaycastAll(
        Vector3(0, 0, 0), Vector3(0, 1e-6f, 0), 100.0f, -1, DerozEngine::QueryTriggerInteraction::UseGlobal);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->Length(), 0);
    EXPECT_NE(GetPhysicsScriptingClasses().raycastHit, nullptr);
}

TEST_F(PhysicsBindingsTests, AColliderWithoutABodyHasNoAttachedBody)
{
    Deroz::GameObject* const gameObject = MakeGameObject("Box", {});
    Deroz::Component* const native = FakeAddComponent(*gameObject, TestBoxCollider::kClassID);
    DerozEngine::Collider* const collider = static_cast<DerozEngine::Collider*>(GetOrCreateScriptingWrapper(native));
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->get_attachedRigidbody(), nullptr);

    // A destroyed collider raises a null reference.
    FakeDestroyObjectWithChecks(gameObject, 0);
    System::Exception* const raised = RaisedManagedException([&] { collider->get_attachedRigidbody(); });
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->GetManagedClass(), System::NullReferenceException::s_Class);
    EXPECT_EQ(ManagedExceptionMessage(raised), "");
}
} // namespace
