/*
 * Draws meshes off screen through MDX and reads the frame back as an RGBA picture. The constructor
 * installs the game services, opens the device and points the mesh material hook at the scene's
 * own Materials. The destructor puts the earlier hook back and frees the device. Draw clears the
 * frame, sets the camera, fills and outlines the meshes, then converts the read-back BGRA surface.
 * Parse_Outline turns text into points on its own, without the scene.
 */
#include "tools/common/Mesh_Scene.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "platform/gfx/Gfx_GL.h"
#include "game/Game_Services.h"
#include "render/MDX_u.h"

TMesh_Scene::TMesh_Scene(int32_t Width, int32_t Height) : Width(Width), Height(Height) {
  // The game's services, as a program has them; the scene's own materials replace a level's.
  Install_Game_Services();
  if (MDX->Init_Device(Width, Height, nullptr, nullptr) != 0)
    throw std::runtime_error("no graphics device for drawing meshes");
  // The earlier hooks are saved before Materials is replaced, so the destructor can restore
  // exactly what was there.
  Old_Hooks = Mesh_Hooks;
  Mesh_Hooks.Materials = [this](TLevel*) { return &Materials; };
}

TMesh_Scene::~TMesh_Scene() {
  Mesh_Hooks = Old_Hooks;
  MDX->Free_Device();
  MDX->World_Stack.clear();
}

TFloatRect TMesh_Scene::Fit_View(const TFloatRect& B, float Margin) const {
  float W = B.X2 - B.X1 + 2 * Margin, H = B.Y2 - B.Y1 + 2 * Margin;
  // A zero, negative or NaN extent becomes 1, so the aspect comparison below never divides by
  // zero.
  if (!(W > 0)) W = 1;
  if (!(H > 0)) H = 1;
  float Aspect = float(Width) / float(Height);
  // Widens the short side to the picture's aspect. Example: bounds 0..100 by 0..50, margin 0, in a
  // 400x400 picture: Aspect 1, W/H = 2 is not below 1, so H becomes 100 / 1 = 100.
  if (W / H < Aspect)
    W = H * Aspect;
  else
    H = W / Aspect;
  float CX = (B.X1 + B.X2) / 2, CY = (B.Y1 + B.Y2) / 2;
  return TFloatRect{CX - W / 2, CY - H / 2, CX + W / 2, CY + H / 2};
}

TRgba_Image TMesh_Scene::Draw(const std::vector<TMesh*>& Meshes, const TFloatRect& View, bool Fill,
                              bool Wire, TColor Background) {
  MDX->Begin_Frame();
  MDX->Device->Clear(gfx::Clear_Target, Background, 0, 0);
  MDX->Set_Camera(View.X1, View.Y1, View.X2, View.Y2, 0);
  // View_Rect holds View only during the frame and gets its old value back afterwards.
  TFloatRect Old_View = View_Rect;
  View_Rect = View;
  int32_t Triangles = 0;
  if (Fill)
    for (TMesh* M : Meshes) {
      // The scene has no lights: every mesh draws unlit.
      int32_t Lighting = M->Material ? M->Material->Lighting : 0;
      // Lighting is zeroed only around Render and then restored, so each material is left as it
      // was.
      if (M->Material) M->Material->Lighting = 0;
      M->Render(Triangles, true);
      if (M->Material) M->Material->Lighting = Lighting;
    }
  if (Wire)
    for (TMesh* M : Meshes) M->Draw_Wireframe();
  MDX->Set_Texture(nullptr);
  MDX->End_Scene();
  View_Rect = Old_View;
  std::vector<uint8_t> BGRA;
  TRgba_Image Out(Width, Height);
  // The surface must have the same byte count as Out.Pixels, four bytes per pixel.
  if (!gfx::Read_Surface(MDX->Device.get(), MDX->Device->Get_Render_Target(0), BGRA) ||
      BGRA.size() != Out.Pixels.size())
    throw std::runtime_error("the drawn picture could not be read back");
  // Swaps blue and red of each BGRA pixel and sets alpha to 255, so the picture is opaque whatever
  // the surface held.
  for (size_t i = 0; i < BGRA.size(); i += 4) {
    Out.Pixels[i] = BGRA[i + 2];
    Out.Pixels[i + 1] = BGRA[i + 1];
    Out.Pixels[i + 2] = BGRA[i];
    Out.Pixels[i + 3] = 255;
  }
  return Out;
}

std::vector<TFloatPoint> Parse_Outline(const std::string& Text) {
  std::vector<float> Numbers;
  const char* P = Text.c_str();
  while (*P) {
    // Separators are skipped one character at a time; anything else must start a number strtof
    // accepts. Example: "1,2; 3 4" gives (1,2) and (3,4).
    if (*P == ' ' || *P == '\t' || *P == '\r' || *P == '\n' || *P == ',' || *P == ';') {
      ++P;
      continue;
    }
    char* End = nullptr;
    float V = std::strtof(P, &End);
    if (End == P || !std::isfinite(V))
      throw std::runtime_error("outline: not a number at \"" + std::string(P).substr(0, 20) + "\"");
    Numbers.push_back(V);
    P = End;
  }
  if (Numbers.size() % 2) throw std::runtime_error("outline: an x without its y");
  std::vector<TFloatPoint> Out;
  for (size_t i = 0; i < Numbers.size(); i += 2) Out.push_back({Numbers[i], Numbers[i + 1]});
  return Out;
}
