Shader "ProgErrors" {
SubShader { Pass {
  Program "vp" { SubProgram { "first" } }
  Program "vp" { SubProgram { "second" } }
  Program "zp" { SubProgram { "bad" } }
  Program "fp" { }
} }
}
