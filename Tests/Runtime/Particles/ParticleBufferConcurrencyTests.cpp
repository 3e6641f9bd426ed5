/*
 * Races two holders of one particle buffer to drop it, and checks that Release tells exactly one
 * of them to delete it. The rounds repeat because the order of the two threads varies.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Particles/ParticleBuffer.h"

// A render job holding the buffer keeps it alive after the component let go;
// whichever holder drops last frees it.
TEST(ParticleBufferConcurrencyTests, TheLastHolderFreesTheBuffer)
{
    for (int round = 0; round < 200; ++round)
    {
        ParticleBuffer* particles = NewWithLabel<ParticleBuffer>(MemoryLabel::Particles);
        particles->Resize(16);
        particles->Retain();

        int freedBy = 0;
        std::thread job(
            [&]
            {
                particles->position[3] = Vector3f(1.0f, 2.0f, 3.0f);
                if (particles->Release())
                {
                    DeleteWithLabel(particles, MemoryLabel::Particles);
                    freedBy += 1;
                }
            });
        const bool last = particles->Release();
        job.join();
        if (last)
        {
            EXPECT_EQ(particles->position[3], Vector3f(1.0f, 2.0f, 3.0f));
            DeleteWithLabel(particles, MemoryLabel::Particles);
            freedBy += 2;
        }
        // The job adds 1 and this thread adds 2, so 0 means a leak and 3 a double delete.
        EXPECT_TRUE(freedBy == 1 || freedBy == 2);
    }
}
