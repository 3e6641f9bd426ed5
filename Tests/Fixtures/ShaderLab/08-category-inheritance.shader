Shader "Cat" {
Category {
  ZWrite Off Blend SrcAlpha OneMinusSrcAlpha Tags { "Queue"="Transparent" }
  SubShader { Pass { } Pass { ZWrite On } }
  SubShader { LOD 100 Pass { Cull Off } }
}
}
