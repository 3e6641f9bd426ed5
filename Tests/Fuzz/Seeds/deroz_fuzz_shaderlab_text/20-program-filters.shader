Shader "Filters" {
SubShader { Pass {
  Program "vp" { SubProgram "gles " { "skipped es2" } SubProgram "gles3 " { "used es3" }
                 SubProgram "glcore " { "skipped core" } SubProgram { "always" } SubProgram "metal " { "skipped" } }
} }
}
