/*
 * Declares the managed records behind the social features, together with the scopes, states and
 * rank range they use. Each record derives from the managed object base and from an interface with
 * its own class pointer, so it can be passed along by interface. Fields carry no initialisers: a
 * Construct overload has to run after allocation, and between them the overloads assign every
 * field. Accessors are thin and hand out the stored pointers themselves, so an array or image
 * obtained from a record is shared with it.
 */
#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/SystemDateTime.h"
#include "Platform/ManagedRuntime/SystemInterface.h"

// Forward declarations suffice here because these headers only hold pointers to the two types.
// Code that uses a member of either needs the full definition.
struct ManagedClass;

namespace DerozEngine
{
class Texture2D;

namespace SocialPlatforms
{
// RecordText prints the enumerator's name, so a new value here needs a case there or it shows up
// as a bare number.
enum class UserScope : int32_t
{
    Global = 0,
    FriendsOnly = 1,
};

enum class TimeScope : int32_t
{
    Today = 0,
    Week = 1,
    AllTime = 2,
};

// Only Unknown is ever assigned by this build.
enum class UserState : int32_t
{
    // The numbers are explicit so that reordering the lines cannot change them. A new profile
    // starts at Offline, which is 3, and not at the zero value.
    Online = 0,
    OnlineAndAway = 1,
    OnlineAndBusy = 2,
    Offline = 3,
    Playing = 4,
};

// The 1-based first rank and the number of entries a leaderboard request
// asks for; handed to the engine as two 32-bit integers.
struct Range
{
    // Together with count this names ranks from to from + count - 1: {1, 10} covers 1 to 10, and
    // {11, 10} covers 11 to 20. Neither field is checked.
    int32_t from;
    int32_t count;

    // A plain method and not a constructor, which keeps the struct an aggregate. Leaderboard
    // relies on that when it writes Range{1, 10}.
    void Construct(int32_t fromValue, int32_t valueCount)
    {
        from = fromValue;
        count = valueCount;
    }
};

// The records' interfaces: requests and callbacks pass the records through
// them.
class IUserProfile : public System::Interface
{
public:
    // Inline, so that the header can define it once for the whole program. It starts null, as do
    // the pointers of the interfaces below, and has to be assigned before anything uses it to
    // identify the type.
    inline static ManagedClass* s_Class = nullptr;
};

class ILocalUser : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;

    // The one question that can be asked through this interface. Friends and the underage flag
    // need the concrete LocalUser.
    virtual bool get_authenticated() = 0;
};

class IAchievement : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;
};

class IAchievementDescription : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;
};

class IScore : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;
};

class ILeaderboard : public System::Interface
{
public:
    inline static ManagedClass* s_Class = nullptr;

    // These four getters describe which scores are wanted, so a request can be made from any
    // implementer. Results such as the scores and title are not reachable through the interface.
    virtual System::String* get_id() = 0;
    virtual UserScope get_userScope() = 0;
    virtual Range get_range() = 0;
    virtual TimeScope get_timeScope() = 0;
};

// Not final, since LocalUser extends it. Having two bases means the interface pointer can differ
// in address from the object pointer, so convert with a proper cast and never by reinterpreting
// the bits.
class UserProfile : public System::Object, public IUserProfile
{
    DEROZ_MANAGED_CLASS()

public:
    // Default: the default name and id, no friend, state 3, a new 32 x 32 image.
    void Construct();
    // Stores the pointers as given, without copying or null checks. A null name or id is tolerated
    // by ToString, which adds nothing for it.
    void Construct(System::String* name, System::String* id, bool friendFlag, UserState state, Texture2D* image);

    System::String* get_userName() { return m_UserName; }
    System::String* get_id() { return m_ID; }
    bool get_isFriend() { return m_IsFriend; }
    UserState get_state() { return m_State; }
    Texture2D* get_image() { return m_Image; }
    void SetUserName(System::String* name) { m_UserName = name; }
    void SetUserID(System::String* id) { m_ID = id; }
    void SetImage(Texture2D* image) { m_Image = image; }
    System::String* ToString() override;

    System::String* m_UserName;
    System::String* m_ID;
    bool m_IsFriend;
    UserState m_State;
    Texture2D* m_Image;
};

// Inherits ToString unchanged, so its text shows neither friends nor the authenticated and
// underage flags. System::Interface is a base twice, through IUserProfile and through ILocalUser,
// so a conversion to it is ambiguous unless it goes by way of one of them.
class LocalUser final : public UserProfile, public ILocalUser
{
    DEROZ_MANAGED_CLASS()

public:
    // The default profile, no friends, neither authenticated nor underage.
    void Construct();

    bool get_authenticated() override { return m_Authenticated; }
    bool get_underage() { return m_Underage; }
    System::ArrayOf<UserProfile*>* get_friends() { return m_Friends; }
    // Replaces the array as a whole and keeps the caller's pointer, so later changes to its
    // elements are visible through get_friends.
    void SetFriends(System::ArrayOf<UserProfile*>* friends) { m_Friends = friends; }
    void SetAuthenticated(bool value) { m_Authenticated = value; }
    void SetUnderage(bool value) { m_Underage = value; }

    System::ArrayOf<UserProfile*>* m_Friends;
    bool m_Authenticated;
    bool m_Underage;
};

class Achievement final : public System::Object, public IAchievement
{
    DEROZ_MANAGED_CLASS()

public:
    // The other two overloads end here. Completed, hidden and the reported date have no setters,
    // so this is where they normally get their values.
    void Construct(System::String* id, double percentCompleted, bool completed, bool hidden,
                   System::DateTime lastReportedDate);
    // Neither completed nor hidden, reported at the minimum date.
    void Construct(System::String* id, double percentCompleted);
    void Construct();

