#include "Game/NodeGraph/NodeGraphGuiTestSupport.h"

#include "Game/NodeGraph/ScaledGuiRegions.h"
#include "Managed/Engine/IMGUI/Event.h"
#include "Managed/Engine/Material.h"
#include "Managed/Engine/Texture.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Mono/InternalCalls.h"

using DerozEngine::Rect;
using DerozEngine::Vector2;

namespace
{
FakeGuiDevice s_Device;
std::vector<std::string> s_PropertyNames;

DerozEngine::EventType FakeEventType(DerozEngine::Event*)
{
    return s_Device.eventType;
}

void FakeMousePosition(DerozEngine::Event*, Vector2* position)
{
    *position = s_Device.mousePosition;
}

int32_t FakeButton(DerozEngine::Event*)
{
    return s_Device.button;
}

void FakeUse(DerozEngine::Event*)
{
    ++s_Device.usedEvents;
    s_Device.eventType = DerozEngine::EventType::Used;
}

int32_t FakeGuiDepth()
{
    return 1;
}

void FakeTopRect(Rect* rect)
{
    *rect = s_Device.clips.empty() ? DerozGame::ScaledGuiRegions::kUnclippedRect : s_Device.clips.back();
}

void FakeTopmostRect(Rect* rect)
{
    *rect = s_Device.clips.empty() ? DerozGame::ScaledGuiRegions::kUnclippedRect : s_Device.clips.front();
}

void FakePush(Rect* rect, Vector2*, Vector2*, bool)
{
    s_Device.clips.push_back(*rect);
}

void FakePop()
{
    ASSERT_FALSE(s_Device.clips.empty()) << "clip popped from an empty stack";
    s_Device.clips.pop_back();
}

// Local to screen through the open clips' positions.
void FakeUnclip(Vector2* position)
{
    for (const Rect& clip : s_Device.clips)
        *position = *position + clip.get_position();
}

void FakeGetMatrix(DerozEngine::Matrix4x4* matrix)
{
    *matrix = s_Device.matrix;
}

void FakeSetMatrix(DerozEngine::Matrix4x4* matrix)
{
    s_Device.matrix = *matrix;
}

DerozEngine::Shader* FakeFindShader(System::String* name)
{
    s_Device.shadersFound.push_back(NodeGraphTest::TextForTests(name));
    return static_cast<DerozEngine::Shader*>(NodeGraphTest::MakeSceneObjectForTests(DerozEngine::Shader::s_Class));
}

void FakeCreateMaterial(DerozEngine::Material* self, DerozEngine::Shader*)
{
    NodeGraphTest::BindForTests(self);
}

int32_t FakePropertyToID(System::String* name)
{
    const std::string text = NodeGraphTest::TextForTests(name);
    for (size_t index = 0; index < s_PropertyNames.size(); ++index)
    {
        if (s_PropertyNames[index] == text)
            return static_cast<int32_t>(index);
    }
    s_PropertyNames.push_back(text);
    return static_cast<int32_t>(s_PropertyNames.size() - 1);
}

void FakeSetTexture(DerozEngine::Material*, const int32_t id, DerozEngine::Texture* texture)
{
    if (s_PropertyNames.at(static_cast<size_t>(id)) == DerozEngine::Material::kMainTexturePropertyName)
        s_Device.mainTexture = texture;
}

void FakeSetColor(DerozEngine::Material*, const int32_t id, DerozEngine::Color* color)
{
    if (s_PropertyNames.at(static_cast<size_t>(id)) == DerozEngine::Material::kMainColorPropertyName)
        s_Device.materialColor = *color;
}

bool FakeSetPass(DerozEngine::Material*, int32_t)
{
    ++s_Device.passesSet;
    return true;
}

void FakeBegin(const int32_t mode)
{
    EXPECT_FALSE(s_Device.inPrimitive) << "GL.Begin inside a primitive";
    s_Device.inPrimitive = true;
    s_Device.strips.push_back(RecordedStrip{mode, {}, {}, {}});
}

void FakeEnd()
{
    EXPECT_TRUE(s_Device.inPrimitive) << "GL.End outside a primitive";
    s_Device.inPrimitive = false;
}

DerozEngine::Vector2 s_TexCoord{0.0f, 0.0f};
DerozEngine::Color s_VertexColor{};

void FakeColor(DerozEngine::Color* color)
{
    s_VertexColor = *color;
}

void FakeTexCoord(const float x, const float y)
{
    s_TexCoord = Vector2(x, y);
}

void FakeVertex(DerozEngine::Vector3* position)
{
    ASSERT_TRUE(s_Device.inPrimitive) << "vertex outside a primitive";
    RecordedStrip& strip = s_Device.strips.back();
    strip.vertices.push_back(*position);
    strip.texCoords.push_back(s_TexCoord);
    strip.colors.push_back(s_VertexColor);
}

void RegisterFakeGuiCalls()
{
    RegisterInternalCall("DerozEngine.Event::get_type", &FakeEventType);
    RegisterInternalCall("DerozEngine.Event::Internal_GetMousePosition", &FakeMousePosition);
    RegisterInternalCall("DerozEngine.Event::get_button", &FakeButton);
    RegisterInternalCall("DerozEngine.Event::Use", &FakeUse);
    RegisterInternalCall("DerozEngine.GUIUtility::Internal_GetGUIDepth", &FakeGuiDepth);
    RegisterInternalCall("DerozEngine.GUIClip::INTERNAL_CALL_GetTopRect", &FakeTopRect);
    RegisterInternalCall("DerozEngine.GUIClip::INTERNAL_get_topmostRect", &FakeTopmostRect);
    RegisterInternalCall("DerozEngine.GUIClip::INTERNAL_CALL_Push", &FakePush);
    RegisterInternalCall("DerozEngine.GUIClip::Pop", &FakePop);
    RegisterInternalCall("DerozEngine.GUIClip::INTERNAL_CALL_Unclip_Vector2", &FakeUnclip);
    RegisterInternalCall("DerozEngine.GUIClip::INTERNAL_CALL_GetMatrix", &FakeGetMatrix);
    RegisterInternalCall("DerozEngine.GUIClip::INTERNAL_CALL_SetMatrix", &FakeSetMatrix);
    RegisterInternalCall("DerozEngine.Shader::Find", &FakeFindShader);
    RegisterInternalCall("DerozEngine.Shader::PropertyToID", &FakePropertyToID);
    RegisterInternalCall("DerozEngine.Material::Internal_CreateWithShader", &FakeCreateMaterial);
    RegisterInternalCall("DerozEngine.Material::SetTexture", &FakeSetTexture);
    RegisterInternalCall("DerozEngine.Material::INTERNAL_CALL_SetColor", &FakeSetColor);
    RegisterInternalCall("DerozEngine.Material::SetPass", &FakeSetPass);
    RegisterInternalCall("DerozEngine.GL::Begin", &FakeBegin);
    RegisterInternalCall("DerozEngine.GL::End", &FakeEnd);
    RegisterInternalCall("DerozEngine.GL::INTERNAL_CALL_Color", &FakeColor);
    RegisterInternalCall("DerozEngine.GL::TexCoord2", &FakeTexCoord);
    RegisterInternalCall("DerozEngine.GL::INTERNAL_CALL_Vertex", &FakeVertex);
}
} // namespace

FakeGuiDevice& GetFakeGuiDevice()
{
    return s_Device;
}

void NodeGraphGuiTest::SetUpTestSuite()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    RegisterFakeGuiCalls();
    NodeGraphTest::SetUpTestSuite();
    DerozEngine::Event::s_Current = static_cast<DerozEngine::Event*>(ManagedObjectNew(DerozEngine::Event::s_Class));
    ManagedHandleNew(DerozEngine::Event::s_Current);
    DerozGame::ScaledGuiRegions::EnsureBound();
}

void NodeGraphGuiTest::SetUp()
{
    NodeGraphTest::SetUp();
    const std::vector<std::string> shaders = s_Device.shadersFound;
    s_Device = FakeGuiDevice{};
    s_Device.shadersFound = shaders;
    s_Device.matrix = DerozEngine::Matrix4x4::get_identity();
}

std::vector<RecordedStrip> NodeGraphGuiTest::DrawnStrips()
{
    std::vector<RecordedStrip> drawn;
    for (const RecordedStrip& strip : s_Device.strips)
    {
        if (!strip.vertices.empty())
            drawn.push_back(strip);
    }
    return drawn;
}
