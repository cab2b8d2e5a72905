// The texture library: the one registry of every texture of the game (`TexLib`). It holds an
// entry (`TMyTexture`) for every picture the texture list "Textures\Vuxter.TexLib" names, finds
// entries by name with fallbacks, creates an entry's device texture only when it is loaded,
// keeps scaled copies (variants) for drawing small, answers questions about a picture's
// transparent areas (clear cells, opaque outline), decides which textures stay on the device when
// the level slots change, and owns the two render targets "extra1" and "extra2".
//
// Texture list (little-endian): i32 count, then per entry u16 name length, the name (path below
// "Textures\", backslashes), 8 unread bytes, byte Performance, byte No_Compress, 22 unread bytes.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/Declars.h"
#include "platform/gfx/Gfx.h"
#include "render/Pictures_u.h"

class TTexLib;
class TVuxFont;

// The first of 1, 2, 4, ... 1024 that is at least N; 0 above 1024 (no texture that large).
int32_t NextPowerOfTwo(int32_t N);

// Which triangles of a picture's grid cells hold no visible pixel: two entries per cell, the
// upper-left triangle then the lower-right one, cells row by row from the top.
struct TClear_Tex_Fragments {
  int32_t Cols = 0, Rows = 0;
  std::vector<uint8_t> Cells;  // 1: no pixel of that triangle has an alpha above 0
};

class TMyTexture {
 public:
  TMyTexture(const std::string& Name, TTexLib* Lib, int32_t Index);
  TMyTexture(const TMyTexture&) = delete;
  TMyTexture& operator=(const TMyTexture&) = delete;

  // Name and the parts derived from it; In_Archive from the archives.
  void Set_Name(const std::string& Name);

  // Makes sure the device texture exists (loads on demand). False for a render target, a missing
  // or undecodable picture, a picture larger than 1024 pixels, or when the device refuses.
  bool Load();
  void Unload();  // drops the device texture, and those of the variants of a library entry
  bool Is_Loaded() const { return Texture != nullptr; }
  // Makes sure the picture is in memory. A picture of a kind the readers do not convert goes to
  // Handle_Runtime_Error once; the entry then stays without a picture.
  bool Load_Picture();

  // A variant shares its base entry's picture.
  TPicture* Picture() const;
  bool Picture_Loaded() const;
  void Set_Picture(std::unique_ptr<TPicture> P);

  // The scaled copy K/8 (K clamped to 1..8), made and loaded on first use; K = 8 and every
  // grouped texture give the entry itself.
  TMyTexture* Variant(int32_t K);
  TMyTexture* Base_Texture();
  bool Is_Variant() const { return Variants[0] != nullptr; }

  // Marks spread over the whole family: the base and every variant.
  void Set_Needed(bool Value);

  TClear_Tex_Fragments* Clear_Cells(int32_t Cols, int32_t Rows);
  bool Cell_Is_Clear(int32_t Cols, int32_t Rows, int32_t Index);

  // The outline of the opaque area (alpha above Threshold), clockwise on screen with the solid
  // area on its right, in picture pixels; every Step-th corner is handed out, at most Max_Points
  // and at most Max_Index + 1. False when the picture has no such area, the walk fails, or fewer
  // than three corners would be handed out.
  bool Trace_Outline(std::vector<TFloatPoint>& Points, int32_t Max_Index, int32_t& Count,
                     int32_t Max_Points, int32_t Step, int32_t Threshold);

  void Setup_UVs(int32_t Used_W, int32_t Used_H, int32_t Tex_H, int32_t Tex_W);
  void Init_Render_Target(const std::string& Name, int32_t Index, TTexLib* Lib);
  gfx::TFormat Pixel_Format() const;

  TTexLib* Lib = nullptr;
  std::deque<TClear_Tex_Fragments> Clear_Cells_List;  // grids stay where they are as more come
  std::vector<TFloatPoint> Outline;
  int32_t Outline_Count = 0;  // -1 after a failed trace, 0 before the first
  int32_t Outline_Threshold = 0;
  uint8_t Needed = 0;
  std::unique_ptr<gfx::TTexture> Texture;
  bool Compressed = false;
  int32_t Index = 0;
  std::string Name, Folder, Upper_Name, Upper_File_Name;
  uint8_t Render_Target = 0;
  int32_t Tex_Width = 0, Tex_Height = 0;
  int32_t Used_Width = 0, Used_Height = 0;
  int32_t Pic_Width = 0, Pic_Height = 0;
  float Scale = 1.0f;
  // A library entry: slots 1..7 hold its variants once made. A variant: slot 0 holds its base.
  std::array<TMyTexture*, 8> Variants{};
  TPicture_Rect Group_Rect;  // empty while its right edge is 0
  uint8_t Grouped = 0;
  int32_t Group_Offset_X = 0, Group_Offset_Y = 0;
  float U0 = 0, V0 = 0, U1 = 0, V1 = 0;
  float Centre_U = 0, Centre_V = 0;
  TFloatPoint Centre;
  float UV_Width = 0, UV_Height = 0, Inv_UV_Width = 0, Inv_UV_Height = 0;
  std::array<TFloatPoint, 4> Corners{};
  uint8_t In_Archive = 0;
  uint8_t Performance = 1, No_Compress = 0;

