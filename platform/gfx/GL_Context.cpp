// OpenGL contexts (SDL window or EGL surfaceless), the vertex program, and the start-up checks.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>

#include "platform/gfx/GL_Internal.h"

namespace gfx {

namespace {
bool Egl_Surfaceless(EGLDisplay& Display, EGLContext& Context) {
  // eglGetPlatformDisplayEXT is an extension entry point, so it is looked up at run time; without
  // it no surfaceless display can be opened.
  auto Get_Platform_Display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!Get_Platform_Display) return false;
  Display = Get_Platform_Display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (Display == EGL_NO_DISPLAY) return false;
  EGLint Major = 0, Minor = 0;
  if (!eglInitialize(Display, &Major, &Minor)) return false;
  // Desktop OpenGL must be bound before eglCreateContext, or EGL would make a context for its
  // default API, OpenGL ES.
  if (!eglBindAPI(EGL_OPENGL_API)) return false;
  // Asks for a 2.1 compatibility context, which the GLSL 120 vertex program and calls such as
  // glBegin in the device need.
  const EGLint Attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 2, EGL_CONTEXT_MINOR_VERSION, 1,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  // With no surface there is no config. The context is made current with no draw or read surface,
  // as Make_Current does.
  Context = eglCreateContext(Display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, Attributes);
  return Context != EGL_NO_CONTEXT;
}
}  // namespace

// Uses the panel's SDL window when there is one, otherwise a surfaceless EGL context. Either way
// the new context is left current. On failure Error holds the reason, and the unique_ptr destroys
// the half-built object.
std::unique_ptr<TGL_Context> TGL_Context::Create(TPanel* Panel, std::string& Error) {
  std::unique_ptr<TGL_Context> C(new TGL_Context);
  if (Panel && Panel->Sdl_Window) {
    // SDL reads these attributes when it creates the context, so they must be set before
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    auto* W = static_cast<SDL_Window*>(Panel->Sdl_Window);
    SDL_GLContext Ctx = SDL_GL_CreateContext(W);
    if (!Ctx) {
      Error = SDL_GetError();
      return nullptr;
    }
    C->Sdl_Window = W;
    C->Sdl_Context = Ctx;
    // A swap interval of 1 ties Swap to the display's refresh.
    SDL_GL_SetSwapInterval(1);
  } else {
    EGLDisplay Display = EGL_NO_DISPLAY;
    EGLContext Context = EGL_NO_CONTEXT;
    if (!Egl_Surfaceless(Display, Context)) {
      Error = "no EGL surfaceless OpenGL context";
      return nullptr;
    }
    C->Egl_Display = Display;
    C->Egl_Context = Context;
  }
  if (!C->Make_Current()) {
    Error = "cannot make the OpenGL context current";
    return nullptr;
  }
  return C;
}

TGL_Context::~TGL_Context() {
  if (Sdl_Context) {
    // Each context is released before it is destroyed, so none stays current once gone.
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(Sdl_Window), nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(Sdl_Context));
  }
  if (Egl_Context) {
    eglMakeCurrent(Egl_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(Egl_Display, Egl_Context);
  }
}

// Other windows (forms) have contexts of their own, so the current one is asked, not assumed.
bool TGL_Context::Make_Current() {
  if (Sdl_Context) {
    if (SDL_GL_GetCurrentContext() == Sdl_Context) return true;
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(Sdl_Window),
                              static_cast<SDL_GLContext>(Sdl_Context)) == 0;
  }
  if (eglGetCurrentContext() == Egl_Context) return true;
  return eglMakeCurrent(Egl_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, Egl_Context) == EGL_TRUE;
}

// Only a windowed context has a picture to swap; a surfaceless one draws into framebuffers only.
void TGL_Context::Swap() {
  if (Sdl_Window) SDL_GL_SwapWindow(static_cast<SDL_Window*>(Sdl_Window));
}

