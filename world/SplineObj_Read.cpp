#include "core/MassFile_u.h"
#include "core/Record_Count.h"
#include "world/SplineObj_u.h"

bool TSplineObj::Load_From_Stream(TMassFileStream& S) {
  Set_Err_Site(214001);
  for (TSpline& Sp : Splines) Sp.Load_From_Stream(S);
  for (int I = 0; I < 4; ++I) Home_Splines[I] = Splines[I];
  Grid_Cols = S.Read_Int();
  Grid_Rows = S.Read_Int();
  S.Read_String(Name);
  Solid = S.Read_Byte();
  Uni_Style = S.Read_Small_Int() == 1 ? 1 : 0;
  Inverted = S.Read_Byte();
  S.Skip(1);
  if (Uni_Style) {
    Uni_Texture = S.Read_Int();
    if (Uni_Texture == -1) S.Read_String(Uni_Texture_Name);
    Trace_Alpha = S.Read_Int();
    // A texture-traced object has exactly one mesh.
    Meshes.Clear();
    TMesh* M = Meshes.Add_Mesh();
    M->Pixel_Space = 1;
    M->Texture_Index = Uni_Texture;
    M->Read_Sections(S, false);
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
    // The colour planes of a mesh-file object's meshes are read with their own count.
    const auto Saved = Mesh_Hooks.Reads_All_Colors;
    Mesh_Hooks.Reads_All_Colors = [this](const TMultiMesh* M) { return M == &Meshes; };
    struct TRestore {
      const std::function<bool(const TMultiMesh*)>& Hook;
      ~TRestore() { Mesh_Hooks.Reads_All_Colors = Hook; }
    } Restore{Saved};
    for (int32_t I = 0; I < N; ++I) {
      TMesh* M = Meshes.Meshes[I].get();
      if (!M->Read_Appearance(S)) return false;
      M->Read_Sections(S, false);
    }
  }
  Sidewalk_Texture = S.Read_Int();
  S.Read_String(Sidewalk_Texture_Name);
  Sidewalk_Stretch = S.Read_Single();
  Sidewalk_Width = S.Read_Single();
  Sidewalk_Shift = S.Read_Single();
  Layer = S.Read_Int();
  // A named texture resolves to a library entry, so a name counts as a texture too.
  if (Sidewalk_Texture >= 0 || !Sidewalk_Texture_Name.empty()) {
    Sidewalk.Clear();
    TMesh* M = Sidewalk.Add_Mesh();
    M->Texture_Index = Sidewalk_Texture;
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
