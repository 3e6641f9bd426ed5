#pragma once

// Logs a failed kit call as "<unit>(<line>) : Error executing <call> (<kit
// text>)"; true when the result is 0.
bool ReportAudioKitResult(int result, const char* sourceUnit, int line, const char* callText);

// Reports a kit call as written in the source.
#define AUDIO_KIT_REPORT(unit, call) ReportAudioKitResult((call), (unit), __LINE__, #call)
