#pragma once

#include <cstdint>

#include "Platform/AVFoundation/Media.h"
#include "Platform/UIKit/Views.h"

// A stand-in for the platform's movie player controller: a view that would
// show the movie full screen, a background view, control style and scaling
// mode. Nothing plays by itself: tests report what the platform would (the
// source type, media types, natural size, the end of playback, leaving full
// screen), each posted as its notification with the controller as object.
// Reference counted like the media objects. Main thread only.

constexpr const char* MPMoviePlayerPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
constexpr const char* MPMoviePlayerDidExitFullscreenNotification = "MPMoviePlayerDidExitFullscreenNotification";
constexpr const char* MPMovieSourceTypeAvailableNotification = "MPMovieSourceTypeAvailableNotification";
constexpr const char* MPMovieMediaTypesAvailableNotification = "MPMovieMediaTypesAvailableNotification";
constexpr const char* MPMovieNaturalSizeAvailableNotification = "MPMovieNaturalSizeAvailableNotification";

enum MPMovieControlStyle : int64_t
{
    MPMovieControlStyleNone = 0,
    MPMovieControlStyleEmbedded = 1,
    MPMovieControlStyleFullscreen = 2,
};

enum MPMovieScalingMode : int64_t
{
    MPMovieScalingModeNone = 0,
    MPMovieScalingModeAspectFit = 1,
    MPMovieScalingModeAspectFill = 2,
    MPMovieScalingModeFill = 3,
};

enum MPMovieSourceType : int64_t
{
    MPMovieSourceTypeUnknown = 0,
    MPMovieSourceTypeFile = 1,
    MPMovieSourceTypeStreaming = 2,
};

// A mask: 0 is no media.
enum MPMovieMediaTypeMask : int64_t
{
    MPMovieMediaTypeMaskNone = 0,
    MPMovieMediaTypeMaskVideo = 1,
    MPMovieMediaTypeMaskAudio = 2,
};

enum MPMoviePlaybackState : int
{
    MPMoviePlaybackStateStopped = 0,
    MPMoviePlaybackStatePlaying = 1,
    MPMoviePlaybackStatePaused = 2,
};

class MPMoviePlayerController : public AVObject
{
public:
    // Null for an empty URL, or when tests made creation fail.
    static MPMoviePlayerController* initWithContentURL(const char* url);
    ~MPMoviePlayerController() override;

    const char* contentURL() const { return m_URL; }
    // Owned by the controller: freed with it (it leaves its superview then).
    UIView* view() const { return m_View; }
    UIView* backgroundView() const { return m_BackgroundView; }
    void prepareToPlay() { m_Prepared = true; }
    bool isPreparedToPlay() const { return m_Prepared; }
    void play();
    void pause() { m_State = MPMoviePlaybackStatePaused; }
    void stop() { m_State = MPMoviePlaybackStateStopped; }
    MPMoviePlaybackState playbackState() const { return m_State; }
    // play calls since creation.
    int playCount() const { return m_Plays; }
    int64_t controlStyle = MPMovieControlStyleEmbedded;
    int64_t scalingMode = MPMovieScalingModeAspectFit;
    int64_t movieSourceType() const { return m_SourceType; }
    int64_t movieMediaTypes() const { return m_MediaTypes; }
    CGSize naturalSize() const { return m_NaturalSize; }

    // Tests: the platform's reports.
    void reportSourceType(int64_t type);
    void reportMediaTypes(int64_t types);
    void reportNaturalSize(CGSize size);
    void finishPlayback();
    void exitFullscreen();
    // Tests: creation fails until cleared.
    static void SetCreationFailsForTests(bool fail);
    // Tests: the controllers alive.
    static int GetLiveCount();

    // Through initWithContentURL.
    explicit MPMoviePlayerController(const char* url);

private:
    void post(const char* name);

    char m_URL[512] = {};
    UIView* m_View;
    UIView* m_BackgroundView;
    bool m_Prepared = false;
    MPMoviePlaybackState m_State = MPMoviePlaybackStateStopped;
    int m_Plays = 0;
    int64_t m_SourceType = MPMovieSourceTypeUnknown;
    int64_t m_MediaTypes = MPMovieMediaTypeMaskNone;
    CGSize m_NaturalSize = {0, 0};
};
