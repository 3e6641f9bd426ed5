/*
 * Stores what the motion and location sensors report until the engine reads it. Accelerometer
 * samples collect in a fixed array stamped with the touch frame number, under a mutex because they
 * come from another thread. Every other reading simply overwrites its field in one shared struct,
 * without a lock, so those setters and their readers must stay on one thread.
 */
#include "Runtime/Platform/SensorReports.h"

#include <algorithm>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Platform/TouchInput.h"

namespace
{
// Guarded by gAccelerometerMutex (a leaf lock: nothing else is taken under it).
struct AccelerometerQueue
{
    // Only the first count entries are meaningful; clearing resets the count and leaves old
    // samples in place.
    AccelerometerSample samples[kMaxAccelerometerSamples];
    int count;
    uint32_t frame;
    // Negative until a first sample arrives, which is how that sample gets a delta of 0.
    double previousTimestamp;
    float lastX;
    float lastY;
    float lastZ;
};

Mutex gAccelerometerMutex;
AccelerometerQueue gAccelerometer = {{}, 0, 0, -1.0, 0.0f, 0.0f, 0.0f};

constexpr SensorReadings kInitialSensorReadings = {{}, {}, {}, {}, {0.0f, 0.0f, 0.0f, 1.0f}, {}, {}};
SensorReadings gSensorReadings = kInitialSensorReadings;

// The caller must hold gAccelerometerMutex. The previous timestamp is kept, so the first sample
// after a clear still measures its delta from the one before it.
void ClearAccelerometerQueueLocked()
{
    gAccelerometer.count = 0;
    gAccelerometer.lastX = 0.0f;
    gAccelerometer.lastY = 0.0f;
    gAccelerometer.lastZ = 0.0f;
}
} // namespace

void QueueAccelerometerSample(const float x, const float y, const float z, const double timestamp)
{
    // Read before locking, which keeps the mutex a leaf lock whatever this call does.
    const uint32_t frame = GetTouchFrameNumber();
    AutoLock lock(gAccelerometerMutex);
    // Old samples go only when one from a later frame arrives, so until then readers still see the
    // earlier frame's.
    if (gAccelerometer.frame < frame)
        ClearAccelerometerQueueLocked();
    if (gAccelerometer.count < kMaxAccelerometerSamples)
    {
        const float deltaTime = gAccelerometer.previousTimestamp < 0.0
                                    ? 0.0f
                                    : static_cast<float>(timestamp - gAccelerometer.previousTimestamp);
        // With timestamps 10.00 and then 10.02, the second sample stores a delta of about 0.02.
        gAccelerometer.samples[gAccelerometer.count++] = AccelerometerSample{x, y, z, deltaTime};
    }
    // Updated even when the array is full: a 121st sample is not stored, yet it becomes the last
    // acceleration and the base of the next delta.
    gAccelerometer.lastX = x;
    gAccelerometer.lastY = y;
    gAccelerometer.lastZ = z;
    gAccelerometer.previousTimestamp = timestamp;
    gAccelerometer.frame = frame;
}

void ClearAccelerometerQueue()
{
    AutoLock lock(gAccelerometerMutex);
    ClearAccelerometerQueueLocked();
}

int CopyAccelerometerSamples(AccelerometerSample* const samples, const int capacity)
{
    AutoLock lock(gAccelerometerMutex);
    // A negative capacity counts as 0. Samples are copied from the oldest, so a small buffer
    // misses the newest ones.
    const int count = std::min(std::max(capacity, 0), gAccelerometer.count);
    std::copy(gAccelerometer.samples, gAccelerometer.samples + count, samples);
    return count;
}

int GetAccelerometerSampleCount()
{
    AutoLock lock(gAccelerometerMutex);
    return gAccelerometer.count;
}

void GetLastAcceleration(float* const x, float* const y, float* const z)
{
    AutoLock lock(gAccelerometerMutex);
    *x = gAccelerometer.lastX;
    *y = gAccelerometer.lastY;
    *z = gAccelerometer.lastZ;
}

void SetGyroRotationRate(int, const float x, const float y, const float z)
{
    gSensorReadings.rotationRate = Vector3Reading{x, y, z};
}

void SetGyroRotationRateUnbiased(int, const float x, const float y, const float z)
{
    gSensorReadings.rotationRateUnbiased = Vector3Reading{x, y, z};
}

void SetGyroGravity(int, const float x, const float y, const float z)
{
    gSensorReadings.gravity = Vector3Reading{x, y, z};
}

void SetGyroUserAcceleration(int, const float x, const float y, const float z)
{
    gSensorReadings.userAcceleration = Vector3Reading{x, y, z};
}

void SetGyroAttitude(int, const float x, const float y, const float z, const float w)
{
    gSensorReadings.attitude[0] = x;
    gSensorReadings.attitude[1] = y;
    gSensorReadings.attitude[2] = z;
    gSensorReadings.attitude[3] = w;
}

void SetLastLocation(const double timestamp, const float latitude, const float longitude, const float altitude,
                     const float horizontalAccuracy, const float verticalAccuracy)
{
    gSensorReadings.location =
        LocationReading{timestamp, latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy};
}

void SetLastHeading(const float magneticHeading, const float trueHeading, const float rawX, const float rawY,
                    const float rawZ, const double timestamp)
{
    gSensorReadings.heading = HeadingReading{magneticHeading, trueHeading, rawX, rawY, rawZ, timestamp};
}

// Returns the live store and not a snapshot: a reference kept by the caller shows later reports as
// they come in.
const SensorReadings& GetSensorReadings()
{
    return gSensorReadings;
}

void ResetSensorReadings()
{
    gSensorReadings = kInitialSensorReadings;
    AutoLock lock(gAccelerometerMutex);
    ClearAccelerometerQueueLocked();
    // The shared clear leaves these two fields alone, so they are reset here; the next sample then
    // gets a delta of 0 again.
    gAccelerometer.previousTimestamp = -1.0;
    gAccelerometer.frame = 0;
}
