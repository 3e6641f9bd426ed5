#pragma once

// AVCaptureDevice's authorization for capture media. The stand-in system
// keeps one status per media type, "not determined" until the user (a test
// or a fake of the user) decides.
enum class AVMediaType
{
    Video,
    Audio,
};

enum class AVAuthorizationStatus
{
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
};

namespace AVCaptureDevice
{
// False on a system older than the authorization query.
bool respondsToAuthorizationStatus();
AVAuthorizationStatus authorizationStatusForMediaType(AVMediaType type);

// The user's decision and the system's age (tests).
void SetAuthorizationStatus(AVMediaType type, AVAuthorizationStatus status);
void SetHasAuthorizationQuery(bool present);
} // namespace AVCaptureDevice
