/*
 * Keeps a system's particles in parallel arrays, along with two lists of collision events.
 * ForEachPresentArray picks the arrays in use from the flags and subEmitterCount; reserving,
 * resizing, swapping and copying single elements go through it, so those arrays keep one length.
 * The Enable functions and SetSubEmitterCount bring an array into that set by sizing it to Count()
 * and filling it. AddCollisionEvent appends to one list until FlipCollisionEvents exchanges the
 * two. CopyFromRecords and CopyToRecords convert between the arrays and script records.
 */
#include "Runtime/Particles/ParticleBuffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
template <class T>
void SwapElements(dynamic_array<T>& array, const size_t i, const size_t j)
{
    const T held = array[i];
    array[i] = array[j];
    array[j] = held;
}

template <class T>
void ResizeFilled(dynamic_array<T>& array, const size_t count, const T& value)
{
    array.resize_uninitialized(count);
    // Fills every element, old ones included: an array being turned on may still hold stale values
    // from earlier use.
    std::fill(array.begin(), array.end(), value);
}

template <class T>
void CopyRange(dynamic_array<T>& destination, const dynamic_array<T>& source, const size_t start)
{
    // An empty array may have a null data pointer, which memcpy must not get even for 0 bytes. The
    // destination is not grown here, so start + source.size() must already fit.
    if (!source.empty())
        std::memcpy(static_cast<void*>(destination.data() + start), source.data(), source.size() * sizeof(T));
}
} // namespace

// refCount starts at 1 for the creator, whose Release returns true if nobody called Retain.
ParticleBuffer::ParticleBuffer()
    : currentCollisionEvents(0), hasAxisOfRotation(false), hasAngularVelocity(false), has3DRotation(false),
      hasEmitterVelocity(false), collisionEventMode(0), subEmitterCount(0), refCount(1)
{
}

// A per-particle array missing from this list would keep its old length, and its values would not
// follow their particle through Swap or CopyElement. Element types differ, so callers pass a
// generic lambda.
template <class Function>
void ParticleBuffer::ForEachPresentArray(Function&& function)
{
    function(position);
    function(velocity);
    function(animatedVelocity);
    if (hasEmitterVelocity)
        function(emitterVelocity);
    if (hasAxisOfRotation)
        function(axisOfRotation);
    if (has3DRotation)
    {
        function(rotationX);
        function(rotationY);
    }
    function(rotation);
    if (hasAngularVelocity)
    {
        if (has3DRotation)
        {
            function(angularVelocityX);
            function(angularVelocityY);
        }
        function(angularVelocity);
    }
    function(size);
    function(color);
    function(randomSeed);
    function(agePercent);
    function(invStartLifetime);
    for (int k = 0; k < subEmitterCount; ++k)
        function(subEmitterAccumulators[k]);
}

void ParticleBuffer::Reserve(const size_t capacity)
{
    ForEachPresentArray([capacity](auto& array) { array.reserve(capacity); });
}

void ParticleBuffer::ReserveForEmission(const size_t count)
{
    // Integer division rounds up to blocks of 64: 65 gives (65 + 63) / 64 = 2 blocks, or 128
    // particles, while 64 stays 64 and 0 stays 0.
    Reserve((count + kEmissionReserveBlock - 1) / kEmissionReserveBlock * kEmissionReserveBlock);
}

void ParticleBuffer::Resize(const size_t count)
{
    ForEachPresentArray([count](auto& array) { array.resize_uninitialized(count); });
}

void ParticleBuffer::Swap(const size_t i, const size_t j)
{
    ForEachPresentArray([i, j](auto& array) { SwapElements(array, i, j); });
}

void ParticleBuffer::CopyElement(const size_t i, const size_t j)
{
    ForEachPresentArray([i, j](auto& array) { array[i] = array[j]; });
}

