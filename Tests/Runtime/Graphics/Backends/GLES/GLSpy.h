#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Graphics/Backends/GLES/IncludesGLES.h"

// A fake GL driver for the call-layer tests: installed as the GL function
// resolver, it hands out counting fakes that record every call with its
// arguments, and answers queries (strings, integers, extension lists, vertex
// array names, framebuffer status) from values the test sets. No GL context
// is needed. One spy is active at a time (GLSpyScope).
struct GLSpyCall
{
    std::string name;
    std::vector<uint64_t> args;
    // A string argument (the name of glBindAttribLocation).
    std::string text;
};

class GLSpy
{
public:
    // --- What the fake driver answers
    std::string vendor = "Spy Vendor";
    std::string renderer = "Spy Renderer";
    std::string version = "OpenGL ES 3.0 Spy 1.0";
    std::vector<std::string> extensions;
    // glGetString(GL_EXTENSIONS); when unset, the extensions joined by spaces.
    bool useExtensionString = false;
    std::string extensionString;
    bool extensionStringIsNull = false;
    std::map<GLenum, GLint> integers;
    // glGetTexParameteriv and glGetInternalformativ, by parameter name.
    std::map<GLenum, GLint> textureParameters;
    std::map<GLenum, GLint> internalFormatValues;
    GLenum framebufferStatus = GL_FRAMEBUFFER_COMPLETE;
    GLint precisionRange[2] = {127, 127};
    GLint precision = 23;
    // Names the resolver answers null for.
    std::set<std::string> missing;

    // --- What the driver saw
    std::vector<GLSpyCall> calls;
    std::vector<std::string> resolved;
    std::set<GLuint> vertexArrays;
    GLuint nextName = 1;

    size_t Count(const std::string& name) const;
    size_t CountResolved(const std::string& name) const;
    std::vector<GLSpyCall> CallsNamed(const std::string& name) const;
    // Whether a call of the name had these leading arguments.
    bool Called(const std::string& name, const std::vector<uint64_t>& leadingArgs) const;
    void ClearCalls() { calls.clear(); }

    // The fake of a name (null when the spy has none or it is missing).
    static void* Resolve(const char* name);
    // The fake the spy hands out for a name, whether missing or not.
    static void* FakeOf(const char* name);
    static GLSpy* Active();

    void Record(const char* name, std::vector<uint64_t> args);
};

// Installs a fresh spy as the GL resolver for its lifetime.
class GLSpyScope
{
public:
    GLSpyScope();
    ~GLSpyScope();
    GLSpyScope(const GLSpyScope&) = delete;
    GLSpyScope& operator=(const GLSpyScope&) = delete;

    GLSpy& spy;
};
