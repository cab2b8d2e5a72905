/*
 * Builds the rich level the section harnesses share and cuts its written bytes at the start of a
 * section. Section_Start finds that start by writing a copy of the level with a searchable marker
 * in or just before the section and searching the written bytes for it. Fuzz_Level_Prefix keeps
 * the level's bytes before that offset, Fuzz_Level_Suffix those from it on, so a section harness
 * can join its own input to the prefix. Fuzz_Play_Level then reads such bytes through the game's
 * stream reader and ticks the level with the player's keys held.
 */
#include "fuzz/Fuzz_Level.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "core/MassFile_u.h"
#include "game/Headless_Run.h"
#include "world/Vuxter_u.h"

namespace {

// Written as a section's tag so that its four bytes can be searched for.
constexpr int32_t Marker = 0x7A5A7A5A;
// Written as the replay name, which lies just before the groups, so their start is found past it.
const std::string Group_Marker = "fuzz groups start after this";

// A square object on Square_Outline's four points, split into two triangles that share the
// diagonal from point 0 to point 2.
TSpline_Object_Fixture Square_Object(float X, float Y, float Size) {
  TSpline_Object_Fixture O;
  O.Mesh.Points = Square_Outline(X, Y, Size);
  O.Mesh.Triangles = {{0, 1, 2}, {0, 2, 3}};
  O.Mesh.Friction = 0.25f;
  O.Mesh.Sharp = {1, 0, 0, 1};
  O.Mesh.Colors = {Color_White, Color_White, Color_White, 0x80FFFFFFu};
  return O;
}

// The offset of the first occurrence of What in Bytes; a marker that isn't found throws
// logic_error, as no cut could be made.
size_t Find(const std::vector<uint8_t>& Bytes, const void* What, size_t Size) {
  auto It = std::search(Bytes.begin(), Bytes.end(), static_cast<const uint8_t*>(What),
                        static_cast<const uint8_t*>(What) + Size);
  if (It == Bytes.end()) throw std::logic_error("section marker not found");
  return static_cast<size_t>(It - Bytes.begin());
}

// Level is a copy: the marker changes this copy only.
size_t Section_Start(TLevel_Fixture Level, TFuzz_Section Section) {
  switch (Section) {
    case TFuzz_Section::Figures:
      Level.Figures_Tag = Marker;
      break;
    case TFuzz_Section::Quests:
      Level.Quests_Tag = Marker;
      break;
    case TFuzz_Section::Groups:
      Level.Replay = Group_Marker;
      break;
  }
  const std::vector<uint8_t> Bytes = Level_File_Bytes(Level);
  // For Figures and Quests the cut is where the tag's four bytes start, so the tag goes with what
  // follows. For Groups, with the 28-character marker found at offset N, the cut is at N + 28 + 1
  // + 27 = N + 56.
  if (Section != TFuzz_Section::Groups) return Find(Bytes, &Marker, 4);
  // The replay name, its auto-play byte and 27 reserved bytes come before the groups' flag.
  return Find(Bytes, Group_Marker.data(), Group_Marker.size()) + Group_Marker.size() + 1 + 27;
}

}  // namespace

