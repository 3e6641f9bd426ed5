/*
 * Turns a call that arrives from the network into calls of script methods. ReceiveRPC reads the
 * view identifier and mode, relays a call meant for another player, checks the sender's group,
 * hands the message to the manager for forwarding, and passes the unread rest to the view's game
 * object. There the method is looked up by name on its scripts, and the declared parameter types
 * alone decide how the remaining bits are read, so they must match what the sender wrote.
 * SendOnNetworkInstantiate reuses the same unpacking, with an empty stream, for an instantiated
 * hierarchy.
 */
#include "Runtime/Network/NetworkRPC.h"

#include <cstring>
#include <memory>
#include <vector>

#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/NetKit/BitStream.h"
#include "Platform/NetKit/Peer.h"
#include "Platform/NetKit/StringCompressor.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Network/INetworkView.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/StatePacker.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

using namespace NetKit;

namespace
{
// Tested with IsDerivedFromClass before a component is cast to MonoBehaviour. The cast itself
// checks nothing, so the test has to come first.
constexpr int32_t kRPCScriptClassID = 114;
constexpr uint8_t kRPCModeSpecificPlayer = 3;

// Logs from debug level 2 up and stays silent without a manager. Callers format the text before
// the level is looked at, so that cost is paid at every level.
void RPCLogFull(const EngineString& text)
{
    if (NetworkManager* const manager = GetNetworkManagerPtr(); manager != nullptr && manager->GetDebugLevel() >= 2)
        LogString(text);
}

// The managed forms of the values the engine fills in.
struct ManagedMessageInfo
{
    // Seconds, while the network layer counts milliseconds. The managed call gets a pointer to
    // this raw struct, so the order and types of the fields have to agree with the managed
    // declaration.
    double timestamp;
    int32_t sender;
    NetworkViewID viewID;
};

// Value arguments for one call: 1024-byte blocks, a larger value in a block
// of its own.
class ArgumentArena
{
public:
    void* Allocate(const size_t size)
    {
        // Rounds up to a multiple of 16 so that the next value starts aligned too: 4 bytes take
        // 16, and 20 take 32.
        const size_t aligned = (size + 15) & ~size_t(15);
        if (aligned > kBlockSize)
            return NewBlock(aligned);
        if (m_Blocks.empty() || m_Used + aligned > kBlockSize)
        {
            NewBlock(kBlockSize);
            m_Used = 0;
        }
        void* const at = m_Blocks.back().get() + m_Used;
        m_Used += aligned;
        return at;
    }

private:
    static constexpr size_t kBlockSize = 1024;
    static constexpr std::align_val_t kAlignment{16};
    struct AlignedDelete
    {
        // Memory from the aligned form of new must go back through the aligned form of delete,
        // which the default deleter of unique_ptr would not call.
        void operator()(uint8_t* const block) const { ::operator delete[](block, kAlignment); }
    };
    using Block = std::unique_ptr<uint8_t[], AlignedDelete>;
    // The block comes zeroed. Growing the vector moves only the owning pointers, so addresses
    // handed out earlier stay valid for as long as the arena lives.
    void* NewBlock(const size_t size)
    {
        // A block of its own size goes first so the current block stays last.
        Block block(new (kAlignment) uint8_t[size]());
        uint8_t* const data = block.get();
        if (size == kBlockSize)
            m_Blocks.push_back(std::move(block));
        else
            m_Blocks.insert(m_Blocks.begin(), std::move(block));
        return data;
    }
    std::vector<Block> m_Blocks;
    size_t m_Used = 0;
};

// The raw byte size of an accepted array element class; 0 when refused.
// Strings are references, not data: refused.
int AcceptedElementSize(const ScriptingClass elementClass)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    switch (ScriptingTypeGetTypeEnum(ScriptingClassGetType(elementClass)))
    {
    case kManagedTypeBoolean:
        return 1;
    case kManagedTypeU1:
        return 1;
    case kManagedTypeI4:
    case kManagedTypeR4:
        return 4;
    // Every struct shares this type code, so the exact class decides. A struct other than these
    // four is refused, because its bytes are copied into the array without any conversion.
    case kManagedTypeValueType:
        if (elementClass == core.networkPlayer)
            return int(sizeof(int32_t));
        if (elementClass == core.networkViewID)
            return int(sizeof(NetworkViewID));
        if (elementClass == core.vector3)
            return int(sizeof(Vector3f));
        if (elementClass == core.quaternion)
            return int(sizeof(Quaternionf));
        return 0;
    default:
        return 0;
    }
}