void TGL_Context::Drawable_Size(int& W, int& H) {
  // Without a window the size stays 0 × 0.
  W = H = 0;
  if (Sdl_Window) SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(Sdl_Window), &W, &H);
}

// --- Vertex program ----------------------------------------------------------------------------

namespace {
// Position through World x View and the projection; the colour by the lighting equation of the
// device model: emissive + ambient x (global + light ambients) + diffuse x lights, each light
// scaled by its attenuation and spot factor, clamped per vertex. The vertex colour is the diffuse
// when the vertex has one, else the material's (lit) or white (unlit). No normal: N = 0.
const char* Vertex_Source = R"(#version 120
uniform mat4 World_View;
uniform mat4 Projection;
uniform mat3 Normal_Matrix;
uniform bool Has_Normal, Has_Diffuse, Has_Tex, Lighting;
uniform vec4 Mat_Diffuse, Mat_Ambient, Mat_Emissive, Global_Ambient;
uniform int Light_Count;
uniform int L_Type[8];
uniform vec4 L_Diffuse[8];
uniform vec4 L_Ambient[8];
uniform vec3 L_Position[8];
uniform vec3 L_Direction[8];
uniform vec4 L_Cone[8];
uniform vec3 L_Atten[8];
void main() {
  vec4 P = World_View * gl_Vertex;
  gl_Position = Projection * P;
  vec4 Cd = Has_Diffuse ? gl_Color : (Lighting ? Mat_Diffuse : vec4(1.0));
  vec4 C = Cd;
  if (Lighting) {
    vec3 N = Has_Normal ? Normal_Matrix * gl_Normal : vec3(0.0);
    vec3 Amb = vec3(0.0);
    vec3 Dif = vec3(0.0);
    for (int i = 0; i < 8; ++i) {
      if (i >= Light_Count) break;
      float Att = 1.0;
      float Spot = 1.0;
      vec3 L;
      if (L_Type[i] == 3) {
        L = -L_Direction[i];
      } else {
        vec3 D = L_Position[i] - P.xyz;
        float Dist = length(D);
        if (Dist > L_Cone[i].x) continue;
        L = D / Dist;
        Att = 1.0 / (L_Atten[i].x + L_Atten[i].y * Dist + L_Atten[i].z * Dist * Dist);
        if (L_Type[i] == 2) {
          float Rho = dot(-L, L_Direction[i]);
          if (Rho <= L_Cone[i].w)
            Spot = 0.0;
          else if (Rho <= L_Cone[i].z)
            Spot = pow((Rho - L_Cone[i].w) / (L_Cone[i].z - L_Cone[i].w), L_Cone[i].y);
        }
      }
      Amb += L_Ambient[i].rgb * (Att * Spot);
      Dif += L_Diffuse[i].rgb * (max(dot(N, L), 0.0) * Att * Spot);
    }
    C.rgb = Mat_Emissive.rgb + Mat_Ambient.rgb * (Global_Ambient.rgb + Amb) + Cd.rgb * Dif;
    C.a = Cd.a;
  }
  gl_FrontColor = clamp(C, 0.0, 1.0);
  gl_BackColor = gl_FrontColor;
  gl_TexCoord[0] = Has_Tex ? gl_MultiTexCoord0 : vec4(0.0, 0.0, 0.0, 1.0);
}
)";
}  // namespace

