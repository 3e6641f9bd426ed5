#pragma once

// Logs a failed kit call as "<unit>(<line>) : Error executing <call> (<kit
// text>)"; false.
bool ReportAudioKitFailure(int result, const char* sourceUnit, int line, const char* callText);

// True when the result is 0; a failure is logged.
inline bool ReportAudioKitResult(const int result, const char* const sourceUnit, const int line,
                                 const char* const callText)
{
    return result == 0 || ReportAudioKitFailure(result, sourceUnit, line, callText);
}

// Reports a kit call as written in the source.
#define AUDIO_KIT_REPORT(unit, call) ReportAudioKitResult((call), (unit), __LINE__, #call)
