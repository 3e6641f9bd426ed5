/*
 * Fills in the social records (profiles, achievements, scores, leaderboards) and renders each as
 * one line of text. The short Construct overloads supply defaults and pass them on to the longest
 * overload, which does the assigning, while the static New functions pair the allocation with that
 * call. Each ToString feeds its fields through a temporary RecordText, whose overloads choose the
 * text form by the field's type. Field order in those chains is the output format, and the
 * labelled forms also depend on the order of the label arrays.
 */
#include "Managed/Engine/Platform/SocialPlatforms.h"

#include <string>

#include "Managed/Engine/Platform/PlatformServiceTexts.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace DerozEngine
{
namespace SocialPlatforms
{
using System::DateTime;
using System::String;

namespace
{
// Concatenation of text forms; a null string adds nothing.
class RecordText
{
public:
    // The null test sits here because other overloads end in this one. A null id in a profile
    // therefore still gets its separator, and the text begins with that separator.
    RecordText& Add(String* text)
    {
        if (text != nullptr)
            m_Text = String::Concat(m_Text, text);
        return *this;
    }
    // Literals bind here by array-to-pointer conversion. Without this overload they would convert
    // to bool instead, and the bool overload would call itself without end.
    RecordText& Add(const char* text) { return Add(String::NewUtf8(text)); }
    RecordText& Add(const bool value) { return Add(value ? "True" : "False"); }
    RecordText& Add(const int64_t value) { return Add(std::to_string(value).c_str()); }
    // Both 32-bit overloads widen to 64 bits to share one conversion. For the unsigned one this
    // keeps large values positive: 4294967295 prints as such and not as -1.
    RecordText& Add(const int32_t value) { return Add(static_cast<int64_t>(value)); }
    RecordText& Add(const uint32_t value) { return Add(static_cast<int64_t>(value)); }
    // Boxing lets the managed double type choose the digits. std::to_string would force six
    // decimals, turning 0.5 into 0.500000.
    RecordText& Add(double value) { return Add(ManagedValueBox(ManagedClassOf<double>(), &value)->ToString()); }
    RecordText& Add(const DateTime value) { return Add(value.ToString()); }
    RecordText& Add(const UserState state)
    {
        switch (state)
        {
        case UserState::Online:
            return Add("Online");
        case UserState::OnlineAndAway:
            return Add("OnlineAndAway");
        case UserState::OnlineAndBusy:
            return Add("OnlineAndBusy");
        case UserState::Offline:
            return Add("Offline");
        case UserState::Playing:
            return Add("Playing");
        }
        // Reached for a number outside the enumerators, which the fixed int32_t base type permits:
        // state 7 prints as 7. The scope overloads below fall back in the same way.
        return Add(static_cast<int32_t>(state));
    }
    RecordText& Add(const UserScope scope)
    {
        switch (scope)
        {
        case UserScope::Global:
            return Add("Global");
        case UserScope::FriendsOnly:
            return Add("FriendsOnly");
        }
        return Add(static_cast<int32_t>(scope));
    }
    RecordText& Add(const TimeScope scope)
    {
        switch (scope)
        {
        case TimeScope::Today:
            return Add("Today");
        case TimeScope::Week:
            return Add("Week");
        case TimeScope::AllTime:
            return Add("AllTime");
        }
        return Add(static_cast<int32_t>(scope));
    }
    // value, then the separator.
    template <class T>
    RecordText& Field(const T& value)
    {
        // Used for every value but the last of a record, which goes through Add, so no separator
        // trails at the end.
        return Add(value).Add(kFieldSeparatorText);
    }
    String* Get() const { return m_Text; }

private:
    String* m_Text = String::Empty();
};

template <class T>
int32_t LengthOf(System::ArrayOf<T>* array)
{
    // Checked before Length is called, so a missing array surfaces as a managed exception instead
    // of a read through a null pointer.
    if (array == nullptr)
        ThrowNullReferenceException();
    return array->Length();
}
} // namespace

void UserProfile::Construct()
{
    // Every default profile gets an image object of its own, so drawing into one does not alter
    // another.
    Construct(String::NewUtf8(kDefaultUserNameText), String::NewUtf8(kDefaultUserIdText), false, UserState::Offline,
              Texture2D::New(32, 32));
}

void UserProfile::Construct(String* name, String* id, const bool friendFlag, const UserState state, Texture2D* image)
{
    m_UserName = name;
    m_ID = id;
    m_IsFriend = friendFlag;
    m_State = state;
    m_Image = image;
}

String* UserProfile::ToString()
{
    // The state comes last and is printed by name. The image has no text form here and is left
    // out.
    return RecordText().Field(m_ID).Field(m_UserName).Field(m_IsFriend).Add(m_State).Get();
}

void LocalUser::Construct()
{
    // The qualification matters: this class's own Construct hides the inherited ones, so an
    // unqualified call would recurse. The base part also has to be filled here, as nothing else in
    // this method sets the name, id, state or image.
    UserProfile::Construct();
    // An empty array and not null, so callers can take its length before any friends have been
    // set.
    m_Friends = System::ArrayOf<UserProfile*>::From(System::Array::New(UserProfile::s_Class, 0));
    m_Authenticated = false;
    m_Underage = false;
}

void Achievement::Construct(String* id, const double percentCompleted, const bool completed, const bool hidden,
                            const DateTime lastReportedDate)
{
    m_Id = id;
    m_PercentCompleted = percentCompleted;
    m_Completed = completed;
    m_Hidden = hidden;
    m_LastReportedDate = lastReportedDate;
}

void Achievement::Construct(String* id, const double percentCompleted)
{
    // Completion is not derived from the percentage: passing 100.0 here still leaves the completed
    // flag false.
    Construct(id, percentCompleted, false, false, DateTime::get_MinValue());
}

void Achievement::Construct()
{
    Construct(String::NewUtf8(kDefaultAchievementIdText), 0.0);
}

String* Achievement::ToString()
{
    // The output order is id, percentage, completed, hidden, date, which differs from the order in
    // which the fields are declared.
    return RecordText()
        .Field(m_Id)
        .Field(m_PercentCompleted)
        .Field(m_Completed)
        .Field(m_Hidden)
        .Add(m_LastReportedDate)
        .Get();
}

void AchievementDescription::Construct(String* id, String* title, Texture2D* image, String* achievedDescription,
                                       String* unachievedDescription, const bool hidden, const int32_t points)
{
    m_Id = id;
    m_Title = title;
    m_Image = image;
    m_AchievedDescription = achievedDescription;
    m_UnachievedDescription = unachievedDescription;
    m_Hidden = hidden;
    m_Points = points;
}

String* AchievementDescription::ToString()
{
    // Points come before the hidden flag here, the reverse of the parameter order in Construct.
    // The image is omitted.
    return RecordText()
        .Field(m_Id)
        .Field(m_Title)
        .Field(m_AchievedDescription)
        .Field(m_UnachievedDescription)
        .Field(m_Points)
        .Add(m_Hidden)
        .Get();
}

void Score::Construct(String* leaderboardID, const int64_t value, String* userID, const DateTime date,
                      String* formattedValue, const int32_t rank)
{
    m_LeaderboardID = leaderboardID;
    m_Value = value;
    m_UserID = userID;
    m_Date = date;
    m_FormattedValue = formattedValue;
    m_Rank = rank;
}

void Score::Construct(String* leaderboardID, const int64_t value)
{
    // The date is read at the moment of construction, so two scores built from the same arguments
    // can differ in it.
    Construct(leaderboardID, value, String::NewUtf8(kDefaultUserIdText), DateTime::get_Now(), String::Empty(), -1);
}

Score* Score::New(String* leaderboardID, const int64_t value)
{
    Score* const score = ManagedNew<Score>();
    score->Construct(leaderboardID, value);
    return score;
}

String* Score::ToString()
{
    // Labels and values alternate, label 0 before the rank through label 4 before the date.
    // Inserting a value means shifting the label array to match. The formatted value is not
    // printed.
    return RecordText()
        .Add(kScoreTextLabels[0])
        .Add(m_Rank)
        .Add(kScoreTextLabels[1])
        .Add(m_Value)
        .Add(kScoreTextLabels[2])
        .Add(m_LeaderboardID)
        .Add(kScoreTextLabels[3])
        .Add(m_UserID)
        .Add(kScoreTextLabels[4])
        .Add(m_Date)
        .Get();
}

void Leaderboard::Construct()
{
    m_Id = String::NewUtf8(kUnsetLeaderboardText);
    m_UserScope = UserScope::Global;
    m_Range = Range{1, 10};
    m_TimeScope = TimeScope::AllTime;
    m_Loading = false;
    // A placeholder score with value 0, so the local user's score is non-null on a new board. It
    // carries the same unset text as the board's own id.
    m_LocalUserScore = Score::New(String::NewUtf8(kUnsetLeaderboardText), 0);
    m_MaxRange = 0;
    m_Scores = System::ArrayOf<Score*>::From(System::Array::New(Score::s_Class, 0));
    m_Title = String::NewUtf8(kUnsetLeaderboardText);
    m_UserIDs = System::ArrayOf<String*>::From(System::Array::New(String::s_Class, 0));
}

Leaderboard* Leaderboard::New()
{
    Leaderboard* const board = ManagedNew<Leaderboard>();
    board->Construct();
    return board;
}

String* Leaderboard::ToString()
{
    // Both lengths are taken before any text is built, so a null array raises the exception
    // without partial work. Only the lengths are printed, not the scores or the user ids.
    const int32_t scoreCount = LengthOf(m_Scores);
    const int32_t userCount = LengthOf(m_UserIDs);
    return RecordText()
        .Add(kLeaderboardTextLabels[0])
        .Add(m_Id)
        .Add(kLeaderboardTextLabels[1])
        .Add(m_Title)
        .Add(kLeaderboardTextLabels[2])
        .Add(m_Loading)
        .Add(kLeaderboardTextLabels[3])
        .Add(m_Range.from)
        .Add(kLeaderboardTextLabels[4])
        .Add(m_Range.count)
        .Add(kLeaderboardTextLabels[5])
        .Add(m_MaxRange)
        .Add(kLeaderboardTextLabels[6])
        .Add(scoreCount)
        .Add(kLeaderboardTextLabels[7])
        .Add(m_UserScope)
        .Add(kLeaderboardTextLabels[8])
        .Add(m_TimeScope)
        .Add(kLeaderboardTextLabels[9])
        .Add(userCount)
        .Get();
}
} // namespace SocialPlatforms
} // namespace DerozEngine
