#include "Runtime/Network/NetworkBindings.h"

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Network/LocalAddress.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/ScriptBitStream.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"

namespace
{
ScriptingString NewManagedString(const EngineString& text)
{
    return ScriptingStringNewLength(text.c_str(), text.size());
}

// NetworkPlayer: players are passed as their index.

ScriptingString NetworkPlayer_Internal_GetIPAddress(const int32_t player)
{
    return NewManagedString(GetNetworkManager().GetIPAddress(player));
}

int32_t NetworkPlayer_Internal_GetPort(const int32_t player)
{
    return GetNetworkManager().GetPort(player);
}

ScriptingString NetworkPlayer_Internal_GetExternalIP()
{
    return NewManagedString(GetNetworkManager().GetExternalIP());
}

int32_t NetworkPlayer_Internal_GetExternalPort()
{
    return GetNetworkManager().GetExternalPort();
}

ScriptingString NetworkPlayer_Internal_GetLocalIP()
{
    return NewManagedString(GetLocalIP());
}

int32_t NetworkPlayer_Internal_GetLocalPort()
{
    return GetNetworkManager().GetLocalPort();
}

int32_t NetworkPlayer_Internal_GetPlayerIndex()
{
    return GetNetworkManager().GetPlayerID();
}

ScriptingString NetworkPlayer_Internal_GetGUID(const int32_t player)
{
    return NewManagedString(GetNetworkManager().GetGUID(player));
}

ScriptingString NetworkPlayer_Internal_GetLocalGUID()
{
    return NewManagedString(GetNetworkManager().GetLocalGUID());
}

// NetworkViewID: identifiers are passed by reference.

void NetworkViewID_INTERNAL_get_unassigned(NetworkViewID* const value)
{
    *ScriptingArgumentCheckNotNull(value) = NetworkViewID{0, 0, 0};
}

bool NetworkViewID_INTERNAL_CALL_Internal_IsMine(const NetworkViewID* const viewID)
{
    const NetworkManager& manager = GetNetworkManager();
    return manager.GetViewIDOwner(*ScriptingArgumentCheckNotNull(viewID)) == manager.GetPlayerID();
}

void NetworkViewID_INTERNAL_CALL_Internal_GetOwner(const NetworkViewID* const viewID, int32_t* const player)
{
    *ScriptingArgumentCheckNotNull(player) = GetNetworkManager().GetViewIDOwner(*ScriptingArgumentCheckNotNull(viewID));
}

ScriptingString NetworkViewID_INTERNAL_CALL_Internal_GetString(const NetworkViewID* const viewID)
{
    return NewManagedString(ScriptingArgumentCheckNotNull(viewID)->ToString());
}

bool NetworkViewID_INTERNAL_CALL_Internal_Compare(const NetworkViewID* const first, const NetworkViewID* const second)
{
    return *ScriptingArgumentCheckNotNull(first) == *ScriptingArgumentCheckNotNull(second);
}

ScriptingObject NetworkView_INTERNAL_CALL_Find(const NetworkViewID* const viewID)
{
    const INetworkView* const view = GetNetworkManager().FindView(*ScriptingArgumentCheckNotNull(viewID));
    return GetOrCreateScriptingWrapper(view != nullptr ? view->GetObject() : nullptr);
}

// The managed NetworkMessageInfo has no network view in this player.
ScriptingObject NetworkMessageInfo_NullNetworkView()
{
    const ScriptingManager* const manager = GetScriptingManager();
    const CommonScriptingClasses* const common = manager != nullptr ? manager->GetCommonScriptingClasses() : nullptr;
    if (common != nullptr && common->engineImage != nullptr)
        ScriptingClassFromName(common->engineImage, "DerozEngine", "NetworkView");
    return nullptr;
}

// BitStream: the managed stream points to the session's native stream.

ScriptBitStream& NativeStream(const ScriptingPtrArg self)
{
    void** const slot = self.GetPtrSlot();
    if (slot == nullptr || *slot == nullptr)
        RaiseNullException("%s", "CHECK_PTR");
    return *static_cast<ScriptBitStream*>(*slot);
}

void BitStream_Serializeb(const ScriptingPtrArg self, int32_t* const value)
{
    ScriptBitStream& stream = NativeStream(self);
    int32_t& variable = *ScriptingArgumentCheckNotNull(value);
    bool flag = variable != 0;
    stream.SerializeBool(flag);
    variable = flag ? 1 : 0;
}

void BitStream_Serializec(const ScriptingPtrArg self, uint16_t* const value)
{
    NativeStream(self).SerializeChar(*ScriptingArgumentCheckNotNull(value));
}

void BitStream_Serializes(const ScriptingPtrArg self, int16_t* const value)
{
    NativeStream(self).SerializeShort(*ScriptingArgumentCheckNotNull(value));
}

void BitStream_Serializei(const ScriptingPtrArg self, int32_t* const value)
{
    NativeStream(self).SerializeInt(*ScriptingArgumentCheckNotNull(value));
}

void BitStream_Serializef(const ScriptingPtrArg self, float* const value, const float maxDelta)
{
    NativeStream(self).SerializeFloat(*ScriptingArgumentCheckNotNull(value), maxDelta);
}

void BitStream_INTERNAL_CALL_Serializeq(const ScriptingPtrArg self, Quaternionf* const value, const float maxDelta)
{
    ScriptBitStream& stream = NativeStream(self);
    Quaternionf& q = *ScriptingArgumentCheckNotNull(value);
    stream.SerializeFloat(q.x, maxDelta);
    stream.SerializeFloat(q.y, maxDelta);
    stream.SerializeFloat(q.z, maxDelta);
    stream.SerializeFloat(q.w, maxDelta);
}

void BitStream_INTERNAL_CALL_Serializev(const ScriptingPtrArg self, Vector3f* const value, const float maxDelta)
{
    ScriptBitStream& stream = NativeStream(self);
    Vector3f& v = *ScriptingArgumentCheckNotNull(value);
    stream.SerializeFloat(v.x, maxDelta);
    stream.SerializeFloat(v.y, maxDelta);
    stream.SerializeFloat(v.z, maxDelta);
}

void BitStream_INTERNAL_CALL_Serializen(const ScriptingPtrArg self, NetworkViewID* const value)
{
    NativeStream(self).SerializeViewID(*ScriptingArgumentCheckNotNull(value));
}

bool BitStream_get_isReading(const ScriptingPtrArg self)
{
    return NativeStream(self).IsReading();
}

bool BitStream_get_isWriting(const ScriptingPtrArg self)
{
    return !NativeStream(self).IsReading();
}

void BitStream_Serialize(const ScriptingPtrArg self, ScriptingString* const value)
{
    ScriptBitStream& stream = NativeStream(self);
    ScriptingString& variable = *ScriptingArgumentCheckNotNull(value);
    EngineString text;
    if (!stream.IsReading() && variable != nullptr)
    {
        TempString utf8;
        ScriptingStringToTempString(variable, utf8);
        text = EngineString(utf8.c_str(), utf8.size());
    }
    stream.SerializeString(text);
    if (stream.IsReading())
        variable = NewManagedString(text);
}
} // namespace