// Reads one parameter of the declared type into *argument; false on a
// type mismatch or an array that does not fit the bits left.
bool ReadParameter(const ScriptingType type, StatePacker& packer, BitStream& stream, ArgumentArena& arena,
                   void*& argument, const ManagedMessageInfo& info)
{
    const CoreScriptingClasses& core = GetCoreScriptingClasses();
    switch (ScriptingTypeGetTypeEnum(type))
    {
    // For a value type the argument is a pointer to storage in the arena; for a string or an array
    // it is the managed object itself. The invoke call expects this difference.
    case kManagedTypeBoolean:
    {
        bool* const value = static_cast<bool*>(arena.Allocate(sizeof(bool)));
        packer.Serialize(*value);
        argument = value;
        return true;
    }
    case kManagedTypeI4:
    {
        int32_t* const value = static_cast<int32_t*>(arena.Allocate(sizeof(int32_t)));
        packer.Serialize(*value);
        argument = value;
        return true;
    }
    case kManagedTypeR4:
    {
        float* const value = static_cast<float*>(arena.Allocate(sizeof(float)));
        packer.Serialize(*value, -1.0f);
        argument = value;
        return true;
    }
    case kManagedTypeString:
    {
        EngineString text;
        // A string that cannot be decoded becomes a null argument and is not reported as a
        // mismatch from here.
        argument = StringCompressor::DecodeString(text, StringCompressor::kMaxCharacters, stream)
                       ? static_cast<void*>(ScriptingStringNewLength(text.c_str(), text.size()))
                       : nullptr;
        return true;
    }
    case kManagedTypeValueType:
    {
        const ScriptingClass klass = ScriptingTypeGetClass(type);
        if (klass == core.networkPlayer)
        {
            int32_t* const value = static_cast<int32_t*>(arena.Allocate(sizeof(int32_t)));
            packer.Serialize(*value);
            argument = value;
            return true;
        }
        if (klass == core.networkViewID)
        {
            NetworkViewID* const value = static_cast<NetworkViewID*>(arena.Allocate(sizeof(NetworkViewID)));
            packer.Serialize(*value);
            argument = value;
            return true;
        }
        if (klass == core.vector3)
        {
            Vector3f* const value = static_cast<Vector3f*>(arena.Allocate(sizeof(Vector3f)));
            packer.Serialize(*value, -1.0f);
            argument = value;
            return true;
        }
        if (klass == core.quaternion)
        {
            Quaternionf* const value = static_cast<Quaternionf*>(arena.Allocate(sizeof(Quaternionf)));
            packer.Serialize(*value, -1.0f);
            argument = value;
            return true;
        }
        // Filled from the info of this call and takes no bits from the stream, so the sender
        // writes nothing for it and a method may declare it or leave it out.
        if (klass == core.networkMessageInfo)
        {
            ManagedMessageInfo* const value =
                static_cast<ManagedMessageInfo*>(arena.Allocate(sizeof(ManagedMessageInfo)));
            *value = info;
            argument = value;
            return true;
        }
        return false;
    }
    case kManagedTypeSzArray:
    {
        const ScriptingClass elementClass = ScriptingTypeGetClassOrElementClass(type);
        // Size 0 stands for a refused element type, and the parameter is rejected before its count
        // is read.
        const int elementSize = elementClass != nullptr ? AcceptedElementSize(elementClass) : 0;
        if (elementSize == 0)
            return false;
        int32_t count = 0;
        packer.Serialize(count);
        // Checked before the array is allocated, so a count from the network cannot ask for more
        // memory than the message could fill. Ten 4-byte elements need 320 unread bits. The
        // product is taken in 64 bits because a large count would overflow 32.
        if (!packer.ReadOK() || count < 0 ||
            uint64_t(count) * uint64_t(elementSize) * 8u > uint64_t(stream.GetNumberOfUnreadBits()))
            return false;
        const ScriptingArray array = ScriptingArrayNew(elementClass, elementSize, uintptr_t(count));
        // Elements are read as raw bytes, not through the packer. An empty array skips this, as it
        // has no element 0 to point at.
        if (count > 0)
            stream.ReadBytes(ScriptingArrayElementPtr(array, 0, elementSize), size_t(count) * size_t(elementSize));
        argument = array;
        return true;
    }
    default:
        return false;
    }
}
} // namespace

