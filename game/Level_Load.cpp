// Reading a level file: the header, the sections in their fixed order with their tags, and the
// steps that make a freshly read level playable.
#include <algorithm>
#include <cmath>

#include "core/MassFile_u.h"
#include "core/Numbers.h"
#include "core/Record_Count.h"
#include "game/Level_u.h"
#include "game/Play_Level.h"
#include "render/Mesh_u.h"
#include "render/Layers_u.h"
#include "render/Lights_u.h"
#include "render/Materials_u.h"
#include "render/Sky_u.h"
#include "sound/LevelSound_u.h"
#include "world/Boosts_u.h"
#include "world/ObjLib_u.h"
#include "world/Particles_u.h"
#include "world/Quests_u.h"
#include "world/SplineAnim_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"
#include "world/Water_u.h"
#include "world/Wind_u.h"

namespace {

// Smallest records of the counted lists, so that a count can be checked against what is left.
constexpr int64_t Min_Spline_Object = 4 * 78;
constexpr int64_t Min_Water = 53;
constexpr int64_t Min_Wind = 75;
constexpr int64_t Min_Emitter = 73;
constexpr int64_t Min_Level_Sound = 21;

// A string of at most 255 bytes with its length byte.
std::string Read_Short_String(TMassFileStream& S) {
  Set_Err_Site(512001);
  const uint8_t N = S.Read_Byte();
  std::string R(N, '\0');
  if (N > 0) S.Read(R.data(), N);
  return R;
}

bool Has_Folder(const std::string& Path) {
  return Path.find('\\') != std::string::npos || Path.find('/') != std::string::npos;
}

}  // namespace

void TLevel::Load_From_File(const std::string& Name) {
  Set_Err_Site(512002);
  std::string Path = Name;
  if (!Has_Folder(Path)) Path = Exe_Dir + "Levels\\" + Path;
  if (!File_In_Archive(Path)) {
    Path = Exe_Dir + "Levels\\" + Path;
    if (!File_In_Archive(Path)) return;
  }
  Loading = 1;
  Show_Loading_Step(0);
  File_Path = Path;
  try {
    TMassFileStream S(Path, TMassFileStream::Mode_Read);
    Load_From_Stream(S);
  } catch (...) {
    Handle_Runtime_Error();
  }
  Loading = 0;
}

void TLevel::Load_From_Stream(TMassFileStream& S) {
  Set_Err_Site(512003);
  // A read that fails goes to the error handler with what was read so far, and the steps that
  // make a read level playable do not run on it. A spline object record that reports failure
  // is no error: the reading stops after the spline objects and the level is set up.
  try {
    Read_Sections(S);
    Post_Load();
    Start_After_Load();
    Optimize_Textures();
    Show_Loading_Step(16);
    Localise_Intro_Credits();
  } catch (...) {
    Handle_Runtime_Error();
  }
}

void TLevel::Read_Header(TMassFileStream& S) {
  Set_Err_Site(512004);
  Level_Name = Read_Short_String(S);
  Second_Name = Read_Short_String(S);
  S.Read_Color(Sky_Colour);
  const float A = S.Read_Single();
  if (A != 111111.0f) {
    Header_Values[0] = A;
    Header_Values[1] = S.Read_Single();
    return;
  }
  Header_Values[0] = S.Read_Single();
  Header_Values[1] = S.Read_Single();
  Required_Count = S.Read_Int();
  S.Skip(1);
  Fixed_Camera = S.Read_Byte();
  S.Read_Vector(Fixed_Camera_Pos);
  // The camera never leaves a sane world: not a number reads as 0, a far value is pulled in.
  for (float* V : {&Fixed_Camera_Pos.X, &Fixed_Camera_Pos.Y})
    *V = std::isnan(*V) ? 0.0f : std::clamp(*V, -Max_World_Coordinate, Max_World_Coordinate);
  if (S.Read_Int() == 12321) Gravity_Factor = S.Read_Single();
  Player_Input_Off = S.Read_Byte();
  S.Skip(1);
  Bonus_Base = S.Read_Int();
  S.Read_String(Extra_Text_1);
  S.Read_String(Extra_Text_2);
  // Up to ten kinds are kept; any beyond are read past so the file stays in step.
  const int32_t N = Checked_Count(S, S.Read_Int(), 4, "help boost kind");
  Help_Boost_Count = std::min(N, 10);
  for (int32_t I = 0; I < N; ++I) {
    const int32_t Kind = S.Read_Int();
    if (I < 10) Help_Boost_Kinds[I] = Kind;
  }
  S.Skip(32);
}

