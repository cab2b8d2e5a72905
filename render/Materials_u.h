// Materials: the blend pair, the stage-0 colour operation and the lighting switch an object draws
// with. Any of them may be -1, meaning the parent's value; the six built-in materials of a level
// are the parents of whole classes of objects. Every level owns one manager that makes and frees
// all of its materials.
//
// Material record (24 bytes, little-endian): i32 Src_Blend, i32 Dest_Blend, i32 Color_Op,
// i32 Lighting, byte Kind (222: the values are the device's own; any other: older constants,
// converted on reading), 7 reserved bytes. The parent is not stored.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Declars.h"

inline constexpr uint8_t Material_Kind_Device = 222;

class TMaterial {
 public:
  TMaterial* Parent = nullptr;
  int32_t Src_Blend = 5;   // source alpha
  int32_t Dest_Blend = 6;  // inverse source alpha
  int32_t Color_Op = 4;    // modulate
  int32_t Lighting = 1;    // 1 lit, 0 unlit

  // Reads one record; a truncated record throws EDataError and leaves the material as it was.
  void Load(TStream& S);
  // Normalizes the pair, then writes a record of kind 222.
  void Save(TStream& S);
  void Set_Blend(int32_t Src, int32_t Dest);
  void Copy_From(const TMaterial* Other);  // nil does nothing
  bool Is_Lit() const;
  // Sends colour op, blend pair and lighting to the renderer through its caches.
  void Apply() const;
  void Convert_From_GL();

  // The values Apply sends, after inheritance.
  int32_t Resolved_Color_Op() const;
  void Resolved_Blend(int32_t& Src, int32_t& Dest) const;
};

// Older files store the constants of another graphics interface; these map them to ours.
int32_t Blend_From_GL(int32_t V);     // negative values stay (inheritance)
int32_t Color_Op_From_GL(int32_t V);  // no match gives modulate
// Replaces the destination-alpha factors 7 and 8, which the back buffer does not keep.
void Normalize_Blend(int32_t& Src, int32_t& Dest);

// Named blend pairs, indexed by the blend index of sprite drawing.
struct TBlender {
  int32_t Src, Dest;
  const char* Name;
};
inline constexpr int32_t Blend_Preset_Count = 18;
extern const std::array<TBlender, Blend_Preset_Count> Blend_Presets;

class TMaterialMan {
 public:
  TMaterialMan();  // six built-ins with the defaults; 3 and 4 unlit
  ~TMaterialMan();  // frees every material from the last, then the built-ins
  TMaterialMan(const TMaterialMan&) = delete;
  TMaterialMan& operator=(const TMaterialMan&) = delete;

  std::vector<std::unique_ptr<TMaterial>> Items;
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  TMaterial Builtin_1, Builtin_2, Builtin_3, Builtin_4, Builtin_5, Builtin_6;
  TMaterial* Builtin(int32_t N);  // 1..6, else nil

  TMaterial* New_Material();
  TMaterial* New_Derived(TMaterial* Parent);
  // i32 n, then records for built-ins 1, 2, 5, 6, 3, 4; records past the sixth are skipped.
  // Built-ins 3 and 4 end unlit whatever the file says.
  void Load_Builtins(TStream& S);
};
