/*
 * Keeps the video and audio authorization and the query's presence in process-wide atomics, which
 * the setters store and the queries load. The presence flag is independent of the statuses:
 * clearing it does not change what authorizationStatusForMediaType returns.
 */
#include "Platform/AVFoundation/CaptureDevice.h"

#include <atomic>

namespace
{
std::atomic<AVAuthorizationStatus> s_VideoAuthorization{AVAuthorizationStatus::NotDetermined};
std::atomic<AVAuthorizationStatus> s_AudioAuthorization{AVAuthorizationStatus::NotDetermined};
std::atomic<bool> s_HasAuthorizationQuery{true};

std::atomic<AVAuthorizationStatus>& AuthorizationSlot(const AVMediaType type)
{
    // Any type other than Video falls to the audio slot.
    return type == AVMediaType::Video ? s_VideoAuthorization : s_AudioAuthorization;
}
} // namespace

namespace AVCaptureDevice
{
bool respondsToAuthorizationStatus()
{
    return s_HasAuthorizationQuery.load();
}

AVAuthorizationStatus authorizationStatusForMediaType(const AVMediaType type)
{
    return AuthorizationSlot(type).load();
}

void SetAuthorizationStatus(const AVMediaType type, const AVAuthorizationStatus status)
{
    AuthorizationSlot(type).store(status);
}

void SetHasAuthorizationQuery(const bool present)
{
    s_HasAuthorizationQuery.store(present);
}
} // namespace AVCaptureDevice
