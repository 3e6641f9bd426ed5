Shader "Numbers" {
SubShader { LOD 200.75 Pass { Offset -.5, 2. } }
SubShader { LOD -3 Pass { Offset 1e5 } }
}
