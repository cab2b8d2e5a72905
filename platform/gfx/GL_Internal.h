// What the OpenGL implementation's sources share: the context and the vertex program.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <memory>
#include <string>

#include "platform/gfx/Gfx.h"

namespace gfx {

// An OpenGL context: on the panel's SDL window, or EGL surfaceless without one.
class TGL_Context {
 public:
  static std::unique_ptr<TGL_Context> Create(TPanel* Panel, std::string& Error);
  ~TGL_Context();
  bool Make_Current();
  void Swap();                         // SDL window only
  void Drawable_Size(int& W, int& H);  // SDL window only; 0 x 0 off screen
  bool Has_Window() const { return Sdl_Window != nullptr; }

 private:
  TGL_Context() = default;
  void* Sdl_Window = nullptr;
  void* Sdl_Context = nullptr;
  void* Egl_Display = nullptr;
  void* Egl_Context = nullptr;
};

// The vertex program: transforms with the game's matrices and computes the lighting equation.
struct TGL_Program {
  GLuint Program = 0;
  GLint World_View, Projection, Normal_Matrix, Has_Normal, Has_Diffuse, Has_Tex, Lighting,
      Mat_Diffuse, Mat_Ambient, Mat_Emissive, Global_Ambient, Light_Count, L_Type, L_Diffuse,
      L_Ambient, L_Position, L_Direction, L_Cone, L_Atten;
  bool Build(std::string& Error);  // with a current context
};

}  // namespace gfx
