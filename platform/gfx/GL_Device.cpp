#include "platform/gfx/Gfx_GL.h"
namespace gfx {
std::unique_ptr<TSystem> Create_GL_System() { return nullptr; }
void Lose_Device_Once() {}
bool Read_Surface(TDevice*, TSurface*, std::vector<uint8_t>&) { return false; }
std::string GL_Renderer_Name(TDevice*) { return ""; }
bool Video_Can_Start() { return false; }
bool GL_Can_Start() { return false; }
bool Audio_Can_Start() { return false; }
}
