/*
 * Formats a failed kit call into one error line and returns false, so the reporting expression can
 * itself serve as a condition.
 */
#include "Runtime/Audio/AudioKitReport.h"

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

bool ReportAudioKitFailure(const int result, const char* sourceUnit, const int line, const char* callText)
{
    ErrorString(
        FormatString("%s(%d) : Error executing %s (%s)", sourceUnit, line, callText, AudioKit::GetErrorText(result)));
    return false;
}
