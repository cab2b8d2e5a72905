// Level transitions, the level's side: the start (with its delay and seed), the two picture
// captures that the renderer's frame routine asks for, the effect drawn between the pictures,
// the level's start once the effect ended, the transition sound, and the end of a won level.
//
// The frame routine decides when the pictures are taken and which level is current between
// them; the level only arms the captures, takes a picture when asked and draws the effect.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "core/My_Geometry.h"
#include "game/Frame_Timing.h"
#include "game/GameMan_u.h"
#include "game/Level_u.h"
#include "game/Play_Level.h"
#include "render/MDX_u.h"
#include "render/Materials_u.h"
#include "render/Mesh_u.h"
#include "render/TexLib_u.h"
#include "sound/Sounds_u.h"
#include "world/Vuxter_u.h"

namespace {

std::string Upper(std::string S) {
  Set_Err_Site(525001);
  // Each char is cast to unsigned char first, because std::toupper needs a non-negative value.
  for (char& C : S) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return S;
}

bool Stage_Set(const TLevel& L) {
  // True while any of the four stage flags is set, which is during the first four draws after a
  // stage reset.
  return L.Transition_Stage[0] || L.Transition_Stage[1] || L.Transition_Stage[2] ||
         L.Transition_Stage[3];
}

void First_Stage(TLevel& L) {
  Set_Err_Site(525002);
  // Only the first flag is set, so Next_Stage has a single flag to move.
  L.Transition_Stage[0] = 1;
  L.Transition_Stage[1] = L.Transition_Stage[2] = L.Transition_Stage[3] = 0;
}

// The set flag moves one place on; after the fourth none is set.
void Next_Stage(TLevel& L) {
  Set_Err_Site(525003);
  // Scans from the back and moves only the first set flag it meets. For example, {0,1,0,0} becomes
  // {0,0,1,0}, and {0,0,0,1} becomes all zero.
  for (int I = 3; I >= 0; --I) {
    if (!L.Transition_Stage[I]) continue;
    L.Transition_Stage[I] = 0;
    if (I < 3) L.Transition_Stage[I + 1] = 1;
    return;
  }
}

// Both targets are nullptr without a texture library, and Draw_Transition then draws nothing.
TMyTexture* Target_1() { return TexLib ? TexLib->Render_Target_1 : nullptr; }
TMyTexture* Target_2() { return TexLib ? TexLib->Render_Target_2 : nullptr; }

TColor White(int32_t Alpha) {
  // The alpha is clamped into the top byte, so 300 gives 255 and -5 gives 0. The colour bytes stay
  // white.
  return (static_cast<TColor>(std::clamp(Alpha, 0, 255)) << 24) | 0x00FFFFFFu;
}

// A new mesh replaces the level's transition mesh; unlit, white with Alpha.
TMesh& New_Mesh(TLevel& L) {
  Set_Err_Site(525005);
  // Replacing the pointer destroys the previous mesh, so a reference from an earlier New_Mesh call
  // must not be used after the next one. The material is made once and shared by every transition
  // mesh.
  L.Transition_Mesh = std::make_unique<TMesh>(nullptr, &L);
  if (!L.Transition_Material) {
    L.Transition_Material = std::make_unique<TMaterial>();
    L.Transition_Material->Lighting = 0;
  }
  L.Transition_Mesh->Material = L.Transition_Material.get();
  return *L.Transition_Mesh;
}

// Draws the mesh opaque (ONE, ZERO) or blended (SRCALPHA, INVSRCALPHA).
void Draw_Mesh(TLevel& L, TMesh& M, bool Opaque) {
  Set_Err_Site(525006);
  L.Transition_Material->Src_Blend = Opaque ? 2 : 5;
  L.Transition_Material->Dest_Blend = Opaque ? 1 : 6;
  // Both buffers are flagged because callers change vertices, UVs, colours or textures between
  // draws, and the default kind draws one mesh twice.
  M.Vertices_Dirty = M.Indices_Dirty = 1;
  M.Render(L.Frame_Stats.Mesh_Triangles, false);
}

// The teleport's wobbling grid: 20 x 20 points, each pushed by a sine of a random phase; the
// border points only ever outwards.
void Build_Wobbled_Grid(TMesh& M, const TFloatRect& R, float E, float S, float Fx, float Fy) {
  Set_Err_Site(525007);
  // The fixed seed gives every grid the same phases each frame, so only E and the frequencies Fx
  // and Fy move the points.
  RandSeed = 100;
  // 19 by 19 cells give the 20 by 20 vertices, stored row by row at I * 20 + J.
  M.Build_Grid_Rect(R, Target_1(), 19, 19);
  for (int32_t I = 0; I <= 19; ++I)
    for (int32_t J = 0; J <= 19; ++J) {
      TFloatPoint& V = M.Vertices[I * 20 + J];
      // Each point moves by at most 15 * S. The left and top edges only move by negative amounts,
      // and the right and bottom edges only by positive ones.
      long double Dx = std::sin(Random() * 3 + E * Fx) * 15 * S;
      if (J == 0) Dx = -std::fabs(Dx);
      if (J == 19) Dx = std::fabs(Dx);
      V.X = static_cast<float>(V.X + Dx);
      long double Dy = std::sin(Random() * 3 + E * Fy) * 15 * S;
      if (I == 0) Dy = -std::fabs(Dy);
      if (I == 19) Dy = std::fabs(Dy);
      V.Y = static_cast<float>(V.Y + Dy);
    }
  M.Update_Bounds();
}

// Brightens the screen by up to half (DESTCOLOR, ONE) with a grey of F * 0.5.
void Flash(float F) {
  Set_Err_Site(525008);
  if (!MDX) return;
  // The grey level is half the factor in bytes: F = 1 gives 127 and F = 0 gives 0.
  const TColor C = static_cast<TColor>(std::clamp(static_cast<int32_t>(F * 0.5f * 255), 0, 255));
  const TColor Grey = 0xFF000000u | (C << 16) | (C << 8) | C;
  MDX->Set_Color_Op(4);
  MDX->Set_Blend(Blend_Presets[9].Src, Blend_Presets[9].Dest);
  MDX->Set_Lighting(false);
  uint8_t* Cursor = nullptr;
  // Nothing is drawn when no batch can be begun.
  if (!MDX->Begin_Batch(false, true, false, Cursor)) return;
  const TFloatRect& V = View_Rect;
  // The quad reaches one unit beyond the view on every side. Each vertex is 16 bytes: x, y and z
  // as floats, then the colour.
  const float Corners[4][2] = {{V.X1 - 1, V.Y1 - 1}, {V.X2 + 1, V.Y1 - 1}, {V.X2 + 1, V.Y2 + 1},
                               {V.X1 - 1, V.Y2 + 1}};
  const float Z = 0;
  for (const auto& P : Corners) {
    std::memcpy(Cursor, &P[0], 4);
    std::memcpy(Cursor + 4, &P[1], 4);
    std::memcpy(Cursor + 8, &Z, 4);
    std::memcpy(Cursor + 12, &Grey, 4);
    Cursor += 16;
  }
  // The four corners are drawn as a two-triangle fan.
  MDX->Flush_Batch(2, gfx::TPrimitive::Triangle_Fan, nullptr, nullptr, 0, nullptr, 0);
}

}  // namespace