// Cross links point inside their lists: the boosts' objects 1 and 2, the emitter's object 2 and
// the selection's 0 and 2 fall within the three objects, the light's boost 1 and the sound's boost
// 0 within the two boosts, and the group's water 0, boost 0 and wind 1 within their lists.
TLevel_Fixture Fuzz_Rich_Level() {
  TLevel_Fixture L;
  L.Extended = true;
  L.Required_Count = 2;
  L.Has_Gravity = true;
  L.Gravity = 0.8f;
  L.Help_Kinds = {5, 7};
  L.Min_Layer = -1;
  L.Layer_Depths = {0.5f, 1.0f};
  L.Objects = {Square_Object(-400, 300, 1200), Square_Object(200, 100, 100),
               Square_Object(400, 200, 50)};
  TWater_Fixture W;
  W.Seed_X = 50;
  W.Surface_Y = 100;
  W.Outline = Square_Outline(0, 100, 80);
  W.Columns = 2;
  W.Spouts = 1;
  W.Acid_Strength = true;
  L.Waters = {W};
  TWind_Fixture Wi;
  Wi.Link = 2;
  L.Winds = {Wi, TWind_Fixture{}};
  TBoost_Fixture B0;
  B0.Objects = {1};
  B0.With_Light = true;
  TBoost_Fixture B1;
  B1.Kind = 5;
  B1.Show_Mode = 1;
  B1.Objects = {2};
  L.Boosts = {B0, B1};
  L.Boost_Sounds = {"a.ogg", "b.ogg"};
  TLight_Fixture Li;
  Li.Boost = 1;
  L.Lights = {Li, TLight_Fixture{}};
  // Two figure records: the player at (100, 200) with roll sounds, and a copy at x 300 that isn't
  // the player and has a material block, so both optional blocks are read.
  TFigure_Record_Fixture F;
  F.X = 100;
  F.Y = 200;
  F.Is_Player = 1;
  F.Has_Roll_Sounds = true;
  TFigure_Record_Fixture Other = F;
  Other.X = 300;
  Other.Is_Player = 0;
  Other.Has_Material = true;
  L.Figures = {F, Other};
  L.Animations = 1;
  TEmitter_Fixture E;
  E.Spline_Object = 2;
  E.Name = "smoke";
  E.Source_Index = 1;
  L.Emitters = {E, TEmitter_Fixture{}};
  TQuest_Fixture Q;
  Q.Show = {1, 0};
  Q.System = 2;
  L.Quests = {Q, TQuest_Fixture{}};
  L.Short_Note = "note";
  TLevel_Sound_Fixture S;
  S.Sample_Name = "FX\\wind.ogg";
  S.Boost_Index = 0;
  S.Id = 77;
  S.Delay_Tag = 222;
  S.Max_Delay = 20;
  L.Sounds = {S};
  L.Replay = "Intro.vxv";
  L.Has_Groups = true;
  L.Selection.Objects = {0, 2};
  TGroup_Fixture G;
  G.Waters = {0};
  G.Boosts = {0};
  G.Winds = {1};
  L.Groups = {G};
  return L;
}

// The cut is applied to the level's own bytes at the offset found in the marked copy.
std::vector<uint8_t> Fuzz_Level_Prefix(TLevel_Fixture Level, TFuzz_Section Section) {
  const size_t At = Section_Start(Level, Section);
  std::vector<uint8_t> Bytes = Level_File_Bytes(Level);
  Bytes.resize(At);
  return Bytes;
}

std::vector<uint8_t> Fuzz_Level_Suffix(const TLevel_Fixture& Level, TFuzz_Section Section) {
  const size_t At = Section_Start(Level, Section);
  const std::vector<uint8_t> Bytes = Level_File_Bytes(Level);
  return std::vector<uint8_t>(Bytes.begin() + static_cast<std::ptrdiff_t>(At), Bytes.end());
}

std::unique_ptr<TLevel> Fuzz_Play_Level(const std::vector<uint8_t>& Bytes, int32_t Ticks) {
  // The headless setup is done once per process.
  static bool Set = false;
  if (!Set) {
    Set_Headless_Setup();
    Set = true;
  }
  auto L = std::make_unique<TLevel>();
  {
    // The stream, named like a level file, lives only for the load.
    TMassFileStream S("Levels\\Fuzz.map", Bytes);
    L->Load_From_Stream(S);
  }
  L->Update_Camera();
  // Right arrow and Ctrl (the default keys): the player rolls and its sounds play.
  Set_Key_State(39, true);
  Set_Key_State(17, true);
  for (int32_t T = 0; T < Ticks; ++T) {
    L->Tick();
    End_Tick_Input();
  }
  // The keys are let go and that input ended as a tick's is, so the next input starts with them
  // up.
  Set_Key_State(39, false);
  Set_Key_State(17, false);
  End_Tick_Input();
  return L;
}
