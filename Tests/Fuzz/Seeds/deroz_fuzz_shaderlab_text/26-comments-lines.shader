// leading comment
Shader "Comments" { /* block
   /* nested */ still comment
*/ SubShader {
#line 100
  Pass { Name "p" }
#warning note this
  Pass { Program "bad" { } }
} }
