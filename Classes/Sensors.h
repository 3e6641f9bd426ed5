#pragma once

#include <cstdint>

#include "Platform/CoreLocation/LocationManager.h"

// Motion sensors, game controllers, location and the touch-driven mouse:
// readings are turned into the screen content's orientation and handed to
// the engine's sensor reports and input manager once per frame. Main thread
// only, except the accelerometer handler (the sensors' own thread).

// Graphics start-up; once per frame unless paused; termination.
void StartMotionSensors();
void UpdateMotionSensors();
void StopMotionSensors();
// Each frame at the end of touch publication: the mouse from the touches,
// then the controllers.
void TouchMouseEmulation();
// The hardware keys since the last frame become key-down and key-up GUI events.
void QueueHardwareKeys();
void UpdateGameControllers();

// (x, y) turned from the device's frame into content orientation o
// (1 portrait, 2 upside down, 3 landscape right, 4 landscape left).
void CompensateForOrientation(int orientation, float& x, float& y);
void CompensateAttitudeForOrientation(int orientation, float attitude[4]);
// The heading in degrees as seen in content orientation o.
float CompensateHeadingForOrientation(int orientation, float degrees);

// Where the content orientation comes from: the engine view unless replaced
// (tests); null restores the engine view.
using ContentOrientationQuery = int (*)();
void SetContentOrientationQuery(ContentOrientationQuery query);

// Whether readings are turned into the content orientation (on by default).
void SetOrientationCompensationEnabled(bool enabled);

// The location service's delegate: readings to the engine's reports.
class LocationServiceDelegate : public CLLocationManagerDelegate
{
public:
    // 0 stopped, 2 running, 3 failed.
    enum Status : int32_t
    {
        kStopped = 0,
        kRunning = 2,
        kFailed = 3,
    };

    void locationManagerDidUpdateLocations(const CLLocation* locations, int count) override;
    void locationManagerDidUpdateHeading(const CLHeading& heading) override;
    bool locationManagerShouldDisplayHeadingCalibration() const override { return false; }
    void locationManagerDidFailWithError() override;

    int32_t locationStatus = kStopped;
    int32_t headingStatus = kStopped;
};
// Also the delegate of the location fake from StartMotionSensors on.
LocationServiceDelegate& GetLocationServiceDelegate();

// Every sensor and controller state back to the process start (tests, exit).
void ResetSensorsAndControllers();