// Compiles and links Vertex_Source, then looks up every uniform location. On failure Error carries
// the driver's log, cut at 2048 bytes.
bool TGL_Program::Build(std::string& Error) {
  GLuint Shader = glCreateShader(GL_VERTEX_SHADER);
  glShaderSource(Shader, 1, &Vertex_Source, nullptr);
  glCompileShader(Shader);
  GLint Ok = 0;
  glGetShaderiv(Shader, GL_COMPILE_STATUS, &Ok);
  char Log[2048] = {};
  if (!Ok) {
    glGetShaderInfoLog(Shader, sizeof Log, nullptr, Log);
    Error = std::string("vertex program: ") + Log;
    glDeleteShader(Shader);
    return false;
  }
  Program = glCreateProgram();
  glAttachShader(Program, Shader);
  glLinkProgram(Program);
  // Deleting the attached shader only marks it; OpenGL frees it once no program uses it.
  glDeleteShader(Shader);
  glGetProgramiv(Program, GL_LINK_STATUS, &Ok);
  if (!Ok) {
    glGetProgramInfoLog(Program, sizeof Log, nullptr, Log);
    Error = std::string("vertex program link: ") + Log;
    return false;
  }
// The macro turns each member name into the uniform's name, so the two must match exactly. A
// uniform the driver dropped gets -1, which glUniform calls ignore. For arrays such as L_Type the
// location is that of element 0.
#define U(Name) Name = glGetUniformLocation(Program, #Name)
  U(World_View);
  U(Projection);
  U(Normal_Matrix);
  U(Has_Normal);
  U(Has_Diffuse);
  U(Has_Tex);
  U(Lighting);
  U(Mat_Diffuse);
  U(Mat_Ambient);
  U(Mat_Emissive);
  U(Global_Ambient);
  U(Light_Count);
  U(L_Type);
  U(L_Diffuse);
  U(L_Ambient);
  U(L_Position);
  U(L_Direction);
  U(L_Cone);
  U(L_Atten);
#undef U
  return true;
}

// --- Start-up checks ---------------------------------------------------------------------------

namespace {
// Runs F with the SDL subsystem started, and stops it again when this check started it.
template <typename F>
bool With_Subsystem(Uint32 Flag, F&& Body) {
  // Remembers whether SDL already ran the subsystem, so one started elsewhere is never stopped
  // here.
  bool Was = SDL_WasInit(Flag) != 0;
  if (!Was && SDL_InitSubSystem(Flag) != 0) return false;
  bool Ok = Body();
  if (!Was) SDL_QuitSubSystem(Flag);
  return Ok;
}
}  // namespace

// True when SDL's video subsystem can be started.
bool Video_Can_Start() {
  return With_Subsystem(SDL_INIT_VIDEO, [] { return true; });
}

namespace {
// The version of the current context is at least 2.1.
bool Current_GL_At_Least_2_1() {
  const char* V = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int Major = 0, Minor = 0;
  // GL_VERSION begins with major.minor: "4.5 (Compatibility Profile) ..." gives 4 and 5 and
  // passes, while "2.0 ..." fails. A null string fails too.
  return V && std::sscanf(V, "%d.%d", &Major, &Minor) == 2 &&
         (Major > 2 || (Major == 2 && Minor >= 1));
}
bool Context_Seen = false;  // the program has made a 2.1 context on this display
}  // namespace

void Note_Current_Context() {
  // Call with a context current. Once a 2.1 context has been seen, GL_Can_Start skips its probe.
  if (Current_GL_At_Least_2_1()) Context_Seen = true;
}

bool GL_Can_Start() {
  if (Context_Seen) return true;
  return With_Subsystem(SDL_INIT_VIDEO, [] {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    // A hidden 16 × 16 window gets a 2.1 compatibility context, which SDL makes current, so its
    // version can be read. The context is released and deleted and the window destroyed before
    // With_Subsystem may stop video.
    SDL_Window* W = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!W) return false;
    SDL_GLContext C = SDL_GL_CreateContext(W);
    bool Ok = false;
    if (C) {
      Ok = Current_GL_At_Least_2_1();
      SDL_GL_MakeCurrent(W, nullptr);
      SDL_GL_DeleteContext(C);
    }
    SDL_DestroyWindow(W);
    return Ok;
  });
}

bool Audio_Can_Start() {
  // True only when SDL reports a current audio driver once the audio subsystem is running.
  return With_Subsystem(SDL_INIT_AUDIO, [] { return SDL_GetCurrentAudioDriver() != nullptr; });
}

}  // namespace gfx
