/*
 * Turns stack frames and exceptions into text, and tidies trace text that already exists.
 * FormattedStack writes the frames both for plain stack traces and for the stack appended to an
 * exception, while PostprocessStacktrace works line by line on a finished string. Text is handled
 * as UTF-16 and becomes a managed string at the end. The project folder is shared state: it
 * shortens file paths in both routes. Methods that use it first make sure the static constructor
 * has run.
 */
#include "Managed/Engine/Core/StackTraceUtility.h"

#include <string>
#include <vector>

#include "Managed/Engine/Core/ApiTexts.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedClassConstructor.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemDiagnostics.h"

namespace DerozEngine
{
using System::String;
using System::Diagnostics::StackFrame;
using System::Diagnostics::StackTrace;
using Text = std::u16string;

String* StackTraceUtility::s_ProjectFolder = nullptr;

// Helpers of this file only; named, as the jumbo build joins this folder's sources.
namespace StackTraceUtilityHelpers
{
void RunStackTraceUtilityStaticConstructor()
{
    StackTraceUtility::s_ProjectFolder = String::Empty();
}

ManagedClassConstructor s_StackTraceUtilityStatics(&RunStackTraceUtilityStaticConstructor);

// Null becomes empty text, so callers handle a missing file name, message or trace with a plain
// empty test.
Text TextOf(const String* text)
{
    return text != nullptr ? Text(text->GetChars(), static_cast<size_t>(text->GetLength())) : Text();
}

Text TextOf(const char* utf8)
{
    // The literals are ASCII.
    Text out;
    // The step through unsigned char prevents sign extension: byte 0xE9 becomes 0x00E9, not
    // 0xFFE9.
    for (const char* c = utf8; *c != '\0'; ++c)
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
    return out;
}

Text TextOf(const std::string& utf8)
{
    return TextOf(utf8.c_str());
}

String* NewString(const Text& text)
{
    return String::New(text.data(), static_cast<int32_t>(text.size()));
}

bool StartsWith(const Text& text, const Text& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const Text& text, const Text& suffix)
{
    // The length test has to come first, as the subtraction is unsigned and would wrap for a text
    // shorter than the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool Contains(const Text& text, const Text& part)
{
    return text.find(part) != Text::npos;
}

// White space as the class library's Trim takes it (the ASCII and Latin-1
// blanks and the Unicode spaces and line separators).
bool IsWhiteSpace(const char16_t c)
{
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

Text Trim(const Text& text)
{
    // For a text of blanks only, begin reaches end and the result is empty.
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsWhiteSpace(text[begin]))
        ++begin;
    while (end > begin && IsWhiteSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

void RemoveAll(Text& text, const Text& part)
{
    // An empty part is found at every position and erasing it removes nothing, so the loop would
    // not end. The project folder is empty until it is set.
    if (part.empty())
        return;
    // The search resumes where the text was erased, so adjacent copies go too: "ababc" without
    // "ab" is "c". A copy formed across the seam from an earlier position stays: "aabb" leaves
    // "ab".
    for (size_t at = text.find(part); at != Text::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

bool IsSystemFrameText(const Text& text)
{
    const char* const prefixes[] = {ApiTexts::kSystemFramePrefix1, ApiTexts::kSystemFramePrefix2,
                                    ApiTexts::kSystemFramePrefix3, ApiTexts::kSystemFramePrefix4,
                                    ApiTexts::kSystemFramePrefix5, ApiTexts::kSystemFramePrefix6};
    for (const char* const prefix : prefixes)
    {
        if (StartsWith(text, TextOf(prefix)))
            return true;
    }
    return false;
}

// The logging classes' own frames are listed without a file reference.
bool IsLoggingType(const ManagedClass& type)
{
    const std::string& name = type.name;
    // A type name counts only within its own namespace: three names belong to the first, the
    // fourth to the second.
    if (type.nameSpace == ApiTexts::kSkipNamespace1 &&
        (name == ApiTexts::kSkipTypeName1 || name == ApiTexts::kSkipTypeName2 || name == ApiTexts::kSkipTypeName3))
        return true;
    return type.nameSpace == ApiTexts::kSkipNamespace2 && name == ApiTexts::kSkipTypeName4;
}

Text ParameterTypeName(const ManagedType* parameter)
{
    // A parameter whose class is unknown gives empty text, so the separators still show the right
    // number of parameters.
    const ManagedClass* const klass = parameter != nullptr ? parameter->GetClass() : nullptr;
    return klass != nullptr ? TextOf(klass->name) : Text();
}

// Writes one line per frame: the type and method with parameter types, then file and line if
// known. A frame without a method or class adds nothing, not even a line break.
void AppendFrame(Text& out, const StackFrame& frame)
{
    const ManagedMethod* const method = frame.GetMethod();
    if (method == nullptr || method->klass == nullptr)
        return;
    const ManagedClass& type = *method->klass;
    if (!type.nameSpace.empty())
    {
        out += TextOf(type.nameSpace);
        out += TextOf(ApiTexts::kFrameNamespaceDot);
    }
    out += TextOf(type.name);
    out += TextOf(ApiTexts::kFrameMethodColon);
    out += TextOf(method->name);
    out += TextOf(ApiTexts::kFrameArgsOpen);
    for (size_t index = 0; index < method->parameters.size(); ++index)
    {
        if (index > 0)
            out += TextOf(ApiTexts::kFrameArgsSeparator);
        out += ParameterTypeName(method->parameters[index]);
    }
    out += TextOf(ApiTexts::kFrameArgsClose);

    const Text file = TextOf(frame.GetFileName());
    if (!file.empty())
    {
        if (IsLoggingType(type))
        {
            out += TextOf(ApiTexts::kLineBreakText);
            return;
        }
        out += TextOf(ApiTexts::kFrameFileOpen);
        const Text projectFolder = TextOf(StackTraceUtility::s_ProjectFolder);
        // With the folder "C:/Game/", "C:/Game/Assets/A.cs" becomes "Assets/A.cs". An empty folder
        // is a prefix of any path and cuts nothing.
        out += StartsWith(file, projectFolder) ? file.substr(projectFolder.size()) : file;
        // The colon and closing texts of the method part are reused here, so changing either
        // constant alters both parts of the line.
        out += TextOf(ApiTexts::kFrameMethodColon);
        out += TextOf(std::to_string(frame.GetFileLineNumber()));
        out += TextOf(ApiTexts::kFrameArgsClose);
    }
    out += TextOf(ApiTexts::kLineBreakText);
}

Text FormattedStack(StackTrace* stackTrace)
{
    Text out;
    // Only a starting capacity; longer stacks grow it.
    out.reserve(255);
    const int32_t count = NullCheck(stackTrace)->get_FrameCount();
    for (int32_t index = 0; index < count; ++index)
    {
        if (const StackFrame* const frame = stackTrace->GetFrame(index))
            AppendFrame(out, *frame);
    }
    return out;
}

// Gives one line more than there are breaks: "a\nb\n" yields "a", "b" and an empty line. A
// carriage return stays at the end of its line.
std::vector<Text> SplitLines(const Text& text)
{
    std::vector<Text> lines;
    size_t start = 0;
    for (size_t at = text.find(u'\n'); at != Text::npos; at = text.find(u'\n', start))
    {
        lines.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}
} // namespace StackTraceUtilityHelpers

using namespace StackTraceUtilityHelpers;

void StackTraceUtility::SetProjectFolder(String* folder)
{
    // Must run before the assignment; if the static constructor ran afterwards, it would reset the
    // folder to the empty string.
    s_StackTraceUtilityStatics.EnsureRun();
    s_ProjectFolder = folder;
}

String* StackTraceUtility::GetProjectFolder()
{
    s_StackTraceUtilityStatics.EnsureRun();
    return s_ProjectFolder;
}

String* StackTraceUtility::ExtractStackTrace()
{
    s_StackTraceUtilityStatics.EnsureRun();
    // The arguments follow the .NET StackTrace constructor: the number of frames to skip, then
    // whether to gather file information.
    return ExtractFormattedStackTrace(StackTrace::New(1, true));
}

String* StackTraceUtility::ExtractFormattedStackTrace(StackTrace* stackTrace)
{
    s_StackTraceUtilityStatics.EnsureRun();
    return NewString(FormattedStack(stackTrace));
}

bool StackTraceUtility::IsSystemStacktraceType(System::Object* name)
{
    // Reads no static field of the class, so it needs no static constructor run.
    return IsSystemFrameText(TextOf(ManagedCastChecked<String*>(name)));
}

void StackTraceUtility::ExtractStringFromExceptionInternal(System::Object* exceptionObject, String** message,
                                                           String** stackTrace)
{
    s_StackTraceUtilityStatics.EnsureRun();
    if (exceptionObject == nullptr)
        ThrowArgumentException(ApiTexts::kExceptionNullText);
    // This check is what makes the static_cast below valid.
    if (!ManagedClassIsSubclassOf(ManagedObjectGetClass(exceptionObject), System::Exception::s_Class, false))
        ThrowArgumentException(ApiTexts::kExceptionWrongTypeText);
    System::Exception* const exception = static_cast<System::Exception*>(exceptionObject);

    const Text lineBreak = TextOf(ApiTexts::kLineBreakText);
    Text messageText;
    Text trace;
    // Walks from the outermost exception inwards and puts each trace in front, so the innermost
    // comes first. For A wrapping B, the first pass leaves A's heading and trace; the second puts
    // B's trace before them.
    for (System::Exception* current = exception; current != nullptr; current = current->get_InnerException())
    {
        const Text ownTrace = TextOf(current->get_StackTrace());
        trace = trace.empty() ? ownTrace : ownTrace + lineBreak + trace;

        Text text = TextOf(ManagedObjectGetClass(current)->name);
        const Text ownMessage = TextOf(current->get_Message());
        // The trimmed copy serves only the test; the message is appended with its own spacing. A
        // blank message leaves just the class name.
        if (!Trim(ownMessage).empty())
            text += TextOf(ApiTexts::kExceptionMessageSeparator) + ownMessage;
        // Overwritten on each pass, so the message handed back is that of the innermost exception.
        messageText = text;

        // The innermost exception gets no heading in the trace, since its text is returned as the
        // message.
        if (current->get_InnerException() != nullptr)
            trace = TextOf(ApiTexts::kRethrowPrefixText) + text + lineBreak + trace;
    }

    Text out = trace + lineBreak;
    // Adds the stack of the current call after the exception's own traces.
    out += FormattedStack(StackTrace::New(1, true));
    // Either output may be null if the caller does not want it.
    if (message != nullptr)
        *message = NewString(messageText);
    if (stackTrace != nullptr)
        *stackTrace = NewString(out);
}

String* StackTraceUtility::PostprocessStacktrace(String* text, const bool stripEngineInternalInformation)
{
    s_StackTraceUtilityStatics.EnsureRun();
    if (text == nullptr)
        return String::Empty();
    const bool strip = stripEngineInternalInformation;
    const Text pattern8 = TextOf(ApiTexts::kStripPattern8);
    const Text pattern9 = TextOf(ApiTexts::kStripPattern9);
    const Text pattern10 = TextOf(ApiTexts::kStripPattern10);
    const Text fileMarker = TextOf(ApiTexts::kFileMarkerText);
    const Text projectFolder = TextOf(s_ProjectFolder);

    std::vector<Text> lines = SplitLines(TextOf(text));
    // All lines are trimmed before the main loop, because it also looks ahead at the next line.
    // This removes carriage returns too.
    for (Text& line : lines)
        line = Trim(line);

    Text out;
    out.reserve(static_cast<size_t>(text->GetLength()));
    for (size_t j = 0; j < lines.size(); ++j)
    {
        Text line = lines[j];
        if (line.empty() || line[0] == u'\n' || StartsWith(line, TextOf(ApiTexts::kStripPattern1)))
            continue;
        if (strip)
        {
            // Ends the whole output: this line and all that follow are dropped.
            if (StartsWith(line, TextOf(ApiTexts::kStripPattern2)))
                break;
            // A run of system frames shrinks to its last one: of S1, S2, S3, U, the first two are
            // skipped and S3 is kept, cut at pattern 3 if present. A system frame on the very last
            // line has no successor and is not cut.
            if (j + 1 < lines.size() && IsSystemFrameText(line))
            {
                if (IsSystemFrameText(lines[j + 1]))
                    continue;
                const size_t at = line.find(TextOf(ApiTexts::kStripPattern3));
                if (at != Text::npos)
                    line.erase(at);
            }
        }
        // Applies whether or not stripping was asked for.
        if (Contains(line, TextOf(ApiTexts::kStripPattern4)) || Contains(line, TextOf(ApiTexts::kStripPattern5)) ||
            Contains(line, TextOf(ApiTexts::kStripPattern6)))
            continue;
        if (strip && StartsWith(line, TextOf(ApiTexts::kStripPattern7)) && EndsWith(line, pattern8))
            continue;
        if (StartsWith(line, pattern9))
            line.erase(0, pattern9.size());
        const size_t open = line.find(pattern10);
        if (open != Text::npos)
        {
            const size_t close = line.find(pattern8, open);
            // The + 1 includes the character at close: with open 4 and close 9, the six characters
            // 4 to 9 go. Without a closing match the line stays as it is.
            if (close != Text::npos && open < close)
                line.erase(open, close - open + 1);
        }
        RemoveAll(line, TextOf(ApiTexts::kStripPattern11));
        // Done before backslashes are turned, so the folder matches only if it is spelled with the
        // same slashes as the trace.
        RemoveAll(line, projectFolder);
        for (char16_t& c : line)
        {
            if (c == u'\\')
                c = u'/';
        }
        // Only the last marker is replaced. The opening and closing texts are those AppendFrame
        // uses, so both kinds of line look alike.
        const size_t marker = line.rfind(fileMarker);
        if (marker != Text::npos)
        {
            line.erase(marker, fileMarker.size());
            line.insert(marker, TextOf(ApiTexts::kFrameFileOpen));
            line += TextOf(ApiTexts::kFrameArgsClose);
        }
        out += line;
        out += TextOf(ApiTexts::kLineBreakText);
    }
    return NewString(out);
}
} // namespace DerozEngine
