#pragma once

// Location and heading readings as the location service reports them.

// The platform's one-kilometre accuracy, in metres.
constexpr double kCLLocationAccuracyKilometer = 1000.0;

struct CLLocation
{
    // Seconds since 1970.
    double timestamp;
    double latitude;
    double longitude;
    double altitude;
    double horizontalAccuracy;
    double verticalAccuracy;
};

struct CLHeading
{
    // Degrees.
    double magneticHeading;
    double trueHeading;
    // Raw magnetometer values.
    double x;
    double y;
    double z;
    // Seconds since 1970.
    double timestamp;
};