 private:
  bool Load_Scaled();
  void Init_Variant(TMyTexture* Base, float Scale);
  bool Upload(const std::vector<uint8_t>& Buffer);
  bool Trace_Anew(int32_t Max_Points, int32_t Threshold);

  std::unique_ptr<TPicture> Own_Picture;
  bool Own_Picture_Loaded = false;
  bool Picture_Refused = false;  // the picture's kind is not read; the error was reported
  std::array<std::unique_ptr<TMyTexture>, 8> Owned_Variants;
};

// What a level in one of the game manager's slots needs from the library. The level answers; the
// library marks. Entries may be nil (an object without a texture).
class TLevel_Texture_Needs {
 public:
  virtual ~TLevel_Texture_Needs() = default;
  // In this order: every figure's texture and its shape's face texture; every mesh texture of
  // every spline object's visual multi-mesh, then of its sidewalk multi-mesh; of the sky the
  // cloud texture (clouds on), the moon texture (moon on) and then the glow (glow on), the star
  // texture (stars on), the five dancing-star textures (dancing stars on); the fog texture (fog
  // on); every particle system's texture.
  virtual void Object_Textures(std::vector<TMyTexture*>& Out) = 0;
  // The figure skin names of the level (at most 30), after it collected its animation files.
  virtual std::vector<std::string> Figure_Skin_Names() = 0;
  // Every frame texture of every animation the level's animation files name.
  virtual void Animation_Frames(std::vector<TMyTexture*>& Out) = 0;
};

class TTexLib {
 public:
  TTexLib();
  // The font goes with the library, and the globals TexLib and Font stop naming what goes.
  ~TTexLib();
  TTexLib(const TTexLib&) = delete;
  TTexLib& operator=(const TTexLib&) = delete;

  // Sets Textures_Path from Exe_Dir and reads the list; errors go to the error handler.
  void Form_Create();
  void Load_TexLib();

  // Index of the entry whose Name equals Name exactly (case matters), else a new entry's; -1
  // when registering failed.
  int32_t Register(const std::string& Name);
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  // Item 0 when Index is out of range; nil while the registry is empty.
  TMyTexture* Get(int32_t Index) const;
  // Lookup ignoring case, with fallbacks to a picture of the same file name in another folder,
  // then to one with the same name and another extension, then to item 0; nil only while the
  // registry is empty.
  TMyTexture* Find(const std::string& Name) const;
  // The entry whose name equals Name ignoring case, else nil. Find and Find_Exact count a
  // name they do not hold among the archives' missing names (Archives->Missing_Names); Probe
  // is for pictures the game only uses when present and counts nothing.
  TMyTexture* Find_Exact(const std::string& Name) const;
  TMyTexture* Probe(const std::string& Name) const;
  TMyTexture* Find_Fallback(const std::string& Name, bool Present_Only) const;

  void Unmark_All();
  void Mark_Loaded();
  void Load_Marked();
  void Unload_All();
  // Loads exactly what the given levels (nil slots skipped) and the game's fixed pictures need,
  // and releases every other device texture.
  void Preload_Levels(std::span<TLevel_Texture_Needs* const> Levels);

  bool Group_Folder(const std::string& Folder);
  TMyTexture* Add_Render_Target(const std::string& Name);
  void Create_Render_Targets();
  void Init_Render_Targets();  // both targets again under their indexes, after a device reset

  std::vector<std::unique_ptr<TMyTexture>> Items;
  std::string Textures_Path;
  uint8_t Loading = 0;
  TMyTexture* Water_Texture = nullptr;
  TMyTexture* Bubble_Texture = nullptr;
  TMyTexture* Drop_Texture = nullptr;
  TMyTexture* Glue_Texture = nullptr;
  TMyTexture* Render_Target_1 = nullptr;
  TMyTexture* Render_Target_2 = nullptr;

  // The bitmap font drawn with this library's glyph pictures, built on first use (at the list
  // as it is then) and kept as long as the library: its glyphs are the library's textures.
  TVuxFont& Glyph_Font();

 private:
  void Mark_Name(const std::string& Name);
  std::unique_ptr<TVuxFont> Own_Font;
};

// Exe_Dir + "Textures\": every texture name is relative to it.
extern std::string Textures_Path;

// The registry of the program, made by the start-up; nil before.
extern TTexLib* TexLib;

// The game's texture library as the program makes it at start, before any level loads: a
// registry that reads the texture list from the archives as they are now (Exe_Dir, Archives)
// and is TexLib while this lives. When it goes, TexLib, Textures_Path and Font (which a level
// points at the library's own font) are back as they were when it was made. The program
// and every headless run of a level make it so, so that a level loads into the same world
// everywhere (its meshes find their textures, and its collision segments take their surface
// from them). Needs no device: pictures are read when the level asks for them, device
// textures are made only where a device exists.
class TTexLib_Scope {
 public:
  TTexLib_Scope();
  ~TTexLib_Scope();
  TTexLib_Scope(const TTexLib_Scope&) = delete;
  TTexLib_Scope& operator=(const TTexLib_Scope&) = delete;

  TTexLib Lib;

 private:
  TTexLib* Outer = nullptr;
  std::string Outer_Path;
  TVuxFont* Outer_Font = nullptr;
};

// Points the renderer's device hooks (render targets, marks, unload and reload around a reset)
// at TexLib.
void Install_TexLib_Hooks();