// Each name gets the same handler. The method passed in is ignored, because ReceiveRPC finds the
// method again by name on the scripts of the addressed object.
void RegisterRPCName(const char* const methodName, ScriptingMethod)
{
    GetNetworkManager().RegisterRPC(methodName, &ReceiveRPC);
}

void InstallRPCRegistration()
{
    MonoScriptCache::SetRPCRegistrationCallback(&RegisterRPCName);
}

void ReceiveRPC(RPCParameters* const parameters)
{
    NetworkManager& manager = GetNetworkManager();
    const char* const name = parameters->functionName;
    // The length arrives in bits and is rounded up to whole bytes: 13 bits give (13 + 7) / 8 = 2.
    BitStream stream(parameters->input, (parameters->numberOfBitsOfData + 7) / 8);
    NetworkViewID viewID{0, 0, 0};
    uint8_t mode = 0;
    ErrorAndReturnIf(
        !viewID.ReadPacked(stream) || !stream.ReadBits(&mode, 3),
        FormatString("Malformed RPC '%s' from %s was ignored.", name, parameters->sender.ToString().c_str()));
    RPCLogFull(
        FormatString("Received RPC '%s'- mode %d - sender %s", name, mode & 3, parameters->sender.ToString().c_str()));
    // Only the low two bits select the mode, so 3 and 7 both count as a call for one player. The
    // third bit is kept in mode and passed on unchanged. Just these two values are followed by a
    // relay bit; with the others the parameters start here.
    if ((mode & 3) == kRPCModeSpecificPlayer)
    {
        bool relay = false;
        if (!stream.ReadBit(relay))
            return;
        if (relay)
        {
            int32_t target = 0;
            if (!stream.Read(target))
                return;
            // Only the server relays, and only for a player it knows.
            ErrorAndReturnIf(
                !manager.IsServer() || manager.FindPlayer(parameters->sender) == nullptr,
                FormatString("Relay of RPC '%s' from %s was refused.", name, parameters->sender.ToString().c_str()));
            RPCLogFull(FormatString("Relay RPC to specifc target - player ID %d", target));
            // The message is rebuilt with the same identifier and mode but the relay bit off and
            // the target left out, so the receiver takes it as a call for itself and does not
            // relay it again.
            BitStream relayed;
            viewID.WritePacked(relayed);
            relayed.WriteBits(&mode, 3);
            relayed.WriteBit(false);
            const uint32_t remaining = stream.GetNumberOfUnreadBits();
            // Copied bit by bit, since the parameters need not start on a byte boundary. Their
            // types are unknown here and do not matter.
            for (uint32_t bit = 0; bit < remaining; ++bit)
            {
                bool value = false;
                stream.ReadBit(value);
                relayed.WriteBit(value);
            }
            manager.SendRPCToPlayer(name, relayed, target);
            // A relayed call ends here: it is neither forwarded, buffered nor run on the server's
            // own scripts.
            return;
        }
    }
    INetworkView* const view = manager.FindView(viewID);
    ErrorAndReturnIf(view == nullptr,
                     FormatString("Could't invoke RPC function '%s' because the networkView '%s' doesn't exist", name,
                                  viewID.ToString().c_str()));
    // A sender that is no known player, or whose group is off, reaches no script.
    if (!manager.IsReceivingEnabled(parameters->sender, view->GetGroup()))
    {
        if (manager.GetDebugLevel() > 0)
            LogString(FormatString("RPC %s is ignored since the group of the network view is disabled.", name));
        return;
    }
    // A second stream over the same input, because the first has already moved past the header and
    // whoever receives the forwarded message has to read that header again.
    BitStream whole(parameters->input, (parameters->numberOfBitsOfData + 7) / 8);
    // Comes after the group check, so an ignored call is not passed on, and before the local call,
    // so a script that rejects the parameters or throws does not keep the message from other
    // players.
    manager.ForwardAndBufferRPC(name, mode, viewID, view->GetGroup(), parameters->remoteTimestamp, parameters->sender,
                                whole);
    Deroz::GameObject* const gameObject = static_cast<Deroz::GameObject*>(view->GetGameObject());
    if (gameObject != nullptr)
        InvokeRPCOnGameObject(*gameObject, name, stream, parameters->sender, viewID, parameters->remoteTimestamp,
                              *view);
}

