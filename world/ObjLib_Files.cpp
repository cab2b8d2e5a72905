// Object-library files: one container read as a figure file, a mesh-only file, a frame-animation
// file, a level-sound file or a general file whose objects are inserted into the level.
//
// Container: i32 L and L skipped bytes; i32 v (-1: group header, then v again; -1 again: a
// level-sound record and nothing else); v figure records; i32 ignored, i32 S spline objects;
// i32 W winds; i32 A waters; i32 sky flag (1: a sky section); i32 B boosts; i32 tag (1111: a
// mesh record, end); i32 tag (1112: a frame-animation record, end; else N spline animations);
// i32 tag (1113: E emitters linked to an object); i32 tag (1114: E2 emitters); 36 reserved.
#include <algorithm>

#include "core/MassFile_u.h"
#include "core/Record_Count.h"
#include "render/Layers_u.h"
#include "render/Mesh_u.h"
#include "render/Sky_u.h"
#include "sound/LevelSound_u.h"
#include "world/Boosts_u.h"
#include "world/FrmAnim_u.h"
#include "world/ObjLib_u.h"
#include "world/Particles_u.h"
#include "world/SplineAnim_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"
#include "world/Water_u.h"
#include "world/Wind_u.h"
#include "world/World_Level.h"

namespace {

std::string Library_Path(const std::string& File_Name) { return Objects_Base_Path() + File_Name; }

// The file name without folders and extension read as a number; 0 when it is none.
int32_t Number_Of_File(const std::string& File_Name) {
  Set_Err_Site(407001);
  const size_t Slash = File_Name.find_last_of("\\/");
  std::string Base = File_Name.substr(Slash == std::string::npos ? 0 : Slash + 1);
  const size_t Dot = Base.find_last_of('.');
  if (Dot != std::string::npos) Base.resize(Dot);
  if (Base.empty() || Base.size() > 9) return 0;
  for (char C : Base)
    if (C < '0' || C > '9') return 0;
  return static_cast<int32_t>(std::stol(Base));
}

void Unite(TFloatRect& R, bool& Any, const TFloatRect& B) {
  Set_Err_Site(407002);
  if (!Any) {
    R = B;
    Any = true;
    return;
  }
  R.X1 = std::min(R.X1, B.X1);
  R.Y1 = std::min(R.Y1, B.Y1);
  R.X2 = std::max(R.X2, B.X2);
  R.Y2 = std::max(R.Y2, B.Y2);
}

// The figure file's name relative to the object-library folder.
std::string Figure_Library_Name(int32_t Number) {
  return "Figures\\" + Zero_Pad(Number, 4) + ".vxs";
}

}  // namespace

int32_t TMultiSelection::Read_Header(TMassFileStream& S) {
  Set_Err_Site(407003);
  const int32_t L = S.Read_Int();
  if (L < 0 || L > S.Remaining()) throw EDataError("object file with a bad leading block");
  S.Skip(L);
  int32_t V = S.Read_Int();
  if (V == -1) {
    S.Read_String(Name);
    S.Skip(32);
    V = S.Read_Int();
  }
  return V;
}

bool TMultiSelection::Read_Figure(TMassFileStream& S, TVuxFigure& Figure) {
  Set_Err_Site(407004);
  TMultiSelection Reader(nullptr);
  if (Reader.Read_Header(S) < 1) return false;  // no figure, or a level-sound file
  // Read into a copy, so a damaged record leaves the shape as it was.
  TVuxFigure Shape = Figure;
  Shape.Load_From_Stream(S);
  Figure = std::move(Shape);
  return true;
}

bool TMultiSelection::Load_Figure(int32_t Figure_Number, TVuxFigure& Figure) {
  Set_Err_Site(407005);
  const std::string Path = Library_Path(Figure_Library_Name(Figure_Number));
  if (!File_In_Archive(Path)) return false;
  TMassFileStream S(Path, TMassFileStream::Mode_Read);
  return Read_Figure(S, Figure);
}

int32_t TMultiSelection::Figure_Material_Type(int32_t Figure_Number) {
  Set_Err_Site(407006);
  const std::string Path = Library_Path(Figure_Library_Name(Figure_Number));
  if (!File_In_Archive(Path)) return 0;
  try {
    TMassFileStream S(Path, TMassFileStream::Mode_Read);
    TMultiSelection Reader(nullptr);
    Reader.Read_Header(S);
    return S.Read_Int();
  } catch (const EDataError&) {
    return 0;  // a damaged file says nothing about the figure's material
  }
}

