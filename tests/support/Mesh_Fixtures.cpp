/*
 * Builds test outlines of known shape, a warp that only shifts points, and the writers of mesh
 * records. The geometry helpers use the shoelace sign as the turn test, and Spiral_Outline flips
 * its result to the positive turn. Each section writer puts its tag integer first and then its
 * payload through the chained TRecord_Writer calls. Write_Mesh_Sections writes the tag count, then
 * copies the first *_Count items of each TMesh array into vectors and hands them to the matching
 * writer, in the order the caller gives. Write_Library_Mesh adds the subdivision length and 32
 * zero bytes after those sections.
 */
#include "tests/support/Mesh_Fixtures.h"

#include <algorithm>
#include <cmath>

#include "render/Materials_u.h"

// Sums the cross products of each vertex with the next one and halves the sum. For
// (0,0),(10,0),(10,10),(0,10) the terms are 0, 100, 100 and 0, so the result is 100. An empty
// outline gives 0.
double Polygon_Area(const std::vector<TFloatPoint>& P) {
  double S = 0;
  for (size_t i = 0; i < P.size(); ++i) {
    // The modulo pairs the last vertex with the first, which closes the outline.
    const TFloatPoint &A = P[i], &B = P[(i + 1) % P.size()];
    S += double(A.X) * B.Y - double(B.X) * A.Y;
  }
  return S / 2;
}

// Casts a ray from Q towards +X and flips In at each edge it crosses. Starting j at the last
// vertex makes the closing edge the first one tested. An empty outline returns false because the
// loop never runs.
bool Point_In_Polygon(const std::vector<TFloatPoint>& P, const TFloatPoint& Q) {
  bool In = false;
  for (size_t i = 0, j = P.size() - 1; i < P.size(); j = i++)
    if ((P[i].Y > Q.Y) != (P[j].Y > Q.Y) &&
        Q.X <
            (double(P[j].X) - P[i].X) * (double(Q.Y) - P[i].Y) / (double(P[j].Y) - P[i].Y) + P[i].X)
      In = !In;
  return In;
}

// Places N points at equal angles, starting at (CX+Radius, CY) with the angle rising. For N=4 and
// Radius 1 at the origin the points are (1,0),(0,1),(-1,0),(0,-1), and Polygon_Area gives +2. When
// N is zero or less the result is empty.
std::vector<TFloatPoint> Regular_Outline(int32_t N, float Radius, float CX, float CY) {
  std::vector<TFloatPoint> P;
  for (int32_t i = 0; i < N; ++i) {
    double A = 2 * M_PI * i / N;
    P.push_back({float(CX + Radius * std::cos(A)), float(CY + Radius * std::sin(A))});
  }
  return P;
}

// Starts at (0,0) and (20*Teeth,0), then walks right to left. It adds four corners per tooth: each
// tooth is 12 wide, runs from y 10 to 50, and sits on a 20 pitch. With Teeth 1 the points are
// (0,0),(20,0),(12,10),(12,50),(0,50), with area +640. In general there are 4*Teeth+1 points.
// Teeth must be at least 1, or the pop removes a bar point instead.
std::vector<TFloatPoint> Comb_Outline(int32_t Teeth) {
  std::vector<TFloatPoint> P = {{0, 0}, {float(20 * Teeth), 0}};
  for (int32_t t = Teeth - 1; t >= 0; --t) {
    float X = float(20 * t);
    P.push_back({X + 12, 10});
    P.push_back({X + 12, 50});
    P.push_back({X, 50});
    P.push_back({X, 10});
  }
  P.pop_back();  // the last tooth's inner corner lies on the bar's left edge
  return P;
}

