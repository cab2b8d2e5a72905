/*
 * Serialises figure fixtures into figure bytes: materials inside records and shapes, records
 * inside a counted section, shapes inside a whole file with its optional lead block and group
 * header. The order of writes and the zero-padding counts are the layout itself, so reordering a
 * field or changing a count shifts everything after it. Ring_Shape and Box_Shape build fixtures
 * with outline points, matching texture coordinates and a triangle fan, and Shape_Of checks a
 * fixture by writing it and loading it back through TVuxFigure.
 */
#include "tools/common/Figure_Writers.h"

#include <cmath>

void Write_Figure_Material(TStream& S, const TFigure_Material& M) {
  Write_Int(S, M.Src_Blend);
  Write_Int(S, M.Dest_Blend);
  Write_Int(S, M.Color_Op);
  Write_Int(S, M.Lighting);
  Write_Byte(S, M.Kind);
  // Padding after the kind byte; the material is always written with it.
  Write_Zeros(S, 7);
}

void Write_Figure_Record(TStream& S, const TFigure_Record_Fixture& F) {
  Write_Int(S, F.Start_Figure);
  Write_Single(S, F.X);
  Write_Single(S, F.Y);
  Write_Color(S, F.Color);
  Write_Byte(S, F.Is_Player);
  Write_Byte(S, F.Byte_B);
  Write_Byte(S, F.Byte_A);
  Write_Int(S, F.Team);
  Write_Int(S, F.Group);
  Write_Single(S, F.Skid);
  Write_Single(S, F.Stick);
  Write_Byte(S, F.Acid_Proof);
  Write_Int(S, F.Respawn_Delay);
  Write_Byte(S, F.Respawn_Small);
  Write_Byte(S, F.Skin_Mode);
  Write_Byte(S, F.Wind_Byte);
  Write_Byte(S, F.Has_Material ? 1 : 0);
  if (F.Has_Material) Write_Figure_Material(S, F.Material);
  // A 2-byte marker, 2222 or 0, written raw through Write_Buffer in host byte order rather than
  // via Write_Int.
  const int16_t Tag = F.Has_Roll_Sounds ? 2222 : 0;
  S.Write_Buffer(&Tag, 2);
  if (F.Has_Roll_Sounds) {
    // All three Rolls are written whenever the flag is set, followed by 4 zero bytes; the 41 zero
    // bytes below are written in every case.
    for (const Roll_Sound& R : F.Rolls) {
      Write_Int(S, R.Sound_Id);
      for (float V : {R.Speed_Min, R.Speed_Max, R.Volume_Min, R.Volume_Max, R.Freq_Min, R.Freq_Max})
        Write_Single(S, V);
      Write_Int(S, R.Interval_Fast);
      Write_Int(S, R.Interval_Slow);
    }
    Write_Zeros(S, 4);
  }
  Write_Zeros(S, 41);
}

void Write_Figures_Section(TStream& S, const std::vector<TFigure_Record_Fixture>& Figures) {
  Write_Int(S, static_cast<int32_t>(Figures.size()));
  for (const auto& F : Figures) Write_Figure_Record(S, F);
}

void Write_Figure_Shape(TStream& S, const TFigure_Shape_Fixture& F) {
  Write_Int(S, F.Material_Type);
  Write_Int(S, static_cast<int32_t>(F.Points.size()));
  Write_Int(S, static_cast<int32_t>(F.Triangles.size()));
  Write_Int(S, F.Texture_Index);
  Write_Ansi_String(S, F.Texture_Name);
  // 1001 marks that a face block follows; 0 means none.
  Write_Int(S, F.Has_Face ? 1001 : 0);
  if (F.Has_Face) {
    Write_Ansi_String(S, F.Face_Texture);
    Write_Byte(S, F.Face_On);
    Write_Int(S, F.Face_Layer);
    Write_Single(S, F.Face_Size);
    Write_Color(S, F.Face_Color);
    Write_Figure_Material(S, F.Face_Material);
  }
  Write_Zeros(S, 24);
  for (const auto& P : F.Points) Write_Vector(S, P);
  // Missing texture coordinates are written as (0,0), and any beyond the point count are dropped,
  // so the point count written earlier still holds.
  for (size_t i = 0; i < F.Points.size(); ++i)
    Write_Vector(S, i < F.Tex_Coords.size() ? F.Tex_Coords[i] : TFloatPoint{});
  // Index -1 is what Ring_Shape and Box_Shape use for the fan's centre.
  for (const auto& T : F.Triangles)
    for (int32_t I : T) Write_Int(S, I);
}

