#pragma once

struct ManagedImage;

namespace DerozGame
{
// The canvas editor's input context, handler registry and own handlers,
// registered after the node-graph data classes.
void RegisterNodeGraphEditorClasses(ManagedImage* image);
} // namespace DerozGame
