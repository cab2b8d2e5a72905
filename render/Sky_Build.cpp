// Building and ticking the sky and the fog: sheet parameters, the random parts (star tiles,
// dancing stars, cells) drawn from the shared generator, and the per-tick advance.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "core/Numbers.h"
#include "render/Layers_u.h"
#include "render/MDX_u.h"
#include "render/Materials_u.h"
#include "render/Mesh_u.h"
#include "render/Render_Level.h"
#include "render/Sky_u.h"
#include "render/TexLib_u.h"

using LD = long double;

namespace {
// Upper bounds on counts from a file: a star tile's four corners per quad must fit the mesh's
// signed 16-bit indices, so a larger count draws as many stars as a tile can hold.
constexpr int32_t Max_Star_Count = Max_Mesh_Vertices / 4;
constexpr int32_t Max_Dancing_Count = 10000;

void Resolve(int32_t& Index, const std::string& Name) {
  Set_Err_Site(225001);
  if (Name.empty() || !TexLib) return;
  if (TMyTexture* T = TexLib->Find(Name)) Index = T->Index;
}

float Sky_Brightness(const void*) { return static_cast<float>(Random(200)); }

float Fog_Alpha(const void* Fog) {
  Set_Err_Site(225002);
  const TFog& F = *static_cast<const TFog*>(Fog);
  const LD A = F.Second_Colour.A, B = F.Colour.A;
  return static_cast<float>(A + Random() * (B - A));
}

TFloatRect Level_View(const TRender_Level* Level, float Depth) {
  Set_Err_Site(225003);
  if (!Level) return {};
  TFloatPoint Camera;
  int32_t Width = 0, Height = 0;
  float Units_Per_Pixel = 0;
  Level->Get_Camera(Camera, Width, Height, Units_Per_Pixel);
  return Parallax_View(Camera, Width, Height, Units_Per_Pixel, Depth);
}
}  // namespace

TMSky::~TMSky() = default;

void TMSky::Resolve_Textures() {
  Set_Err_Site(225004);
  Resolve(Cloud_Texture, Cloud_Texture_Name);
  Resolve(Moon_Texture, Moon_Texture_Name);
  Resolve(Glow_Texture, Glow_Texture_Name);
  Resolve(Star_Texture, Star_Texture_Name);
  for (int I = 0; I < 5; ++I)
    Dancing_Textures[I] =
        TexLib && !Dancing_Texture_Names[I].empty() ? TexLib->Find_Exact(Dancing_Texture_Names[I]) : nullptr;
}

void TMSky::Set_Cloud_Params() { Sheet.Set_Params(Clouds, true); }

void TMSky::Set_Star_Params() { Star_Spacing = static_cast<float>(200.0L / Sheet.P.Scale); }

void TMSky::Rebuild() {
  Set_Err_Site(225005);
  Resolve_Textures();
  Sheet.Offset_X = Sheet.Offset_Y = 0;
  Set_Cloud_Params();
  Set_Star_Params();

  const int32_t Stars = std::clamp(Star_Count, 0, Max_Star_Count);
  const LD Size = 8.0L / Sheet.P.Scale;
  Star_Values = {Stars,
                 Star_Colour_1,
                 Star_Colour_2,
                 Star_Spacing,
                 static_cast<float>(Size * Star_Size_1),
                 static_cast<float>(Size * Star_Size_2),
                 TexLib ? TexLib->Get(Star_Texture) : nullptr};
  // The tiles' quads are drawn from the shared generator, tile after tile, six values a star.
  // Each tile keeps the state its quads start from and is made when first shown; the generator
  // goes on from where making them all would leave it. A rebuild from the same state (every
  // restart of a level starts from the same seed) finds the tiles made.
  const uint64_t Per_Tile = Stars > 0 ? 6 * uint64_t(Stars) : 0;
  const uint32_t Seed = RandSeed;
  uint64_t Tile = 0;
  for (auto& Column : Star_Tile_Seeds)
    for (uint32_t& S : Column) S = Random_Skip(Seed, Per_Tile * Tile++);
  RandSeed = Random_Skip(Seed, Per_Tile * Tile);

  Dancing_Stars.clear();
  std::vector<TMyTexture*> Available;
  for (TMyTexture* T : Dancing_Textures)
    if (T) Available.push_back(T);
  if (Dancing_On && !Available.empty()) {
    RandSeed = static_cast<uint32_t>(Random(100));
    Dancing_Span = Clouds.Scale > 0 ? static_cast<float>(1300.0L / Sheet.P.Scale) : 1300.0f;
    const int32_t Count = std::clamp(Dancing_Count, 0, Max_Dancing_Count);
    auto Channel = [](TColor C, int Shift) { return static_cast<LD>((C >> Shift) & 0xFF); };
    for (int32_t I = 0; I < Count; ++I) {
      TDancing_Star D;
      D.X = static_cast<float>(Random() * Dancing_Span);
      D.Y = static_cast<float>(Random() * Dancing_Span);
      D.Size = static_cast<float>((Dancing_Size_Min + Random() * (LD(Dancing_Size_Max) - Dancing_Size_Min)) *
                                  0.1L / Sheet.P.Scale);
      const LD T_Colour = Random(), T_Alpha = Random();
      for (int Shift : {0, 8, 16, 24}) {
        const LD A = Channel(Dancing_Colour_1, Shift), B = Channel(Dancing_Colour_2, Shift);
        const LD T = Shift == 24 ? T_Alpha : T_Colour;
        D.Colour |= static_cast<TColor>(Trunc(A + (B - A) * T) & 0xFF) << Shift;
      }
      D.Texture = Available[static_cast<size_t>(Random(static_cast<int32_t>(Available.size())))];
      Dancing_Stars.push_back(D);
    }
  }

  const int32_t WP = Sheet.Wobble_Period;
  for (int32_t R = 0; R < TSheet::Cells_Y; ++R)
    for (int32_t K = 0; K < TSheet::Cells_X; ++K) {
      TSheet_Cell& C = Sheet.Cells[K][R];
      C.Start = static_cast<float>(Random(200));
      C.Target = static_cast<float>(Random(200));
      C.Value = C.Start;
      C.Clock = 0;
      C.Period = Random(WP) + WP;
      Sheet.Start_Wobble(C);
    }
}

