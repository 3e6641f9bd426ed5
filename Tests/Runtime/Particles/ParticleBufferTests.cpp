/*
 * Checks the particle buffer's bookkeeping: removal and swapping, arrays that exist on request,
 * appending staged particles, exchange with script records, and the pair of collision lists. The
 * parallel arrays have to keep the same length and order for an index to mean one particle. Seeds
 * serve as identities, since the bed numbers them from 1.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Particles/ParticleBuffer.h"
#include "Support/ParticleTestBed.h"

namespace
{
std::vector<uint32_t> SeedsOf(const ParticleBuffer& particles)
{
    return std::vector<uint32_t>(particles.randomSeed.begin(), particles.randomSeed.end());
}

// The records differ in their body alone, so the sorted order can be read from bodyInstanceID.
ParticleCollisionRecord CollisionWithBody(const int32_t body)
{
    return ParticleCollisionRecord(Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(1, 0, 0), 7, body);
}
} // namespace

TEST(ParticleBufferTests, RemovalMovesTheLastParticleIntoTheHole)
{
    ParticleTestBed bed;
    bed.AddParticles(5);
    size_t count = bed.particles.Count();
    // The copy must come before the Resize, which cuts the last slot off. Seed 5 lands in slot 2,
    // so removal takes constant time but does not keep the order.
    bed.particles.CopyElement(2, count - 1);
    --count;
    bed.particles.Resize(count);
    EXPECT_EQ(SeedsOf(bed.particles), (std::vector<uint32_t>{1, 2, 5, 4}));

    bed.particles.Swap(0, 3);
    EXPECT_EQ(SeedsOf(bed.particles), (std::vector<uint32_t>{4, 2, 5, 1}));
}

TEST(ParticleBufferTests, OptionalArraysFollowTheCountAndTheirFlags)
{
    ParticleTestBed empty;
    // On an empty buffer there is nothing to size, so the flag and not the array's length says
    // that the feature is on.
    empty.particles.EnableAxisOfRotation();
    EXPECT_TRUE(empty.particles.hasAxisOfRotation);
    EXPECT_TRUE(empty.particles.axisOfRotation.empty());

    ParticleTestBed bed;
    bed.AddParticles(3);
    bed.particles.EnableAxisOfRotation();
    bed.particles.EnableAngularVelocity();
    bed.particles.angularVelocity[1] = 5.0f;
    // This also clears the plain angularVelocity, so the 5 written above must read as zero below.
    bed.particles.Enable3DRotation();
    for (const auto* array : {&bed.particles.angularVelocity, &bed.particles.angularVelocityX,
                              &bed.particles.angularVelocityY, &bed.particles.rotationX})
    {
        ASSERT_EQ(array->size(), 3u);
        for (const float value : *array)
            EXPECT_EQ(value, 0.0f);
    }
    for (const Vector3f& axis : bed.particles.axisOfRotation)
        EXPECT_EQ(axis, Vector3f(0.0f, 1.0f, 0.0f));

    // Lowering the accumulator count keeps the array; raising it re-zeroes.
    bed.particles.SetSubEmitterCount(2);
    // A nonzero value in the list about to be dropped; stale progress must not come back when the
    // count rises again.
    bed.particles.subEmitterAccumulators[1][2] = 0.5f;
    bed.particles.SetSubEmitterCount(1);
    bed.particles.SetSubEmitterCount(2);
    EXPECT_EQ(bed.particles.subEmitterAccumulators[1][2], 0.0f);

    // Growth is exact, and shrinking keeps the capacity.
    bed.particles.Resize(0);
    EXPECT_EQ(bed.particles.position.capacity(), 3u);
    bed.particles.ReserveForEmission(65);
    // Unlike Resize, reserving for emission leaves headroom, 128 for 65 particles, and it covers
    // the optional arrays as well.
    EXPECT_EQ(bed.particles.angularVelocityY.capacity(), 128u);
}

TEST(ParticleBufferTests, AppendFromCopiesTheStagedParticlesBehindTheLiveOnes)
{
    ParticleTestBed live;
    ParticleTestBed staged;
    live.AddParticles(2);
    staged.AddParticles(3);
    staged.particles.randomSeed[0] = 40;
    // The live buffer gets its final length of 2 + 3 first; AppendFrom then fills the slots from
    // index 2 on.
    live.particles.Resize(5);
    live.particles.AppendFrom(staged.particles, 2, false, false);
    EXPECT_EQ(SeedsOf(live.particles), (std::vector<uint32_t>{1, 2, 40, 2, 3}));
}

TEST(ParticleBufferTests, ScriptRecordsRoundTripTheLifetime)
{
    ParticleTestBed bed;
    bed.particles.EnableAxisOfRotation();
    bed.particles.SetSubEmitterCount(2);
    bed.particles.Resize(1);

    ScriptParticle record{};
    record.position = Vector3f(1, 2, 3);
    record.startLifetime = 4.0f;
    record.remainingLifetime = 1.0f;
    record.angularVelocity = 9.0f;
    record.subEmitterAccumulators[1] = 0.25f;
    bed.particles.CopyFromRecords(&record, 1);
    // Three of four seconds are used up, (4 - 1) / 4 = 75 percent. The buffer keeps age and
    // inverse lifetime, and the way back gets the remaining 1 s from them.
    EXPECT_EQ(bed.particles.agePercent[0], 75.0f);
    EXPECT_EQ(bed.particles.invStartLifetime[0], 0.25f);

    ScriptParticle back;
    // A stale value that the copy has to overwrite: without rotation speeds the record gets 0, and
    // the 9 sent in was dropped.
    back.angularVelocity = 3.0f;
    bed.particles.CopyToRecords(&back, 1);
    EXPECT_EQ(back.remainingLifetime, 1.0f);
    EXPECT_EQ(back.startLifetime, 4.0f);
    EXPECT_EQ(back.position, Vector3f(1, 2, 3));
    EXPECT_EQ(back.subEmitterAccumulators[1], 0.25f);
    EXPECT_EQ(back.angularVelocity, 0.0f);
    EXPECT_EQ(back.emitterVelocity, Vector3f(0, 0, 0));

    // With rotation speeds (and 3D rotation) the three angular fields are exchanged.
    bed.particles.Enable3DRotation();
    bed.particles.EnableAngularVelocity();
    record.angularVelocityX = 7.0f;
    bed.particles.CopyFromRecords(&record, 1);
    EXPECT_EQ(bed.particles.angularVelocity[0], 9.0f);
    bed.particles.CopyToRecords(&back, 1);
    EXPECT_EQ(back.angularVelocity, 9.0f);
    EXPECT_EQ(back.angularVelocityX, 7.0f);
    EXPECT_EQ(back.angularVelocityY, 0.0f);
}

TEST(ParticleBufferTests, CollisionListsFollowTheMode)
{
    ParticleBuffer particles;
    // In the mode a new buffer starts with, events are discarded, so the mode has to be set before
    // collisions are recorded.
    particles.AddCollisionEvent(CollisionWithBody(1));
    EXPECT_TRUE(particles.GetCurrentCollisionEvents().empty());

    particles.SetCollisionEventMode(1);
    for (const int32_t body : {5, 2, 9, 2})
        particles.AddCollisionEvent(CollisionWithBody(body));
    particles.SortCurrentCollisionEvents();
    // The flip hands out the list just filled, as 2, 2, 5, 9, and makes the other one current and
    // empty, so new events do not disturb the delivered ones.
    const dynamic_array<ParticleCollisionRecord>& delivered = particles.FlipCollisionEvents();
    ASSERT_EQ(delivered.size(), 4u);
    EXPECT_EQ(delivered[0].bodyInstanceID, 2);
    EXPECT_EQ(delivered[3].bodyInstanceID, 9);
    EXPECT_EQ(particles.currentCollisionEvents, 1u);
    EXPECT_TRUE(particles.GetCurrentCollisionEvents().empty());

    // Setting the same mode does nothing; a mode without bit 0 frees both lists.
    particles.AddCollisionEvent(CollisionWithBody(3));
    particles.SetCollisionEventMode(1);
    EXPECT_EQ(particles.collisionEvents[0].size(), 4u);
    // Mode 2 has bit 0 clear. Capacity 0 shows that the memory is given back and not just the size
    // reset.
    particles.SetCollisionEventMode(2);
    EXPECT_EQ(particles.collisionEvents[0].capacity(), 0u);
    EXPECT_EQ(particles.collisionEvents[1].capacity(), 0u);
}
