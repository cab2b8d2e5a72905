// Rest shapes: material columns, the shape's springs, the figure-shape record and the figure
// files, and the cache of parsed shapes.
#include <cmath>

#include "core/My_Geometry.h"
#include "core/Numbers.h"
#include "render/TexLib_u.h"
#include "world/ObjLib_u.h"
#include "world/Sets_u.h"
#include "world/Vuxter_u.h"

using LD = long double;


// A type outside 0 to 5 reads as type 0, and Bottom counts only for Material_Duck. The eight rows
// are listed in the order of the returned struct's fields, so the two orders must stay alike.
TMaterial_Constants Material_Column(int32_t Type, bool Bottom) {
  if (Type < 0 || Type > 5) Type = 0;
  Bottom = Bottom && Type == Material_Duck;
  TSets& S = Physics_Sets();
  auto V = [&](TSets::TRow Row) { return static_cast<float>(S.Material_Value(Type, Row, Bottom)); };
  return {V(TSets::Air_Gravity), V(TSets::Air_Drag),   V(TSets::Air_Roll),   V(TSets::Water_Gravity),
          V(TSets::Water_Drag),  V(TSets::Water_Roll), V(TSets::Elasticity), V(TSets::Settle)};
}

float Material_Elasticity(int32_t Type) {
  if (Type < 0 || Type > 5) Type = 0;
  return static_cast<float>(Physics_Sets().Rest_Elasticity(Type));
}

void Read_Figure_Material(TStream& S, TMaterial& M) {
  M.Src_Blend = Read_Int(S);
  M.Dest_Blend = Read_Int(S);
  M.Color_Op = Read_Int(S);
  M.Lighting = Read_Int(S);
  // Any marker byte other than 222 makes the material convert from GL; the blend pair is
  // normalised after that.
  if (Read_Byte(S) != 222) M.Convert_From_GL();
  Skip_Bytes(S, 7);
  Normalize_Blend(M.Src_Blend, M.Dest_Blend);
}

// Recentres the points on their mean, so the rest shape has its centre at the origin. It then
// gives every point a spring to each point, itself included. Stiffness is E * 40 / D: E 0.5 and D
// 20 give 1. A zero distance, such as the self spring, gets stiffness 0 instead of a division by
// zero.
void TVuxFigure::Build_Springs() {
  Set_Err_Site(8101);
  const int32_t N = Point_Count;
  if (N <= 0) throw EDataError("figure shape without points");
  LD SX = 0, SY = 0;
  for (auto& P : Points) SX += P.X, SY += P.Y;
  const LD MX = SX / N, MY = SY / N;
  for (auto& P : Points) {
    P.X = static_cast<float>(LD(P.X) - MX);
    P.Y = static_cast<float>(LD(P.Y) - MY);
  }
  const LD E = Material_Elasticity(Material_Type);
  LD AX = 0, AY = 0;
  for (int32_t i = 0; i < N; ++i) {
    TFigurePoint& P = Points[i];
    P.Springs.assign(N, TSpring{});
    for (int32_t j = 0; j < N; ++j) {
      const LD DX = LD(Points[j].X) - P.X, DY = LD(Points[j].Y) - P.Y;
      const LD D = std::sqrt(DX * DX + DY * DY);
      P.Springs[j].Rest_Length = static_cast<float>(D);
      P.Springs[j].Stiffness = D == 0 ? 0.0f : static_cast<float>(E * (40 / D));
    }
    AX += std::fabs(P.X);
    AY += std::fabs(P.Y);
    // The angle is measured with Y negated, and from the recentred coordinates.
    P.Rest_Angle = static_cast<float>(std::atan2(-LD(P.Y), LD(P.X)));
  }
  Mean_Abs_X = static_cast<float>(AX / N);
  Mean_Abs_Y = static_cast<float>(AY / N);
}

