// The tagged mesh record and the appearance record of spline-object meshes.
#include <algorithm>

#include "core/MassFile_u.h"
#include "core/Record_Count.h"
#include "render/Materials_u.h"
#include "render/Mesh_u.h"

namespace {

void Read_Points(TMassFileStream& S, std::vector<TFloatPoint>& P, const char* What) {
  // Each point takes 8 bytes, and Checked_Count weighs the count against that size.
  const int32_t N = Checked_Count(S, S.Read_Int(), 8, What);
  P.resize(static_cast<size_t>(N));
  for (TFloatPoint& Q : P) S.Read_Vector(Q);
}

// A run-length coded block decodes at most 128 bytes from every 2 bytes it stores.
int32_t Checked_Decoded(const TStream& S, int32_t N, const char* What) {
  // With 10 bytes left, at most 10 * 64 + 128 = 768 decoded entries are accepted; the added 128
  // leaves room for one short block.
  if (N < 0 || static_cast<int64_t>(N) > S.Remaining() * 64 + 128)
    throw EDataError(std::string("bad ") + What + " count " + std::to_string(N));
  return N;
}

}  // namespace

// Reads each tagged section in turn and changes the mesh as soon as its data is read, so a later
// section of the same tag replaces an earlier one. Unknown tags carry no data after the tag.
void TMesh::Read_Sections(TMassFileStream& S, bool Cache_Mode, bool Colours_Any_Count) {
  const int32_t Sections = Checked_Count(S, S.Read_Int(), 4, "mesh section");
  for (int32_t I = 0; I < Sections; ++I) {
    switch (S.Read_Int()) {
      case 1: {
        int32_t N = 0;
        // This first call, with no target, only fetches the entry count N.
        S.Read_Channel_Planes(nullptr, N);
        if (N <= 0) break;
        Checked_Decoded(S, N, "colour");
        // Colours are kept only when their count matches the vertex count, unless
        // Colours_Any_Count allows any count.
        if (Colours_Any_Count || N == Vertex_Count()) {
          std::vector<TColor> C(static_cast<size_t>(N), 0);
          S.Read_Channel_Planes(C.data(), N);
          Colors = std::move(C);
        } else {
          // Colours for another vertex count: the planes are passed over and dropped.
          TColor One = 0;
          // Asking for one entry makes the stream step over the planes while storing only the
          // first colour, which is then discarded.
          int32_t Count = 1;
          S.Read_Channel_Planes(&One, Count);
        }
        break;
      }
      case 3: Read_Points(S, Source_Outline, "outline"); break;
      case 4: {
        const int32_t N = Checked_Count(S, S.Read_Int(), 8, "outline");
        // Set_Outline sizes Outline to N before the points are read into it.
        Set_Outline(nullptr, N);
        for (TFloatPoint& P : Outline) S.Read_Vector(P);
        break;
      }
      case 5: Read_Points(S, Vertices, "vertex"); break;
      case 6: {
        const int32_t N = Checked_Count(S, S.Read_Int(), 12, "triangle");
        Triangles.resize(static_cast<size_t>(N));
        for (TMesh_Triangle& T : Triangles) {
          // Only the low 16 bits of each index are kept, so a stored 65535 becomes -1.
          T.A = static_cast<int16_t>(S.Read_Int() & 0xFFFF);
          T.B = static_cast<int16_t>(S.Read_Int() & 0xFFFF);
          T.C = static_cast<int16_t>(S.Read_Int() & 0xFFFF);
        }
        break;
      }
      case 7: {
        const int32_t N = Checked_Count(S, S.Read_Int(), 20, "edge");
        Edges.resize(static_cast<size_t>(N));
        for (TMesh_Edge& E : Edges) {
          E.Vertex = S.Read_Int();
          E.Prev = S.Read_Int();
          E.Next = S.Read_Int();
          E.Friction = S.Read_Single();
          E.Stickiness = S.Read_Single();
        }
        break;
      }
      case 8:
        if (S.Read_Byte() != 0) {
          if (!Material) Material = std::make_unique<TMaterial>();
          Material->Load(S);
        }
        break;
      case 9: {
        Friction = S.Read_Single();
        Stickiness = S.Read_Single();
        if (S.Read_Byte() != 0) S.Read_Color(Color);
        if (S.Read_Byte() != 0) S.Read_Color(Color2);
        // Alpha_Ref is stored only when the marker byte matches; otherwise it becomes 0.
        Alpha_Ref = S.Read_Byte() == 0xCA ? S.Read_Single() : 0;
        // The 5 trailing bytes of the surface section are skipped unread.
        S.Skip(5);
        break;
      }
      case 10: {
        const int32_t N = Checked_Decoded(S, S.Read_Int(), "sharp corner");
        // The code is stored one byte per entry, so L is checked at 1 byte each.
        const int32_t L = Checked_Count(S, S.Read_Int(), 1, "sharp corner byte");
        std::vector<uint8_t> Coded(static_cast<size_t>(L));
        if (L > 0) S.Read(Coded.data(), L);
        // In cache mode the code is consumed but the flags are not applied.
        if (Cache_Mode) break;
        std::vector<uint8_t> Flags(static_cast<size_t>(N), 0);
        if (N > 0 && L > 0) Rle_Decode(Coded.data(), Flags.data(), L, N);
        Set_Outline(nullptr, N);
        for (int32_t K = 0; K < N; ++K) Outline_Info[K].Sharp = Flags[K] != 0 ? 1 : 0;
        break;
      }
      default: break;  // the tag alone
    }
  }
}

bool TMesh::Read_Appearance(TMassFileStream& S) {
  const int32_t Source_Index = S.Read_Int();
  // A source index outside the owner's list leaves Source untouched. A mesh naming itself gets no
  // source.
  if (Owner && Source_Index >= 0 && Source_Index < Owner->Count()) {
    TMesh* Src = Owner->Meshes[Source_Index].get();
    Source = Src != this ? Src : nullptr;
  }
  Appearance_Value = S.Read_Int();
  Subdivide_Length = S.Read_Single();
  Texture_Index = S.Read_Int();
  S.Read_String(Texture_Name);
  // An index of -1 with an empty name ends the record here, and the UV fields that follow are
  // neither read nor changed.
  if (Texture_Index == -1 && Texture_Name.empty()) return false;
  Fixed_UVs = S.Read_Byte();
  UV_Offset.X = S.Read_Single();
  UV_Offset.Y = S.Read_Single();
  UV_Scale.X = S.Read_Single();
  UV_Scale.Y = S.Read_Single();
  UV_Angle = S.Read_Single();
  return true;
}
