/*
 * Stores the game's progress in one file and its options in PlayerPrefs. Write turns the JSON
 * record into text, wraps it with SaveFileFormat and swaps it in through a temporary file; Read
 * takes the same steps backwards. Content that fails the size, format or JSON check is logged and
 * its file renamed rather than deleted, so the next Write cannot overwrite it. Failed writes and
 * deletions raise managed exceptions instead.
 */
#include "Game/Shared/Save/SaveData.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Game/Shared/GameLiterals.h"
#include "Game/Shared/GameSharedRegistration.h"
#include "Game/Shared/Save/JsonValue.h"
#include "Game/Shared/Save/SaveFileFormat.h"
#include "Managed/Engine/Core/Application.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Core/Time.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedUnicode.h"

namespace game::framework
{
namespace
{
using DerozEngine::PlayerPrefs;

// Null gives an empty string.
std::string Utf8Of(const System::String* text)
{
    std::string out;
    if (text != nullptr)
        ConvertUTF16ToUTF8Lenient(text->GetChars(), static_cast<size_t>(text->GetLength()), out);
    return out;
}

// Folder and file name are joined as they are, so the separator must come from one of the two
// parts.
std::string SavePath()
{
    return Utf8Of(DerozEngine::Application::get_persistentDataPath()) + literals::SaveFileName;
}

// A failing stat counts as no file, and so does a directory of that name.
bool IsRegularFile(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

[[noreturn]] void RaiseIo(const std::string& message)
{
    ManagedRaise(ManagedExceptionFromName(ManagedGetCoreLibrary(), "System", "Exception", message.c_str()));
}

// Writes every byte, kBufferSize at a time; false with errno set on failure.
bool WriteAll(const int descriptor, const std::string& bytes)
{
    size_t offset = 0;
    while (offset < bytes.size())
    {
        size_t block = std::min(bytes.size() - offset, SaveData::kBufferSize);
        const int64_t limit = SaveData::s_FailWriteAfterBytesForTests;
        // The test limit trims the last block so that exactly that many bytes reach the file. With
        // a limit of 10000 and 20000 bytes to write, the blocks are 8192 and 1808; the next pass
        // finds 0 left and fails with EIO.
        if (limit >= 0 && offset + block > static_cast<size_t>(limit))
        {
            block = static_cast<size_t>(limit) > offset ? static_cast<size_t>(limit) - offset : 0;
            if (block == 0)
            {
                errno = EIO;
                return false;
            }
        }
        const ssize_t written = ::write(descriptor, bytes.data() + offset, block);
        if (written < 0)
        {
            // A signal can interrupt the call before any byte is written; the same block is then
            // tried again.
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may take fewer bytes than asked, so the next pass starts after what was really
        // taken.
        offset += static_cast<size_t>(written);
    }
    return true;
}

// A rename changes the folder, so the folder itself is synced to make the new name survive a power
// loss. Failures are ignored, because the new save is already in place by then.
void SyncFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0)
    {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

void WriteFileSafely(const std::string& path, const std::string& bytes)
{
    // The temporary file sits in the same folder because rename cannot cross file systems; within
    // one it replaces the target in a single step.
    const std::string temporary = path + ".tmp";
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
        RaiseIo("Could not create the save file " + temporary + ": " + std::strerror(errno));
    // The data must be on the disk before the rename; otherwise a crash could leave the save's
    // name on incomplete content.
    if (!WriteAll(descriptor, bytes) || ::fsync(descriptor) != 0)
    {
        // Taken before close and unlink, which may overwrite errno.
        const std::string reason = std::strerror(errno);
        ::close(descriptor);
        ::unlink(temporary.c_str());
        RaiseIo("Could not write the save file " + temporary + ": " + reason);
    }
    if (::close(descriptor) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0)
    {
        const std::string reason = std::strerror(errno);
        ::unlink(temporary.c_str());
        RaiseIo("Could not replace the save file " + path + ": " + reason);
    }
    SyncFolderOf(path);
}

// The file's bytes, at most kMaxFileSize of them; false when it cannot be read.
bool ReadFileBounded(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A failed open raises instead of answering false, so the caller does not move the save aside
    // for it.
    if (descriptor < 0)
        RaiseIo("Could not open the save file " + path + ": " + std::strerror(errno));
    struct stat status;
    // Asking the open descriptor, not the path, measures the very file that is read. The limit is
    // checked before the buffer is sized; a file of exactly kMaxFileSize still passes.
    if (::fstat(descriptor, &status) != 0 || status.st_size < 0 || status.st_size > SaveData::kMaxFileSize)
    {
        ::close(descriptor);
        reason = "the file is larger than a save can be";
        return false;
    }
    bytes.resize(static_cast<size_t>(status.st_size));
    size_t offset = 0;
    while (offset < bytes.size())
    {
        const ssize_t got = ::read(descriptor, bytes.data() + offset, bytes.size() - offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        offset += static_cast<size_t>(got);
    }
    ::close(descriptor);
    // Bytes that did not arrive are cut off, so Decode sees the real length instead of zero
    // padding.
    bytes.resize(offset);
    return true;
}

// Moves the save to the first free "<save>.corrupt-<n>": no earlier copy is
// ever replaced. Answers the new name, or empty when it could not be moved.
std::string MoveAside(const std::string& path)
{
    for (int number = 1; number < 1000; ++number)
    {
        const std::string aside = path + ".corrupt-" + std::to_string(number);
        struct stat status;
        // rename would replace an existing target, so taken names are skipped first. lstat does
        // not follow links, so even a dangling link counts as taken.
        if (::lstat(aside.c_str(), &status) == 0)
            continue;
        return ::rename(path.c_str(), aside.c_str()) == 0 ? aside : std::string();
    }
    return std::string();
}

void SetAside(const std::string& path, const std::string& reason)
{
    const std::string aside = MoveAside(path);
    const std::string message = "The save file " + path + " cannot be read (" + reason + "); " +
                                (!aside.empty() ? "it is kept as " + aside : "it could not be moved aside") +
                                " and a new progress starts.";
    DerozEngine::Debug::LogError(System::String::NewUtf8(message.c_str()));
}

void SetFloatWhenMissing(const char* key, const float value)
{
    System::String* const name = System::String::NewUtf8(key);
    if (!PlayerPrefs::HasKey(name))
        PlayerPrefs::SetFloat(name, value);
}

void SetIntWhenMissing(const char* key, const int32_t value)
{
    System::String* const name = System::String::NewUtf8(key);
    if (!PlayerPrefs::HasKey(name))
        PlayerPrefs::SetInt(name, value);
}
} // namespace

SaveData* SaveData::get_Instance()
{
    if (s_Instance == nullptr)
        s_Instance = ManagedNew<SaveData>();
    return s_Instance;
}

void SaveData::Write(JsonValue* root)
{
    const std::string path = SavePath();
    // The text is built before any file is opened, so an exception here leaves the disk as it was.
    const std::string text = Utf8Of(NullCheck(root)->ToString());
    WriteFileSafely(path, SaveFileFormat::Encode(text));
}

JsonValue* SaveData::Read()
{
    const std::string path = SavePath();
    if (!IsRegularFile(path))
        return nullptr;
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!ReadFileBounded(path, bytes, reason))
    {
        SetAside(path, reason);
        return nullptr;
    }
    // text points into bytes, so it is valid only while that buffer lives unchanged.
    std::string_view text;
    const SaveFileFormat::DecodeResult result = SaveFileFormat::Decode(bytes.data(), bytes.size(), text);
    if (result != SaveFileFormat::DecodeResult::kOk)
    {
        SetAside(path, SaveFileFormat::DescribeDecodeResult(result));
        return nullptr;
    }
    JsonValue* const root = JsonValue::New();
    try
    {
        // ParseInto reports malformed text by raising; the catch gives it the same outcome as a
        // failed Decode, and the partly filled root is dropped.
        root->ParseInto(System::String::NewUtf8(text.data(), text.size()));
    }
    catch (const AotExceptionWrapper& error)
    {
        SetAside(path, Utf8Of(error.GetException()->get_Message()));
        return nullptr;
    }
    return root;
}

// After a successful move Exists answers false until the next Write.
void SaveData::KeepDamagedAside()
{
    const std::string path = SavePath();
    if (!IsRegularFile(path))
        return;
    const std::string aside = MoveAside(path);
    const std::string message = "The save file " + path + " held progress out of range; " +
                                (!aside.empty() ? "it is kept as " + aside : "it could not be moved aside") +
                                " and a fresh save starts with the progress it still held.";
    DerozEngine::Debug::LogWarning(System::String::NewUtf8(message.c_str()));
}

bool SaveData::Exists()
{
    return IsRegularFile(SavePath());
}

void SaveData::DeleteFile()
{
    const std::string path = SavePath();
    // A missing file is no error, since the wanted state already holds.
    if (IsRegularFile(path) && ::unlink(path.c_str()) != 0)
        RaiseIo("Could not delete the save file " + path + ": " + std::strerror(errno));
}

void SaveData::ResetPreferences()
{
    // The order matters: once the store is empty no key is found, so all the defaults are written.
    PlayerPrefs::DeleteAll();
    WriteDefaultPreferences();
}

void SaveData::WriteDefaultPreferences()
{
    // Keys already stored keep their values, so calling this again changes nothing.
    SetFloatWhenMissing(literals::PrefSoundVolume, 1.0f);
    SetFloatWhenMissing(literals::PrefMusicVolume, 1.0f);
    SetIntWhenMissing(literals::PrefBackgroundMotion, 1);
    SetIntWhenMissing(literals::PrefTouchOffset, 0);
    SetIntWhenMissing(literals::PrefOnOffOption, 1);
    SetIntWhenMissing(literals::PrefTwoWayOption, 1);
    SetIntWhenMissing(literals::PrefTutorialProgress, 0);
    SetIntWhenMissing(literals::PrefQualityLevel, 2);
}

void SaveData::RegisterMembers()
{
    ManagedClassBuilder(SaveData::s_Class)
        .StaticField("instance", &SaveData::s_Instance, TypeOf<SaveData*>(),
                     kFieldAttributePrivate | kFieldAttributeStatic)
        .Method<&SaveData::get_Instance>("get_Instance", kGamePublicStatic);
}
} // namespace game::framework
