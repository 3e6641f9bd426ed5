// A cube map face blurred from the mip level _Level of another cube map, for
// the convolution of reflection probes into rougher mips.
Shader "Hidden/CubeBlur" {
Properties {
    _MainTex ("Source", Cube) = "" {}
    _Texel ("Texel", Float) = 0.0078125
    _Scale ("Scale", Float) = 1
    _Radius ("Radius", Float) = 3
    _Level ("Level", Float) = 0
}
SubShader {
    Pass {
        ZTest Always Cull Off ZWrite Off
        Program "vp" {
            SubProgram "gles3 " {
"#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec3 in_TEXCOORD0;
out highp vec3 vs_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp samplerCube _MainTex;
uniform highp float _Texel;
uniform highp float _Scale;
uniform highp float _Radius;
uniform highp float _Level;
in highp vec3 vs_TEXCOORD0;
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
    // A Gaussian over a square of taps in the plane across the direction:
    // _Radius taps each side, _Texel x _Scale apart (one texel of the mip read).
    highp vec3 direction = normalize(vs_TEXCOORD0);
    highp vec3 helper = abs(direction.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    highp vec3 across = normalize(cross(helper, direction));
    highp vec3 up = cross(direction, across);
    int radius = int(clamp(_Radius, 0.0, 4.0));
    highp float spread = max(_Radius, 1.0) * 0.5;
    highp float step = _Texel * _Scale;
    highp vec4 sum = vec4(0.0);
    highp float total = 0.0;
    for (int y = -radius; y <= radius; ++y)
    {
        for (int x = -radius; x <= radius; ++x)
        {
            highp float weight = exp(-float(x * x + y * y) / (2.0 * spread * spread));
            highp vec3 tap = direction + (across * float(x) + up * float(y)) * step;
            sum += textureLod(_MainTex, tap, _Level) * weight;
            total += weight;
        }
    }
    SV_Target0 = sum / total;
}
#endif
"
            }
            SubProgram "glcore " {
"#version 150
#ifdef VERTEX
uniform mat4 glstate_matrix_mvp;
in vec4 in_POSITION0;
in vec3 in_TEXCOORD0;
out vec3 vs_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
uniform samplerCube _MainTex;
uniform float _Texel;
uniform float _Scale;
uniform float _Radius;
uniform float _Level;
in vec3 vs_TEXCOORD0;
out vec4 SV_Target0;
void main()
{
    // A Gaussian over a square of taps in the plane across the direction:
    // _Radius taps each side, _Texel x _Scale apart (one texel of the mip read).
    vec3 direction = normalize(vs_TEXCOORD0);
    vec3 helper = abs(direction.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);
    vec3 across = normalize(cross(helper, direction));
    vec3 up = cross(direction, across);
    int radius = int(clamp(_Radius, 0.0, 4.0));
    float spread = max(_Radius, 1.0) * 0.5;
    float step = _Texel * _Scale;
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int y = -radius; y <= radius; ++y)
    {
        for (int x = -radius; x <= radius; ++x)
        {
            float weight = exp(-float(x * x + y * y) / (2.0 * spread * spread));
            vec3 tap = direction + (across * float(x) + up * float(y)) * step;
            sum += textureLod(_MainTex, tap, _Level) * weight;
            total += weight;
        }
    }
    SV_Target0 = sum / total;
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
