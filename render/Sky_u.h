// Sky, fog and camera effects as the level file stores them. Building, ticking and drawing the
// sheets come with the renderer; here are their settings, defaults and section readers.
#pragma once

#include <cstdint>
#include <string>

#include "core/Declars.h"

class TLevel;
class TMassFileStream;
class TMaterial;

// Parameters of a scrolling, wobbling cloud sheet.
struct TSheet_Params {
  float Direction = 0, Speed = 0, Wobble_Amp = 0, Wobble_Speed = 0, Size_X = 0, Size_Y = 0,
        Scale = 1;
};

class TMSky {
 public:
  explicit TMSky(TLevel* Level);
  TLevel* Level = nullptr;
  TSheet_Params Clouds;
  TColor Background_Top = Color_Black, Background_Bottom = Color_Black;
  uint8_t Clouds_On = 1;
  int32_t Cloud_Texture = 109;
  std::string Cloud_Texture_Name;
  TColor Cloud_Colour = Color_White, Cloud_Colour_2 = Color_White;
  TMaterial* Cloud_Material = nullptr;  // made by the level's material manager
  uint8_t Stars_On = 1;
  int32_t Star_Texture = 0, Star_Count = 0;
  std::string Star_Texture_Name;
  float Star_Size_1 = 0, Star_Size_2 = 0;
  TColor Star_Colour_1 = Color_White, Star_Colour_2 = Color_White;
  uint8_t Moon_On = 1;
  TFloatPoint Moon_Position{500, 500};
  int32_t Moon_Texture = 107;
  std::string Moon_Texture_Name;
  float Moon_Size = 1.0f;
  TColor Moon_Colour = 0xFFC8C8C8u;
  uint8_t Glow_On = 1;
  int32_t Glow_Texture = 108;
  std::string Glow_Texture_Name;
  float Glow_Angle = 0.87266463f;  // 50 degrees
  float Glow_Scale = 1.0f;
  TColor Glow_Colour = 0x9BFFFFFFu;
  uint8_t Glow_Behind = 0;
  uint8_t Dancing_On = 0;
  float Dancing_Size_Min = 40, Dancing_Size_Max = 100;
  int32_t Dancing_Count = 100;
  TColor Dancing_Colour_1 = Color_White, Dancing_Colour_2 = Color_White;
  std::string Dancing_Texture_Names[5];

  void Load_From_Level(TMassFileStream& S);
};

class TFog {
 public:
  explicit TFog(TLevel* Level);
  TLevel* Level = nullptr;
  uint8_t Enabled = 0;
  int32_t Layer = 0;
  TSheet_Params Sheet{0, 400, 0.85f, 0.4f, 250, 80, 1.1f};
  TFloatColor Colour{1, 1, 1, 0.9f};
  TFloatColor Second_Colour{1, 1, 1, 0};
  int32_t Texture = 290;
  std::string Texture_Name;
  TMaterial* Material = nullptr;  // made by the level's material manager

  void Load_From_Level(TMassFileStream& S);
};

// A zoom pulse of the view. Nothing starts it (Progress begins at Duration), so it leaves the
// view as it is.
class TCameraEffects {
 public:
  float Progress = 0.41f, Duration = 0.41f, Amplitude = 0;
  void Advance(float Dt);
  // While running: the view's world units per pixel follow the pulse.
  void Apply(float& Units_Per_Pixel) const;
};