TMesh* TMSky::Star_Tile(int32_t Column, int32_t Row) {
  Set_Err_Site(225009);
  std::unique_ptr<TMesh>& Tile = Star_Tiles[Column][Row];
  TStar_Tile_Made& Made = Star_Tiles_Made[Column][Row];
  const uint32_t Seed = Star_Tile_Seeds[Column][Row];
  if (Tile && Made.Made && Made.Seed == Seed && Made.Values == Star_Values) return Tile.get();
  if (!Tile) Tile = std::make_unique<TMesh>(nullptr, Level ? Level->Mesh_Level() : nullptr);
  if (Tile->Vertex_Buffer) Tile->Vertex_Buffer->Release_Buffer();
  if (Tile->Index_Buffer) Tile->Index_Buffer->Release_Buffer();
  Tile->Set_Texture(Star_Values.Texture);
  if (Tile->Material) Tile->Material->Lighting = 0;
  // Stars far larger than their spacing would give every tile a huge light-cell grid: the tiles
  // share one grid budget. The quads make and fill their device buffers. The level's generator
  // is not touched.
  constexpr int64_t Tiles =
      std::extent_v<decltype(Star_Tiles), 0> * std::extent_v<decltype(Star_Tiles), 1>;
  const uint32_t Saved = RandSeed;
  RandSeed = Seed;
  Tile->Build_Random_Quads(Star_Values.Count, Star_Values.Colour_1, Star_Values.Spacing,
                           Star_Values.Min_Size, Star_Values.Max_Size, Star_Values.Colour_2,
                           Max_Light_Cells / Tiles);
  RandSeed = Saved;
  Made = {true, Seed, Star_Values};
  return Tile.get();
}

void TMSky::Tick(int32_t Ticks) {
  Set_Err_Site(225006);
  Sheet.Tick(Ticks, Sky_Brightness, this);
  if (!Dancing_On) return;
  Dancing_Countdown -= Ticks;
  if (Dancing_Countdown >= 0) return;
  Dancing_Countdown += 50;
  for (TDancing_Star& D : Dancing_Stars) {
    D.Previous_Direction = D.Direction;
    const int32_t R = Random(2);
    if (D.Direction != 0)
      D.Direction = R == 0 ? -D.Direction : 0;
    else
      D.Direction = R == 0 ? 1 : -1;
  }
}

void TMSky::Compute_View() { Sky_View = Level_View(Level, Sheet.P.Scale); }

// ---------------------------------------------------------------------------------------------
// Fog

void TFog::Set_Params(bool Reset_Cells) { Cells.Set_Params(Sheet, Reset_Cells); }

float TFog::Random_Alpha() const { return Fog_Alpha(this); }

void TFog::Rebuild() {
  Set_Err_Site(225007);
  Cells.Offset_X = Cells.Offset_Y = 0;
  Set_Params(true);
  const int32_t WP = Cells.Wobble_Period;
  for (int32_t R = 0; R < TSheet::Cells_Y; ++R)
    for (int32_t K = 0; K < TSheet::Cells_X; ++K) {
      TSheet_Cell& C = Cells.Cells[K][R];
      C.Start = Random_Alpha();
      C.Target = Random_Alpha();
      C.Value = C.Start;
      C.Clock = 0;
      C.Period = Random(WP) + WP;
      Cells.Start_Wobble(C);
    }
}

void TFog::Tick(int32_t Ticks) { Cells.Tick(Ticks, Fog_Alpha, this); }

void TFog::Draw() {
  Set_Err_Site(225008);
  if (!Enabled) return;
  if (Level) Level->Make_Current();
  Fog_View = Level_View(Level, Cells.P.Scale);
  if (!MDX) return;
  MDX->Set_View(true, Fog_View.X1, Fog_View.Y1, Fog_View.X2, Fog_View.Y2);
  TMyTexture* Tex = TexLib ? TexLib->Get(Texture) : nullptr;
  Draw_Sheet(
      Cells, View_Rect, Tex, Material,
      [](const TSheet::TVertex& V, const void* Ctx) {
        TFloatColor C = static_cast<const TFog*>(Ctx)->Colour;
        C.A = static_cast<float>(LD(C.A) * V.Cell->Value);
        return Color_From_Floats(C);
      },
      this);
}
