/*
 * Keeps the wind states of trees, shared or per tree, and moves them on once per frame from the
 * scene's wind zones. The player loop calls the frame hook, which passes the current time to the
 * update; that sums the directional zones once, adds the spherical zones for states with bounds,
 * and drives each state marked as used. The marks are cleared on the way, so a state has to be
 * marked again before the next update to stay animated. Apart from that, the code lazily computes
 * hashes of two property sheets with all wind values at zero.
 */
#include "Runtime/Graphics/Cameras/WindZone/LocalWindManager.h"

#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Cameras/WindZone/WindZone.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
LocalWindManager* g_LocalWindManager = nullptr;
// Both hashes stay 0 until g_WindSheetsHashed is set.
uint32_t g_DefaultWindSheetHash = 0;
uint32_t g_ReducedWindSheetHash = 0;
bool g_WindSheetsHashed = false;

// The shader vectors in output order, then the animation and switch names.
const char* const kTreeWindPropertyNames[] = {"_ST_WindVector",           "_ST_WindGlobal",      "_ST_WindBranch",
                                              "_ST_WindBranchTwitch",     "_ST_WindBranchWhip",  "_ST_WindBranchAnchor",
                                              "_ST_WindBranchAdherences", "_ST_WindTurbulences", "_ST_WindLeaf1Ripple",
                                              "_ST_WindLeaf1Tumble",      "_ST_WindLeaf1Twitch", "_ST_WindLeaf2Ripple",
                                              "_ST_WindLeaf2Tumble",      "_ST_WindLeaf2Twitch", "_ST_WindFrondRipple",
                                              "_ST_WindAnimation",        "_WindEnabled"};
constexpr int kTreeWindPropertyCount = int(sizeof(kTreeWindPropertyNames) / sizeof(kTreeWindPropertyNames[0]));
// The switch is the last name, index 16. Indices 0 to 14 match the TreeWind vector indices, so a
// vector's number also finds its property.
constexpr int kWindEnabledProperty = kTreeWindPropertyCount - 1;

FastPropertyName g_TreeWindProperties[kTreeWindPropertyCount];

// Fills a temporary sheet with the switch at 0 and a zero vector for each listed index, and keeps
// only its hash. The property names must be interned by then.
uint32_t HashWindSheet(const int* vectors, const int count)
{
    ShaderPropertySheet sheet(MemoryLabel::Terrain);
    sheet.SetFloat(g_TreeWindProperties[kWindEnabledProperty], false, 0.0f);
    for (int i = 0; i < count; ++i)
        sheet.SetVector(g_TreeWindProperties[vectors[i]], Vector4f(0.0f, 0.0f, 0.0f, 0.0f), false);
    sheet.ComputeHash();
    return sheet.GetHash();
}

// Moves the last entry into the gap, so removal doesn't keep the list's order. The state is
// deleted only if it is found; a pointer that is not in the list is left alone.
template <class T>
void RemoveWindState(dynamic_array<T*>& states, T* state)
{
    for (size_t i = 0; i < states.size(); ++i)
    {
        if (states[i] == state)
        {
            states[i] = states.back();
            states.pop_back();
            DeleteWithLabel(state, MemoryLabel::Terrain);
            return;
        }
    }
}
// The names are interned and the sheets hashed on first use once the name
// table exists (interning earlier would queue names that may never resolve).
void HashDefaultWindSheets()
{
    if (g_WindSheetsHashed)
        return;
    for (int i = 0; i < kTreeWindPropertyCount; ++i)
    {
        if (!g_TreeWindProperties[i].IsValid())
            g_TreeWindProperties[i].index = FastPropertyName::InternName(kTreeWindPropertyNames[i]);
        // Leaves the flag unset, so the next request tries again; names already interned are kept
        // and not looked up twice.
        if (!g_TreeWindProperties[i].IsValid())
            return;
    }
    int all[TreeWind::kVectorCount];
    for (int i = 0; i < TreeWind::kVectorCount; ++i)
        all[i] = i;
    // Picks _ST_WindVector, _ST_WindGlobal and _ST_WindBranchAdherences.
    const int reduced[3] = {0, 1, 6};
    g_DefaultWindSheetHash = HashWindSheet(all, TreeWind::kVectorCount);
    g_ReducedWindSheetHash = HashWindSheet(reduced, 3);
    g_WindSheetsHashed = true;
}
} // namespace

// Wind (3, 0, 4) has length 5 and gives direction (0.6, 0, 0.8) with strength 5. In a calm the old
// target direction is passed back, which avoids dividing by zero and starts no new turn. Targets
// are set before Advance so that it already blends toward them.
void DriveTreeWind(TreeWind& wind, const Vector3f& v, const double time)
{
    const float length = Magnitude(v);
    if (length <= 0.000001f)
        wind.SetDirectionAndStrength(wind.GetTargetDirection(), 0.0f);
    else
        wind.SetDirectionAndStrength(v / length, length);
    wind.Advance(true, time);
}

