/*
 * Simulates the motion sensors with one file-wide hardware state and a separate atomic
 * accelerometer handler. Acceleration is pushed: a posted sample goes to the handler and is not
 * stored. Gyro and device motion are polled: injected values stay in the hardware state until a
 * manager whose updates are on reads them. Starting and stopping the accelerometer works only
 * through the manager created last.
 */
#include "Platform/CoreMotion/MotionManager.h"

#include <atomic>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
struct MotionHardwareState
{
    bool accelerometerAvailable = true;
    bool gyroAvailable = true;
    bool deviceMotionAvailable = true;
    // Tells an injected reading from the zeroed default, so a gyro query fails until the first
    // SetGyroRate.
    bool hasGyroRate = false;
    bool hasDeviceMotion = false;
    CMRotationRate gyroRate{};
    CMDeviceMotion deviceMotion{};
    int accelerometerStarts = 0;
    CMMotionManager* manager = nullptr;
};

MotionHardwareState gMotionHardware;
// Read by posting threads; set on the main thread.
std::atomic<CMAccelerometerHandler> gAccelerometerHandler{nullptr};
} // namespace

CMMotionManager::CMMotionManager()
    : m_AccelerometerInterval(0.0), m_GyroInterval(0.0), m_DeviceMotionInterval(0.0), m_GyroActive(false),
      m_DeviceMotionActive(false)
{
}

CMMotionManager* CMMotionManager::Create()
{
    CMMotionManager* const manager = NewWithLabel<CMMotionManager>(MemoryLabel::Input);
    gMotionHardware.manager = manager;
    return manager;
}

// Only the current manager takes the handler down with it; destroying an older one leaves the
// current one's updates running.
void CMMotionManager::Destroy(CMMotionManager* const manager)
{
    if (manager == nullptr)
        return;
    if (gMotionHardware.manager == manager)
    {
        gAccelerometerHandler.store(nullptr);
        gMotionHardware.manager = nullptr;
    }
    DeleteWithLabel(manager, MemoryLabel::Input);
}

bool CMMotionManager::isAccelerometerAvailable() const
{
    return gMotionHardware.accelerometerAvailable;
}

bool CMMotionManager::isGyroAvailable() const
{
    return gMotionHardware.gyroAvailable;
}

bool CMMotionManager::isDeviceMotionAvailable() const
{
    return gMotionHardware.deviceMotionAvailable;
}

void CMMotionManager::startAccelerometerUpdates(const CMAccelerometerHandler handler)
{
    if (gMotionHardware.manager != this)
        return;
    // Counts restarts too: two starts without a stop between them add two, while calls on a
    // manager that is not current add nothing.
    ++gMotionHardware.accelerometerStarts;
    gAccelerometerHandler.store(handler);
}

void CMMotionManager::stopAccelerometerUpdates()
{
    if (gMotionHardware.manager == this)
        gAccelerometerHandler.store(nullptr);
}

bool CMMotionManager::isAccelerometerActive() const
{
    return gMotionHardware.manager == this && gAccelerometerHandler.load() != nullptr;
}

bool CMMotionManager::gyroData(CMRotationRate* const rate) const
{
    if (!m_GyroActive || !gMotionHardware.hasGyroRate)
        return false;
    *rate = gMotionHardware.gyroRate;
    return true;
}

bool CMMotionManager::deviceMotion(CMDeviceMotion* const motion) const
{
    if (!m_DeviceMotionActive || !gMotionHardware.hasDeviceMotion)
        return false;
    *motion = gMotionHardware.deviceMotion;
    return true;
}

namespace MotionHardware
{
// Changes only what the availability queries report; starting updates and posting readings do not
// consult these flags.
void SetAvailable(const bool accelerometer, const bool gyroscope, const bool deviceMotion)
{
    gMotionHardware.accelerometerAvailable = accelerometer;
    gMotionHardware.gyroAvailable = gyroscope;
    gMotionHardware.deviceMotionAvailable = deviceMotion;
}

void PostAcceleration(const double x, const double y, const double z, const double timestamp)
{
    // Loaded once into a local, so a stop on the main thread between the test and the call cannot
    // turn it null. A sample already past this load may therefore still reach the handler after
    // the stop.
    const CMAccelerometerHandler handler = gAccelerometerHandler.load();
    if (handler != nullptr)
        handler(CMAcceleration{x, y, z}, timestamp);
}

void SetGyroRate(const CMRotationRate& rate)
{
    gMotionHardware.gyroRate = rate;
    gMotionHardware.hasGyroRate = true;
}

void SetDeviceMotion(const CMDeviceMotion& motion)
{
    gMotionHardware.deviceMotion = motion;
    gMotionHardware.hasDeviceMotion = true;
}

double GetAccelerometerUpdateInterval()
{
    return gMotionHardware.manager != nullptr ? gMotionHardware.manager->accelerometerUpdateInterval() : 0.0;
}

int GetAccelerometerStarts()
{
    return gMotionHardware.accelerometerStarts;
}

void Reset()
{
    // The manager is carried over because assigning a fresh state would null it and cut a live
    // manager off from its hardware. The handler lies outside the struct, so running accelerometer
    // updates survive a reset.
    CMMotionManager* const manager = gMotionHardware.manager;
    gMotionHardware = MotionHardwareState();
    gMotionHardware.manager = manager;
}
} // namespace MotionHardware