void TVuxFigure::Load_From_Stream(TStream& S) {
  Set_Err_Site(8102);
  Material_Type = Read_Int(S);
  const int32_t N = Read_Int(S);
  const int32_t T = Read_Int(S);
  if (N <= 0) throw EDataError("figure shape without points");
  if (N > Max_Figure_Points) throw EDataError("figure shape with too many points");
  if (T < 0) throw EDataError("figure shape with a negative triangle count");
  Texture_Index = Read_Int(S);
  Read_Ansi_String(S, Texture_Name);
  // The face block is present only when this marker reads 1001.
  Face_Block = Read_Int(S) == 1001 ? 1 : 0;
  if (Face_Block) {
    std::string Face;
    Read_Ansi_String(S, Face);
    if (!Face.empty()) Face_Texture_Name = Face;
    Face_On = Read_Byte(S);
    Face_Layer = Read_Int(S);
    Face_Size = Read_Single(S);
    Face_Color = Swap_RB(static_cast<TColor>(Read_Int(S)));
    Read_Figure_Material(S, Face_Material);
  }
  Skip_Bytes(S, 24);
  // Points, texture coordinates and triangles must all be there before anything is sized.
  if (S.Remaining() < int64_t(N) * 16 + int64_t(T) * 12)
    throw EDataError("figure shape shorter than its counts");
  Point_Count = N;
  Points.assign(N, TFigurePoint{});
  for (auto& P : Points) {
    P.X = Read_Single(S);
    P.Y = Read_Single(S);
    // A point that is no number, or lies beyond any world, is a damaged record.
    if (!(std::fabs(P.X) <= Max_World_Coordinate && std::fabs(P.Y) <= Max_World_Coordinate))
      throw EDataError("figure point outside the world");
  }
  Tex_Coords.assign(N, TFloatPoint{});
  for (auto& C : Tex_Coords) {
    C.X = Read_Single(S);
    C.Y = Read_Single(S);
  }
  Triangles.assign(T, TTriangle{});
  for (auto& Tr : Triangles) {
    int32_t V[3];
    for (int32_t& I : V) {
      I = Read_Int(S);
      // An index of -1 is accepted; any other index must name a point of this shape.
      if (I < -1 || I >= N) throw EDataError("figure triangle index outside the shape");
    }
    Tr = TTriangle{int16_t(V[0]), int16_t(V[1]), int16_t(V[2])};
  }
  Triangle_Count = T;
  // Springs are built after the triangles are read, and recentring moves the points only, not
  // Tex_Coords.
  Build_Springs();
  // Textures: the indexed entry, replaced by the one of exactly the given name when that exists
  // (a name the library does not hold keeps the figure visible with the indexed one).
  if (TexLib) {
    Texture = TexLib->Get(Texture_Index);
    if (!Texture_Name.empty())
      if (TMyTexture* Named = TexLib->Find_Exact(Texture_Name)) Texture = Named;
    if (!Face_Texture_Name.empty()) Face_Texture = TexLib->Find(Face_Texture_Name);
  }
}

std::string Figure_File_Name(int32_t Number) {
  // Example: number 7 names Objects\Figures\0007.vxs.
  return "Objects\\Figures\\" + Zero_Pad(Number, 4) + ".vxs";
}

// A failed or damaged load is cached as null, so later calls for that number return null without
// reading again. Reads counts only actual load attempts.
const TVuxFigure* TFigure_Shapes::Get(int32_t Number) {
  auto It = Shapes.find(Number);
  if (It != Shapes.end()) return It->second.get();
  ++Reads;
  auto Shape = std::make_unique<TVuxFigure>();
  try {
    if (!TMultiSelection::Load_Figure(Number, *Shape)) Shape.reset();
  } catch (const EDataError&) {
    Shape.reset();  // a damaged figure file reads as no shape; the figure keeps the one it has
  }
  const TVuxFigure* Result = Shape.get();
  Shapes[Number] = std::move(Shape);
  return Result;
}

void TFigure_Shapes::Put(int32_t Number, const TVuxFigure& Shape) {
  // Stores a copy, replacing any cached shape of that number.
  Shapes[Number] = std::make_unique<TVuxFigure>(Shape);
}