// Separates two kinds of failure. Not here is silent and lets the caller try the next script;
// failed has already been logged and ends the search.
RPCMethodSearch FindRPCMethod(Object& script, const char* const name, ScriptingMethod& method)
{
    ErrorAndReturnValueIf(!script.IsDerivedFromClass(kRPCScriptClassID),
                          "RPC call failed because the observed object is not a script.", kRPCMethodFailed);
    MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(script);
    ErrorAndReturnValueIf(
        behaviour.GetInstance() == nullptr,
        FormatString("RPC call failed because the script couldn't be loaded. The function was '%s'.", name),
        kRPCMethodFailed);
    method = behaviour.FindMethodByName(name);
    if (method.IsNull())
        return kRPCMethodNotHere;
    // A method name from the network is accepted only when the method carries the attribute. If
    // the attribute class itself is missing, every method is refused.
    const ScriptingClass rpc = GetCoreScriptingClasses().rpc;
    ErrorAndReturnValueIf(
        rpc == nullptr || !ScriptingMethodHasAttribute(method, rpc),
        FormatString("RPC call failed because the function '%s' in '%s' does not have the RPC attribute. "
                     "You need to add the RPC attribute in front of the function declaration",
                     name, ScriptingClassGetName(behaviour.GetClass())),
        kRPCMethodFailed);
    return kRPCMethodFound;
}

void InvokeRPCOnGameObject(Deroz::GameObject& gameObject, const char* const name, BitStream& stream,
                           const SystemAddress& sender, const NetworkViewID& viewID, const uint64_t timestampMs,
                           const INetworkView& view)
{
    // The position just after the header. Each script that has the method must read the parameters
    // from here, whatever an earlier attempt consumed.
    const uint32_t start = stream.GetReadOffset();
    bool found = false;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Deroz::Component* const component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr || !component->IsDerivedFromClass(kRPCScriptClassID))
            continue;
        ScriptingMethod method;
        const RPCMethodSearch search = FindRPCMethod(*component, name, method);
        // One script without an instance, or with an unmarked method of this name, stops the call
        // for the whole object, even if a later script could have taken it.
        if (search == kRPCMethodFailed)
            return;
        if (search == kRPCMethodNotHere)
            continue;
        found = true;
        stream.ResetReadPointer();
        stream.IgnoreBits(start);
        // The first script that runs the method ends the loop, so a call runs to completion on one
        // script at most. After mismatched parameters or an exception the next script with the
        // method is tried.
        if (UnpackAndInvokeRPC(static_cast<MonoBehaviour&>(*component), method, stream, sender, viewID, timestampMs,
                               &view))
            return;
    }
    // Only for a name no script has. A method that was found but did not complete has logged its
    // own error.
    if (!found)
        ErrorStringObject(FormatString("RPC call failed because the function '%s' does not exist in any script "
                                       "attached to'%s'",
                                       name, gameObject.GetName()),
                          view.GetInstanceID());
}

