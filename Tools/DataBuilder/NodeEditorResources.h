#pragma once

#include <vector>

class ResourceManager;
class SerializedFileWriter;
class Texture2D;

// The images the game's canvas editor draws with, made here and kept in
// "nodeeditor.assets", each named by the resource table under the path the
// editor loads it from: its five canvas and node textures, the connection
// lines' profile, the menus' group arrow and the two port knobs. All are
// readable, so that the editor can tint copies of them. The editor's channel
// shader is one of the built-in shaders.
class NodeEditorResources
{
public:
    static constexpr const char* kResourceFile = "nodeeditor.assets";

    NodeEditorResources() = default;
    ~NodeEditorResources();
    NodeEditorResources(const NodeEditorResources&) = delete;
    NodeEditorResources& operator=(const NodeEditorResources&) = delete;

    // False, with the failure printed, when a texture cannot be made.
    bool MakeAssets();
    // Lists every texture in the manager and maps its pointer in the writer
    // of "globalgamemanagers" to the resource file, which becomes one of its
    // external files.
    void AddResourcesTo(ResourceManager& manager, SerializedFileWriter& writer) const;
    // False, with the failure printed, when the file cannot be written.
    bool WriteResourceFile(const char* folder) const;

private:
    std::vector<Texture2D*> m_Textures;
};
