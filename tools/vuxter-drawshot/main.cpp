// vuxter-drawshot: draws one test frame of the renderer's primitives off screen and writes it as
// a PNG file, so that anyone can look at what the renderer draws.
//
//   vuxter-drawshot [output.png [width height]]     (default drawshot.png, 640 x 480)
//
// The frame: a grey backdrop; filled, half-transparent and outlined rectangles; crosses; points
// of sizes 1 to 8; a fan with a centre colour; a circle and a polyline; lines with a colour per
// point; a textured quad drawn with a material (the same picture modulated and added); and, in
// the lower right, the whole frame so far drawn again through a render-target texture, smaller.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "platform/gfx/Gfx_GL.h"
#include "game/Game_Services.h"
#include "render/MDX_Frame.h"
#include "render/MDX_u.h"
#include "render/Materials_u.h"
#include "render/TexLib_u.h"
#include "tools/common/Rgba_Image.h"

namespace {

// The output size, which main may change from the command line; TScene_Level reports it as its
// view size.
int32_t W = 640, H = 480;

// Draws one textured rectangle: four vertices go into the buffer Begin_Batch hands out and are
// flushed as 2 triangles, and nothing is drawn when no batch is begun. Corners run top-left,
// top-right, bottom-right, bottom-left with UVs from 0 to 1, so the whole picture spans the
// rectangle.
void Quad(const TFloatRect& R, uint32_t Colour, TMyTexture* T, TMaterial* M) {
  uint8_t* C = nullptr;
  if (!MDX->Begin_Batch(false, true, true, C)) return;
  const float X[4] = {R.X1, R.X2, R.X2, R.X1}, Y[4] = {R.Y1, R.Y1, R.Y2, R.Y2};
  const float U[4] = {0, 1, 1, 0}, V[4] = {0, 0, 1, 1};
  uint8_t* Q = C;
  for (int i = 0; i < 4; ++i) Put_Textured_Vertex(Q, X[i], Y[i], Colour, U[i], V[i]);
  MDX->Flush_Batch_Quads(2, 4, gfx::TPrimitive::Triangle_List, T, M, 0, nullptr, 0);
}

// A 64 x 64 picture: four coloured quadrants with a transparent ring cut out.
void Make_Picture(TMyTexture& T) {
  std::vector<uint8_t> Px(64 * 64 * 4);
  for (int Y = 0; Y < 64; ++Y)
    for (int X = 0; X < 64; ++X) {
      uint8_t* P = &Px[(Y * 64 + X) * 4];
      bool Right = X >= 32, Low = Y >= 32;
      // Red is high except in the upper right, green on the right half and blue on the lower half.
      // Pixel (40, 10), right and not low, gets 30, 200, 20.
      P[0] = !Right || (Right && Low) ? 230 : 30;
      P[1] = Right ? 200 : 40;
      P[2] = Low ? 220 : 20;
      int Dx = X - 32, Dy = Y - 32, D = Dx * Dx + Dy * Dy;
      // Alpha is 0 where the squared distance from (32, 32) lies strictly between 196 and 400, a
      // ring from radius 14 to 20; pixel (48, 32) has D 256 and is transparent.
      P[3] = D > 14 * 14 && D < 20 * 20 ? 0 : 255;
    }
  bool Compressed = false;
  // The same Compressed flag goes on to Upload_Pixels, so the upload is told how the texture was
  // made.
  MDX->Create_Managed_Texture(64, 64, gfx::TFormat::A8R8G8B8, T.Texture, false, Compressed);
  MDX->Upload_Pixels(T.Texture, 64, 64, gfx::TFormat::A8R8G8B8, Px.data(), Compressed);
}

void Draw_Scene(TMyTexture& Picture) {
  MDX->Set_View(false, 0, 0, 640, 480);  // scaled to any output size
  MDX->Fill_Rect(TFloatRect{0, 0, 640, 480}, 0xFF303840u);
  MDX->Fill_Rect(TFloatRect{20, 20, 140, 100}, 0xFFE04020u);
  MDX->Fill_Rect(TFloatRect{80, 60, 200, 140}, 0x8020A0FFu);
  MDX->Draw_Rect(TFloatRect{20, 160, 200, 220}, 0xFFFFFFFFu);
  // Crosses sit at x 250, 290, 330 and 370, with sizes 6, 10, 14 and 18.
  for (int i = 0; i < 4; ++i)
    MDX->Draw_Cross(TFloatPoint{250.0f + 40 * i, 60}, 0xFFFFE040u, 6.0f + 4 * i);
  // One point per call, so each gets its own size, 1 to 8, spaced 22 units apart from x 250.
  for (int i = 0; i < 8; ++i) {
    TFloatPoint P{250.0f + 22 * i, 120};
    MDX->Draw_Points(&P, 1, 0xFF40FF80u, static_cast<float>(i + 1));
  }
  // Fan[0] is the centre. The nine rim points take angles 2π·i/8 for i from 0 to 8, so the last
  // one, at 2π, repeats the first and closes the fan.
  TFloatPoint Fan[10];
  Fan[0] = TFloatPoint{540, 90};
  for (int i = 0; i < 9; ++i) {
    double A = 2 * 3.14159265358979 * i / 8;
    Fan[i + 1] = TFloatPoint{static_cast<float>(540 + 70 * std::cos(A)),
                             static_cast<float>(90 + 70 * std::sin(A))};
  }
  MDX->Draw_Fan_Center(Fan, 10, 0xFFFFFFFFu, 0xFF2040FFu);
  // A radius of 76 keeps the circle just outside the fan's radius of 70.
  MDX->Draw_Circle(TFloatPoint{540, 90}, 0xFFFF40FFu, 76, 48);
  const TFloatPoint Line[5] = {{240, 170}, {300, 210}, {360, 160}, {420, 215}, {470, 175}};
  MDX->Draw_Polyline(Line, 5, 0xFF80FFFFu, false);
  // Four points as x, y pairs, each with its own colour.
  MDX->Draw_Lines_Colored({20, 250, 200, 250, 20, 270, 200, 290},
                          {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u});

  TMaterial Modulate;
  Modulate.Lighting = 0;
  TMaterial Additive;
  Additive.Set_Blend(2, 2);
  Additive.Lighting = 0;
  // The same picture three times: with a white vertex colour, with a grey one, and white again
  // through the Additive material.
  Quad(TFloatRect{20, 310, 148, 438}, 0xFFFFFFFFu, &Picture, &Modulate);
  Quad(TFloatRect{170, 310, 298, 438}, 0xFF808080u, &Picture, &Modulate);
  Quad(TFloatRect{320, 310, 448, 438}, 0xFFFFFFFFu, &Picture, &Additive);
}

// The level whose picture the render-target texture takes: the scene itself.
class TScene_Level : public TFrame_Level {
 public:
  // Every override answers as a still level with no transitions, captures or player, and only
  // Render draws, the same scene as the main frame. Picture is held by reference, so it must
  // outlive the level; in main both live in the same block.
  explicit TScene_Level(TMyTexture& P) : Picture(P) {}
  TMyTexture& Picture;
  bool In_Edit_View() const override { return false; }
  float Get_View_Angle() const override { return 0; }
  void Get_View_Size(int32_t& Width, int32_t& Height) const override { Width = W; Height = H; }
  int32_t Get_Transition_Countdown() const override { return 0; }
  bool Is_Loading() const override { return false; }
  void Draw_Sky_Background() override {}
  void Apply_Lights(const TFloatRect&, int32_t) override {}
  bool Get_Capture_Old_Pending() const override { return false; }
  bool Get_Capture_New_Pending() const override { return false; }
  void Set_Capture_Pending(bool, bool) override {}
  int32_t Get_Transition_Kind() const override { return 0; }
  std::string Get_Next_Level_File() const override { return ""; }
  std::string Get_File_Path() const override { return ""; }
  bool Get_Auto_Play_Replay() const override { return false; }
  bool Get_Player_Centre(TFloatPoint&) const override { return false; }
  void Render_Begin() override {}
  void Render() override { Draw_Scene(Picture); }
  void Render_End() override {}
  void Draw_Loading_Text() override {}
  void Capture_Transition_Frame() override {}
  void Start_Transition(int32_t, const TFloatPoint&, const std::string&, int32_t) override {}
  void Restart(bool, bool) override {}
  void Reset_Transition() override {}
};

// Offers only the one scene level: there is no other slot, swapping does nothing, and
// Load_Next_Level always fails.
class TOne_Slot : public TFrame_Slots {
 public:
  explicit TOne_Slot(TFrame_Level* L) : Level(L) {}
  TFrame_Level* Level;
  TFrame_Level* Get_Current_Level() override { return Level; }
  TFrame_Level* Get_Other_Slot_Level() override { return nullptr; }
  void Swap_Levels() override {}
  bool Load_Next_Level(const std::string&) override { return false; }
  void Reset_Step_Timing() override {}  // no game loop here
};
}  // namespace

