#pragma once

// The GL types, enums and entry-point types of the GL backend. The backend
// never calls GL by link-time symbol: every entry point is a slot of the call
// layer's function table, so no prototype is declared here.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl32.h>
// (The extension header must follow the core one.)
#include <GLES2/gl2ext.h>

// Desktop core GL values the backend uses at desktop levels, absent from the
// OpenGL ES headers.
#define GL_BACK_LEFT 0x0402
#define GL_BACK_RIGHT 0x0403
#define GL_LINE_SMOOTH 0x0B20
#define GL_POLYGON_SMOOTH 0x0B41
#define GL_COLOR_LOGIC_OP 0x0BF2
#define GL_STEREO 0x0C33
#define GL_DOUBLE 0x140A
#define GL_LINE 0x1B01
#define GL_FILL 0x1B02
#define GL_POLYGON_OFFSET_POINT 0x2A01
#define GL_POLYGON_OFFSET_LINE 0x2A02
#define GL_ALPHA8 0x803C
#define GL_ALPHA16 0x803E
#define GL_MULTISAMPLE 0x809D
#define GL_SAMPLE_ALPHA_TO_ONE 0x809F
#define GL_PARAMETER_BUFFER_ARB 0x80EE
#define GL_R16 0x822A
#define GL_PROGRAM_POINT_SIZE 0x8642
#define GL_DEPTH_CLAMP 0x864F
#define GL_TEXTURE_CUBE_MAP_SEAMLESS 0x884F
#define GL_FRAMEBUFFER_INCOMPLETE_FORMATS 0x8CDA
#define GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER 0x8CDB
#define GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER 0x8CDC
#define GL_FRAMEBUFFER_SRGB 0x8DB9
#define GL_MAX_TRANSFORM_FEEDBACK_BUFFERS 0x8E70
#define GL_PRIMITIVE_RESTART 0x8F9D
#define GL_SCALED_RESOLVE_NICEST_EXT 0x90BB
#define GL_QUERY_BUFFER 0x9192
#define GL_TEXTURE_LOD_BIAS 0x8501

// Entry points of desktop core GL (and extensions of it) without a type in
// the OpenGL ES headers.
typedef void(GL_APIENTRYP PFNGLDRAWBUFFERPROC)(GLenum buffer);
typedef void(GL_APIENTRYP PFNGLPOLYGONMODEPROC)(GLenum face, GLenum mode);
typedef void(GL_APIENTRYP PFNGLCLEARDEPTHPROC)(double depth);
typedef void(GL_APIENTRYP PFNGLPATCHPARAMETERFVPROC)(GLenum pname, const GLfloat* values);
typedef void(GL_APIENTRYP PFNGLCLEARBUFFERDATAPROC)(GLenum target, GLenum internalformat, GLenum format, GLenum type,
                                                    const void* data);
typedef void(GL_APIENTRYP PFNGLCLEARBUFFERSUBDATAPROC)(GLenum target, GLenum internalformat, GLintptr offset,
                                                       GLsizeiptr size, GLenum format, GLenum type, const void* data);
typedef void(GL_APIENTRYP PFNGLVERTEXATTRIBLPOINTERPROC)(GLuint index, GLint size, GLenum type, GLsizei stride,
                                                         const void* pointer);
typedef void(GL_APIENTRYP PFNGLQUERYCOUNTERPROC)(GLuint id, GLenum target);
typedef void(GL_APIENTRYP PFNGLGETQUERYOBJECTUI64VPROC)(GLuint id, GLenum pname, GLuint64* params);
