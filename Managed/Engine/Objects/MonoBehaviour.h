#pragma once

#include "Managed/Engine/Objects/Behaviour.h"

namespace System
{
class String;
namespace Collections
{
class IEnumerator;
}
} // namespace System

namespace DerozEngine
{
class Coroutine;

// Base class of the game's script components; their serialized fields follow
// this class's part of the object.
class MonoBehaviour : public Behaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // The managed constructor of every script; the base classes' constructors
    // set nothing up.
    void Construct() {}

    void Invoke(System::String* methodName, float time);
    void InvokeRepeating(System::String* methodName, float time, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(System::String* methodName);
    bool IsInvoking();
    bool IsInvoking(System::String* methodName);

    Coroutine* StartCoroutine(System::Collections::IEnumerator* routine);
    Coroutine* StartCoroutine_Auto(System::Collections::IEnumerator* routine);
    // C++ only, not a managed member: StartCoroutine for a caller that drops
    // the handle, without making the managed Coroutine.
    void StartCoroutineWithoutHandle(System::Collections::IEnumerator* routine);
    Coroutine* StartCoroutine(System::String* methodName, System::Object* value);
    Coroutine* StartCoroutine(System::String* methodName) { return StartCoroutine(methodName, nullptr); }
    void StopCoroutine(System::String* methodName);
    void StopCoroutine(System::Collections::IEnumerator* routine);
    void StopCoroutine(Coroutine* routine);
    void StopAllCoroutines();

    bool get_useGUILayout();
    void set_useGUILayout(bool value);

    // Debug.Log of the message.
    static void print(System::Object* message);
};
} // namespace DerozEngine
