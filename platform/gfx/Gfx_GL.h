// The OpenGL implementation of the graphics layer: a compatibility-profile context from the
// panel's SDL window, or an EGL surfaceless one when the device has no panel (headless use).
// Lighting runs in a small vertex program that computes the lighting equation the game was made
// for; texture stages, alpha test and blending use the fixed-function fragment stage. Every
// target (back buffer and render-target textures) is a framebuffer object with memory row 0 at
// the top; Present copies the back buffer into the panel's rectangle of the window.
#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/Gfx.h"

namespace gfx {

std::unique_ptr<TSystem> Create_GL_System();

// Test switch: the next Present of an OpenGL device reports a lost device (once).
void Lose_Device_Once();

// Reads a surface of an OpenGL device (the back buffer or a render-target texture's level 0):
// Height rows from the top, Width pixels each, bytes blue, green, red, alpha. False when either
// is not an OpenGL object or the surface is gone.
bool Read_Surface(TDevice* Device, TSurface* Surface, std::vector<uint8_t>& BGRA);

// The renderer string of the current context ("llvmpipe ..."), empty without one.
std::string GL_Renderer_Name(TDevice* Device);

}  // namespace gfx