void RegisterNetworkBindings()
{
    RegisterInternalCall("DerozEngine.NetworkPlayer::Internal_GetIPAddress", &NetworkPlayer_Internal_GetIPAddress);
    RegisterInternalCall("DerozEngine.NetworkPlayer::Internal_GetPort", &NetworkPlayer_Internal_GetPort);
    RegisterInternalCall("DerozEngine.NetworkPlayer::Internal_GetExternalIP", &NetworkPlayer_Internal_GetExternalIP);
    RegisterInternalCall("DerozEngine.NetworkPlayer::Internal_GetExternalPort",
                         &NetworkPlayer_Internal_GetExternalPort);
    RegisterInternalCall("DerozEngine.NetworkPlayer::Internal_GetLocalIP", &NetworkPlayer_Internal_GetLocalIP);
    RegisterInternalCall("DerozEngine.NetworkPlayer::Internal_GetLocalPort", &NetworkPlayer_Internal_GetLocalPort);
    RegisterInternalCall("DerozEngine.NetworkPlayer::Internal_GetPlayerIndex", &NetworkPlayer_Internal_GetPlayerIndex);
    RegisterInternalCall("DerozEngine.NetworkPlayer::Internal_GetGUID", &NetworkPlayer_Internal_GetGUID);
    RegisterInternalCall("DerozEngine.NetworkPlayer::Internal_GetLocalGUID", &NetworkPlayer_Internal_GetLocalGUID);
    RegisterInternalCall("DerozEngine.NetworkViewID::INTERNAL_get_unassigned", &NetworkViewID_INTERNAL_get_unassigned);
    RegisterInternalCall("DerozEngine.NetworkViewID::INTERNAL_CALL_Internal_IsMine",
                         &NetworkViewID_INTERNAL_CALL_Internal_IsMine);
    RegisterInternalCall("DerozEngine.NetworkViewID::INTERNAL_CALL_Internal_GetOwner",
                         &NetworkViewID_INTERNAL_CALL_Internal_GetOwner);
    RegisterInternalCall("DerozEngine.NetworkViewID::INTERNAL_CALL_Internal_GetString",
                         &NetworkViewID_INTERNAL_CALL_Internal_GetString);
    RegisterInternalCall("DerozEngine.NetworkViewID::INTERNAL_CALL_Internal_Compare",
                         &NetworkViewID_INTERNAL_CALL_Internal_Compare);
    RegisterInternalCall("DerozEngine.NetworkView::INTERNAL_CALL_Find", &NetworkView_INTERNAL_CALL_Find);
    RegisterInternalCall("DerozEngine.NetworkMessageInfo::NullNetworkView", &NetworkMessageInfo_NullNetworkView);
    RegisterInternalCall("DerozEngine.BitStream::Serializeb", &BitStream_Serializeb);
    RegisterInternalCall("DerozEngine.BitStream::Serializec", &BitStream_Serializec);
    RegisterInternalCall("DerozEngine.BitStream::Serializes", &BitStream_Serializes);
    RegisterInternalCall("DerozEngine.BitStream::Serializei", &BitStream_Serializei);
    RegisterInternalCall("DerozEngine.BitStream::Serializef", &BitStream_Serializef);
    RegisterInternalCall("DerozEngine.BitStream::INTERNAL_CALL_Serializeq", &BitStream_INTERNAL_CALL_Serializeq);
    RegisterInternalCall("DerozEngine.BitStream::INTERNAL_CALL_Serializev", &BitStream_INTERNAL_CALL_Serializev);
    RegisterInternalCall("DerozEngine.BitStream::INTERNAL_CALL_Serializen", &BitStream_INTERNAL_CALL_Serializen);
    RegisterInternalCall("DerozEngine.BitStream::get_isReading", &BitStream_get_isReading);
    RegisterInternalCall("DerozEngine.BitStream::get_isWriting", &BitStream_get_isWriting);
    RegisterInternalCall("DerozEngine.BitStream::Serialize", &BitStream_Serialize);
}
