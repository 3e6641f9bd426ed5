Shader "Lit" {
SubShader {
  Pass { Lighting On }
  Pass { Lighting On Tags { "LightMode"="ShadowCaster" } Offset 1, 1 }
  Pass { Lighting Off Tags { "LightMode"="deferred" } }
}
}
