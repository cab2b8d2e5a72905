// The frame: opening and closing the scene, presenting, drawing the level into a texture, and
// the frame routine that draws the current level and drives level transitions. The level side
// (which level is drawn, captured, swapped in, loaded or restarted) never depends on the device:
// without one the same levels change in the same order.
#include "render/MDX_Frame.h"

#include <stdexcept>

#include "render/MDX_u.h"
#include "render/TexLib_u.h"

TFrame_Slots* Frame_Slots = nullptr;

TFrame_Level* Frame_Current_Level() {
  return Frame_Slots ? Frame_Slots->Get_Current_Level() : nullptr;
}

std::string Level_File_Name(const std::string& Path) {
  Set_Err_Site(210001);
  size_t Slash = Path.find_last_of("\\/");
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

namespace {
TNext_Level_Rule Next_Level_Rule;
}

void Set_Next_Level_Rule(TNext_Level_Rule Rule) { Next_Level_Rule = std::move(Rule); }
bool Has_Next_Level_Rule() { return static_cast<bool>(Next_Level_Rule); }

bool Enter_Next_Level(TFrame_Slots& Slots, TFrame_Level& Left, const std::string& Next) {
  Set_Err_Site(210002);
  if (!Next_Level_Rule) throw std::logic_error("no rule for the level after a transition");
  return Next_Level_Rule(Slots, Left, Next);
}

bool Plain_Next_Level(TFrame_Slots& Slots, TFrame_Level&, const std::string& Next) {
  Set_Err_Site(210009);
  TFrame_Level* Current = Slots.Get_Current_Level();
  if (!Current || Next != Level_File_Name(Current->Get_File_Path()))
    return Slots.Load_Next_Level(Next);
  Current->Restart(Current->Get_Auto_Play_Replay(), false);
  return true;
}

void TMDX::Begin_Frame() {
  Set_Err_Site(210003);
  if (Device) Device->Begin_Scene();
  Set_Default_States();
  Set_Camera(0, 0, 1, 1, 0);
}

void TMDX::End_Scene() {
  Set_Err_Site(210004);
  if (Device) Device->End_Scene();
}

void TMDX::Present_Frame() {
  Set_Err_Site(210005);
  if (!Device) return;
  if (Device->Present() == gfx::TPresent_Result::Device_Lost) Handle_Lost_Device();
}

namespace {
void Draw_Level(TMDX& M, TFrame_Level& Level) {
  Set_Err_Site(210006);
  M.Begin_Frame();
  Level.Render_Begin();
  Level.Render();
  M.End_Scene();
  M.Present_Frame();
  Level.Render_End();
}
}  // namespace

void TMDX::Render_Frame() {
  Set_Err_Site(210007);
  TFrame_Level* L = Frame_Current_Level();
  if (!L) return;
  bool Old = L->Get_Capture_Old_Pending(), New = L->Get_Capture_New_Pending();
  if (!Old && !New) {
    Draw_Level(*this, *L);
    return;
  }
  if (!Old) {
    // The level being entered waits for its first picture: nothing is presented.
    L->Capture_Transition_Frame();
    return;
  }

  Draw_Level(*this, *L);
  int32_t Kind = L->Get_Transition_Kind();
  std::string Next = L->Get_Next_Level_File();
  TFrame_Level* Other = Frame_Slots->Get_Other_Slot_Level();
  if (Kind != 1 && !Next.empty() &&
      (!Other || Next != Level_File_Name(Other->Get_File_Path()))) {
    // One more frame of the old level with the loading text while the next one loads.
    L->Set_Capture_Pending(false, false);
    Begin_Frame();
    L->Render();
    L->Draw_Loading_Text();
    End_Scene();
    Present_Frame();
    L->Set_Capture_Pending(Old, New);
  }

  L->Capture_Transition_Frame();

  if (Kind != 1) {
    // With both the other slot and the next file empty there is nothing to swap to: the level
    // left is restarted and entered again.
    bool Swap = Other || !Next.empty();
    if (Swap) Frame_Slots->Swap_Levels();
    if (Next.empty()) {
      TFrame_Level* Current = Frame_Slots->Get_Current_Level();
      if (Current) Current->Restart(Current->Get_Auto_Play_Replay(), false);
    } else if (!Enter_Next_Level(*Frame_Slots, *L, Next)) {
      // The level it leads to could not be loaded, and what the current slot holds is not that
      // level: the level left becomes current again and starts afresh, so the second picture is
      // of it, never of an older level.
      Frame_Slots->Swap_Levels();
      L->Restart(L->Get_Auto_Play_Replay(), false);
    }
    TFrame_Level* C = Frame_Slots->Get_Current_Level();
    if (C) {
      TFloatPoint Centre;
      C->Get_Player_Centre(Centre);
      C->Start_Transition(Kind, Centre, "", 0);
      C->Set_Capture_Pending(false, true);
    }
    if (C != L) {
      TFrame_Level* Left = Frame_Slots->Get_Other_Slot_Level();
      if (Left) Left->Reset_Transition();
    }
  }
  Frame_Slots->Reset_Step_Timing();
}

void TMDX::Render_To_Texture(TMyTexture* Target) {
  Set_Err_Site(210008);
  if (!Device) {
    // Drawn into nothing, so the level goes through the same steps as on screen.
    if (TFrame_Level* Level = Frame_Current_Level()) {
      Begin_Frame();
      Level->Render_Begin();
      Level->Render();
    }
    return;
  }
  Saved_Target = Device->Get_Render_Target(0);
  gfx::TSurface* Surface = nullptr;
  if (Saved_Target && Target && Target->Texture) {
    Surface = Target->Texture->Get_Surface_Level(0);
    if (Surface && Device->Set_Render_Target(0, Surface)) {
      Set_Viewport(0, 0, static_cast<int32_t>(Surface->Width()),
                   static_cast<int32_t>(Surface->Height()));
      TFrame_Level* Level = Frame_Current_Level();
      Begin_Frame();
      if (Level) {
        Level->Render_Begin();
        Level->Render();
      }
      End_Scene();
      Device->Set_Render_Target(0, Saved_Target);
      int32_t W = static_cast<int32_t>(Present_Params.Back_Buffer_Width);
      int32_t H = static_cast<int32_t>(Present_Params.Back_Buffer_Height);
      if (Level) Level->Get_View_Size(W, H);
      Set_Viewport(0, 0, W, H);
    }
  }
  Saved_Target = nullptr;  // both surfaces belong to the device and the texture
}
