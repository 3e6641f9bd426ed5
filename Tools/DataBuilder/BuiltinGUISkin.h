#pragma once

#include <vector>

class MonoScript;
class SerializedFileWriter;
class Texture2D;

// The default GUI skin "GameSkin/GameSkin.guiskin": a managed GUISkin with
// its twenty control styles, the small nine-sliced backgrounds they draw
// (drawn here, under the built-in resource table's "GameSkin/*.png"
// identifiers) and the built-in font, written into "deroz default
// resources". The open assemblies must hold "DerozEngine.dll".
class BuiltinGUISkin
{
public:
    BuiltinGUISkin() = default;
    ~BuiltinGUISkin();
    BuiltinGUISkin(const BuiltinGUISkin&) = delete;
    BuiltinGUISkin& operator=(const BuiltinGUISkin&) = delete;

    // The skin over the font (an instance identifier, 0 for none); false,
    // with the failure printed, when the GUISkin class is not open.
    bool Make(int fontInstanceID);
    // Adds the script, the textures and the skin to the resource file's
    // writer.
    void AddTo(SerializedFileWriter& writer) const;

private:
    MonoScript* m_Script = nullptr;
    std::vector<Texture2D*> m_Textures;
    int m_SkinInstanceID = 0;
};