void TLevel::Start_Transition(int32_t Kind, const TFloatPoint& Position,
                              const std::string& Next_File, int32_t Delay) {
  Set_Err_Site(525009);
  std::string Next = Next_File;
  if (Kind != 1 && Demo_Running) {
    // The self-test walks through the level list, Demo_Step transitions per level.
    if (!Next.empty()) ++Demo_Counter;
    // The level index is the transition count divided by the step, with the step kept at least 1.
    // For example, step 3 and count 7 give index 2. From index 40 the demo and replay mode end.
    const int32_t K = Demo_Counter / std::max(Demo_Step, 1);
    if (K < 40 && Game_Man) {
      Next = Game_Man->Levels[static_cast<size_t>(K)].Map_File;
    } else if (K >= 40) {
      Replay_Mode = 0;
      Demo_Running = false;
    }
  }
  Timing_Reset = true;
  Transition_Kind = Kind;
  // The seed is drawn from the per-tick generator, so a replay takes the same random effect.
  Transition_Seed = Random(1000000);
  Next_Level_File = Next;
  Capture_Old_Pending = Capture_New_Pending = 0;
  First_Stage(*this);
  Transition_Target = Position;
  Transition_Length = 0;
  Transition_Countdown = 0;
  Transition_Delay = Delay;
  // A delay of zero or less arms the captures at once. Otherwise Transition_Tick counts the delay
  // down and then calls Begin_Capture.
  if (Delay <= 0) Begin_Capture();
}

void TLevel::Begin_Capture() {
  Set_Err_Site(525010);
  // A teleport keeps the level's sounds, and every other kind stops them.
  if (Transition_Kind != 1 && Sound_Man) Sound_Man->Stop_Sounds_Of(this);
  Timing_Reset = true;
  Capture_Old_Pending = Capture_New_Pending = 1;
  First_Stage(*this);
  Transition_Length = Transition_Countdown = 0;
}

