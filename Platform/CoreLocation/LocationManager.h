#pragma once

#include "Platform/CoreLocation/Location.h"

// The location service as a scripted fake: readings and failures posted
// through LocationFake reach the registered delegate at once. Main thread
// only.
class CLLocationManagerDelegate
{
public:
    virtual ~CLLocationManagerDelegate() = default;
    virtual void locationManagerDidUpdateLocations(const CLLocation* locations, int count) = 0;
    virtual void locationManagerDidUpdateHeading(const CLHeading& heading) = 0;
    virtual bool locationManagerShouldDisplayHeadingCalibration() const = 0;
    virtual void locationManagerDidFailWithError() = 0;
};

namespace LocationFake
{
// The delegate of the application's location manager; null detaches it.
void SetDelegate(CLLocationManagerDelegate* delegate);
void PostLocation(const CLLocation& location);
void PostHeading(const CLHeading& heading);
void PostFailure();
} // namespace LocationFake
