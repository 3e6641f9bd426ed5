/*
 * Checks how a body's mass, velocity and contacts follow from changes to its fixtures, type and
 * pose. Mass comes from the shapes or from the owner, and a mass taken from the shapes is written
 * back to the owner. Contact changes are read after FindAndCollide or from the listener's events,
 * because moving a body and pairing it are separate steps. The last test sets the world's lock
 * flag by hand and expects the same kinds of calls to do nothing.
 */
#include <gtest/gtest.h>

#include "SolverTestSupport.h"

TEST(SolverBodyTests, MassFollowsTheOwnerAndTheShapes)
{
    constexpr float kPi = 3.14159265358979f;
    SolverWorldFixture fixture;

    // Auto mass: the shapes give the mass, written back to the owner.
    PlainBodyOwner autoOwner;
    autoOwner.useAutoMass = true;
    SolverBody* const autoBody = fixture.AddBody(kSolverDynamicBody, SolverVec2(5.0f, 1.0f), 0.0f, &autoOwner);
    fixture.AddBox(autoBody, 1.0f, 0.5f, 2.0f);
    fixture.AddCircle(autoBody, 0.5f, SolverVec2(3.0f, 0.0f), 4.0f);
    // The box is 2 by 1 with density 2, so 4. The circle has area pi * 0.25 and density 4, so
    // about 3.14. Their common centre lies at 3 * 3.14 / 7.14, about 1.32.
    const float boxMass = 4.0f;
    const float circleMass = 4.0f * kPi * 0.25f;
    const float total = boxMass + circleMass;
    const float centerX = 3.0f * circleMass / total;
    // Each shape adds its own inertia plus its mass times the squared distance to the common
    // centre: about 1.67 + 6.97 for the box and 0.39 + 8.87 for the circle, 17.9 in all.
    const float inertia = boxMass * (4.0f + 1.0f) / 12.0f + boxMass * centerX * centerX + circleMass * 0.125f +
                          circleMass * (3.0f - centerX) * (3.0f - centerX);
    // Float rounding grows with the value, so the tolerance for mass and inertia is relative.
    EXPECT_NEAR(autoBody->GetMass(), total, 1e-5f * total);
    EXPECT_NEAR(autoOwner.mass, total, 1e-5f * total);
    EXPECT_NEAR(autoBody->GetLocalCenter().x, centerX, 1e-5f);
    EXPECT_NEAR(autoBody->GetWorldCenter().x, 5.0f + centerX, 1e-5f);
    EXPECT_NEAR(autoBody->GetInertia(), inertia, 1e-5f * inertia);
    EXPECT_GT(autoOwner.updateConstraintsCalls, 0);

    // Fixtures of total mass 0.00001 clamp to 0.0001, in the body and owner.
    PlainBodyOwner tinyOwner;
    tinyOwner.useAutoMass = true;
    SolverBody* const tiny = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.0f, 0.0f), 0.0f, &tinyOwner);
    fixture.AddBox(tiny, 0.5f, 0.5f, 0.00001f);
    EXPECT_FLOAT_EQ(tiny->GetMass(), 0.0001f);
    EXPECT_FLOAT_EQ(tinyOwner.mass, 0.0001f);

    // Without auto mass the owner's mass holds whatever the densities, and
    // doubling them changes neither mass nor inertia.
    PlainBodyOwner fixedOwner;
    fixedOwner.mass = 3.0f;
    SolverBody* const body = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.0f, 5.0f), 0.0f, &fixedOwner);
    SolverFixture* const box = fixture.AddBox(body, 1.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(body->GetMass(), 3.0f);
    const float inertiaBefore = body->GetInertia();
    // The 2 by 2 box would weigh 4 by its density, but the inertia is scaled to the owner's mass:
    // 3 * (4 + 4) / 12 = 2.
    EXPECT_NEAR(inertiaBefore, 3.0f * 8.0f / 12.0f, 1e-5f);
    // Writing the field recomputes nothing, hence the ResetMassData call. The box's own mass of 8
    // below proves that the new density arrived.
    box->m_Density = 2.0f;
    body->ResetMassData();
    EXPECT_FLOAT_EQ(body->GetMass(), 3.0f);
    EXPECT_FLOAT_EQ(body->GetInertia(), inertiaBefore);
    EXPECT_FLOAT_EQ(box->GetMassData().mass, 8.0f);
}