void TLevel::Read_Sections(TMassFileStream& S) {
  Set_Err_Site(512005);
  Read_Header(S);
  Sky->Load_From_Level(S);
  // Cheap: the star tiles are made when first drawn, from the state the restart that ends the
  // load leaves; this leaves the generator where the sky's draws would.
  Sky->Rebuild();
  Layers->Load_From_Level(S);

  const int32_t Objects = Checked_Count(S, S.Read_Int(), Min_Spline_Object, "spline object");
  for (int32_t I = 0; I < Objects; ++I) {
    Show_Loading_Step(static_cast<int32_t>(Round(static_cast<long double>(I) / Objects * 9)));
    TSplineObj* O = Add_Spline_Object();
    if (!O->Load_From_Stream(S)) {
      // The list ends at the object read so far; nothing after the spline objects is read.
      Spline_Objects.pop_back();
      return;
    }
  }

  Show_Loading_Step(10);
  const int32_t Water_N = Checked_Count(S, S.Read_Int(), Min_Water, "water");
  for (int32_t I = 0; I < Water_N; ++I) Add_Water()->Load_From_Stream(S);

  S.Read_Int();
  const int32_t Wind_N = Checked_Count(S, S.Read_Int(), Min_Wind, "wind");
  for (int32_t I = 0; I < Wind_N; ++I) {
    Winds.emplace_back(TWind::Create_Default(this));
    Winds.back()->Load_From_Stream(S, nullptr);
  }

  if (S.Remaining() <= 0) return;
  Set_Err_Site(512006);
  Boosts->Load_From_Stream(S, Spline_Object_List());
  if (S.Read_Int() == 1) Lights->Load_From_Level(S);
  Materials->Load_Builtins(S);
  Show_Loading_Step(11);
  if (S.Read_Int() == 4444) Figures->Load_From_Stream(S);
  if (S.Read_Int() == 1010) Weather_System->Load_From_Stream(S);
  if (S.Read_Int() == 1515) Spline_Animations->Load_From_Stream(S);
  if (S.Read_Int() == 1212) Fog->Load_From_Level(S);

  Set_Err_Site(512007);
  const int32_t Emitters = S.Read_Int();
  while (!Particle_Systems.empty()) Delete_Particle_System(Particle_Systems.back());
  Checked_Count(S, Emitters, Min_Emitter, "emitter");
  for (int32_t I = 0; I < Emitters; ++I) Add_Particle_System()->Emiter->Load_From_Stream(S);
  for (TParticleSystem* P : Particle_Systems) {
    const int32_t Source = P->Emiter->Source_Index;
    if (Source >= 0 && Source < Particle_System_Count())
      P->Emiter->Set_Source_System(Particle_Systems[Source]);
  }

  if (S.Read_Int() == 1313) Quests->Load_From_Stream(S);
  S.Read_Int();  // 1010101 announces nothing further; the value is not used
  if (S.Read_Int() == 1010102) {
    const uint8_t Length = S.Read_Byte();
    const int32_t Count = Checked_Count(S, S.Read_Int(), 1, "short note byte");
    // At most 16 bytes are kept; any beyond are read past so the file stays in step.
    std::string Bytes(static_cast<size_t>(Count), '\0');
    if (Count > 0) S.Read(Bytes.data(), Count);
    Short_Note = Bytes.substr(0, std::min<size_t>({Length, 16, Bytes.size()}));
    S.Skip(16);
  }
  S.Skip(24);

  Set_Err_Site(512008);
  if (S.Read_Int() == 110011) {
    const int32_t N = Checked_Count(S, S.Read_Int(), Min_Level_Sound, "level sound");
    const size_t First = Level_Sounds.size();
    for (int32_t I = 0; I < N; ++I)
      Level_Sounds.push_back(std::make_unique<TLevelSound>(this, Next_Sound_Id++));
    auto Boost_At = [this](int32_t Index) -> TEmitter_Boost* {
      return Index >= 0 && Index < Boosts->Count() ? Boosts->Items[Index].get() : nullptr;
    };
    for (size_t I = First; I < Level_Sounds.size(); ++I)
      Level_Sounds[I]->Load_From_Level(S, Boost_At);
  }
  S.Read_String(Auto_Replay_Name);
  Auto_Play_Replay = S.Read_Byte();
  Show_Loading_Step(12);
  S.Skip(27);
  if (S.Read_Int() != 0) {
    Selection[0]->Load_From_Level(S);
    Groups->Load_From_Level(S);
  }
}

void TLevel::Post_Load() {
  Set_Err_Site(512009);
  Layers->Assign_Objects();
  Layers->Fill_Editor_List();
  Layers->Show_In_Editor();
  Show_Loading_Step(13);
  for (auto& W : Waters) W->Rebuild(false, false, W->Seed_X, W->Surface_Y, nullptr);
  Build_Collision_Segments();
  if (Figures->Count() == 0) Figures->Add_Original();
  if (TVuxter* P = Player()) {
    auto Key = [](int32_t Binding) -> uint16_t {
      return Binding >= 0 && Binding < 53 ? static_cast<uint16_t>(Key_Codes[Binding]) : 0;
    };
    P->Key_Left = Key(Setup.Keyb_Left);
    P->Key_Right = Key(Setup.Keyb_Right);
    P->Key_Turbo = Key(Setup.Keyb_Turbo);
    P->Key_Jump = Key(Setup.Keyb_Jump);
    P->Key_Action = 40;
  }
  Update_View();
  Update_Camera();
  Lights->Pick_Lights_For_Level();
  Show_Loading_Step(14);
  Start_Ambient_Sounds();
  Refresh_Textures();
  Show_Loading_Step(15);
  if (Game_Man) Preload_Slot_Level_Sounds(Game_Man->Level_A.get(), Game_Man->Level_B.get());
}

