#pragma once

#include <cstdint>

#include "Platform/NetKit/SystemAddress.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Network/NetworkViewID.h"

class MonoBehaviour;
class INetworkView;
class Object;
class Transform;
namespace Deroz
{
class GameObject;
}
namespace NetKit
{
class BitStream;
struct RPCParameters;
} // namespace NetKit

// Remote calls of script methods marked with the "RPC" attribute: the kit
// delivers each call under the method's name, the addressed view's game
// object is searched for a script with the method, and the parameters are
// unpacked by the method's declared types.

// Registers the name with the network manager's peer (the script cache's
// hook for each method with the attribute).
void RegisterRPCName(const char* methodName, ScriptingMethod method);
// Installs RegisterRPCName as the script cache's hook.
void InstallRPCRegistration();

// One incoming call. Only a known player whose group is enabled reaches a
// script; only the server relays a call to another player.
void ReceiveRPC(NetKit::RPCParameters* parameters);

enum RPCMethodSearch : int32_t
{
    kRPCMethodFailed = -1,
    kRPCMethodNotHere = 0,
    kRPCMethodFound = 1,
};
// 1 with the method, 0 when the script has none of the name, -1 (logged)
// when the search must stop.
RPCMethodSearch FindRPCMethod(Object& script, const char* name, ScriptingMethod& method);

// The first script of the game object with the method runs it; when it
// throws, the next one is tried.
void InvokeRPCOnGameObject(Deroz::GameObject& gameObject, const char* name, NetKit::BitStream& stream,
                           const NetKit::SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestampMs,
                           const INetworkView& view);

// Unpacks the parameters from the stream and calls the method (as a
// coroutine when it returns an enumerator); true when it ran without an
// exception. The view, when there is one, is the context of errors.
bool UnpackAndInvokeRPC(MonoBehaviour& script, ScriptingMethod method, NetKit::BitStream& stream,
                        const NetKit::SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestampMs,
                        const INetworkView* view);

// Tells the scripts of a network-instantiated hierarchy, parent first, with
// the sender and time of the record.
void SendOnNetworkInstantiate(Transform& transform, uint64_t timestampMs, const NetKit::SystemAddress& sender);