TEST(SolverBodyTests, SensorOnlyBodyTakesTheOwnersMassAndUnitInertia)
{
    SolverWorldFixture fixture;
    PlainBodyOwner owner;
    owner.mass = 2.5f;
    SolverBody* const body = fixture.AddBody(kSolverDynamicBody, SolverVec2(1.0f, 2.0f), 0.0f, &owner);
    // The last argument makes it a sensor. If sensors counted, the centre of mass would move to
    // (4, 0).
    fixture.AddCircle(body, 1.0f, SolverVec2(4.0f, 0.0f), 1.0f, true);
    EXPECT_FLOAT_EQ(body->GetMass(), 2.5f);
    // Without a solid shape the inertia is 1, whatever the mass. Zero is what a body with fixed
    // rotation reports.
    EXPECT_FLOAT_EQ(body->GetInertia(), 1.0f);
    EXPECT_EQ(body->GetLocalCenter(), SolverVec2(0.0f, 0.0f));
    EXPECT_EQ(body->GetWorldCenter(), SolverVec2(1.0f, 2.0f));
}

TEST(SolverBodyTests, FixedRotationDropsInertiaOnce)
{
    SolverWorldFixture fixture;
    PlainBodyOwner owner;
    SolverBody* const body = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.0f, 0.0f), 0.0f, &owner);
    fixture.AddBox(body, 1.0f, 1.0f);
    body->SetAngularVelocity(3.0f);

    body->SetFixedRotation(true);
    EXPECT_EQ(body->GetInertia(), 0.0f);
    EXPECT_EQ(body->GetInverseInertia(), 0.0f);
    EXPECT_EQ(body->GetAngularVelocity(), 0.0f);
    // Noted so that the repeated call below can be shown to skip the mass update.
    const int resets = owner.updateConstraintsCalls;

    body->SetAngularVelocity(2.0f);
    // Carried out in full, this call would clear the angular velocity as the first one did.
    body->SetFixedRotation(true);
    EXPECT_EQ(owner.updateConstraintsCalls, resets);
    EXPECT_EQ(body->GetAngularVelocity(), 2.0f);

    body->SetFixedRotation(false);
    EXPECT_GT(body->GetInertia(), 0.0f);
}

TEST(SolverBodyTests, MovingTheCentreOfMassKeepsTheOriginsVelocity)
{
    SolverWorldFixture fixture;
    PlainBodyOwner owner;
    owner.useAutoMass = true;
    SolverBody* const body = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.0f, 0.0f), 0.0f, &owner);
    body->SetAngularVelocity(2.0f);
    // The centre moves from the origin to (1, 0): v += w x (1, 0) = (0, 2).
    fixture.AddCircle(body, 0.5f, SolverVec2(1.0f, 0.0f));
    // The linear velocity is that of the centre of mass. Left at zero, it would set the origin, at
    // rest until now, moving at (0, -2) just because a fixture was added.
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().x, 0.0f);
    EXPECT_FLOAT_EQ(body->GetLinearVelocity().y, 2.0f);
}

TEST(SolverBodyTests, TurningStaticStopsTheBodyAndRepairsItsProxies)
{
    SolverWorldFixture fixture;
    PlainBodyOwner owner;
    SolverBody* const ground = fixture.AddBody(kSolverStaticBody, SolverVec2(0.0f, 0.0f));
    fixture.AddBox(ground, 5.0f, 0.5f);
    SolverBody* const body = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.0f, 0.9f), 0.0f, &owner);
    fixture.AddBox(body, 0.5f, 0.5f);
    SolverBody* const other = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.9f, 0.9f), 0.0f, &owner);
    fixture.AddBox(other, 0.5f, 0.5f);
    // The body reaches 0.1 into the ground and overlaps the other box by 0.1 in x. The other box
    // is in the ground as well, hence three begin events.
    fixture.FindAndCollide();
    ASSERT_EQ(fixture.ContactsBetween(body, ground), 1);
    ASSERT_EQ(fixture.ContactsBetween(body, other), 1);
    ASSERT_EQ(fixture.listener.Count(RecordingListener::kBegin), 3);

    body->SetLinearVelocity(SolverVec2(1.0f, 2.0f));
    body->SetAngularVelocity(1.0f);
    fixture.listener.events.clear();
    // Both of the body's contacts end within this call, without a collision pass. The one between
    // the other box and the ground stays, so there are two end events, not three.
    body->SetType(kSolverStaticBody);
    EXPECT_EQ(body->GetLinearVelocity(), SolverVec2(0.0f, 0.0f));
    EXPECT_EQ(body->GetAngularVelocity(), 0.0f);
    EXPECT_EQ(body->GetMass(), 0.0f);
    EXPECT_EQ(body->GetContactList(), nullptr);
    EXPECT_EQ(fixture.listener.Count(RecordingListener::kEnd), 2);

    // The next pair search pairs it again, but not with the static ground.
    fixture.FindAndCollide();
    EXPECT_EQ(fixture.ContactsBetween(body, ground), 0);
    EXPECT_EQ(fixture.ContactsBetween(body, other), 1);

    // Setting the same type again does nothing.
    fixture.listener.events.clear();
    body->SetType(kSolverStaticBody);
    EXPECT_TRUE(fixture.listener.events.empty());
    EXPECT_EQ(fixture.ContactsBetween(body, other), 1);
}