// Traces N+1 points on each side of an Archimedean band, where N is Turns*Per_Turn truncated. The
// outer side goes forward and the inner side is appended in reverse, which closes the band.
std::vector<TFloatPoint> Spiral_Outline(double Turns, int32_t Per_Turn) {
  std::vector<TFloatPoint> Outer, Inner;
  int32_t N = int32_t(Turns * Per_Turn);
  for (int32_t i = 0; i <= N; ++i) {
    // The outer radius starts at 40 and grows by 30 per turn. With Per_Turn 4 the outer radii are
    // 40, 47.5, 55, ...; the inner side is always 18 less.
    double A = 2 * M_PI * i / Per_Turn, R = 40 + 30 * A / (2 * M_PI);
    Outer.push_back({float(R * std::cos(A)), float(R * std::sin(A))});
    Inner.push_back({float((R - 18) * std::cos(A)), float((R - 18) * std::sin(A))});
  }
  std::vector<TFloatPoint> P = Outer;
  P.insert(P.end(), Inner.rbegin(), Inner.rend());
  // This check makes the returned band turn the positive way whatever Turns and Per_Turn produce.
  if (Polygon_Area(P) < 0) std::reverse(P.begin(), P.end());
  return P;
}

// Index & 3 wraps any index onto the four corners of the 0..100 square, so Index 5 gives (100+DX,
// DY).
TFloatPoint TShift_Warp::Corner(int32_t Index) const {
  const TFloatPoint C[4] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  return {C[Index & 3].X + DX, C[Index & 3].Y + DY};
}

// Ignores Columns and Rows. When Bounds is given, each source point is clamped into it and written
// back into Src before the shift, so the caller's input changes too.
void TShift_Warp::Warp_Points(TFloatPoint* Src, TFloatPoint* Out, int32_t Count, int32_t, int32_t,
                              const TFloatRect* Bounds) const {
  for (int32_t i = 0; i < Count; ++i) {
    if (Bounds) {
      Src[i].X = std::clamp(Src[i].X, Bounds->X1, Bounds->X2);
      Src[i].Y = std::clamp(Src[i].Y, Bounds->Y1, Bounds->Y2);
    }
    Out[i] = {Src[i].X + DX, Src[i].Y + DY};
  }
}

// Writes the caller's tag, the point count, and then one vector per point.
void Write_Points_Section(TRecord_Writer& W, int32_t Tag, const std::vector<TFloatPoint>& P) {
  W.Int(Tag).Int(int32_t(P.size()));
  for (auto& Q : P) W.Vector(Q);
}

void Write_Triangles_Section(TRecord_Writer& W, const std::vector<std::array<int32_t, 3>>& T) {
  W.Int(6).Int(int32_t(T.size()));
  for (auto& X : T) W.Int(X[0]).Int(X[1]).Int(X[2]);
}

void Write_Edges_Section(TRecord_Writer& W, const std::vector<TMesh_Edge>& E) {
  W.Int(7).Int(int32_t(E.size()));
  // Each edge is written as three integers followed by two singles.
  for (auto& X : E) W.Int(X.Vertex).Int(X.Prev).Int(X.Next).Single(X.Friction).Single(X.Stickiness);
}

void Write_Colors_Section(TRecord_Writer& W, const std::vector<TColor>& C) {
  W.Int(1).Planes(C, true, true, true, true);
}

// Writes tag 8 and a has-material byte. Only when the byte is 1 does the saved form follow. That
// form is produced by saving a local copy into a memory stream and writing its bytes raw.
void Write_Material_Section(TRecord_Writer& W, const TMaterial* M) {
  W.Int(8).Byte(M ? 1 : 0);
  if (!M) return;
  TMemoryStream S;
  TMaterial Copy = *M;
  Copy.Save(S);
  W.Raw(S.Data);
}

void Write_Surface_Section(TRecord_Writer& W, float Friction, float Stickiness, const TColor* Color,
                           const TColor* Color2, const float* Alpha_Ref) {
  // The layout is tag 9, then friction and stickiness, then each optional colour as a presence
  // byte with the colour after it. A marker byte and a single follow for Alpha_Ref, and five zero
  // bytes close the section.
  W.Int(9).Single(Friction).Single(Stickiness);
  W.Byte(Color ? 1 : 0);
  if (Color) W.Color(*Color);
  W.Byte(Color2 ? 1 : 0);
  if (Color2) W.Color(*Color2);
  W.Byte(Alpha_Ref ? 0xCA : 0);
  if (Alpha_Ref) W.Single(*Alpha_Ref);
  W.Zeros(5);
}

