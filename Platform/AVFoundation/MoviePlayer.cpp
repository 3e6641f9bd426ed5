/*
 * Models a movie player controller as stored state plus notifications: play changes only the
 * playback state and a counter. The methods that report events go through post, which names the
 * controller as the notification's object. The factory checks the URL before the constructor
 * copies it, and a file-wide counter follows construction and destruction.
 */
#include "Platform/AVFoundation/MoviePlayer.h"

#include <cstdio>
#include <cstring>

#include "Platform/UIKit/Notifications.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
bool gCreationFails = false;
int gLiveControllers = 0;
} // namespace

MPMoviePlayerController* MPMoviePlayerController::initWithContentURL(const char* const url)
{
    // The length check leaves room for the terminator: with the 512-byte buffer, 511 characters
    // pass and 512 give null, so the constructor's copy is not cut short.
    if (gCreationFails || url == nullptr || url[0] == '\0' || std::strlen(url) >= sizeof(m_URL))
        return nullptr;
    return NewWithLabel<MPMoviePlayerController>(MemoryLabel::Audio, url);
}

MPMoviePlayerController::MPMoviePlayerController(const char* const url)
    : m_View(NewWithLabel<UIView>(MemoryLabel::Default, CGRect{{0, 0}, {0, 0}})),
      m_BackgroundView(NewWithLabel<UIView>(MemoryLabel::Default, CGRect{{0, 0}, {0, 0}}))
{
    std::snprintf(m_URL, sizeof(m_URL), "%s", url);
    m_View->setFlexibleSize(true);
    m_View->addSubview(m_BackgroundView);
    m_BackgroundView->setFlexibleSize(true);
    m_BackgroundView->setBackgroundColor(UIColorBlack);
    ++gLiveControllers;
}

MPMoviePlayerController::~MPMoviePlayerController()
{
    UIView::Destroy(m_View);
    --gLiveControllers;
}

void MPMoviePlayerController::play()
{
    m_State = MPMoviePlaybackStatePlaying;
    ++m_Plays;
}

void MPMoviePlayerController::post(const char* const name)
{
    NSNotificationCenter::postNotification(name, this, nullptr);
}

void MPMoviePlayerController::reportSourceType(const int64_t type)
{
    // Stored before posting, so an observer that reads movieSourceType gets the new value; the
    // media type and size reports keep the same order.
    m_SourceType = type;
    post(MPMovieSourceTypeAvailableNotification);
}

void MPMoviePlayerController::reportMediaTypes(const int64_t types)
{
    m_MediaTypes = types;
    post(MPMovieMediaTypesAvailableNotification);
}

void MPMoviePlayerController::reportNaturalSize(const CGSize size)
{
    m_NaturalSize = size;
    post(MPMovieNaturalSizeAvailableNotification);
}

void MPMoviePlayerController::finishPlayback()
{
    m_State = MPMoviePlaybackStateStopped;
    post(MPMoviePlayerPlaybackDidFinishNotification);
}

void MPMoviePlayerController::exitFullscreen()
{
    // Leaves the playback state as it was, unlike finishPlayback.
    post(MPMoviePlayerDidExitFullscreenNotification);
}

void MPMoviePlayerController::SetCreationFailsForTests(const bool fail)
{
    gCreationFails = fail;
}

int MPMoviePlayerController::GetLiveCount()
{
    return gLiveControllers;
}