bool UnpackAndInvokeRPC(MonoBehaviour& script, const ScriptingMethod method, BitStream& stream,
                        const SystemAddress& sender, const NetworkViewID& viewID, const uint64_t timestampMs,
                        const INetworkView* const view)
{
    StatePacker packer(stream, true);
    // Milliseconds become fractional seconds: 2500 gives 2.5.
    const ManagedMessageInfo info{double(timestampMs) / 1000.0, GetNetworkManager().FindPlayerID(sender), viewID};
    const int count = ScriptingMethodGetParameterCount(method);
    // Has to live until the invoke returns, since the argument pointers lead into its blocks.
    ArgumentArena arena;
    std::vector<void*> arguments(size_t(count > 0 ? count : 0), nullptr);
    bool mismatch = false;
    for (int i = 0; i < count; ++i)
        if (!ReadParameter(ScriptingMethodGetParameterType(method, i), packer, stream, arena, arguments[size_t(i)],
                           info))
            mismatch = true;
    // Two separate failures: a declared type that cannot be read, and a stream that could not
    // supply the values. Either one keeps the method from being called with partly filled
    // arguments.
    if (mismatch || !packer.ReadOK())
    {
        ErrorStringObject(FormatString("Failed to invoke arriving RPC method because the parameters didn't match the "
                                       "function declaration. '%s' of '%s'.",
                                       ScriptingMethodGetName(method), ScriptingClassGetName(script.GetClass())),
                          view != nullptr ? view->GetInstanceID() : 0);
        return false;
    }
    ScriptingException exception = nullptr;
    const ScriptingObject result =
        ScriptingMethodInvoke(method, script.GetInstance(), arguments.data(), &exception, false);
    if (exception != nullptr)
    {
        // The exception is logged against the script and goes no further, so it cannot unwind into
        // the packet handling.
        LogScriptingException(exception, script.GetInstanceID(), {});
        return false;
    }
    script.StartCoroutineIfEnumerator(method, result);
    return true;
}

// Walks the hierarchy depth first, a parent's scripts before those of its children. Unlike a
// received call, it reaches every script that has the method, and one that fails does not stop the
// rest.
void SendOnNetworkInstantiate(Transform& transform, const uint64_t timestampMs, const SystemAddress& sender)
{
    Deroz::GameObject* const gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Deroz::Component* const component = gameObject->GetComponentPtrAtIndex(i);
        if (component == nullptr || !component->IsDerivedFromClass(kRPCScriptClassID))
            continue;
        MonoBehaviour& script = static_cast<MonoBehaviour&>(*component);
        if (script.GetInstance() == nullptr)
        {
            // A missing script is reported and skipped here, whereas in a received call it ends
            // the search.
            ErrorStringObject(FormatString("Network instantiated object, %s, has a missing script component attached",
                                           gameObject->GetName()),
                              gameObject->GetInstanceID());
            continue;
        }
        const ScriptingMethod method = script.GetMethod(kScriptMessageOnNetworkInstantiate);
        if (method.IsNull())
            continue;
        // There are no parameters to read, but a message info parameter is still filled, with the
        // sender, the time and an all-zero view identifier.
        BitStream empty;
        UnpackAndInvokeRPC(script, method, empty, sender, NetworkViewID{0, 0, 0}, timestampMs, nullptr);
    }
    for (size_t child = 0; child < transform.GetChildrenCount(); ++child)
        if (Transform* const next = transform.GetChild(child))
            SendOnNetworkInstantiate(*next, timestampMs, sender);
}