bool TMultiSelection::Load_Mesh(const std::string& File_Name, TMesh& Mesh) {
  Set_Err_Site(407007);
  const std::string Path = Library_Path(File_Name);
  if (!File_In_Archive(Path)) return false;
  TMassFileStream S(Path, TMassFileStream::Mode_Read);
  TMultiSelection Reader(nullptr);
  if (Reader.Read_Header(S) >= 1) return false;  // figures
  S.Read_Int();
  if (S.Read_Int() >= 1) return false;  // spline objects
  if (S.Read_Int() >= 1) return false;  // winds
  if (S.Read_Int() >= 1) return false;  // waters
  if (S.Read_Int() == 1) return false;  // sky
  if (S.Read_Int() >= 1) return false;  // boosts
  if (S.Read_Int() == 0) return false;
  Mesh.Load_From_Library(S, File_Name);
  return true;
}

bool TMultiSelection::Insert_From_File(const std::string& File_Name, int32_t& Inserted_Kind,
                                       float X, float Y) {
  Set_Err_Site(407008);
  TWorld_Level* L = Level;
  const std::string Path = Library_Path(File_Name);
  if (!L || !File_In_Archive(Path)) return false;
  Clear();
  Anim = nullptr;
  Inserted_Kind = 0;
  TMassFileStream S(Path, TMassFileStream::Mode_Read);
  bool Assign_Layers = true;
  auto Finish = [&] {
    const TFloatRect B = Get_Bounds();
    Move_By(X - (B.X1 + B.X2) * 0.5f, Y - (B.Y1 + B.Y2) * 0.5f);
    for (TParticleSystem* P : Particle_Systems) P->Reset(true);
    if (Assign_Layers && L->Get_Layers()) L->Get_Layers()->Assign_Objects();
  };

  // 1-2: header; 3: a level-sound file.
  const int32_t Figure_Count = Read_Header(S);
  if (Figure_Count == -1) {
    TLevelSound* Sound = L->Add_Level_Sound("");
    Sound->Load_From_Level(S);
    Sound->Pos_X = Sound->Start_X = X;
    Sound->Pos_Y = Sound->Start_Y = Y;
    Inserted_Kind = 5;
    return true;
  }

  // Figures: each record goes into the shape of the selected figure (the player when none is
  // selected), which takes the file's number and morphs into it.
  const int32_t F_Count = Checked_Count(S, Figure_Count, 8, "library figure");
  for (int32_t I = 0; I < F_Count; ++I) {
    TVuxter* F = L->Get_Figures()
                     ? (L->Get_Figures()->Selected ? L->Get_Figures()->Selected : L->Player())
                     : nullptr;
    // Read into a copy, so a damaged record leaves the shape as it was.
    TVuxFigure Shape = F ? *F->Figure : TVuxFigure{};
    Shape.Load_From_Stream(S);
    if (!F) continue;
    F->Figure_Number = F->Start_Figure = Number_Of_File(File_Name);
    *F->Figure = std::move(Shape);
    Add(F->Figure.get());
    F->Set_Material_Type(Figures[0]->Material_Type);
    F->Morph_To_Figure(true);  // applies the shape a little at a time, rebuilding the springs
    Inserted_Kind = 1;
  }

  // Spline objects.
  S.Read_Int();
  const int32_t S_Count = Checked_Count(S, S.Read_Int(), 78 * 4, "library spline object");
  for (int32_t I = 0; I < S_Count; ++I) {
    TSplineObj* O = L->Add_Spline_Object();
    if (!O->Load_From_Stream(S)) {
      L->Get_Spline_Objects().pop_back();
      Finish();
      return true;
    }
    Add(O);
    if (Objects_Only && !O->Uni_Style) {
      Finish();
      return true;
    }
  }
  if (Objects_Only) {
    Finish();
    return true;
  }

  const int32_t W_Count = Checked_Count(S, S.Read_Int(), 8, "library wind");
  for (int32_t I = 0; I < W_Count; ++I) {
    TWind* W = L->Add_Wind();
    W->Load_From_Stream(S, this);
    Add(W);
  }
  const int32_t A_Count = Checked_Count(S, S.Read_Int(), 8, "library water");
  for (int32_t I = 0; I < A_Count; ++I) {
    TWater* W = L->Add_Water();
    W->Load_From_Stream(S);
    W->Rebuild(false, false, W->Seed_X, W->Surface_Y, nullptr);
    Add(W);
  }
  if (S.Read_Int() == 1 && L->Get_Sky()) {
    L->Get_Sky()->Load_From_Level(S);
    L->Get_Sky()->Rebuild();
  }
  const int32_t B_Count = Checked_Count(S, S.Read_Int(), 8, "library boost");
  if (L->Get_Boosts())
    for (int32_t I = 0; I < B_Count; ++I)
      L->Get_Boosts()->Add()->Load_From_Stream(S, Spline_Objects);

  if (S.Read_Int() == 1111) {
    if (TSplineObj* O = L->Get_Selected_Spline_Object(); O && !O->Meshes.Is_Empty()) {
      O->Meshes.Meshes[0]->Load_From_Library(S, File_Name);
      O->Name = Name;
    }
    Assign_Layers = false;
    Finish();
    return true;
  }
  const int32_t Tag = S.Read_Int();
  if (Tag == 1112) {
    if (L->Get_Frame_Animations()) {
      // Named after the file, as the library finds it.
      TFrmAnim* A = L->Get_Frame_Animations()->New_Instance(File_Name);
      try {
        A->Load_From_Stream(S);
      } catch (...) {
        L->Get_Frame_Animations()->Delete(A);  // no half-read instance stays behind
        throw;
      }
      A->Name = File_Name;
      A->Group = Name;
      Anim = A;
      Inserted_Kind = 4;
    }
    Assign_Layers = false;
    Finish();
    return true;
  }
  const int32_t N = Checked_Count(S, Tag, 56, "library spline animation");
  if (L->Get_Spline_Animations())
    for (int32_t I = 0; I < N; ++I)
      L->Get_Spline_Animations()->Add(nullptr)->Load_From_Stream(S, Spline_Objects);

  if (S.Read_Int() == 1113) {
    const int32_t E = Checked_Count(S, S.Read_Int(), 8, "library emitter");
    for (int32_t I = 0; I < E; ++I) {
      const int32_t Index = S.Read_Int();
      TParticleSystem* P = L->Add_Particle_System();
      P->Emiter->Load_From_Stream(S);
      if (Index >= 0 && Index < static_cast<int32_t>(Spline_Objects.size()))
        P->Emiter->Link_Spline_Obj(Spline_Objects[size_t(Index)]);
      Add(P);
    }
  }
  if (S.Read_Int() == 1114) {
    const int32_t E = Checked_Count(S, S.Read_Int(), 8, "library emitter");
    for (int32_t I = 0; I < E; ++I) {
      TParticleSystem* P = L->Add_Particle_System();
      P->Emiter->Load_From_Stream(S);
      Add(P);
    }
  }
  for (TParticleSystem* P : Particle_Systems) {
    const int32_t Source = P->Emiter->Source_Index;
    if (Source >= 0 && Source < static_cast<int32_t>(Particle_Systems.size()))
      P->Emiter->Set_Source_System(Particle_Systems[size_t(Source)]);
  }
  S.Skip(36);
  Inserted_Kind = std::max(Inserted_Kind, 2);
  Finish();
  return true;
}

