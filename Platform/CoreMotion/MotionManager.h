#pragma once

// The motion sensors (accelerometer, gyroscope, device motion) as a scripted
// fake: one manager object with the platform's start, stop and reading calls,
// fed by MotionHardware, whose readings tests and the events file inject.
// Accelerometer samples reach the handler on the thread that posts them (the
// platform's operation queue); everything else is main-thread only.

struct CMAcceleration
{
    double x;
    double y;
    double z;
};

struct CMRotationRate
{
    double x;
    double y;
    double z;
};

struct CMQuaternion
{
    double x;
    double y;
    double z;
    double w;
};

struct CMDeviceMotion
{
    CMRotationRate rotationRate;
    CMAcceleration userAcceleration;
    CMAcceleration gravity;
    CMQuaternion attitude;
};

// Acceleration in g and the sample's timestamp in seconds.
using CMAccelerometerHandler = void (*)(const CMAcceleration& acceleration, double timestamp);

class CMMotionManager
{
public:
    // One manager at a time receives the hardware's samples (label Input).
    static CMMotionManager* Create();
    static void Destroy(CMMotionManager* manager);

    bool isAccelerometerAvailable() const;
    bool isGyroAvailable() const;
    bool isDeviceMotionAvailable() const;

    void startAccelerometerUpdates(CMAccelerometerHandler handler);
    void stopAccelerometerUpdates();
    bool isAccelerometerActive() const;
    void setAccelerometerUpdateInterval(double seconds) { m_AccelerometerInterval = seconds; }
    double accelerometerUpdateInterval() const { return m_AccelerometerInterval; }

    void startGyroUpdates() { m_GyroActive = true; }
    void stopGyroUpdates() { m_GyroActive = false; }
    bool isGyroActive() const { return m_GyroActive; }
    void setGyroUpdateInterval(double seconds) { m_GyroInterval = seconds; }
    double gyroUpdateInterval() const { return m_GyroInterval; }

    void startDeviceMotionUpdates() { m_DeviceMotionActive = true; }
    void stopDeviceMotionUpdates() { m_DeviceMotionActive = false; }
    bool isDeviceMotionActive() const { return m_DeviceMotionActive; }
    void setDeviceMotionUpdateInterval(double seconds) { m_DeviceMotionInterval = seconds; }

    // The latest readings; false (and nothing written) while the updates are
    // off or nothing was read yet.
    bool gyroData(CMRotationRate* rate) const;
    bool deviceMotion(CMDeviceMotion* motion) const;

    // Use Create.
    CMMotionManager();

private:
    double m_AccelerometerInterval;
    double m_GyroInterval;
    double m_DeviceMotionInterval;
    bool m_GyroActive;
    bool m_DeviceMotionActive;
};

// The device's sensors behind the manager.
namespace MotionHardware
{
void SetAvailable(bool accelerometer, bool gyroscope, bool deviceMotion);
// Hands a sample to the manager's accelerometer handler, if updates run, on
// the calling thread.
void PostAcceleration(double x, double y, double z, double timestamp);
void SetGyroRate(const CMRotationRate& rate);
void SetDeviceMotion(const CMDeviceMotion& motion);
// The current manager's accelerometer interval in seconds (0 without one).
double GetAccelerometerUpdateInterval();
// How many times accelerometer updates were started.
int GetAccelerometerStarts();
// Available sensors, no readings, no counts (tests).
void Reset();
} // namespace MotionHardware
