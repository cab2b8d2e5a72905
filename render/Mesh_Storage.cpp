// Reading meshes: the tagged Mesh_Sections record, the appearance record, the mesh record of an
// object-library file and the mesh cache files.
//
// A record is read whole into a staging copy and checked before the mesh changes, so a damaged
// record throws EDataError and leaves the mesh as it was.
#include <algorithm>

#include "render/Materials_u.h"
#include "render/Mesh_u.h"
#include "render/TexLib_u.h"

namespace {

// Section tags of the mesh record. Any other tag carries no data after it.
enum : int32_t {
  Tag_Colors = 1,
  Tag_Source_Outline = 3,
  Tag_Outline = 4,
  Tag_Vertices = 5,
  Tag_Triangles = 6,
  Tag_Edges = 7,
  Tag_Material = 8,
  Tag_Surface = 9,
  Tag_Sharp = 10
};

// One parsed section, held until the whole record has passed its checks. Only the fields of its
// tag are filled. Apply is false when the section has nothing to change in the mesh.
struct TSection {
  int32_t Tag = 0;
  std::vector<TFloatPoint> Points;
  std::vector<TMesh_Triangle> Tris;
  std::vector<TMesh_Edge> Edges;
  std::vector<TColor> Colors;
  bool Drop_Colors = false;
  std::vector<uint8_t> Sharp;
  bool Has_Material = false;
  TMaterial Material;
  float Friction = 0, Stickiness = 0, Alpha_Ref = 0;
  bool Has_Color = false, Has_Color2 = false;
  TColor Color = 0, Color2 = 0;
  bool Apply = true;
};

// A count of records of Size bytes each that must fit in what is left of the stream.
int32_t Read_Count(TMassFileStream& S, int64_t Size, const char* What, int32_t Max = INT32_MAX) {
  Set_Err_Site(217001);
  int32_t N = S.Read_Int();
  if (N < 0) throw EDataError(S.Name + ": negative " + What + " count in a mesh record");
  if (N > Max) throw EDataError(S.Name + ": too many " + What + " in a mesh record");
  // The product is taken in 64 bits: 100 points of 8 bytes need 800 bytes left in the stream.
  if (int64_t(N) * Size > S.Remaining())
    throw EDataError(S.Name + ": " + What + " count runs past the end of a mesh record");
  return N;
}

std::vector<TFloatPoint> Read_Points(TMassFileStream& S, int32_t Max = INT32_MAX) {
  Set_Err_Site(217002);
  int32_t N = Read_Count(S, 8, "point", Max);
  std::vector<TFloatPoint> P(static_cast<size_t>(N));
  for (auto& Q : P) S.Read_Vector(Q);
  return P;
}

struct TMesh_Sections_Record {
  std::vector<TSection> Sections;
};

// Parses a whole section record into staging, without touching the mesh. It tracks the vertex
// count, edge count and colours as they will stand after each section, so that checks see the
// final state. It throws EDataError on any count or index outside its limits.
TMesh_Sections_Record Parse_Sections(TMesh& M, TMassFileStream& S, bool Cache_Mode) {
  Set_Err_Site(217003);
  TMesh_Sections_Record R;
  int32_t Count = Read_Count(S, 4, "section");
  // What the mesh's counts will be at each point of the record, for the rules and the checks.
  int32_t Vertex_Count = M.Vertex_Count;
  int32_t Edge_Count = M.Edge_Count;
  int32_t Last_Tris = -1, Last_Edges = -1;  // sections that set triangles and edges
  // The running colour copy starts from the mesh's current colours. A colour section resizes it,
  // padding new entries with 0xFFFFFFFF, then reads over it.
  std::vector<TColor> Colors(M.Color_Store.begin(), M.Color_Store.begin() + M.Color_Count);
  for (int32_t i = 0; i < Count; ++i) {
    TSection Sec;
    Sec.Tag = S.Read_Int();
    switch (Sec.Tag) {
      case Tag_Colors: {
        int32_t N = 0;
        S.Read_Channel_Planes(nullptr, N);
        if (N <= 0) {
          Sec.Apply = false;
          break;
        }
        // An owner with Colors_Whole accepts colours of any count.
        const bool All = M.Owner && M.Owner->Colors_Whole;
        // Vertex_Count here already reflects any vertex section earlier in the same record.
        if (All || N == Vertex_Count) {
          if (N > Max_Mesh_Vertices)
            throw EDataError(S.Name + ": too many colours in a mesh record");
          Colors.resize(static_cast<size_t>(N), 0xFFFFFFFFu);
          S.Read_Channel_Planes(Colors.data(), N);
          Sec.Colors = Colors;
        } else {
          // The planes are consumed for one entry and the colours dropped.
          TColor One = 0xFFFFFFFFu;
          int32_t K = 1;
          S.Read_Channel_Planes(&One, K);
          Sec.Drop_Colors = true;
          // Dropped colours also clear the running copy, so a later section starts from an empty
          // list.
          Colors.clear();
        }
        break;
      }
      case Tag_Source_Outline:
      case Tag_Outline:
        Sec.Points = Read_Points(S);
        break;
      case Tag_Vertices:
        Sec.Points = Read_Points(S, Max_Mesh_Vertices);
        // The triangle and edge checks below use this count, as vertices come before triangles in
        // the final mesh.
        Vertex_Count = static_cast<int32_t>(Sec.Points.size());
        break;
      case Tag_Triangles: {
        int32_t N = Read_Count(S, 12, "triangle");
        Sec.Tris.resize(static_cast<size_t>(N));
        for (auto& T : Sec.Tris) {
          // Each index keeps its low 16 bits.
          T.A = static_cast<int16_t>(S.Read_Int() & 0xFFFF);
          T.B = static_cast<int16_t>(S.Read_Int() & 0xFFFF);
          T.C = static_cast<int16_t>(S.Read_Int() & 0xFFFF);
        }
        break;
      }
      case Tag_Edges: {
        int32_t N = Read_Count(S, 20, "edge");
        Sec.Edges.resize(static_cast<size_t>(N));
        for (auto& E : Sec.Edges) {
          E.Vertex = S.Read_Int();
          E.Prev = S.Read_Int();
          E.Next = S.Read_Int();
          E.Friction = S.Read_Single();
          E.Stickiness = S.Read_Single();
        }
        // Prev and Next of every edge are checked against this count.
        Edge_Count = N;
        break;
      }
      case Tag_Material:
        Sec.Has_Material = S.Read_Byte() != 0;
        if (Sec.Has_Material) Sec.Material.Load(S);
        break;
      case Tag_Surface: {
        Sec.Friction = S.Read_Single();
        Sec.Stickiness = S.Read_Single();
        if ((Sec.Has_Color = S.Read_Byte() != 0)) S.Read_Color(Sec.Color);
        if ((Sec.Has_Color2 = S.Read_Byte() != 0)) S.Read_Color(Sec.Color2);
        // Without the marker Alpha_Ref stays 0, and applying the section resets the mesh's
        // Alpha_Ref to 0.
        if (S.Read_Byte() == 0xCA) Sec.Alpha_Ref = S.Read_Single();
        S.Skip(5);
        break;
      }
      case Tag_Sharp: {
        int32_t N = S.Read_Int();
        int32_t L = S.Read_Int();
        if (N < 0 || L < 0)
          throw EDataError(S.Name + ": negative sharp-flag count in a mesh record");
        if (L > S.Remaining())
          throw EDataError(S.Name + ": sharp flags run past the end of a mesh record");
        // Run-length groups give at most 128 bytes for 2 bytes of code.
        if (int64_t(N) > int64_t(L) * 64 + 128)
          throw EDataError(S.Name + ": sharp-flag count larger than its code in a mesh record");
        // By the rule above, 10 bytes of code allow at most 768 flags.
        std::vector<uint8_t> Code(static_cast<size_t>(L));
        if (L > 0) S.Read_Buffer(Code.data(), static_cast<size_t>(L));
        if (Cache_Mode) {
          Sec.Apply = false;
          break;
        }
        Sec.Sharp.assign(static_cast<size_t>(N), 0);
        // A code that decodes to fewer flags than N is rejected rather than left padded with
        // zeros.
        int32_t Got = N > 0 ? Rle_Decode(Code.data(), Sec.Sharp.data(), L, N) : 0;
        if (Got != N)
          throw EDataError(S.Name + ": sharp flags shorter than their count in a mesh record");
        break;
      }
      default:
        Sec.Apply = false;  // no data
        break;
    }
    R.Sections.push_back(std::move(Sec));
    // Only the last triangle and edge sections matter, since each one replaces the one before it
    // when applied.
    if (R.Sections.back().Tag == Tag_Triangles) Last_Tris = i;
    if (R.Sections.back().Tag == Tag_Edges) Last_Edges = i;
  }
  // References into the finished geometry must stay inside it.
  const std::vector<TMesh_Triangle>& Tris =
      Last_Tris >= 0 ? R.Sections[Last_Tris].Tris : M.Triangles;
  // Triangles are checked when the record sets new ones or changes the vertex count. A record that
  // cuts the vertices to 3 while an existing triangle uses index 5 throws here.
  if (Last_Tris >= 0 || Vertex_Count != M.Vertex_Count)
    for (const TMesh_Triangle& T : Tris)
      if (T.A < 0 || T.B < 0 || T.C < 0 || T.A >= Vertex_Count || T.B >= Vertex_Count ||
          T.C >= Vertex_Count)
        throw EDataError(S.Name + ": triangle index outside the vertices of a mesh record");
  // Vertex is checked against the vertices, while Prev and Next are checked against the edges.
  if (Last_Edges >= 0)
    for (const TMesh_Edge& E : R.Sections[Last_Edges].Edges)
      if (E.Vertex < 0 || E.Vertex >= Vertex_Count || E.Prev < 0 || E.Prev >= Edge_Count ||
          E.Next < 0 || E.Next >= Edge_Count)
        throw EDataError(S.Name + ": edge record outside the vertices or edges of a mesh record");
  return R;
}

// Applies the staged sections to the mesh in record order, so later sections win. Both buffers are
// marked dirty at the end.
void Apply_Sections(TMesh& M, TMesh_Sections_Record& R) {
  Set_Err_Site(217004);
  for (TSection& Sec : R.Sections) {
    if (!Sec.Apply) continue;
    switch (Sec.Tag) {
      case Tag_Colors:
        if (Sec.Drop_Colors) {
          M.Set_Color_Count(0);
        } else {
          M.Set_Color_Count(static_cast<int32_t>(Sec.Colors.size()));
          // Set_Color_Count sizes Color_Store before the copy into it.
          std::copy(Sec.Colors.begin(), Sec.Colors.end(), M.Color_Store.begin());
        }
        break;
      case Tag_Source_Outline:
        M.Source_Outline = std::move(Sec.Points);
        M.Source_Outline_Count = static_cast<int32_t>(M.Source_Outline.size());
        break;
      case Tag_Outline:
        M.Set_Outline(nullptr, static_cast<int32_t>(Sec.Points.size()));
        std::copy(Sec.Points.begin(), Sec.Points.end(), M.Outline.begin());
        break;
      case Tag_Vertices:
        M.Set_Vertex_Count(static_cast<int32_t>(Sec.Points.size()));
        std::copy(Sec.Points.begin(), Sec.Points.end(), M.Vertex_Store.begin());
        break;
      case Tag_Triangles:
        M.Triangles = std::move(Sec.Tris);
        M.Triangle_Count = static_cast<int32_t>(M.Triangles.size());
        break;
      case Tag_Edges:
        M.Edges = std::move(Sec.Edges);
        M.Edge_Count = static_cast<int32_t>(M.Edges.size());
        break;
      case Tag_Material:
        if (!Sec.Has_Material) {
          // The old material stays with the level's manager, which frees it.
          M.Material = nullptr;
          break;
        }
        // A missing material is taken from the level's manager. Without a manager, the section
        // leaves the mesh with no material.
        if (!M.Material)
          if (TMaterialMan* Man = Mesh_Hooks.Materials(M.Level)) M.Material = Man->New_Material();
        if (M.Material) {
          // Copying the whole material would overwrite its Parent link, so the old link is saved
          // and restored.
          TMaterial* Parent = M.Material->Parent;
          *M.Material = Sec.Material;
          M.Material->Parent = Parent;
        }
        break;
      case Tag_Surface:
        M.Friction = Sec.Friction;
        M.Stickiness = Sec.Stickiness;
        if (Sec.Has_Color) M.Color = Sec.Color;
        if (Sec.Has_Color2) M.Color2 = Sec.Color2;
        M.Alpha_Ref = Sec.Alpha_Ref;
        break;
      case Tag_Sharp: {
        int32_t N = static_cast<int32_t>(Sec.Sharp.size());
        M.Set_Outline(nullptr, N);
        for (int32_t i = 0; i < N; ++i) M.Outline_Info[i].Sharp = Sec.Sharp[i] != 0;
        break;
      }
    }
  }
  // Any section may have changed points or triangles, so both device buffers are refilled on the
  // next upload.
  M.Vertices_Dirty = M.Indices_Dirty = 1;
}

}  // namespace