void TLevel::Capture_Transition_Frame() {
  Set_Err_Site(525011);
  Timing_Reset = true;
  // The frame routine calls this twice. The first call takes the old picture and arms the second.
  // The second call takes the new picture and starts the countdown: 70 ticks for kind 2 and 100
  // otherwise.
  if (Capture_Old_Pending) {
    Capture_Old_Pending = 0;
    if (MDX) MDX->Render_To_Texture(Target_1());
    Capture_New_Pending = 1;
    if (Transition_Kind == 1) {
      // The second picture shows the player at the teleport's destination.
      if (TVuxter* P = Player()) P->Place_At(false, Transition_Target.X, Transition_Target.Y);
      // For a teleport, the player and camera move before the second picture is taken.
      Camera = Transition_Target;
    }
  } else if (Capture_New_Pending) {
    Capture_Old_Pending = Capture_New_Pending = 0;
    if (MDX) MDX->Render_To_Texture(Target_2());
    Transition_Length = Transition_Kind == 2 ? 70 : 100;
    Transition_Countdown = Transition_Length;
  }
}

void TLevel::Reset_Transition() {
  Set_Err_Site(525012);
  // Clears the captures, stages and countdown without touching the kind, seed or next file.
  Capture_Old_Pending = Capture_New_Pending = 0;
  First_Stage(*this);
  Transition_Length = Transition_Countdown = 0;
}

void TLevel::Draw_Transition() {
  Set_Err_Site(525013);
  const float W = static_cast<float>(View_Width), Hh = static_cast<float>(View_Height);
  Transition_Size[0] = View_Width;
  Transition_Size[1] = View_Height;
  const TFloatRect R{-W / 512, -Hh / 512, W, Hh};
  const float Px = 0.5f * (W + W / 512), Py = 0.5f * (Hh + Hh / 512);
  if (!Transition_Mesh) New_Mesh(*this);
  if (MDX) MDX->Set_View(false, 0, 0, W, Hh);
  TMyTexture* T1 = Target_1();
  TMyTexture* T2 = Target_2();
  if (!T1 || !T2) {
    Next_Stage(*this);
    return;
  }
  // Before the second capture the length is 0, and 100 is used instead. For example, length 100
  // and countdown 75 give Rf 0.25 and S 0.5. S peaks at 1 when Rf is 0.5 and is 0 at both ends.
  const int32_t Length = Transition_Length == 0 ? 100 : Transition_Length;
  float Rf = std::clamp(1.0f - static_cast<float>(Transition_Countdown) / Length, 0.0f, 1.0f);
  const float S = Rf < 0.5f ? 2 * Rf : 2 * (1 - Rf);
  if (MDX) MDX->Set_Lighting(false);
  // While staged, the old picture is drawn opaque, which covers the screen during the first four
  // draws after a stage reset.
  const bool Staged = Stage_Set(*this);

  switch (Transition_Kind) {
    case 0: {
      // Reseeding before each mesh gives both meshes and every frame the same random sequence, so
      // the offsets stay fixed while Rf grows.
      RandSeed = static_cast<uint32_t>(Transition_Seed);
      TMesh& A = New_Mesh(*this);
      A.Build_Rect_Fan(R, T1, 200, 132, true);
      int32_t Alpha = static_cast<int32_t>(Rf * 100);
      if (Staged) {
        Alpha = 255;
        // A staged draw shows the old picture opaque and undistorted.
        Rf = 0;
      }
      A.Set_Color(White(Alpha));
      for (int32_t I = 1; I < A.Vertex_Count; ++I) {
        // Each vertex after the fan's centre takes its own pull factor toward the texture centre,
        // capped at 1. With a draw of 0.5 and Rf 0.5, it is (0.2 + 1.1) * 0.5 = 0.65.
        const long double T = std::min<long double>(1, (Random() * 0.4L + 1.1L) * Rf);
        TFloatPoint& Uv = A.UVs[I];
        Uv.X = static_cast<float>(Uv.X + (0.5L - Uv.X) * T);
        Uv.Y = static_cast<float>(Uv.Y + (0.5L - Uv.Y) * T);
      }
      Draw_Mesh(*this, A, Staged);

      RandSeed = static_cast<uint32_t>(Transition_Seed);
      TMesh& B = New_Mesh(*this);
      B.Build_Rect_Fan(R, T2, 200, 132, false);
      B.Ensure_Color_Count(true);
      const int32_t B_Alpha = static_cast<int32_t>(Ease_In_Twice(Rf) * 255 * Rf);
      for (int32_t I = 0; I < B.Vertex_Count; ++I) {
        B.Colors[I] = White(B_Alpha);
        // Only odd vertices draw a factor, and the pulled UV of each odd vertex is written into
        // the even vertex before it.
        if (I % 2 == 1) {
          const long double T = std::clamp<long double>(Random() * 0.1L * Rf + Rf, 0, 1);
          const TFloatPoint Uv = B.UVs[I];
          B.UVs[I - 1] = {static_cast<float>(Uv.X + (0.5L - Uv.X) * T),
                          static_cast<float>(Uv.Y + (0.5L - Uv.Y) * T)};
        }
      }
      Draw_Mesh(*this, B, false);
      break;
    }
    case 1: {
      // With the usual length of 100, E is Ease_In_Out(Rf) * 2, which is the phase shift fed to
      // the sines.
      const float E = Ease_In_Out(Rf) * Length * 0.02f;
      TMesh& A = New_Mesh(*this);
      Build_Wobbled_Grid(A, R, E, S, 17, 20);
      A.Set_Color(White(static_cast<int32_t>((1 - Rf) * 255)));
      Draw_Mesh(*this, A, false);
      TMesh& B = New_Mesh(*this);
      // The swapped frequencies make the new picture wobble differently from the old one, which
      // fades out while the new one fades in.
      Build_Wobbled_Grid(B, R, E, S, 20, 17);
      B.Set_Texture(T2);
      B.Set_Color(White(static_cast<int32_t>(Rf * 255)));
      Draw_Mesh(*this, B, false);
      Flash(S);
      break;
    }
    default: {
      TMesh& A = New_Mesh(*this);
      A.Build_Grid_Rect(R, T1, 5, 5);
      // The grid turns twice around the pivot over the eased progress and grows by 3S + 1, up to
      // four times its size at the middle.
      A.Rotate_About(static_cast<float>(Ease_In_Out(Rf) * 4 * M_PI), Px, Py);
      const float U = 3 * S + 1;
      A.Scale_About(U, U, Px, Py);
      const int32_t Fade = static_cast<int32_t>((1 - Ease_Out_Sin(Rf)) * 255);
      A.Set_Color(White(Staged ? 255 : 255 - Fade));
      Draw_Mesh(*this, A, Staged);
      // The same transformed mesh is drawn again with the new picture, and its alpha is the
      // complement of the old picture's.
      A.Set_Texture(T2);
      A.Set_Color(White(Fade));
      Draw_Mesh(*this, A, false);
      Flash(S);
      break;
    }
  }
  // Each draw, including one that returned early, moves the stage flags on by one.
  Next_Stage(*this);
}

