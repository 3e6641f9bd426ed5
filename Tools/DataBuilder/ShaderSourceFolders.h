#pragma once

// The folders of the ShaderLab sources the builder bakes: the built-in
// shaders' and the sample scene's. Only their own source is given the paths,
// so the builder's other objects are the same in a clone in another folder.
const char* GetBuiltinShaderSourceFolder();
const char* GetSampleShaderSourceFolder();
