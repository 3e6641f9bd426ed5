Shader "FallOff" { SubShader { Pass { } } Fallback False }
