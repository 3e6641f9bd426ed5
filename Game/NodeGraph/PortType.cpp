/*
 * Decides whether a port type's registry record is usable and registers the record's fields and
 * the declaration interface's abstract getters with the managed runtime.
 */
#include "Game/NodeGraph/PortType.h"

#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace DerozGame
{
bool PortType::IsValid() const
{
    // The test reads the fields afresh on every call, so a record built without a knob image fails
    // it even when its type is set.
    return type != nullptr && DerozEngine::Object::op_Implicit(inputKnobTexture) &&
           DerozEngine::Object::op_Implicit(outputKnobTexture);
}

void PortType::RegisterMembers()
{
    ManagedClassBuilder members(PortType::s_Class);
    DEROZ_FIELDS(members, PortType, declaration, identifier, type, color, inputKnobTexture, outputKnobTexture);
}

void IPortTypeDeclaration::RegisterMembers()
{
    ManagedClassBuilder members(IPortTypeDeclaration::s_Class);
    DEROZ_METHODS_FLAGGED(members, IPortTypeDeclaration, kPublicAbstract, get_Identifier, get_Type, get_Color,
                          get_InputKnobTexturePath, get_OutputKnobTexturePath);
}
} // namespace DerozGame
