#pragma once

#include <cstdint>

#include "Game/NodeGraph/Node.h"

namespace DerozEngine
{
class Texture2D;
} // namespace DerozEngine

namespace DerozGame
{
// A node of two inputs and one output showing eight texture references as
// object fields; a change recalculates from it.
class ObjectFieldsNode final : public Node
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: the base's lists, the number 5.
    void Construct();

    System::String* GetID() override;
    Node* Create(DerozEngine::Vector2 position) override;
    void NodeGUI() override;
    bool Calculate() override { return true; }

    static constexpr const char* kTypeId = "objectFieldsNode";
    static constexpr const char* kDisplayName = "Object Fields";
    static constexpr const char* kPortType = "Float";
    static constexpr const char* kFirstInputName = "Input A";
    static constexpr const char* kSecondInputName = "Input B";
    static constexpr const char* kOutputName = "Output";
    static constexpr int32_t kReferenceCount = 8;

    int32_t number; // not read by the framework
    DerozEngine::Texture2D* reference1;
    DerozEngine::Texture2D* reference2;
    DerozEngine::Texture2D* reference3;
    DerozEngine::Texture2D* reference4;
    DerozEngine::Texture2D* reference5;
    DerozEngine::Texture2D* reference6;
    DerozEngine::Texture2D* reference7;
    DerozEngine::Texture2D* reference8;
};
} // namespace DerozGame
