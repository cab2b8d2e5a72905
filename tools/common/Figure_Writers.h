// Writers of the figure records and figure files, the mirror of the readers in world/Vuxter_u.h,
// and ready-made shapes for tests and the physics sandbox.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "world/Vuxter_u.h"

struct TFigure_Record_Fixture {
  int32_t Start_Figure = 1;
  float X = 0, Y = 0;
  TColor Color = Color_White;
  uint8_t Is_Player = 0, Byte_B = 0, Byte_A = 0;
  int32_t Team = 0, Group = 1;
  float Skid = 0, Stick = 0;
  uint8_t Acid_Proof = 0;
  int32_t Respawn_Delay = 0;
  uint8_t Respawn_Small = 0, Skin_Mode = 0;
  uint8_t Wind_Byte = 1;  // 1: winds act on the figure
  bool Has_Material = false;
  TFigure_Material Material;
  bool Has_Roll_Sounds = false;
  Roll_Sound Rolls[3];
};
void Write_Figure_Record(TStream& S, const TFigure_Record_Fixture& F);
// The figures section: the count and the records.
void Write_Figures_Section(TStream& S, const std::vector<TFigure_Record_Fixture>& Figures);
void Write_Figure_Material(TStream& S, const TFigure_Material& M);

struct TFigure_Shape_Fixture {
  int32_t Material_Type = 0;
  std::vector<TFloatPoint> Points, Tex_Coords;
  std::vector<std::array<int32_t, 3>> Triangles;
  int32_t Texture_Index = 0;
  std::string Texture_Name;
  bool Has_Face = false;
  std::string Face_Texture;
  uint8_t Face_On = 1;
  int32_t Face_Layer = 2;
  float Face_Size = 150;
  TColor Face_Color = Color_White;
  TFigure_Material Face_Material;
};
void Write_Figure_Shape(TStream& S, const TFigure_Shape_Fixture& F);
// A whole figure file: the skipped leading block, an optional group header, the figure count and
// the shapes.
std::vector<uint8_t> Figure_File_Bytes(const std::vector<TFigure_Shape_Fixture>& Shapes,
                                       bool Group_Header = false, int32_t Lead = 0);

// A regular ring of N points of the given radius, point 0 at the top, going clockwise on screen,
// with a triangle fan around the centre. Height scales the vertical radius (a lying ellipse
// below 1).
TFigure_Shape_Fixture Ring_Shape(int32_t N, float Radius, int32_t Material = Material_Vux,
                                 float Height = 1);
// A rectangle W x H with N points on each side, clockwise on screen from the top left corner.
TFigure_Shape_Fixture Box_Shape(float W, float H, int32_t N, int32_t Material = Material_Vux);
// The parsed shape of a fixture.
TVuxFigure Shape_Of(const TFigure_Shape_Fixture& F);
