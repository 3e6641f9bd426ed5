Shader "ZOff" { SubShader { Pass { ZTest Off SetTexture [_T] } } }