// Lengths come from the source arrays. An array that is empty in the source, or left out by
// includeAxis or includeAccumulators, keeps what its elements held, which is undefined for
// elements just added by Resize, so the caller must fill them.
void ParticleBuffer::AppendFrom(const ParticleBuffer& source, const size_t start, const bool includeAxis,
                                const bool includeAccumulators)
{
    CopyRange(position, source.position, start);
    CopyRange(velocity, source.velocity, start);
    CopyRange(animatedVelocity, source.animatedVelocity, start);
    if (hasEmitterVelocity)
        CopyRange(emitterVelocity, source.emitterVelocity, start);
    if (includeAxis && hasAxisOfRotation)
        CopyRange(axisOfRotation, source.axisOfRotation, start);
    if (has3DRotation)
    {
        CopyRange(rotationX, source.rotationX, start);
        CopyRange(rotationY, source.rotationY, start);
    }
    CopyRange(rotation, source.rotation, start);
    if (hasAngularVelocity)
    {
        if (has3DRotation)
        {
            CopyRange(angularVelocityX, source.angularVelocityX, start);
            CopyRange(angularVelocityY, source.angularVelocityY, start);
        }
        CopyRange(angularVelocity, source.angularVelocity, start);
    }
    CopyRange(size, source.size, start);
    CopyRange(color, source.color, start);
    CopyRange(randomSeed, source.randomSeed, start);
    CopyRange(agePercent, source.agePercent, start);
    CopyRange(invStartLifetime, source.invStartLifetime, start);
    if (includeAccumulators)
    {
        for (int k = 0; k < subEmitterCount; ++k)
            CopyRange(subEmitterAccumulators[k], source.subEmitterAccumulators[k], start);
    }
}

void ParticleBuffer::EnableAxisOfRotation()
{
    hasAxisOfRotation = true;
    ResizeFilled(axisOfRotation, Count(), Vector3f(0.0f, 1.0f, 0.0f));
}

void ParticleBuffer::EnableAngularVelocity()
{
    hasAngularVelocity = true;
    ResizeFilled(angularVelocity, Count(), 0.0f);
    if (has3DRotation)
    {
        ResizeFilled(angularVelocityX, Count(), 0.0f);
        ResizeFilled(angularVelocityY, Count(), 0.0f);
    }
}

void ParticleBuffer::Enable3DRotation()
{
    has3DRotation = true;
    ResizeFilled(rotationX, Count(), 0.0f);
    ResizeFilled(rotationY, Count(), 0.0f);
    // has3DRotation is already set, so this call also creates angularVelocityX and
    // angularVelocityY; the two features can be turned on in either order.
    if (hasAngularVelocity)
        EnableAngularVelocity();
}

void ParticleBuffer::EnableEmitterVelocity()
{
    hasEmitterVelocity = true;
    ResizeFilled(emitterVelocity, Count(), Vector3f(0.0f, 0.0f, 0.0f));
}

void ParticleBuffer::SetSubEmitterCount(const int count)
{
    const int clamped = std::clamp(count, 0, kMaxSubEmitterAccumulators);
    // Arrays below the old count keep their carries. Going from 2 to 1 and back to 2 keeps array 0
    // and zeroes array 1; a request for 5 is held to 2.
    for (int k = subEmitterCount; k < clamped; ++k)
        ResizeFilled(subEmitterAccumulators[k], Count(), 0.0f);
    subEmitterCount = clamped;
}

void ParticleBuffer::SetCollisionEventMode(const uint8_t mode)
{
    if (mode == collisionEventMode)
        return;
    collisionEventMode = mode;
    // A change between two modes that both have bit 0 set keeps the recorded events.
    if ((mode & 1) == 0)
    {
        collisionEvents[0].clear_dealloc();
        collisionEvents[1].clear_dealloc();
    }
}

void ParticleBuffer::AddCollisionEvent(const ParticleCollisionRecord& record)
{
    if ((collisionEventMode & 1) != 0)
        collisionEvents[currentCollisionEvents].push_back(record);
}

const dynamic_array<ParticleCollisionRecord>& ParticleBuffer::FlipCollisionEvents()
{
    // With list 0 current, the flip empties list 1, makes it current and returns list 0. The
    // returned list is cleared by the next flip, so it must be delivered before then; events added
    // meanwhile go to the other list.
    const uint32_t filled = currentCollisionEvents;
    currentCollisionEvents ^= 1u;
    collisionEvents[currentCollisionEvents].clear_dealloc();
    return collisionEvents[filled];
}