int main(int Argc, char** Argv) {
  // Width and height are read only when both are given; with only an output name the default 640 x
  // 480 stays.
  std::string Out = Argc > 1 ? Argv[1] : "drawshot.png";
  if (Argc > 3) {
    W = std::atoi(Argv[2]);
    H = std::atoi(Argv[3]);
    // A non-numeric argument gives 0 from atoi and fails the lower bound.
    if (W < 16 || H < 16 || W > 4096 || H > 4096) {
      std::fprintf(stderr, "vuxter-drawshot: width and height must be 16 to 4096\n");
      return 2;
    }
  }
  Install_Game_Services();  // the renderer's device and mesh hooks, as in the game
  // A non-zero result means there is no device, and the program stops before making any texture.
  if (MDX->Init_Device(W, H, nullptr, nullptr) != 0) {
    std::fprintf(stderr, "vuxter-drawshot: no OpenGL device could be made\n");
    return 1;
  }
  int Result = 0;
  {
    // The textures live in this block so they are destroyed before Free_Device releases the
    // device.
    TMyTexture Picture("picture", nullptr, 0);
    Make_Picture(Picture);
    TMyTexture Target("extra1", nullptr, 0);
    bool Compressed = false;
    MDX->Create_Texture(512, 512, gfx::TFormat::A8R8G8B8, Target.Texture,
                        gfx::Usage_Render_Target, false, Compressed);

    TScene_Level Level(Picture);
    TOne_Slot Slots(&Level);
    // Frame_Slots points at the one-slot wrapper only while Render_To_Texture fills Target, and is
    // cleared before Slots and Level go out of scope.
    Frame_Slots = &Slots;
    MDX->Render_To_Texture(&Target);
    Frame_Slots = nullptr;

    MDX->Begin_Frame();
    Draw_Scene(Picture);
    TMaterial Plain;
    Plain.Lighting = 0;
    // A white frame 2 units wider on each side than the quad below gives the smaller copy a
    // border.
    MDX->Fill_Rect(TFloatRect{468, 318, 632, 442}, 0xFFFFFFFFu);
    Quad(TFloatRect{470, 320, 630, 440}, 0xFFFFFFFFu, &Target, &Plain);
    MDX->End_Scene();

    std::vector<uint8_t> BGRA;
    if (!gfx::Read_Surface(MDX->Device.get(), MDX->Device->Get_Render_Target(0), BGRA)) {
      std::fprintf(stderr, "vuxter-drawshot: the frame could not be read back\n");
      Result = 1;
    } else {
      TRgba_Image Image(W, H);
      // Channels 0 and 2 of the read-back bytes are swapped into RGBA order and alpha is set to
      // 255. The loop stops at the end of the shorter of the two buffers.
      for (size_t i = 0; i + 3 < BGRA.size() && i + 3 < Image.Pixels.size(); i += 4) {
        Image.Pixels[i] = BGRA[i + 2];
        Image.Pixels[i + 1] = BGRA[i + 1];
        Image.Pixels[i + 2] = BGRA[i];
        Image.Pixels[i + 3] = 255;
      }
      try {
        Write_Png_File(Out, Image);
        std::printf("%s: %d x %d (%s)\n", Out.c_str(), W, H,
                    gfx::GL_Renderer_Name(MDX->Device.get()).c_str());
      } catch (const std::exception& E) {
        std::fprintf(stderr, "vuxter-drawshot: cannot write %s: %s\n", Out.c_str(), E.what());
        Result = 1;
      }
    }
    // The bound texture is cleared before Picture and Target are destroyed at the end of the
    // block.
    MDX->Set_Texture_Raw(nullptr);
  }
  MDX->Free_Device();
  return Result;
}