// The two times start out different (-1 and 0), so a GetGlobalWind call before the first update
// sums the zones instead of returning the initial zero.
LocalWindManager::LocalWindManager()
    : m_Shared(MemoryLabel::Terrain), m_Local(MemoryLabel::Terrain), m_GlobalWind(0.0f, 0.0f, 0.0f),
      m_GlobalWindTime(-1.0), m_UpdateTime(0.0)
{
}

// Deletes the states that were never destroyed one by one; pointers handed out by the create
// methods end here.
LocalWindManager::~LocalWindManager()
{
    for (SharedTreeWind* wind : m_Shared)
        DeleteWithLabel(wind, MemoryLabel::Terrain);
    for (LocalTreeWind* wind : m_Local)
        DeleteWithLabel(wind, MemoryLabel::Terrain);
}

LocalWindManager* LocalWindManager::Get()
{
    return g_LocalWindManager;
}

// May be called again: the cached name indices and the hashed flag are reset, while an existing
// manager and its states are kept.
void LocalWindManager::Initialize()
{
    // A name table built again numbers names anew.
    for (FastPropertyName& name : g_TreeWindProperties)
        name.index = -1;
    g_WindSheetsHashed = false;
    if (g_LocalWindManager == nullptr)
        g_LocalWindManager = NewWithLabel<LocalWindManager>(MemoryLabel::Terrain);
    GetPlayerLoopHooks().windUpdate = &LocalWindManager::FrameHook;
}

void LocalWindManager::FrameHook()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (g_LocalWindManager != nullptr && time != nullptr)
        g_LocalWindManager->Update(time->GetCurTime());
}

// Clears the hook only if it is still this class's own, so a different function installed there
// stays. Shutting down deletes all remaining wind states.
void LocalWindManager::Shutdown()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    if (hooks.windUpdate == &LocalWindManager::FrameHook)
        hooks.windUpdate = nullptr;
    DeleteWithLabel(g_LocalWindManager, MemoryLabel::Terrain);
    g_LocalWindManager = nullptr;
}

uint32_t LocalWindManager::GetDefaultSheetHash()
{
    HashDefaultWindSheets();
    return g_DefaultWindSheetHash;
}

uint32_t LocalWindManager::GetReducedDefaultSheetHash()
{
    HashDefaultWindSheets();
    return g_ReducedWindSheetHash;
}

// Returns null when the allocation fails, and then nothing is added to the list. The manager owns
// the result, so release it through DestroySharedWind, not directly.
SharedTreeWind* LocalWindManager::CreateSharedWind()
{
    SharedTreeWind* wind = NewWithLabel<SharedTreeWind>(MemoryLabel::Terrain);
    if (wind != nullptr)
        m_Shared.push_back(wind);
    return wind;
}

LocalTreeWind* LocalWindManager::CreateLocalWind(const AABB& bounds)
{
    LocalTreeWind* wind = NewWithLabel<LocalTreeWind>(MemoryLabel::Terrain);
    if (wind == nullptr)
        return nullptr;
    wind->bounds = bounds;
    m_Local.push_back(wind);
    return wind;
}

void LocalWindManager::DestroySharedWind(SharedTreeWind* wind)
{
    RemoveWindState(m_Shared, wind);
}

void LocalWindManager::DestroyLocalWind(LocalTreeWind* wind)
{
    RemoveWindState(m_Local, wind);
}

Vector3f LocalWindManager::GetGlobalWind()
{
    // Compares against the time of the last update, so calls in between reuse the sum. Zones
    // changed after it was taken show up only once the update time changes.
    if (m_GlobalWindTime != m_UpdateTime)
    {
        Vector3f sum(0.0f, 0.0f, 0.0f);
        ForEachWindZone(
            [&sum](const WindZone& zone)
            {
                Vector3f direction;
                float strength = 0.0f;
                // A directional zone ignores the bounds, so an empty box will do. The mode test
                // keeps spherical zones from being tested against that box.
                if (zone.m_Mode == WindZone::kDirectional && zone.GetWindAt(AABB::zero, direction, strength))
                    sum += direction * strength;
            });
        m_GlobalWind = sum;
        m_GlobalWindTime = m_UpdateTime;
    }
    return m_GlobalWind;
}

void LocalWindManager::Update(const double time)
{
    // Set before GetGlobalWind, which would otherwise compare with the previous frame's time and
    // return the old sum.
    m_UpdateTime = time;
    const Vector3f global = GetGlobalWind();
    for (SharedTreeWind* shared : m_Shared)
    {
        if (shared->usedThisFrame)
            DriveTreeWind(shared->wind, global, time);
        else
            shared->wind.SetTime(time);
        shared->usedThisFrame = false;
    }
    for (LocalTreeWind* local : m_Local)
    {
        // The global wind already holds the directional zones, so only spherical ones are added
        // here; asking for both would count the directional ones twice.
        if (local->usedThisFrame)
            DriveTreeWind(local->wind, global + SumWindZones(local->bounds, WindZone::kSpherical), time);
        else
            local->wind.SetTime(time);
        local->usedThisFrame = false;
    }
    m_GlobalWindTime = time;
}
