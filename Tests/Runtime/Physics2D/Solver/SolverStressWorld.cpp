/*
 * Builds a random physics world from a seed, steps it a given number of times and returns a hash
 * of the final state together with counters gathered on the way. The scene changes the world
 * between steps, while a contact listener tries to change it during a step and counts whether each
 * attempt was refused. Both draw from one generator, so the order of draws, including those made
 * in callbacks, is part of the result. Adding, removing or reordering a single draw shifts every
 * later one and changes the hashes. One chosen body is repeatedly given NaN or infinite values,
 * and after each step the other bodies are checked for having caught them.
 */
#include "SolverStressWorld.h"

#include <cstring>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Physics2D/Solver/Joints/SolverDistanceJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverFrictionJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverGearJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverMotorJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverMouseJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverPrismaticJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverPulleyJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverRevoluteJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverRopeJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverWeldJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverWheelJoint.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverChainShape.h"
#include "Runtime/Physics2D/Solver/SolverCircleShape.h"
#include "Runtime/Physics2D/Solver/SolverContact.h"
#include "Runtime/Physics2D/Solver/SolverEdgeShape.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"
#include "Runtime/Physics2D/Solver/SolverPolygonShape.h"
#include "Runtime/Physics2D/Solver/SolverWorld.h"
#include "Runtime/Physics2D/Solver/SolverWorldCallbacks.h"

namespace
{
constexpr float kStressDt = 1.0f / 60.0f;
// Limits the scene's own list of bodies. The ground is not in that list, so the world can hold 71
// bodies.
constexpr int32_t kStressMaxBodies = 70;
constexpr float kStressHalfWidth = 20.0f;

// xorshift32: the same numbers in every build, unlike the standard
// distributions.
class StressRandom
{
public:
    // A state of zero would stay zero through every shift and xor, so a zero seed is swapped for a
    // non-zero constant.
    explicit StressRandom(const uint32_t seed) : m_State(seed != 0 ? seed : 0x9E3779B9u) {}