TEST(SolverBodyTests, TeleportingCreatesContactsOnlyAtTheNextPairSearch)
{
    SolverWorldFixture fixture;
    PlainBodyOwner owner;
    SolverBody* const a = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.0f, 0.0f), 0.0f, &owner);
    fixture.AddBox(a, 0.5f, 0.5f);
    SolverBody* const b = fixture.AddBody(kSolverDynamicBody, SolverVec2(10.0f, 0.0f), 0.0f, &owner);
    fixture.AddBox(b, 0.5f, 0.5f);
    fixture.FindAndCollide();
    ASSERT_EQ(fixture.world->GetContactCount(), 0);

    // The shapes overlap from here on, but the contact and its begin event have to wait for
    // FindAndCollide.
    b->SetTransform(SolverVec2(0.5f, 0.2f), 0.3f);
    EXPECT_EQ(fixture.world->GetContactCount(), 0);
    EXPECT_EQ(b->GetPosition(), SolverVec2(0.5f, 0.2f));
    EXPECT_FLOAT_EQ(b->GetAngle(), 0.3f);

    fixture.FindAndCollide();
    EXPECT_EQ(fixture.ContactsBetween(a, b), 1);
    EXPECT_EQ(fixture.listener.Count(RecordingListener::kBegin), 1);
}

TEST(SolverBodyTests, OverlappingKinematicBodiesGetAContact)
{
    SolverWorldFixture fixture;
    SolverBody* const a = fixture.AddBody(kSolverKinematicBody, SolverVec2(0.0f, 0.0f));
    fixture.AddBox(a, 0.5f, 0.5f);
    SolverBody* const b = fixture.AddBody(kSolverKinematicBody, SolverVec2(0.5f, 0.0f));
    fixture.AddCircle(b, 0.5f);
    SolverBody* const ground = fixture.AddBody(kSolverStaticBody, SolverVec2(0.0f, 0.0f));
    fixture.AddBox(ground, 1.0f, 1.0f);
    SolverBody* const ground2 = fixture.AddBody(kSolverStaticBody, SolverVec2(0.1f, 0.0f));
    fixture.AddBox(ground2, 1.0f, 1.0f);

    // All four bodies overlap one another, which makes six pairs. Without the pair of static
    // bodies five are left, the number of begin events.
    fixture.FindAndCollide();
    EXPECT_EQ(fixture.ContactsBetween(a, b), 1);
    // Kinematic and static pairs pass too; only static pairs never pair.
    EXPECT_EQ(fixture.ContactsBetween(a, ground), 1);
    EXPECT_EQ(fixture.ContactsBetween(ground, ground2), 0);
    EXPECT_EQ(fixture.listener.Count(RecordingListener::kBegin), 5);
}

TEST(SolverBodyTests, ALockedWorldIgnoresChanges)
{
    SolverWorldFixture fixture;
    PlainBodyOwner owner;
    SolverBody* const body = fixture.AddBody(kSolverDynamicBody, SolverVec2(0.0f, 0.0f), 0.0f, &owner);
    SolverFixture* const box = fixture.AddBox(body, 0.5f, 0.5f);

    // While the flag is set, creating returns null and the destroy calls are ignored, so body and
    // box are still valid for the checks below.
    fixture.world->m_Flags |= SolverWorld::kLockedFlag;
    EXPECT_EQ(fixture.AddBody(kSolverStaticBody, SolverVec2(0.0f, 0.0f)), nullptr);
    EXPECT_EQ(fixture.AddCircle(body, 1.0f), nullptr);
    body->SetTransform(SolverVec2(3.0f, 3.0f), 1.0f);
    body->SetType(kSolverStaticBody);
    body->DestroyFixture(box, true);
    fixture.world->DestroyBody(body);
    EXPECT_EQ(body->GetPosition(), SolverVec2(0.0f, 0.0f));
    EXPECT_EQ(body->GetType(), kSolverDynamicBody);
    EXPECT_EQ(body->GetFixtureCount(), 1);
    EXPECT_EQ(fixture.world->GetBodyCount(), 1);
    // Clears only this bit and keeps the other flags. Without it the calls below would be ignored
    // as well.
    fixture.world->m_Flags &= ~static_cast<uint32_t>(SolverWorld::kLockedFlag);

    // Unlocked: the same calls act.
    body->DestroyFixture(box, true);
    EXPECT_EQ(body->GetFixtureCount(), 0);
    // The body's only proxy has to leave the broad phase together with its fixture.
    EXPECT_EQ(fixture.world->GetProxyCount(), 0);
    fixture.world->DestroyBody(body);
    // body is gone by now, so the result is read from the world.
    EXPECT_EQ(fixture.world->GetBodyCount(), 0);
    EXPECT_EQ(fixture.world->GetBodyList(), nullptr);
}