// Brings the events of one body together. It works on the list being filled, so it has to run
// before FlipCollisionEvents, after which the current list is empty.
void ParticleBuffer::SortCurrentCollisionEvents()
{
    dynamic_array<ParticleCollisionRecord>& events = collisionEvents[currentCollisionEvents];
    std::sort(events.begin(), events.end(),
              [](const ParticleCollisionRecord& a, const ParticleCollisionRecord& b)
              { return a.bodyInstanceID < b.bodyInstanceID; });
}

void ParticleBuffer::CopyFromRecords(const ScriptParticle* records, const size_t n)
{
    for (size_t k = 0; k < n; ++k)
    {
        const ScriptParticle& record = records[k];
        position[k] = record.position;
        velocity[k] = record.velocity;
        animatedVelocity[k] = record.animatedVelocity;
        axisOfRotation[k] = record.axisOfRotation;
        rotation[k] = record.rotation;
        if (has3DRotation)
        {
            rotationX[k] = record.rotationX;
            rotationY[k] = record.rotationY;
        }
        if (hasAngularVelocity)
        {
            angularVelocity[k] = record.angularVelocity;
            if (has3DRotation)
            {
                angularVelocityX[k] = record.angularVelocityX;
                angularVelocityY[k] = record.angularVelocityY;
            }
        }
        if (hasEmitterVelocity)
            emitterVelocity[k] = record.emitterVelocity;
        size[k] = record.size;
        color[k] = record.color;
        randomSeed[k] = record.randomSeed;

        const float start = record.startLifetime;
        // A startLifetime of 4 with 1 remaining gives agePercent 75 and invStartLifetime 0.25. A
        // startLifetime of 0 takes agePercent 0 instead of dividing by 0; its inverse is infinite,
        // which CopyToRecords turns back into 0.
        agePercent[k] = start != 0.0f ? (start - record.remainingLifetime) / start * 100.0f : 0.0f;
        invStartLifetime[k] = 1.0f / start;
        subEmitterAccumulators[0][k] = record.subEmitterAccumulators[0];
        subEmitterAccumulators[1][k] = record.subEmitterAccumulators[1];
    }
}

void ParticleBuffer::CopyToRecords(ScriptParticle* records, const size_t n) const
{
    for (size_t k = 0; k < n; ++k)
    {
        ScriptParticle& record = records[k];
        record.position = position[k];
        record.velocity = velocity[k];
        record.animatedVelocity = animatedVelocity[k];
        record.axisOfRotation = axisOfRotation[k];
        // Arrays that are turned off may be shorter than n, so the flag is tested before each
        // read.
        record.rotationX = has3DRotation ? rotationX[k] : 0.0f;
        record.rotationY = has3DRotation ? rotationY[k] : 0.0f;
        record.rotation = rotation[k];
        const bool angularXY = hasAngularVelocity && has3DRotation;
        record.angularVelocityX = angularXY ? angularVelocityX[k] : 0.0f;
        record.angularVelocityY = angularXY ? angularVelocityY[k] : 0.0f;
        record.angularVelocity = hasAngularVelocity ? angularVelocity[k] : 0.0f;
        record.emitterVelocity = hasEmitterVelocity ? emitterVelocity[k] : Vector3f(0.0f, 0.0f, 0.0f);
        record.size = size[k];
        record.color = color[k];
        record.randomSeed = randomSeed[k];
        // Reverses the conversion in CopyFromRecords: agePercent 75 and invStartLifetime 0.25 give
        // (1 - 0.75) / 0.25 = 1 second left. Above 100 percent the result is negative.
        record.remainingLifetime = (agePercent[k] * -0.01f + 1.0f) / invStartLifetime[k];
        record.startLifetime = 1.0f / invStartLifetime[k];
        record.subEmitterAccumulators[0] = subEmitterAccumulators[0][k];
        record.subEmitterAccumulators[1] = subEmitterAccumulators[1][k];
    }
}
