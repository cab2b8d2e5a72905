// Sky, fog and camera effects. The sky draws behind all layers a vertical gradient, a tiled star
// field, a moon with a glow and a scrolling, wobbling cloud sheet; the fog is a second such sheet
// drawn on one layer. Both see the world like a layer whose depth is their sheet's scale, and
// both advance once per level tick.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Declars.h"

class TMassFileStream;
class TMaterial;
class TMesh;
class TMyTexture;
class TRender_Level;

// Parameters of a scrolling, wobbling cloud sheet.
struct TSheet_Params {
  float Direction = 0, Speed = 0, Wobble_Amp = 0, Wobble_Speed = 0, Size_X = 0, Size_Y = 0,
        Scale = 1;
};

// One cell of a sheet: a phase value (the sky's brightness, the fog's alpha factor) moving
// between random targets, and a wobble offset moving between random points.
struct TSheet_Cell {
  float Value = 0, Start = 0, Target = 0;
  int32_t Clock = 0, Period = 0;
  int32_t Wobble_Clock = 0, Wobble_Period = 10;
  TFloatPoint Offset{0, 0}, Wobble_Start{0, 0}, Wobble_Target{0, 0};
};

// A 6 x 6 sheet of cells that scrolls and wobbles; clocks count level ticks.
class TSheet {
 public:
  static constexpr int32_t Cells_X = 6, Cells_Y = 6;
  TSheet_Params P;  // as set: scale at least 0.001, sizes below 1 made 60
  long double Velocity = 0;
  float Vel_X = 0, Vel_Y = 0;
  int32_t Cell_W = 60, Cell_H = 60, Span_X = 360, Span_Y = 360;
  int32_t Amp_X = 0, Amp_Y = 0, Wobble_Period = 0;
  TSheet_Cell Cells[6][6];  // [column][row]
  float Offset_X = 0, Offset_Y = 0;

  void Set_Params(const TSheet_Params& Given, bool Reset_Cells);
  TFloatPoint Random_Wobble() const;  // a random offset within the amplitudes
  // Starts a cell's wobble anew (start, target and period drawn in that order).
  void Start_Wobble(TSheet_Cell& C) const;
  // Advances every cell row by row; New_Target gives a phase value's next target.
  void Tick(int32_t Ticks, float (*New_Target)(const void*), const void* Context);
  // The strips covering View: per strip the vertices of its lower and upper row, per column.
  struct TVertex {
    float X, Y, U, V;
    const TSheet_Cell* Cell;
  };
  void Strips(const TFloatRect& View, std::vector<std::vector<TVertex>>& Out) const;
};

// A star of the dancing-star set (kept moving, never drawn).
struct TDancing_Star {
  float X = 0, Y = 0;
  TColor Colour = 0;
  float Size = 0;
  TMyTexture* Texture = nullptr;
  int32_t Previous_Direction = 0, Direction = 0;
};

class TMSky {
 public:
  explicit TMSky(TRender_Level* Level);
  TRender_Level* Level = nullptr;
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
  TMyTexture* Dancing_Textures[5] = {};
  float Dancing_Span = 0;
  std::vector<TDancing_Star> Dancing_Stars;
  int32_t Dancing_Countdown = 0;
  TSheet Sheet;  // the clouds
  float Star_Spacing = 200;
  std::unique_ptr<TMesh> Star_Tiles[6][6];  // [column][row]: made when first shown (Star_Tile)
  TFloatRect Sky_View;

  ~TMSky();
  void Load_From_Level(TMassFileStream& S);
  // The sheet from the stored cloud values (always resetting the cells).
  void Set_Cloud_Params();
  void Set_Star_Params();
  // Every random part anew from the shared generator: star tiles, dancing stars, cells.
  void Rebuild();
  // A star tile as the last rebuild gives it, made now when it is not yet (the drawing asks
  // for the tiles it shows). Column and row 0..5.
  TMesh* Star_Tile(int32_t Column, int32_t Row);
  void Reset() { Rebuild(); }
  void Tick(int32_t Ticks);
  void Compute_View();
  void Draw(int32_t& Triangles, bool Only_View);
  void Draw_Background();

 private:
  // What the star tiles are made from besides the generator's state.
  struct TStar_Values {
    int32_t Count = 0;
    TColor Colour_1 = 0, Colour_2 = 0;
    float Spacing = 0, Min_Size = 0, Max_Size = 0;
    TMyTexture* Texture = nullptr;
    // Sizes bit for bit, so that no two values that make different stars compare equal.
    bool operator==(const TStar_Values& V) const {
      Set_Err_Site(229005);
      auto Bits = [](float F) { return std::bit_cast<uint32_t>(F); };
      return Count == V.Count && Colour_1 == V.Colour_1 && Colour_2 == V.Colour_2 &&
             Bits(Spacing) == Bits(V.Spacing) && Bits(Min_Size) == Bits(V.Min_Size) &&
             Bits(Max_Size) == Bits(V.Max_Size) && Texture == V.Texture;
    }
  };
  struct TStar_Tile_Made {
    bool Made = false;
    uint32_t Seed = 0;
    TStar_Values Values;
  };
  TStar_Values Star_Values;               // as the last rebuild set them
  uint32_t Star_Tile_Seeds[6][6] = {};    // the generator's state each tile's quads start from
  TStar_Tile_Made Star_Tiles_Made[6][6];  // what each tile was made from

  void Resolve_Textures();
  void Draw_Stars(int32_t& Triangles);
  void Draw_Moon();
  void Draw_Glow();
};

// Draws a sheet's strips in View with a texture and material; Colour gives each vertex's colour.
void Draw_Sheet(const TSheet& Sheet, const TFloatRect& View, TMyTexture* Texture,
                TMaterial* Material, TColor (*Colour)(const TSheet::TVertex&, const void*),
                const void* Context);

class TFog {
 public:
  explicit TFog(TRender_Level* Level);
  TRender_Level* Level = nullptr;
  uint8_t Enabled = 0;
  int32_t Layer = 0;
  TSheet_Params Sheet{0, 400, 0.85f, 0.4f, 250, 80, 1.1f};
  TFloatColor Colour{1, 1, 1, 0.9f};
  TFloatColor Second_Colour{1, 1, 1, 0};
  int32_t Texture = 290;
  std::string Texture_Name;
  TMaterial* Material = nullptr;  // made by the level's material manager
  TSheet Cells;
  TFloatRect Fog_View;

  // Reads the section, then rebuilds.
  void Load_From_Level(TMassFileStream& S);
  void Set_Params(bool Reset_Cells);
  void Rebuild();
  void Reset() { Rebuild(); }
  void Tick(int32_t Ticks);
  void Draw();

 private:
  float Random_Alpha() const;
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
