/*
 * Keeps one delegate pointer and passes posted readings and failures straight to it in the
 * caller's stack, dropping them while none is set; the pointer is not owned, so detach a delegate
 * before destroying it.
 */
#include "Platform/CoreLocation/LocationManager.h"

namespace
{
CLLocationManagerDelegate* gLocationDelegate = nullptr;
} // namespace

namespace LocationFake
{
void SetDelegate(CLLocationManagerDelegate* const delegate)
{
    gLocationDelegate = delegate;
}

void PostLocation(const CLLocation& location)
{
    if (gLocationDelegate != nullptr)
        gLocationDelegate->locationManagerDidUpdateLocations(&location, 1);
}

void PostHeading(const CLHeading& heading)
{
    if (gLocationDelegate != nullptr)
        gLocationDelegate->locationManagerDidUpdateHeading(heading);
}

void PostFailure()
{
    if (gLocationDelegate != nullptr)
        gLocationDelegate->locationManagerDidFailWithError();
}
} // namespace LocationFake