void TMesh::Read_Sections(TMassFileStream& Stream, bool Cache_Mode) {
  Set_Err_Site(217005);
  // Parsing throws before Apply_Sections runs, so a damaged record leaves the mesh unchanged.
  TMesh_Sections_Record R = Parse_Sections(*this, Stream, Cache_Mode);
  Apply_Sections(*this, R);
}

// Reads the whole appearance record before changing the mesh. A record whose texture index is -1
// and whose name is empty ends after the name. For such a record only the source, value and length
// are applied, and the result is false.
bool TMesh::Read_Appearance(TMassFileStream& Stream) {
  Set_Err_Site(217006);
  int32_t Source_Index = Stream.Read_Int();
  int32_t Value = Stream.Read_Int();
  float Length = Stream.Read_Single();
  int32_t Index = Stream.Read_Int();
  std::string Name;
  Stream.Read_String(Name);
  bool Ends = Index == -1 && Name.empty();
  uint8_t Fixed = 0;
  float Values[5] = {};
  if (!Ends) {
    Fixed = Stream.Read_Byte();
    for (float& V : Values) V = Stream.Read_Single();
  }
  // Everything was read: now the mesh changes.
  if (Owner && Source_Index >= 0 && Source_Index < Owner->Count())
    Set_Source(Owner->Meshes[Source_Index].get());
  // These two are applied even for a record that ends early.
  Appearance_Value = Value;
  Subdivide_Length = Length;
  if (Ends) return false;
  TMyTexture* Tex = nullptr;
  // A texture name takes precedence over the index.
  if (TexLib) Tex = !Name.empty() ? TexLib->Find(Name) : TexLib->Get(Index);
  Set_Texture(Tex);
  if (Tex) Tex->Load();
  Fixed_UVs = Fixed;
  UV_Offset = Make_Point(Values[0], Values[1]);
  UV_Scale = Make_Point(Values[2], Values[3]);
  UV_Angle = Values[4];
  Vertices_Dirty = 1;
  return true;
}

