#include <string>
#include <vector>

#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Tests/Runtime/Particles/ParticleSceneFixture.h"

namespace
{
// "receiver<-other" for every "OnParticleCollision" a stand-in body receives.
std::vector<std::string> gCollisionMessages;

// The argument carries the other object of the pair as a bare pointer, and the log keeps names, so
// entries stay readable without the objects.
void RecordParticleCollision(Object* receiver, int32_t, const MessageArgument& argument)
{
    const Deroz::GameObject* self = static_cast<Deroz::Component*>(receiver)->GetGameObjectPtr();
    const Deroz::GameObject* other = static_cast<const Deroz::GameObject*>(argument.value.pointerValue);
    gCollisionMessages.push_back(std::string(self->GetName()) + "<-" + other->GetName());
}

class ParticleCollisionMessageTest : public ParticleSceneTest
{
protected:
    void RegisterHandlers() override
    {
        gCollisionMessages.clear();
        Deroz::GameObject::RegisterMessageHandler(TestRigidbody2D::kClassID, kOnParticleCollision,
                                                  &RecordParticleCollision, Deroz::GameObject::kClassID);
    }
};
} // namespace

TEST_F(ParticleCollisionMessageTest, EachRunOfHitsOnOneBodySendsOnePairSystemFirst)
{
    ParticleSystem& system = MakeQuietSystem("Hose");
    // The handler is registered for this component class, so the system's own object needs one
    // too, or its half of each pair would not be logged.
    FakeAddComponent(system.GetGameObject(), TestRigidbody2D::kClassID);
    Deroz::GameObject* wall = MakeGameObject("Wall", {TestRigidbody2D::kClassID});
    Deroz::GameObject* rock = MakeGameObject("Rock", {TestRigidbody2D::kClassID});
    const int32_t wallBody = ComponentOf<TestRigidbody2D>(*wall).GetInstanceID();
    const int32_t rockBody = ComponentOf<TestRigidbody2D>(*rock).GetInstanceID();
    system.GetCollisionModule().collisionMessages = true;
    system.Emit(3);

    ParticleBuffer& particles = system.GetParticleBuffer();
    // Recording must be on before the events are added, or the buffer drops them.
    particles.SetCollisionEventMode(1);
    const Vector3f zero(0.0f, 0.0f, 0.0f);
    // Three records form two runs, wall twice and rock once, which makes four messages and not
    // six.
    for (const int32_t body : {wallBody, wallBody, rockBody})
        particles.AddCollisionEvent(ParticleCollisionRecord(zero, zero, zero, body, body));

    ParticleSystem::CompleteAllUpdates();
    EXPECT_EQ(gCollisionMessages, (std::vector<std::string>{"Hose<-Wall", "Wall<-Hose", "Hose<-Rock", "Rock<-Hose"}));

    // Delivered once: the next frame has nothing to send.
    gCollisionMessages.clear();
    ParticleSystem::CompleteAllUpdates();
    EXPECT_TRUE(gCollisionMessages.empty());
}