void TLevel::Level_Started() {
  Set_Err_Site(525014);
  if (Transition_Kind != 1 && Demo_Running) {
    // The self-test goes on with this level's own replay.
    Load_Replay(File_Name_No_Ext(File_Path) + "~000.vxv");
    Restart(true, false);
    Start_Replay_Playback(false);
    if (TPlay_Level* Other = Play_Level_Of(Game_Man ? Game_Man->Other_Level(
                                                          Play_Level_Holding(*this))
                                                    : nullptr))
      Replay_Paused = Other->Level.Replay_Paused;
  } else if (!Demo_Running) {
    Open_Start_Screens(Transition_Kind);
  }
}

void TLevel::Play_Transition_Sound() {
  Set_Err_Site(525015);
  // No sound plays when the other slot level is about to load that map, compared in upper case.
  if (Game_Man && Game_Man->Other_Slot_Level &&
      Upper(Game_Man->Other_Slot_Level->Get_Next_Level_File()) == "TREMORA 1.MAP")
    return;
  // Gates play the first file on the level named GAMEMENU and the second elsewhere. Teleports and
  // the other kinds have their own sounds.
  const char* Name = Transition_Kind == 0
                         ? (Upper(Level_Name) == "GAMEMENU" ? "FX\\GateEff.ogg" : "FX\\GateEff2.ogg")
                     : Transition_Kind == 1 ? "Boosts\\teleporter.ogg"
                                            : "FX\\RotateEff.ogg";
  if (!Sound_Man) return;
  if (TMySound* S = Sound_Man->Play_At(Name, {Sound_Man->Listener_X, Sound_Man->Listener_Y})) {
    S->Level = nullptr;  // no level's stop or free reaches it
    // The sound keeps following the listener rather than staying where it started.
    S->Follows_Listener = 1;
    S->Start();
  }
}

void TLevel::Finish_Level(bool Failed) {
  Set_Err_Site(525016);
  // Only a won level held by a slot reaches the manager.
  if (Failed || !Game_Man) return;
  if (TPlay_Level* P = Play_Level_Holding(*this)) Game_Man->Level_Finished(*P);
}

void TLevel::Count_Play_Tick() {
  Set_Err_Site(525017);
  // Play time counts only for a current player on a level found in the manager's level list.
  if (Game_Man && Game_Man->Current_Player &&
      Game_Man->Level_Index(Map_Name_Of(File_Path)) != -1)
    ++Game_Man->Current_Player->Play_Ticks;
}


// Forwards the renderer's draw hook to the level.
void TLevel_Draw_Hooks::Draw_Transition(TLevel& L) { L.Draw_Transition(); }
