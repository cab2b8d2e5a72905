#include <algorithm>

#include "core/MassFile_u.h"
#include "core/Record_Count.h"
#include "render/TexLib_u.h"
#include "world/SplineObj_u.h"

namespace {

// Every rewarp (and every second tick of an animated object) builds the whole warp lattice
// twice, so its size from a file is bounded by what a level can use: a texture-traced object's
// mesh is that lattice's points, which a mesh can hold at most Max_Mesh_Vertices of, and the
// game's own fitting gives about one cell per 50 picture pixels, far below it.
bool Lattice_Fits(int32_t Cols, int32_t Rows) {
  Set_Err_Site(424003);
  const int64_t C = std::max(Cols, 1), R = std::max(Rows, 1);
  return (C + 1) * (R + 1) <= Max_Mesh_Vertices;
}

int32_t Library_Index(const std::string& Name, int32_t Index) {
  Set_Err_Site(424001);
  if (!TexLib || Name.empty()) return Index;
  const TMyTexture* T = TexLib->Find(Name);
  return T ? T->Index : Index;
}

}  // namespace

bool TSplineObj::Load_From_Stream(TMassFileStream& S) {
  Set_Err_Site(424002);
  for (TSpline& Sp : Splines) Sp.Load_From_Stream(S);
  Link_Spline_Ring(Splines, 4);
  Save_Home_Splines();
  Grid_Cols = S.Read_Int();
  Grid_Rows = S.Read_Int();
  if (!Lattice_Fits(Grid_Cols, Grid_Rows))
    throw EDataError("bad spline grid " + std::to_string(Grid_Cols) + " x " +
                     std::to_string(Grid_Rows));
  S.Read_String(Name);
  Solid = S.Read_Byte();
  Uni_Style = S.Read_Small_Int() == 1 ? 1 : 0;
  Set_Colors_Whole();
  Inverted = S.Read_Byte();
  S.Skip(1);
  if (Uni_Style) {
    Uni_Texture = S.Read_Int();
    if (Uni_Texture == -1) S.Read_String(Uni_Texture_Name);
    if (Uni_Texture == -1) Uni_Texture = Library_Index(Uni_Texture_Name, Uni_Texture);
    Trace_Alpha = S.Read_Int();
    Make_Uni_Style(Uni_Texture, false);
    TMesh* M = Meshes.Meshes[0].get();
    // Without a library the mesh keeps the stored index.
    if (!TexLib) M->Texture_Index = Uni_Texture;
    M->Read_Sections(S, false);
    Rewarp();
  } else {
    S.Read_String(Mesh_File);
    // Each mesh takes an appearance record and a section count at least.
    const int32_t N = Checked_Count(S, S.Read_Int(), 24, "mesh");
    Meshes.Clear();
    for (int32_t I = 0; I < N; ++I) {
      TMesh* M = Meshes.Add_Mesh();
      if (I > 0) {
        M->Set_Source(Meshes.Meshes[0].get());
        M->Texture_Index = 10;
      }
    }
    for (int32_t I = 0; I < N; ++I) {
      TMesh* M = Meshes.Meshes[I].get();
      if (!M->Read_Appearance(S)) return false;
      M->Read_Sections(S, false);
    }
    Set_Mesh_File(Mesh_File);
    for (auto& M : Meshes.Meshes)
      if (M->Source) {
        M->Set_Source(M->Source);
        if (M->Pixel_Space) M->Compute_Pixel_UVs();
        else M->Compute_UVs();
      }
  }
  Sidewalk_Texture = S.Read_Int();
  S.Read_String(Sidewalk_Texture_Name);
  Sidewalk_Stretch = S.Read_Single();
  Sidewalk_Width = S.Read_Single();
  Sidewalk_Shift = S.Read_Single();
  Sidewalk_Texture = Library_Index(Sidewalk_Texture_Name, Sidewalk_Texture);
  // A named texture resolves to a library entry, so a name counts as a texture too.
  const bool Has_Sidewalk = Sidewalk_Texture >= 0 || !Sidewalk_Texture_Name.empty();
  if (Has_Sidewalk) {
    Sidewalk.Clear();
    if (TexLib && Sidewalk_Texture >= 0) Build_Sidewalk(TexLib->Get(Sidewalk_Texture));
    if (Sidewalk.Is_Empty()) Sidewalk.Add_Mesh();
  }
  Layer = S.Read_Int();
  if (Has_Sidewalk) {
    TMesh* M = Sidewalk.Meshes[0].get();
    if (!TexLib) M->Texture_Index = Sidewalk_Texture;
    M->Read_Sections(S, false);
  } else {
    S.Read_Int();
  }
  Vuxters_Fly_Through = S.Read_Byte();
  Particles_Fly_Through = S.Read_Byte();
  S.Skip(22);
  Meshes.Update_Bounds();
  return true;
}
