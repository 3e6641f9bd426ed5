#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Particles/ParticleSystem.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Managed/Engine/RenderingTestSupport.h"

using namespace DerozEngine;

namespace
{
// A stand-in hierarchy: each node a transform and game object, some with a
// particle system.
struct ParticleNode
{
    std::string name;
    Transform* transform;
    GameObject* gameObject;
    ParticleSystem* system;
    std::vector<size_t> children;
};
std::vector<ParticleNode> s_ParticleNodes;
std::vector<std::string> s_ParticleActions;
int32_t s_AliveParticles = 0;

const ParticleNode* FindParticleNode(const void* object)
{
    for (const ParticleNode& node : s_ParticleNodes)
    {
        if (node.transform == object || node.gameObject == object || node.system == object)
            return &node;
    }
    return nullptr;
}

Transform* FakeParticleGetTransform(Component* component)
{
    return FindParticleNode(component)->transform;
}
GameObject* FakeParticleGetGameObject(Component* component)
{
    return FindParticleNode(component)->gameObject;
}
int32_t FakeParticleChildCount(Transform* transform)
{
    return static_cast<int32_t>(FindParticleNode(transform)->children.size());
}
Transform* FakeParticleGetChild(Transform* transform, const int32_t index)
{
    return s_ParticleNodes[FindParticleNode(transform)->children[static_cast<size_t>(index)]].transform;
}
System::Object* FakeParticleGetComponent(GameObject* gameObject, System::Type*, void* oneFurther)
{
    ParticleSystem* const system = FindParticleNode(gameObject)->system;
    static_cast<System::Object**>(oneFurther)[-1] = system;
    return system;
}
bool FakeParticlePlay(ParticleSystem* system)
{
    s_ParticleActions.push_back("play " + FindParticleNode(system)->name);
    return false;
}
bool FakeParticleStop(ParticleSystem* system)
{
    s_ParticleActions.push_back("stop " + FindParticleNode(system)->name);
    return false;
}
int32_t FakeGetParticles(ParticleSystem*, System::ArrayOf<ParticleSystem::Particle>* particles)
{
    const int32_t count = particles->Length() < s_AliveParticles ? particles->Length() : s_AliveParticles;
    for (int32_t index = 0; index < count; ++index)
        particles->Data()[index].set_size(1.0f + static_cast<float>(index));
    return count;
}

class ManagedParticleSystemTests : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        RegisterInternalCall("DerozEngine.Component::get_transform", &FakeParticleGetTransform);
        RegisterInternalCall("DerozEngine.Component::get_gameObject", &FakeParticleGetGameObject);
        RegisterInternalCall("DerozEngine.Transform::get_childCount", &FakeParticleChildCount);
        RegisterInternalCall("DerozEngine.Transform::GetChild", &FakeParticleGetChild);
        RegisterInternalCall("DerozEngine.GameObject::GetComponentFastPath", &FakeParticleGetComponent);
        RegisterInternalCall("DerozEngine.ParticleSystem::Internal_Play", &FakeParticlePlay);
        RegisterInternalCall("DerozEngine.ParticleSystem::Internal_Stop", &FakeParticleStop);
        RegisterInternalCall("DerozEngine.ParticleSystem::GetParticles", &FakeGetParticles);
    }

    void SetUp() override
    {
        s_ParticleNodes.clear();
        s_ParticleActions.clear();
        // Keeps the wrappers reachable for the collector.
        m_Keep = System::Array::New(System::Object::s_Class, 16);
    }
    void TearDown() override { s_ParticleNodes.clear(); }

    size_t AddNode(const char* name, const bool withSystem)
    {
        const int32_t id = static_cast<int32_t>(s_ParticleNodes.size()) * 3 + 1;
        ParticleNode node{name,
                          NewLiveTestWrapper<Transform>(id),
                          NewLiveTestWrapper<GameObject>(id + 1),
                          withSystem ? NewLiveTestWrapper<ParticleSystem>(id + 2) : nullptr,
                          {}};
        System::Object** const keep = reinterpret_cast<System::Object**>(m_Keep->GetData());
        keep[s_ParticleNodes.size()] = node.transform;
        keep[s_ParticleNodes.size() + 8] = node.gameObject;
        s_ParticleNodes.push_back(node);
        return s_ParticleNodes.size() - 1;
    }
    static void AddChild(const size_t parent, const size_t child) { s_ParticleNodes[parent].children.push_back(child); }

    System::Array* m_Keep = nullptr;
};

TEST_F(ManagedParticleSystemTests, AChildWithoutASystemHidesItsChildren)
{
    // A -> B (no system) -> C; A -> D -> E.
    const size_t a = AddNode("A", true);
    const size_t b = AddNode("B", false);
    const size_t c = AddNode("C", true);
    const size_t d = AddNode("D", true);
    const size_t e = AddNode("E", true);
    AddChild(a, b);
    AddChild(b, c);
    AddChild(a, d);
    AddChild(d, e);
    ParticleSystem* const root = s_ParticleNodes[a].system;

    root->Play(true);
    EXPECT_EQ(s_ParticleActions, (std::vector<std::string>{"play A", "play D", "play E"}));

    s_ParticleActions.clear();
    root->Stop(false);
    EXPECT_EQ(s_ParticleActions, (std::vector<std::string>{"stop A"}));

    // A destroyed child system counts as none.
    s_ParticleActions.clear();
    BindTestWrapper(s_ParticleNodes[d].system, 0, nullptr);
    root->Play();
    EXPECT_EQ(s_ParticleActions, (std::vector<std::string>{"play A"}));
}

TEST_F(ManagedParticleSystemTests, GetParticlesFillsAtMostTheArray)
{
    ParticleSystem* const system = ManagedNew<ParticleSystem>();
    System::ArrayOf<ParticleSystem::Particle>* const particles = System::ArrayOf<ParticleSystem::Particle>::From(
        System::Array::New(ManagedClassOf<ParticleSystem::Particle>(), 10));
    s_AliveParticles = 25;
    EXPECT_EQ(system->GetParticles(particles), 10);
    EXPECT_EQ(particles->Data()[9].m_Size, 10.0f);
    EXPECT_EQ(sizeof(ParticleSystem::Particle), 112u) << "thirteen fields in the storage's widths";
}
} // namespace