std::vector<uint8_t> Figure_File_Bytes(const std::vector<TFigure_Shape_Fixture>& Shapes,
                                       bool Group_Header, int32_t Lead) {
  TMemoryStream S;
  Write_Int(S, Lead);
  // Filler bytes are i * 7 truncated to a byte: Lead 3 writes 0, 7, 14.
  for (int32_t i = 0; i < Lead; ++i) Write_Byte(S, uint8_t(i * 7));
  if (Group_Header) {
    Write_Int(S, -1);
    Write_Ansi_String(S, "Figures");
    Write_Zeros(S, 32);
  }
  Write_Int(S, static_cast<int32_t>(Shapes.size()));
  for (const auto& F : Shapes) Write_Figure_Shape(S, F);
  return S.Data;
}

TFigure_Shape_Fixture Ring_Shape(int32_t N, float Radius, int32_t Material, float Height) {
  TFigure_Shape_Fixture F;
  F.Material_Type = Material;
  for (int32_t i = 0; i < N; ++i) {
    // Point 0 has angle 0, giving (0, -Radius * Height), the top; i = N/4 gives (Radius, 0), so
    // the ring runs clockwise with y pointing down, and the texture coordinates map it onto the
    // unit square with point 0 at (0.5, 0).
    const long double A = 2 * 3.14159265358979323846L * i / N;
    F.Points.push_back({static_cast<float>(Radius * std::sin(A)),
                        static_cast<float>(-Radius * Height * std::cos(A))});
    F.Tex_Coords.push_back({static_cast<float>(0.5L + 0.5L * std::sin(A)),
                            static_cast<float>(0.5L - 0.5L * std::cos(A))});
    // The last triangle wraps to point 0 through the modulo.
    F.Triangles.push_back({-1, i, (i + 1) % N});
  }
  return F;
}

TFigure_Shape_Fixture Box_Shape(float W, float H, int32_t N, int32_t Material) {
  TFigure_Shape_Fixture F;
  F.Material_Type = Material;
  // The fifth corner repeats the first so side 3 can end there; each side emits N points starting
  // at its own corner and stops short of the next, so every corner appears once and there are 4 *
  // N points, e.g. W 2, H 2, N 2 gives (-1,-1), (0,-1), (1,-1), (1,0)...
  const TFloatPoint Corners[5] = {{-W / 2, -H / 2}, {W / 2, -H / 2}, {W / 2, H / 2}, {-W / 2, H / 2}, {-W / 2, -H / 2}};
  for (int32_t Side = 0; Side < 4; ++Side)
    for (int32_t i = 0; i < N; ++i) {
      const long double T = static_cast<long double>(i) / N;
      const TFloatPoint& A = Corners[Side];
      const TFloatPoint& B = Corners[Side + 1];
      F.Points.push_back({static_cast<float>(A.X + (B.X - A.X) * T), static_cast<float>(A.Y + (B.Y - A.Y) * T)});
      // Maps the box onto 0..1: the top-left corner (-W/2, -H/2) gets (0, 0).
      F.Tex_Coords.push_back({static_cast<float>(0.5L + F.Points.back().X / W), static_cast<float>(0.5L + F.Points.back().Y / H)});
    }
  const int32_t Count = static_cast<int32_t>(F.Points.size());
  for (int32_t i = 0; i < Count; ++i) F.Triangles.push_back({-1, i, (i + 1) % Count});
  return F;
}

TVuxFigure Shape_Of(const TFigure_Shape_Fixture& F) {
  TMemoryStream S;
  Write_Figure_Shape(S, F);
  // The stream is rewound because writing left its position at the end.
  S.Seek(0);
  TVuxFigure Shape;
  Shape.Load_From_Stream(S);
  return Shape;
}