    System::String* get_id() { return m_Id; }
    void set_id(System::String* value) { m_Id = value; }
    double get_percentCompleted() { return m_PercentCompleted; }
    // Stores the number as it is: no clamping to a range, and no update of the completed flag.
    void set_percentCompleted(double value) { m_PercentCompleted = value; }
    bool get_completed() { return m_Completed; }
    bool get_hidden() { return m_Hidden; }
    System::DateTime get_lastReportedDate() { return m_LastReportedDate; }
    System::String* ToString() override;

    bool m_Completed;
    bool m_Hidden;
    System::DateTime m_LastReportedDate;
    System::String* m_Id;
    double m_PercentCompleted;
};

class AchievementDescription final : public System::Object, public IAchievementDescription
{
    DEROZ_MANAGED_CLASS()

public:
    // The sole Construct overload, so each caller has to supply every value. Title, descriptions,
    // hidden and points have no setters afterwards, unlike the id and the image.
    void Construct(System::String* id, System::String* title, Texture2D* image, System::String* achievedDescription,
                   System::String* unachievedDescription, bool hidden, int32_t points);

    System::String* get_id() { return m_Id; }
    void set_id(System::String* value) { m_Id = value; }
    System::String* get_title() { return m_Title; }
    Texture2D* get_image() { return m_Image; }
    System::String* get_achievedDescription() { return m_AchievedDescription; }
    System::String* get_unachievedDescription() { return m_UnachievedDescription; }
    bool get_hidden() { return m_Hidden; }
    int32_t get_points() { return m_Points; }
    void SetImage(Texture2D* image) { m_Image = image; }
    System::String* ToString() override;

    System::String* m_Title;
    Texture2D* m_Image;
    System::String* m_AchievedDescription;
    System::String* m_UnachievedDescription;
    bool m_Hidden;
    int32_t m_Points;
    System::String* m_Id;
};

class Score final : public System::Object, public IScore
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct(System::String* leaderboardID, int64_t value, System::String* userID, System::DateTime date,
                   System::String* formattedValue, int32_t rank);
    // The default user, now, no formatted value, rank -1.
    void Construct(System::String* leaderboardID, int64_t value);
    // Allocates and constructs in one step with the two-argument defaults. A score with a given
    // user, date or rank has to go through the six-argument Construct.
    static Score* New(System::String* leaderboardID, int64_t value);

    System::String* get_leaderboardID() { return m_LeaderboardID; }
    void set_leaderboardID(System::String* value) { m_LeaderboardID = value; }
    int64_t get_value() { return m_Value; }
    // Changes the number alone. The formatted value and the date keep what they had, so they can
    // describe an earlier value.
    void set_value(int64_t value) { m_Value = value; }
    System::DateTime get_date() { return m_Date; }
    System::String* get_formattedValue() { return m_FormattedValue; }
    System::String* get_userID() { return m_UserID; }
    int32_t get_rank() { return m_Rank; }
    System::String* ToString() override;

    System::DateTime m_Date;
    System::String* m_FormattedValue;
    System::String* m_UserID;
    int32_t m_Rank;
    System::String* m_LeaderboardID;
    int64_t m_Value;
};

// Holds both the query (id, scopes, range, user filter) and its results (scores, title, local
// score, maximum range). Setting a query field does not clear the results, so they can belong to
// an earlier query until replaced.
class Leaderboard final : public System::Object, public ILeaderboard
{
    DEROZ_MANAGED_CLASS()

public:
    // Ranks 1 to 10, global, all time; no scores, no user filter.
    void Construct();
    static Leaderboard* New();

    System::String* get_id() override { return m_Id; }
    void set_id(System::String* value) { m_Id = value; }
    UserScope get_userScope() override { return m_UserScope; }
    void set_userScope(UserScope value) { m_UserScope = value; }
    // Returns a copy, so changing its from or count has no effect on the board until it is handed
    // back through set_range.
    Range get_range() override { return m_Range; }
    void set_range(Range value) { m_Range = value; }
    TimeScope get_timeScope() override { return m_TimeScope; }
    void set_timeScope(TimeScope value) { m_TimeScope = value; }
    bool get_loading() { return m_Loading; }
    Score* get_localUserScore() { return m_LocalUserScore; }
    uint32_t get_maxRange() { return m_MaxRange; }
    System::ArrayOf<Score*>* get_scores() { return m_Scores; }
    System::String* get_title() { return m_Title; }

    void SetLocalUserScore(Score* score) { m_LocalUserScore = score; }
    void SetMaxRange(uint32_t maxRange) { m_MaxRange = maxRange; }
    // Null is accepted here without complaint and shows only later, when ToString asks for the
    // length.
    void SetScores(System::ArrayOf<Score*>* scores) { m_Scores = scores; }
    void SetTitle(System::String* title) { m_Title = title; }
    // The user ids array itself.
    System::ArrayOf<System::String*>* GetUserFilter() { return m_UserIDs; }
    // A null scores or user ids array raises NullReferenceException.
    System::String* ToString() override;

    bool m_Loading;
    Score* m_LocalUserScore;
    // Unsigned, unlike the two fields of Range, so comparing it with them mixes signedness.
    uint32_t m_MaxRange;
    System::ArrayOf<Score*>* m_Scores;
    System::String* m_Title;
    System::ArrayOf<System::String*>* m_UserIDs;
    System::String* m_Id;
    UserScope m_UserScope;
    Range m_Range;
    TimeScope m_TimeScope;
};
} // namespace SocialPlatforms
} // namespace DerozEngine