TFloatRect TMultiSelection::Get_Bounds() const {
  Set_Err_Site(407009);
  TFloatRect R{0, 0, 0, 0};
  bool Any = false;
  if (!Figures.empty())
    for (const TFigurePoint& P : Figures[0]->Points) Unite(R, Any, {P.X, P.Y, P.X, P.Y});
  for (const TSplineObj* O : Spline_Objects) {
    if (!O->Meshes.Is_Empty()) Unite(R, Any, O->Meshes.Bounds);
    if (!O->Sidewalk.Is_Empty()) Unite(R, Any, O->Sidewalk.Bounds);
  }
  for (const TWater* W : Waters) Unite(R, Any, W->Bounds);
  for (const TWind* W : Winds) Unite(R, Any, W->Box);
  for (const TParticleSystem* P : Particle_Systems) Unite(R, Any, P->Get_Bounds());
  return R;
}

void TMultiSelection::Move_By(float DX, float DY) {
  Set_Err_Site(407010);
  if (Is_Empty()) return;
  for (TSplineObj* O : Spline_Objects) O->Move_By(false, DX, DY);
  for (TWind* W : Winds) W->Move_By(DX, DY);
  for (TWater* W : Waters) W->Move_By(DX, DY);
  for (TParticleSystem* P : Particle_Systems) P->Move_By(DX, DY);
}

int32_t TMultiSelection::Layer_Index() const {
  Set_Err_Site(407011);
  if (!Figures.empty()) return 0;
  if (!Spline_Objects.empty()) return Spline_Objects[0]->Layer;
  if (!Waters.empty()) return Waters[0]->Layer;
  if (!Winds.empty()) return Winds[0]->Layer;
  if (!Particle_Systems.empty()) return Particle_Systems[0]->Layer;
  return Level && Level->Get_Layers() ? Level->Get_Layers()->Selected_Index : 0;
}
