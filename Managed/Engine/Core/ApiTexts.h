#pragma once

// Fixed texts of the engine API's managed code, named by the role they play.
// Where a count depends on a text (the characters cut after kStripPattern9,
// the length of kFileMarkerText), the code takes it from the text itself.
namespace DerozEngine::ApiTexts
{
// Logger.
inline constexpr const char* kLoggerNullText = "Null";
inline constexpr const char* kLogFormatOneArgText = "{0}";

// Stack-frame punctuation: "Namespace.Type:Method(Arg,Arg) (at file:line)".
inline constexpr const char* kFrameNamespaceDot = ".";
inline constexpr const char* kFrameMethodColon = ":";
inline constexpr const char* kFrameArgsOpen = "(";
inline constexpr const char* kFrameArgsSeparator = ",";
inline constexpr const char* kFrameArgsClose = ")";
inline constexpr const char* kFrameFileOpen = " (at ";
inline constexpr const char* kLineBreakText = "\n";

// Exception texts.
inline constexpr const char* kExceptionNullText = "ExtractStringFromExceptionInternal called with null exception";
inline constexpr const char* kExceptionWrongTypeText =
    "ExtractStringFromExceptionInternal called with an exception that was not of type System.Exception";
inline constexpr const char* kRethrowPrefixText = "Rethrow as ";
inline constexpr const char* kExceptionMessageSeparator = ": ";
inline constexpr const char* kUnhandledTitleText = "Unhandled Exception: ";
inline constexpr const char* kInnerExceptionTitleText = "Inner Exception: ";
inline constexpr const char* kDerozExceptionDefaultText = "A DerozException was raised by the engine.";

// Stack-trace post-processing: lines of the runtime's own trace format that
// carry no information for a script author.
inline constexpr const char* kStripPattern1 = "Rethrow as";
inline constexpr const char* kStripPattern2 = "DerozEngine.Debug:";
inline constexpr const char* kStripPattern3 = " (at";
inline constexpr const char* kStripPattern4 = "(wrapper managed-to-native)";
inline constexpr const char* kStripPattern5 = "(wrapper delegate-invoke)";
inline constexpr const char* kStripPattern6 = "at 0x00000 <unknown method>";
inline constexpr const char* kStripPattern7 = "at DerozEngine.";
inline constexpr const char* kStripPattern8 = "]";
inline constexpr const char* kStripPattern9 = "at ";
inline constexpr const char* kStripPattern10 = "[0x";
inline constexpr const char* kStripPattern11 = "Assets/";
inline constexpr const char* kFileMarkerText = " in /";

// Frames of these namespace prefixes belong to the class library.
inline constexpr const char* kSystemFramePrefix1 = "System";
inline constexpr const char* kSystemFramePrefix2 = "Mono";
inline constexpr const char* kSystemFramePrefix3 = "mscorlib";
inline constexpr const char* kSystemFramePrefix4 = "Microsoft";
inline constexpr const char* kSystemFramePrefix5 = "DerozEngineInternal";
inline constexpr const char* kSystemFramePrefix6 = "System.Runtime";

// The logging classes, whose frames are listed without a file reference.
inline constexpr const char* kSkipTypeName1 = "Debug";
inline constexpr const char* kSkipTypeName2 = "Logger";
inline constexpr const char* kSkipTypeName3 = "DebugLogHandler";
inline constexpr const char* kSkipTypeName4 = "StackTraceUtility";
inline constexpr const char* kSkipNamespace1 = "DerozEngine";
inline constexpr const char* kSkipNamespace2 = "DerozEngine";

// Coroutine stepping.
inline constexpr const char* kMoveNextResultNullText = "IEnumerator.MoveNext result has to be a non-null address";
inline constexpr const char* kMoveNextResultParamText = "returnValueAddress";

// Typed event callbacks: {0} the argument's type, {1} the expected type.
inline constexpr const char* kEventArgumentTypeText =
    "Passed argument 'args[0]' is of the wrong type: {0} (expected {1})";
} // namespace DerozEngine::ApiTexts
