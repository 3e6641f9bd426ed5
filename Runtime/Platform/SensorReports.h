#pragma once

#include <cstdint>

// The engine's receiving end of the platform's sensor reports: the latest
// reading of each sensor, and the accelerometer samples of the current frame.
// Everything but the accelerometer queue is main-thread only; the queue is
// filled from the motion sensors' own thread and guarded by its mutex.

constexpr int kMaxAccelerometerSamples = 120;

struct AccelerometerSample
{
    float x;
    float y;
    float z;
    // Seconds since the previous sample; 0 for the first.
    float deltaTime;
};

// Appends a sample to the current frame's queue (emptied first when it holds
// an earlier frame's samples); past 120 samples in one frame the sample is
// dropped. The timestamp is the platform clock's, in seconds.
void QueueAccelerometerSample(float x, float y, float z, double timestamp);
// Empties the queue and the last sample.
void ClearAccelerometerQueue();
// Copies at most capacity samples of the queue; answers how many.
int CopyAccelerometerSamples(AccelerometerSample* samples, int capacity);
int GetAccelerometerSampleCount();
// The last sample's acceleration; zeros after a clear.
void GetLastAcceleration(float* x, float* y, float* z);

struct Vector3Reading
{
    float x;
    float y;
    float z;
};

struct LocationReading
{
    // Seconds since 1970.
    double timestamp;
    float latitude;
    float longitude;
    float altitude;
    float horizontalAccuracy;
    float verticalAccuracy;
};

struct HeadingReading
{
    float magneticHeading;
    float trueHeading;
    float rawX;
    float rawY;
    float rawZ;
    // Seconds since 1970.
    double timestamp;
};

// The gyroscope index is accepted for the platform's signature: there is one
// store per reading.
void SetGyroRotationRate(int gyro, float x, float y, float z);
void SetGyroRotationRateUnbiased(int gyro, float x, float y, float z);
void SetGyroGravity(int gyro, float x, float y, float z);
void SetGyroUserAcceleration(int gyro, float x, float y, float z);
void SetGyroAttitude(int gyro, float x, float y, float z, float w);
void SetLastLocation(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                     float verticalAccuracy);
void SetLastHeading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ, double timestamp);

struct SensorReadings
{
    Vector3Reading rotationRate;
    Vector3Reading rotationRateUnbiased;
    Vector3Reading gravity;
    Vector3Reading userAcceleration;
    // x, y, z, w; the identity until a reading arrives.
    float attitude[4];
    LocationReading location;
    HeadingReading heading;
};
const SensorReadings& GetSensorReadings();
// Back to zeros and the identity attitude (tests).
void ResetSensorReadings();
