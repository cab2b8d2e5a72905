// The driver's floor for a cold start: a bare program that opens an SDL window with an OpenGL
// context as the game asks for one, and shows one cleared frame.
//   vuxter-start-floor FD
#include <GL/gl.h>
#include <SDL.h>

#include <cstdlib>

#include "bench/start/Start_Moments.h"

int main(int Argc, char** Argv) {
  if (Argc != 2) return 2;
  const int Fd = std::atoi(Argv[1]);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_Window* W =
      SDL_CreateWindow("Floor", 100, 100, 420, 300, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!W) return 1;
  SDL_GLContext C = SDL_GL_CreateContext(W);
  if (!C) return 1;
  glClearColor(0.2f, 0.3f, 0.4f, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapWindow(W);
  glFinish();
  Report_Moment(Fd, "window");
  _exit(0);  // what is measured ends at the report
}