void TMesh::Load_From_Library(TMassFileStream& Stream, const std::string& Name) {
  Set_Err_Site(217007);
  TMesh_Sections_Record R = Parse_Sections(*this, Stream, false);
  // The length and the 32 skipped bytes are read before Apply_Sections, so a short stream fails
  // before the mesh changes.
  float Length = Stream.Read_Single();
  Stream.Skip(32);
  File_Name = Name;
  Apply_Sections(*this, R);
  Subdivide_Length = Length;
  // The loaded outline also becomes the source outline that Pixel_Space warps start from.
  Source_Outline = Outline;
  Source_Outline_Count = Outline_Count;
}

namespace {

// "<name without .vxs>.cache" under the object-library folder; empty for other extensions.
std::string Cache_Name(const std::string& Name) {
  Set_Err_Site(217008);
  // The extension test ignores case. "Trees/oak.vxs" maps to the library folder plus
  // "Trees/oak.cache".
  if (Name.size() < 4 || Upper_Ascii(Name.substr(Name.size() - 4)) != ".VXS") return "";
  return Objects_Base_Path() + Name.substr(0, Name.size() - 4) + ".cache";
}

}  // namespace

bool TMesh::Load_Cache(const std::string& Name) {
  Set_Err_Site(217009);
  std::string Path = Cache_Name(Name);
  // A missing cache file returns false, and the caller falls back to the library file.
  if (Path.empty() || !File_In_Archive(Path)) return false;
  TMassFileStream S(Path, TMassFileStream::Mode_Read);
  try {
    // Cache mode consumes the sharp-flag sections without applying them.
    Read_Sections(S, true);
  } catch (const EDataError&) {
    // A damaged cache is only a lost shortcut: the mesh is unchanged and the library file is used.
    return false;
  }
  return true;
}

bool TMesh::Load_From_File(const std::string& Name) {
  Set_Err_Site(217010);
  // Only the library path triangulates and subdivides. A cache already holds the finished
  // geometry.
  if (!Load_Cache(Name)) {
    if (!Mesh_Hooks.Load_Library_Mesh(Name, *this)) return false;
    if (!Triangulate()) return false;
    Subdivide(Subdivide_Length);
  }
  // UVs are recomputed for Fixed_UVs meshes on either path.
  if (Fixed_UVs) Compute_UVs();
  return true;
}
