#pragma once

#include "Managed/Engine/Objects/ScriptableObject.h"

namespace System
{
class String;
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class AudioClip;
class GameObject;
class Sprite;
} // namespace DerozEngine

namespace game::framework
{
// One guide of the menu: its figure, portrait, voice clips and lines.
class GuideProfile final : public DerozEngine::ScriptableObject
{
    DEROZ_MANAGED_CLASS()

public:
    // Its fields and methods, in declaration order.
    static void RegisterMembers();

    DerozEngine::GameObject* get_Prefab() const { return prefab; }
    // The icon shown with game messages.
    DerozEngine::Sprite* get_Portrait() const { return portrait; }
    DerozEngine::AudioClip* get_ReactionClipA() const { return reactionClipA; }
    DerozEngine::AudioClip* get_ReactionClipB() const { return reactionClipB; }
    System::ArrayOf<DerozEngine::AudioClip*>* get_TalkClips() const { return talkClips; }
    System::ArrayOf<System::String*>* get_Lines() const { return lines; }
    System::String* get_Name() { return get_name(); }

    DerozEngine::GameObject* prefab;
    DerozEngine::Sprite* portrait;
    DerozEngine::AudioClip* reactionClipA;
    DerozEngine::AudioClip* reactionClipB;
    System::ArrayOf<DerozEngine::AudioClip*>* talkClips;
    System::ArrayOf<System::String*>* lines;
};
} // namespace game::framework
