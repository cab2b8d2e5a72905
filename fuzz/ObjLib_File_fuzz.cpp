// Object-library files through the level reader, over the demo data: the input is both the
// mesh file of a level's mesh-file object (read as a mesh-only file, since the level has no
// cache for it) and a file of the frame-animation library (read as a general file, whose
// objects go into the level, or as an animation). The level is loaded as the game loads one,
// asks its library for the animation, shows it on the object and plays a few steps. Seeded
// with a general, a mesh-only and an animation file.
#include "fuzz/Fuzz_Demo.h"
#include "fuzz/Fuzz_Level.h"
#include "fuzz/Fuzz_Support.h"
#include "render/Mesh_u.h"
#include "tools/common/Library_Writers.h"
#include "world/FrmAnim_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"

namespace {

TMesh_Fixture Square_Mesh(float X, float Y, float Size) {
  TMesh_Fixture M;
  M.Points = Square_Outline(X, Y, Size);
  M.Triangles = {{0, 1, 2}, {0, 2, 3}};
  M.Sharp = {1, 0, 0, 1};
  return M;
}

// A general file: a named group with a spline object, a wind on it, a water, a boost on it and
// two emitters, one of them linked to the object.
std::vector<uint8_t> General_File() {
  TRecord_Writer W;
  W.Int(0).Int(-1).String("Scenery").Zeros(32).Int(0);
  W.Int(0).Int(1);
  TSpline_Object_Fixture O;
  O.Mesh = Square_Mesh(0, 0, 60);
  Write_Spline_Object(W, O);
  TWind_Fixture Wind;
  Wind.Link = 0;
  W.Int(1);
  Write_Wind(W, Wind);
  TWater_Fixture Water;
  Water.Outline = Square_Outline(200, 100, 80);
  Water.Surface_Y = 110;
  W.Int(1);
  Write_Water(W, Water);
  W.Int(0).Int(1);
  TBoost_Fixture Boost;
  Boost.Objects = {0};
  Write_Boost(W, Boost);
  W.Int(0).Int(0);
  TEmitter_Fixture E;
  E.Name = "sparks";
  W.Int(1113).Int(1).Int(0);
  Write_Emitter(W, E);
  W.Int(1114).Int(1);
  Write_Emitter(W, TEmitter_Fixture{});
  W.Zeros(36);
  return W.Data;
}

// A mesh-only file: the opening with no objects, then a mesh record of a notched outline.
std::vector<uint8_t> Mesh_Only_File() {
  TRecord_Writer W;
  W.Raw(Library_Opening_Bytes({}));
  TMesh_Fixture M;
  M.Points = {{0, 0}, {120, 0}, {120, 80}, {70, 80}, {70, 40}, {40, 40}, {40, 80}, {0, 80}};
  M.Friction = 0.5f;
  M.Sharp = {1, 1, 1, 0, 0, 0, 0, 1};
  Write_Mesh_Sections(W, M);
  W.Single(30).Zeros(32);
  return W.Data;
}

const std::vector<uint8_t>& Level_Bytes() {
  static const std::vector<uint8_t> Bytes = [] {
    TLevel_Fixture L = Fuzz_Rich_Level();
    TSpline_Object_Fixture O;
    O.Name = "Shown";
    O.Mesh_File = "Fuzz.vxs";
    O.Mesh = Square_Mesh(600, 100, 90);
    L.Objects.push_back(O);
    return Level_File_Bytes(L);
  }();
  return Bytes;
}

}  // namespace

void Fuzz_Setup() {
  Fuzz_Install_Demo();
  Level_Bytes();
}

std::vector<TFuzz_Seed> Fuzz_Seeds() {
  TFrame_Anim_Fixture Faces;
  Faces.Frames = {"Font\\fnt01.png", "Font\\fnt02.png", "Font\\fnt03.png"};
  Faces.Loop = true;
  Faces.Sound = "xVuxter\\hicc.ogg";
  return {{"general", General_File()},
          {"mesh_only", Mesh_Only_File()},
          {"animation", Frame_Anim_File_Bytes(Faces, "Faces")}};
}

int Fuzz_One_Input(const uint8_t* Data, size_t Size) {
  const std::vector<uint8_t> File(Data, Data + Size);
  Fuzz_Overlay({{"Levels\\Fuzz.map", Level_Bytes()},
                {"Objects\\Fuzz.vxs", File},
                {"Objects\\Animations\\Fuzz.vxs", File}});
  const int32_t Errors = Error_Count;
  auto L = Fuzz_Load_Level("Fuzz.map");
  // A damaged file may end the level's reading: that is reported, and the level is played as
  // it stands.
  const bool Set_Up = L->Figures->Count() >= 1;
  FUZZ_CHECK(Set_Up || Error_Count > Errors);
  TSplineObj* Shown = nullptr;
  for (TSplineObj* O : L->Spline_Object_List())
    if (O->Name == "Shown") Shown = O;
  if (TFrmAnim* A = L->Frame_Animations->Find("Animations\\Fuzz.vxs", 1)) {
    if (Shown) A->Attach_To_Spline_Obj(Shown);
    A->Loop = true;
    A->Start(false, true);
  }
  Fuzz_Run_Steps(60, Key_Right);
  FUZZ_CHECK(!Set_Up || L->Figures->Count() >= 1);
  L.reset();
  return 0;
}