    // Each xor-shift step can be undone, so a non-zero state never reaches zero. From state 1 the
    // first line gives 8193, the second leaves it alone because 8193 >> 17 is 0, and the third
    // gives 8193 ^ 262176 = 270369.
    uint32_t Next()
    {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        return m_State;
    }
    // [0, count)
    int32_t Index(const int32_t count) { return count > 0 ? static_cast<int32_t>(Next() % count) : 0; }
    // Keeps the top 24 bits, which a float holds exactly, and scales them by 2^-24. The largest
    // result is 16777215/16777216, so 1.0 is never returned; with all 32 bits the conversion could
    // round up to it.
    float Unit() { return static_cast<float>(Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(const float low, const float high) { return low + (high - low) * Unit(); }
    // Uses up exactly one draw whatever the outcome. Since Unit stays below 1, a probability of 0
    // never hits and a probability of 1 always does.
    bool Chance(const float probability) { return Unit() < probability; }
    // x drawn before y: a call's arguments come in the compiler's order.
    SolverVec2 Point(const float lowX, const float highX, const float lowY, const float highY)
    {
        const float x = Range(lowX, highX);
        return SolverVec2(x, Range(lowY, highY));
    }
    SolverVec2 Point(const float low, const float high) { return Point(low, high, low, high); }

private:
    uint32_t m_State;
};

// Looks at position, rotation and velocities but not at the accumulated force. An infinite m_Force
// therefore shows up here only once a step has turned it into motion.
bool IsFiniteBody(const SolverBody* body)
{
    return body->GetTransform().IsFinite() && body->GetLinearVelocity().IsFinite() &&
           SolverIsFinite(body->GetAngularVelocity()) && body->GetWorldCenter().IsFinite();
}

// FNV-1a: xor the byte in first, then multiply. The hash is passed in and updated, so successive
// calls chain and their order matters. Raw bytes are compared, not values, so 0.0f and -0.0f give
// different hashes.
void HashBytes(uint64_t* hash, const void* data, const size_t size)
{
    const unsigned char* const bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
    {
        *hash ^= bytes[i];
        *hash *= 1099511628211ull;
    }
}

// Declared early because the listener holds a pointer to the scene while the scene holds the
// listener by value. PreSolve and Meddle use the scene's members, so their bodies come after the
// full class.
class StressScene;

// Tries to change the world from inside the step; every call must be refused.
class StressListener : public SolverContactListener
{
public:
    explicit StressListener(StressScene* scene) : m_Scene(scene) {}

    void BeginContact(SolverContact* contact) override { Meddle(contact); }
    void EndContact(SolverContact* contact) override { Meddle(contact); }
    void PreSolve(SolverContact* contact, const SolverManifold*) override;
    void PostSolve(SolverContact* contact, const SolverContactImpulse*) override { Meddle(contact); }

    // Totals over the whole run. An accepted call means that the world let itself be changed in
    // the middle of a step; the test expects none.
    int32_t refused = 0;
    int32_t accepted = 0;

private:
    void Meddle(SolverContact* contact);
    void Count(const bool wasRefused) { (wasRefused ? refused : accepted) += 1; }

    StressScene* m_Scene;
};

// Owns the world and everything needed to drive it: the generator, the listener and a list of the
// bodies it may pick from. The constructor fills the world, RunStep is then called once per step
// with a rising step number, and Hash is read at the end.
class StressScene
{
public:
    explicit StressScene(const uint32_t seed) : random(seed), m_Listener(this)
    {
        // The world has to exist before the listener is attached and the ground is built. Bodies
        // come before joints, because joints pick their ends from the body list.
        world = NewWithLabel<SolverWorld>(MemoryLabel::Physics2D, SolverVec2(0.0f, -10.0f));
        world->SetContactListener(&m_Listener);
        BuildGround();
        for (int32_t i = 0; i < 40; ++i)
            AddRandomBody();
        // The first body made is the one that gets the bad values. It stays at slot 0 for the
        // whole run.
        badBody = bodies[0];
        for (int32_t i = 0; i < 16; ++i)
            AddRandomJoint();
    }

    // Members are destroyed only after this body has run, so the listener is still alive for any
    // contact callbacks that deleting the world sets off.
    ~StressScene() { DeleteWithLabel(world, MemoryLabel::Physics2D); }

    // A copy would delete the same world twice, and its listener would still point at the old
    // scene.
    StressScene(const StressScene&) = delete;
    StressScene& operator=(const StressScene&) = delete;

    void RunStep(const int32_t step)
    {
        // Disturbances come first, while the world is not locked. The checks below then see the
        // state exactly as the step left it.
        DisturbBetweenSteps(step);
        world->Step(kStressDt, 8, 3);
        RecordJointKinds();
        if (!IsFiniteBody(badBody))
            ++badSteps;
        for (const SolverBody* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        {
            if (body != badBody && !IsFiniteBody(body))
            {
                // Counts steps, not bodies: the search stops at the first affected body, so five
                // of them in one step still add 1.
                ++spreadSteps;
                break;
            }
        }
    }

    // Covers each body's transform, sweep, velocities and flags in the order of the world's list,
    // then the three object counts. Two runs with equal bodies in a different list order therefore
    // differ.
    uint64_t Hash() const
    {
        uint64_t hash = 14695981039346656037ull;
        for (const SolverBody* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        {
            HashBytes(&hash, &body->GetTransform(), sizeof(SolverTransform));
            HashBytes(&hash, &body->GetSweep(), sizeof(SolverSweep));
            HashBytes(&hash, &body->GetLinearVelocity(), sizeof(SolverVec2));
            // Copied to a local so that there is an address to hash, whatever the getter returns.
            const float angularVelocity = body->GetAngularVelocity();
            HashBytes(&hash, &angularVelocity, sizeof(float));
            const uint16_t flags = body->GetFlags();
            HashBytes(&hash, &flags, sizeof(flags));
        }
        const int32_t counts[3] = {world->GetBodyCount(), world->GetJointCount(), world->GetContactCount()};
        HashBytes(&hash, counts, sizeof(counts));
        return hash;
    }

    SolverBody* RandomBody()
    {
        return bodies.empty() ? ground : bodies[random.Index(static_cast<int32_t>(bodies.size()))];
    }

    SolverWorld* world;
    SolverBody* ground = nullptr;
    SolverBody* badBody = nullptr;
    // Pointers for random picks; the world owns the bodies. Each body created or destroyed through
    // the scene must be added or erased here too, or a later pick would use a dangling pointer.
    // Slot 0 is always badBody.
    std::vector<SolverBody*> bodies;
    // Public because the listener draws from it during a step. Contact callbacks thus take part in
    // the sequence, and a change in their number or order shows up in everything drawn afterwards.
    StressRandom random;
    int32_t spreadSteps = 0;
    int32_t badSteps = 0;
    // One bit per joint type value, gathered over all steps. The test expects 0xFFE, which is bits
    // 1 to 11.
    uint32_t jointKindsSeen = 0;
    int32_t listenerRefused() const { return m_Listener.refused; }
    int32_t listenerAccepted() const { return m_Listener.accepted; }

private:
    void BuildGround()
    {
        SolverBodyDef definition;
        ground = world->CreateBody(&definition);

        // A bumpy floor as a chain, walls as edges, a few static blocks.
        SolverVec2 floor[21];
        // 21 points spaced 2 apart run from -20 to -20 + 2 * 20 = 20, so the floor ends exactly at
        // the two walls.
        for (int32_t i = 0; i < 21; ++i)
            floor[i] = SolverVec2(-kStressHalfWidth + 2.0f * static_cast<float>(i), random.Range(-0.5f, 0.5f));
        SolverChainShape chain;
        chain.CreateChain(floor, 21);
        AddFixture(ground, &chain, 0.0f, false);
        for (const float x : {-kStressHalfWidth, kStressHalfWidth})
        {
            SolverEdgeShape wall;
            wall.Set(SolverVec2(x, -1.0f), SolverVec2(x, 40.0f));
            AddFixture(ground, &wall, 0.0f, false);
        }
        // Every vertex draws its own x shift, so the box becomes an irregular shape rather than a
        // moved box. The y shift is shared by a block's vertices: 3, 7 and 11 for the three
        // blocks. Set then has to rebuild the polygon from the changed points.
        for (int32_t i = 0; i < 3; ++i)
        {
            SolverPolygonShape block;
            const SolverVec2 half = random.Point(0.3f, 1.5f, 0.2f, 0.6f);
            block.SetAsBox(half.x, half.y);
            for (SolverVec2& vertex : block.m_Vertices)
                vertex += SolverVec2(random.Range(-15.0f, 15.0f), 3.0f + 4.0f * static_cast<float>(i));
            block.Set(block.m_Vertices, block.m_Count);
            AddFixture(ground, &block, 0.0f, false);
        }
        // A static sensor band.
        SolverPolygonShape band;
        band.SetAsBox(4.0f, 1.0f);
        AddFixture(ground, &band, 0.0f, true);
    }

    // Makes three to five draws, since restitution and the filter group draw again only when their
    // chance hits. Callers pass shapes that live on their own stack and are gone soon after the
    // call.
    SolverFixture* AddFixture(SolverBody* body, const SolverShape* shape, const float density, const bool sensor)
    {
        SolverFixtureDef definition;
        definition.shape = shape;
        definition.density = density;
        definition.friction = random.Range(0.0f, 1.0f);
        definition.restitution = random.Chance(0.2f) ? random.Range(0.0f, 1.0f) : 0.0f;
        definition.isSensor = sensor;
        // About one fixture in ten joins group -1 or 1, split evenly; the others keep the default
        // filter.
        if (random.Chance(0.1f))
            definition.filter.groupIndex = static_cast<int16_t>(random.Chance(0.5f) ? -1 : 1);
        return body->CreateFixture(&definition, true);
    }

    void AddRandomFixture(SolverBody* body)
    {
        // Drawn before the kind is chosen, so every kind starts from the same number of draws. The
        // box does not use the offset.
        const bool sensor = random.Chance(0.1f);
        const float density = random.Range(0.2f, 3.0f);
        const SolverVec2 offset = random.Point(-0.5f, 0.5f);
        switch (random.Index(4))
        {
        case 0:
        {
            SolverCircleShape circle;
            circle.SetRadius(random.Range(0.1f, 0.8f));
            circle.m_P = offset;
            AddFixture(body, &circle, density, sensor);
            break;
        }
        case 1:
        {
            SolverPolygonShape box;
            const SolverVec2 half = random.Point(0.1f, 0.8f, 0.1f, 0.8f);
            box.SetAsBox(half.x, half.y);
            AddFixture(body, &box, density, sensor);
            break;
        }
        case 2:
        {
            SolverVec2 points[8];
            // Index(6) gives 0 to 5, so count is 3 to 8: at least a triangle and never more than
            // the array holds. The points come in random order, so Set must find the outline
            // itself.
            const int32_t count = 3 + random.Index(6);
            for (int32_t i = 0; i < count; ++i)
                points[i] = offset + random.Point(-0.8f, 0.8f);
            SolverPolygonShape polygon;
            polygon.Set(points, count);
            AddFixture(body, &polygon, density, sensor);
            break;
        }
        default:
        {
            SolverEdgeShape edge;
            edge.Set(offset, offset + random.Point(-1.0f, 1.0f));
            AddFixture(body, &edge, density, sensor);
            break;
        }
        }
    }

    // At the limit it returns before drawing anything, so a full world also changes the sequence
    // that follows.
    void AddRandomBody()
    {
        if (static_cast<int32_t>(bodies.size()) >= kStressMaxBodies)
            return;
        SolverBodyDef definition;
        definition.type = random.Chance(0.08f) ? kSolverKinematicBody : kSolverDynamicBody;
        definition.position = random.Point(-17.0f, 17.0f, 2.0f, 30.0f);
        definition.angle = random.Range(-3.0f, 3.0f);
        definition.linearVelocity = random.Point(-3.0f, 3.0f);
        definition.angularVelocity = random.Range(-2.0f, 2.0f);
        definition.linearDamping = random.Chance(0.3f) ? random.Range(0.0f, 2.0f) : 0.0f;
        definition.angularDamping = random.Chance(0.3f) ? random.Range(0.0f, 2.0f) : 0.0f;
        definition.allowSleep = !random.Chance(0.1f);
        definition.fixedRotation = random.Chance(0.1f);
        definition.bullet = random.Chance(0.15f);
        definition.gravityScale = random.Chance(0.8f) ? 1.0f : random.Range(-0.5f, 2.0f);
        // Replaces the slow velocity drawn above. At 150 units per second a body covers 150 / 60 =
        // 2.5 units in one step along an axis, more than the size of many shapes here, so it could
        // jump past thin edges.
        if (definition.bullet)
            definition.linearVelocity = random.Point(-150.0f, 150.0f);
        SolverBody* const body = world->CreateBody(&definition);
        const int32_t fixtures = 1 + random.Index(3);
        for (int32_t i = 0; i < fixtures; ++i)
            AddRandomFixture(body);
        bodies.push_back(body);
    }

    void DestroyRandomBody()
    {
        // With a single body left, Index(0) would return 0 and the index below would be 1, past
        // the end of the list.
        if (bodies.size() < 2)
            return;
        // The bad body stays; it is the one whose values must not spread.
        const int32_t index = 1 + random.Index(static_cast<int32_t>(bodies.size()) - 1);
        // Index(size - 1) + 1 covers 1 to size - 1. The pointer is erased right after the body is
        // destroyed, and erase keeps the order, so badBody remains at slot 0.
        world->DestroyBody(bodies[index]);
        bodies.erase(bodies.begin() + index);
    }

    // Returns the first match in list order and draws nothing. With except given, joints that
    // share its body B are skipped as well, so that the two joints of a gear turn different
    // bodies.
    SolverJoint* FindJointOfKind(const SolverJointType first, const SolverJointType second, SolverJoint* except)
    {
        for (SolverJoint* joint = world->GetJointList(); joint != nullptr; joint = joint->GetNext())
        {
            if (joint != except && (joint->GetType() == first || joint->GetType() == second) &&
                joint->GetBodyB() != (except != nullptr ? except->GetBodyB() : nullptr))
                return joint;
        }
        return nullptr;
    }

    void AddRandomJoint()
    {
        // The ground is used as body A about three times in ten. Otherwise both ends come from the
        // same list and may turn out to be the same body.
        SolverBody* const bodyA = random.Chance(0.3f) ? ground : RandomBody();
        SolverBody* const bodyB = RandomBody();
        const SolverVec2 anchorA = random.Point(-0.5f, 0.5f);
        const SolverVec2 anchorB = random.Point(-0.5f, 0.5f);
        const bool collide = random.Chance(0.5f);
        const float length = random.Range(0.5f, 4.0f);
        // Gives 1 to 11. Ten values have their own case and the remaining one, the motor joint,
        // falls to default.
        const int32_t kind = 1 + random.Index(11);

        // Equal bodies and the like are refused by the world.
        switch (kind)
        {
        case kSolverRevoluteJoint:
        {
            SolverRevoluteJointDef definition;
            definition.bodyA = bodyA;
            definition.bodyB = bodyB;
            definition.collideConnected = collide;
            definition.localAnchorA = anchorA;
            definition.localAnchorB = anchorB;
            definition.enableLimit = random.Chance(0.5f);
            definition.lowerAngle = random.Range(-1.0f, 0.2f);
            // One time in five both limits are equal, which leaves no room to turn. Otherwise
            // lower is at most about 0.2 and upper at least 0.2, so the limits stay in order.
            definition.upperAngle = random.Chance(0.2f) ? definition.lowerAngle : random.Range(0.2f, 1.0f);
            definition.enableMotor = random.Chance(0.5f);
            definition.motorSpeed = random.Range(-3.0f, 3.0f);
            definition.maxMotorTorque = random.Range(0.0f, 50.0f);
            world->CreateJoint(&definition);
            break;
        }
        case kSolverPrismaticJoint:
        {
            SolverPrismaticJointDef definition;
            definition.bodyA = bodyA;
            definition.bodyB = bodyB;
            definition.collideConnected = collide;
            definition.localAnchorA = anchorA;
            definition.localAnchorB = anchorB;
            // One axis in ten is the zero vector, which cannot be normalized to a direction. The
            // others have y = 1 and so always have a length.
            definition.localAxisA =
                random.Chance(0.1f) ? SolverVec2(0.0f, 0.0f) : SolverVec2(random.Range(-1.0f, 1.0f), 1.0f);
            definition.enableLimit = random.Chance(0.5f);
            definition.lowerTranslation = random.Range(-2.0f, 0.0f);
            definition.upperTranslation = random.Chance(0.2f) ? definition.lowerTranslation : random.Range(0.0f, 2.0f);
            definition.enableMotor = random.Chance(0.5f);
            definition.motorSpeed = random.Range(-3.0f, 3.0f);
            definition.maxMotorForce = random.Range(0.0f, 50.0f);
            world->CreateJoint(&definition);
            break;
        }
        case kSolverDistanceJoint:
        {
            SolverDistanceJointDef definition;
            definition.bodyA = bodyA;
            definition.bodyB = bodyB;
            definition.collideConnected = collide;
            definition.localAnchorA = anchorA;
            // Sometimes both anchors share the same local coordinates, and sometimes the length is
            // zero, to reach the degenerate cases of a distance constraint.
            definition.localAnchorB = random.Chance(0.1f) ? anchorA : anchorB;
            definition.length = random.Chance(0.1f) ? 0.0f : length;
            definition.frequencyHz = random.Chance(0.5f) ? random.Range(0.5f, 5.0f) : 0.0f;
            definition.dampingRatio = random.Range(0.0f, 1.0f);
            world->CreateJoint(&definition);
            break;
        }
        case kSolverPulleyJoint:
        {
            SolverPulleyJointDef definition;
            definition.bodyA = bodyA;
            definition.bodyB = bodyB;
            definition.collideConnected = collide;
            // Each ground anchor sits the given length straight above its body's position. The
            // local anchors are offset from that position, so the real rope lengths differ a
            // little from lengthA and lengthB at the start.
            definition.groundAnchorA = bodyA->GetPosition() + SolverVec2(0.0f, length);
            definition.groundAnchorB = bodyB->GetPosition() + SolverVec2(0.0f, length);
            definition.localAnchorA = anchorA;
            definition.localAnchorB = anchorB;
            definition.lengthA = length;
            definition.lengthB = length;
            definition.ratio = random.Range(0.5f, 2.0f);
            world->CreateJoint(&definition);
            break;
        }
        case kSolverMouseJoint:
        {
            SolverMouseJointDef definition;
            // Always tied to the ground; the body A drawn above is ignored, although its draws
            // still count.
            definition.bodyA = ground;
            definition.bodyB = bodyB;
            definition.target = random.Point(-15.0f, 15.0f, 1.0f, 20.0f);
            definition.localAnchorB = anchorB;
            definition.maxForce = random.Range(0.0f, 500.0f);
            definition.frequencyHz = random.Chance(0.2f) ? 0.0f : random.Range(0.5f, 5.0f);
            definition.dampingRatio = random.Range(0.0f, 1.0f);
            world->CreateJoint(&definition);
            break;
        }
        case kSolverGearJoint:
        {
            SolverGearJointDef definition;
            // Needs two existing joints. When only one or none fits, the definition goes to the
            // world with a null joint.
            definition.joint1 = FindJointOfKind(kSolverRevoluteJoint, kSolverPrismaticJoint, nullptr);
            definition.joint2 = definition.joint1 != nullptr
                                    ? FindJointOfKind(kSolverRevoluteJoint, kSolverPrismaticJoint, definition.joint1)
                                    : nullptr;
            definition.ratio = random.Range(-2.0f, 2.0f);
            world->CreateJoint(&definition);
            break;
        }
        case kSolverWheelJoint:
        {
            SolverWheelJointDef definition;
            // Only one argument draws a random number, so the order in which the compiler
            // evaluates the arguments cannot change the sequence.
            definition.Initialize(bodyA, bodyB, bodyB->GetWorldCenter(), random.Point(-1.0f, 1.0f));
            definition.collideConnected = collide;
            definition.enableMotor = random.Chance(0.5f);
            definition.motorSpeed = random.Range(-5.0f, 5.0f);
            definition.maxMotorTorque = random.Range(0.0f, 30.0f);
            definition.frequencyHz = random.Chance(0.5f) ? random.Range(0.5f, 5.0f) : 0.0f;
            definition.dampingRatio = random.Range(0.0f, 1.0f);
            world->CreateJoint(&definition);
            break;
        }
        case kSolverWeldJoint:
        {
            SolverWeldJointDef definition;
            definition.bodyA = bodyA;
            definition.bodyB = bodyB;
            definition.collideConnected = collide;
            definition.localAnchorA = anchorA;
            definition.localAnchorB = anchorB;
            definition.referenceAngle = random.Range(-1.0f, 1.0f);
            definition.frequencyHz = random.Chance(0.5f) ? random.Range(0.5f, 5.0f) : 0.0f;
            definition.dampingRatio = random.Range(0.0f, 1.0f);
            world->CreateJoint(&definition);
            break;
        }
        case kSolverFrictionJoint:
        {
            SolverFrictionJointDef definition;
            definition.bodyA = bodyA;
            definition.bodyB = bodyB;
            definition.collideConnected = collide;
            definition.localAnchorA = anchorA;
            definition.localAnchorB = anchorB;
            definition.maxForce = random.Range(0.0f, 20.0f);
            definition.maxTorque = random.Range(0.0f, 20.0f);
            world->CreateJoint(&definition);
            break;
        }
        case kSolverRopeJoint:
        {
            SolverRopeJointDef definition;
            definition.bodyA = bodyA;
            definition.bodyB = bodyB;
            definition.collideConnected = collide;
            definition.localAnchorA = anchorA;
            definition.localAnchorB = anchorB;
            definition.maxLength = length;
            world->CreateJoint(&definition);
            break;
        }
        default:
        {
            SolverMotorJointDef definition;
            definition.bodyA = bodyA;
            definition.bodyB = bodyB;
            definition.collideConnected = collide;
            definition.linearOffset = random.Point(-2.0f, 2.0f);
            definition.angularOffset = random.Range(-1.0f, 1.0f);
            definition.maxForce = random.Range(0.0f, 100.0f);
            definition.maxTorque = random.Range(0.0f, 100.0f);
            definition.correctionFactor = random.Range(0.0f, 1.0f);
            world->CreateJoint(&definition);
            break;
        }
        }
    }

    void DestroyRandomJoint()
    {
        const int32_t count = world->GetJointCount();
        if (count == 0)
            return;
        SolverJoint* joint = world->GetJointList();
        // Walks 0 to count - 1 links from the head, so with five joints a draw of 4 reaches the
        // last one. The test for a next joint keeps the pointer from becoming null.
        for (int32_t i = random.Index(count); i > 0 && joint->GetNext() != nullptr; --i)
            joint = joint->GetNext();
        world->DestroyJoint(joint);
    }

    void DisturbBetweenSteps(const int32_t step)
    {
        // The bad body: non-finite for a while, then reset as the rigid-body
        // component does at write-back, again and again.
        const int32_t phase = step % 300;
        // Bad values go in at phases 50, 120 and 200 and are cleared at 100, 170 and 260, giving
        // spells of 50, 50 and 60 steps in every 300. Step 350, for example, is phase 50 again.
        // Each spell starts from a different quantity: linear velocity, force, then angular
        // velocity.
        if (phase == 50)
            badBody->SetLinearVelocity(SolverVec2(std::nanf(""), 1.0f));
        else if (phase == 120)
            badBody->m_Force = SolverVec2(INFINITY, 0.0f);
        else if (phase == 200)
            badBody->SetAngularVelocity(-INFINITY);
        if (phase == 100 || phase == 170 || phase == 260)
        {
            badBody->SetTransform(SolverVec2(0.0f, 10.0f), 0.0f);
            badBody->SetLinearVelocity(SolverVec2(0.0f, 0.0f));
            badBody->SetAngularVelocity(0.0f);
        }

        // Each chance below is drawn on every step, in this fixed order, whether or not the
        // earlier ones hit.
        if (random.Chance(0.05f))
            AddRandomBody();
        if (random.Chance(0.04f))
            DestroyRandomBody();
        if (random.Chance(0.06f))
            AddRandomJoint();
        if (random.Chance(0.04f))
            DestroyRandomJoint();
        if (random.Chance(0.03f))
            AddRandomFixture(RandomBody());
        if (random.Chance(0.03f))
        {
            SolverBody* const body = RandomBody();
            // Only a body with two or more fixtures loses one, so this never leaves a body without
            // a shape.
            if (body->GetFixtureCount() > 1)
                body->DestroyFixture(body->GetFixtureList(), true);
        }
        if (random.Chance(0.02f))
        {
            SolverBody* const body = RandomBody();
            // Index(3) picks among the type values 0 to 2. The bad body keeps its type; the draw
            // for the new type is made only for the others.
            if (body != badBody)
                body->SetType(static_cast<SolverBodyType>(random.Index(3)));
        }
        if (random.Chance(0.1f))
        {
            SolverBody* const body = RandomBody();
            body->m_Force += random.Point(-200.0f, 200.0f, -50.0f, 400.0f);
            body->m_Torque += random.Range(-50.0f, 50.0f);
        }
        if (random.Chance(0.02f))
            RandomBody()->SetAwake(false);

        // Whatever left the box comes back from above.
        for (SolverBody* body : bodies)
        {
            // The bad body is reset on its own schedule above. Any other non-finite body is left
            // as it is, because moving it back would hide the spread that RunStep looks for.
            if (body == badBody || !IsFiniteBody(body))
                continue;
            const SolverVec2 position = body->GetPosition();
            if (position.y < -10.0f || position.y > 200.0f || position.x < -40.0f || position.x > 40.0f)
            {
                body->SetTransform(SolverVec2(random.Range(-15.0f, 15.0f), 30.0f), 0.0f);
                body->SetLinearVelocity(SolverVec2(0.0f, 0.0f));
            }
        }
    }

    // Runs after every step and only adds bits, so a kind still counts after its last joint is
    // gone. A definition the world refused never reaches this list and sets no bit.
    void RecordJointKinds()
    {
        for (const SolverJoint* joint = world->GetJointList(); joint != nullptr; joint = joint->GetNext())
            jointKindsSeen |= 1u << joint->GetType();
    }

    SolverBody* GroundForListener() const { return ground; }

    StressListener m_Listener;
    friend class StressListener;
};

void StressListener::PreSolve(SolverContact* contact, const SolverManifold*)
{
    // Keep a few contacts out of this step.
    if (m_Scene->random.Chance(0.02f))
        contact->SetEnabled(false);
    // Runs whether or not the contact was just disabled.
    Meddle(contact);
}

void StressListener::Meddle(SolverContact* contact)
{
    // End events also come from destructions between steps, where the
    // world is open and the calls would be carried out.
    SolverWorld* const world = m_Scene->world;
    // Checked before any draw, so callbacks from destructions between steps leave the random
    // sequence alone.
    if (!world->IsLocked())
        return;
    StressRandom& random = m_Scene->random;
    if (!random.Chance(0.05f))
        return;
    SolverBody* const body = contact->GetFixtureB()->GetBody();
    switch (random.Index(6))
    {
    case 0:
    {
        SolverBodyDef definition;
        definition.type = kSolverDynamicBody;
        // Refusal shows in the return value: null from the create calls, false from the others.
        Count(world->CreateBody(&definition) == nullptr);
        break;
    }
    case 1:
        Count(!world->DestroyBody(body));
        break;
    case 2:
    {
        SolverDistanceJointDef definition;
        definition.bodyA = m_Scene->ground;
        definition.bodyB = body;
        Count(world->CreateJoint(&definition) == nullptr);
        break;
    }
    case 3:
        // Without a joint there is nothing to try, so this attempt is counted neither as refused
        // nor as accepted.
        if (world->GetJointList() != nullptr)
            Count(!world->DestroyJoint(world->GetJointList()));
        break;
    case 4:
        Count(!body->DestroyFixture(contact->GetFixtureB(), true));
        break;
    default:
        Count(!body->SetTransform(SolverVec2(0.0f, 0.0f), 0.0f));
        break;
    }
}
} // namespace

// The scene lives only for this call, so each run starts from a fresh world and generator and
// depends on nothing but seed and steps. Everything is copied into the result before the scene,
// and the world with it, is destroyed.
SolverStressResult RunSolverStressWorld(const uint32_t seed, const int32_t steps)
{
    StressScene scene(seed);
    for (int32_t step = 0; step < steps; ++step)
        scene.RunStep(step);

    SolverStressResult result;
    std::memset(&result, 0, sizeof(result));
    result.hash = scene.Hash();
    result.spreadSteps = scene.spreadSteps;
    result.badSteps = scene.badSteps;
    result.refusedCalls = scene.listenerRefused();
    result.acceptedCalls = scene.listenerAccepted();
    result.bodyCount = scene.world->GetBodyCount();
    result.jointCount = scene.world->GetJointCount();
    result.contactCount = scene.world->GetContactCount();
    result.jointKindsSeen = scene.jointKindsSeen;
    return result;
}
