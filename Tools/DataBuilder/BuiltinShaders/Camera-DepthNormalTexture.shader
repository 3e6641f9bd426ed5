// The forward path's depth and normals texture, drawn over the opaque objects
// in place of their shaders: the view-space normal (z towards the viewer) in
// xy by stereographic projection, the linear depth over the far plane packed
// into zw, as the deferred paths' combined texture holds them.
Shader "Hidden/Camera-DepthNormalTexture" {
SubShader {
    Tags { "RenderType"="Opaque" }
    Pass {
        Program "vp" {
            SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _ProjectionParams;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 vs_NORMAL0;
out highp float vs_DEPTH0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_NORMAL0 = mat3(glstate_matrix_invtrans_modelview0) * in_NORMAL0;
    vs_DEPTH0 = -(glstate_matrix_modelview0 * in_POSITION0).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec3 vs_NORMAL0;
in highp float vs_DEPTH0;
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
    highp vec3 view = normalize(vs_NORMAL0);
    highp vec2 normal = view.xy / (view.z + 1.0) / 1.7777 * 0.5 + 0.5;
    highp vec2 encoded = fract(vec2(1.0, 255.0) * min(vs_DEPTH0, 0.999));
    encoded.x -= encoded.y / 255.0;
    SV_Target0 = vec4(normal, encoded);
}
#endif
"
            }
            SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
uniform mat4 glstate_matrix_modelview0;
uniform mat4 glstate_matrix_invtrans_modelview0;
uniform vec4 _ProjectionParams;
in vec4 in_POSITION0;
in vec3 in_NORMAL0;
out vec3 vs_NORMAL0;
out float vs_DEPTH0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_NORMAL0 = mat3(glstate_matrix_invtrans_modelview0) * in_NORMAL0;
    vs_DEPTH0 = -(glstate_matrix_modelview0 * in_POSITION0).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
in vec3 vs_NORMAL0;
in float vs_DEPTH0;
out vec4 SV_Target0;
void main()
{
    vec3 view = normalize(vs_NORMAL0);
    vec2 normal = view.xy / (view.z + 1.0) / 1.7777 * 0.5 + 0.5;
    vec2 encoded = fract(vec2(1.0, 255.0) * min(vs_DEPTH0, 0.999));
    encoded.x -= encoded.y / 255.0;
    SV_Target0 = vec4(normal, encoded);
}
#endif
"
            }
        }
        // The GLSL text above holds both stages.
        Program "fp" { SubProgram "gles3 " { } SubProgram "glcore " { } }
    }
}
Fallback Off
}