// The buffer is sized for the worst-case encoding. The record holds the raw flag count, the
// encoded length, and then only Len encoded bytes.
void Write_Sharp_Section(TRecord_Writer& W, const std::vector<uint8_t>& Flags) {
  std::vector<uint8_t> Code(Rle_Max_Encoded(Flags.size()));
  int32_t Len = 0;
  // With no flags the encoder is not called and Len stays 0. The section is then tag 10, 0, 0 with
  // no bytes after it.
  if (!Flags.empty()) Rle_Encode(Flags.data(), Code.data(), int32_t(Flags.size()), Len);
  W.Int(10).Int(int32_t(Flags.size())).Int(Len).Raw(Code.data(), size_t(Len));
}

// Writes the number of tags, then one section per tag in the given order. A repeated tag writes
// its section twice.
void Write_Mesh_Sections(TRecord_Writer& W, const TMesh& M, std::initializer_list<int32_t> Tags) {
  W.Int(int32_t(Tags.size()));
  for (int32_t Tag : Tags) switch (Tag) {
      case 1:
        Write_Colors_Section(W, std::vector<TColor>(M.Colors, M.Colors + M.Color_Count));
        break;
      case 3:
        Write_Points_Section(
            W, 3,
            std::vector<TFloatPoint>(M.Source_Outline.begin(),
                                     M.Source_Outline.begin() + M.Source_Outline_Count));
        break;
      case 4:
        Write_Points_Section(
            W, 4, std::vector<TFloatPoint>(M.Outline.begin(), M.Outline.begin() + M.Outline_Count));
        break;
      case 5:
        Write_Points_Section(W, 5,
                             std::vector<TFloatPoint>(M.Vertices, M.Vertices + M.Vertex_Count));
        break;
      case 6: {
        std::vector<std::array<int32_t, 3>> T;
        for (int32_t i = 0; i < M.Triangle_Count; ++i)
          T.push_back({M.Triangles[i].A, M.Triangles[i].B, M.Triangles[i].C});
        Write_Triangles_Section(W, T);
        break;
      }
      case 7:
        Write_Edges_Section(
            W, std::vector<TMesh_Edge>(M.Edges.begin(), M.Edges.begin() + M.Edge_Count));
        break;
      case 8:
        Write_Material_Section(W, M.Material);
        break;
      case 9:
        Write_Surface_Section(W, M.Friction, M.Stickiness, &M.Color, &M.Color2,
                              M.Alpha_Ref != 0 ? &M.Alpha_Ref : nullptr);
        break;
      case 10: {
        std::vector<uint8_t> F;
        // Takes one Sharp flag per outline point, over the first Outline_Count entries.
        for (int32_t i = 0; i < M.Outline_Count; ++i) F.push_back(M.Outline_Info[i].Sharp);
        Write_Sharp_Section(W, F);
        break;
      }
      // An unknown tag still counts toward the total but writes only its own number.
      default:
        W.Int(Tag);
        break;
    }
}

// Writes the five header fields. When Texture_Index is -1 and Texture_Name has no characters, the
// record ends there. Otherwise the Fixed_UVs byte and the five UV singles follow.
void Write_Appearance(TRecord_Writer& W, const TAppearance_Fixture& A) {
  W.Int(A.Source_Index)
      .Int(A.Value)
      .Single(A.Subdivide_Length)
      .Int(A.Texture_Index)
      .String(A.Texture_Name);
  if (A.Texture_Index == -1 && A.Texture_Name.empty()) return;
  W.Byte(A.Fixed_UVs);
  for (float V : A.UV) W.Single(V);
}

// Writes the chosen sections, then the mesh's Subdivide_Length and 32 zero bytes.
void Write_Library_Mesh(TRecord_Writer& W, const TMesh& M, std::initializer_list<int32_t> Tags) {
  Write_Mesh_Sections(W, M, Tags);
  W.Single(M.Subdivide_Length).Zeros(32);
}
