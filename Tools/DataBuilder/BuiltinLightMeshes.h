#pragma once

class BuiltObjects;
class SerializedFileWriter;

// The deferred paths' volume meshes, written into "deroz default resources"
// under the built-in resource table's identifiers: "icosphere.fbx" (an
// icosahedron split twice) and "icosahedron.fbx", both holding the unit
// sphere; "pyramid.fbx", apex at the origin over the square (±1, ±1, 1); and
// "Cube.fbx", the unit cube around the origin. False when a mesh cannot be made.
bool AddBuiltinLightMeshes(BuiltObjects& objects, SerializedFileWriter& writer);
