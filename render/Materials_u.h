// Materials: the blend pair, the stage-0 colour operation and the lighting switch an object draws
// with, each of which may be -1 to take the parent's value. Every level owns one manager that
// makes and frees all its materials, with six built-in materials acting as parents.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class TMassFileStream;

class TMaterial {
 public:
  TMaterial* Parent = nullptr;
  int32_t Src_Blend = 5;   // D3DBLEND SRCALPHA
  int32_t Dest_Blend = 6;  // INVSRCALPHA
  int32_t Color_Op = 4;    // MODULATE
  int32_t Lighting = 1;

  // One 24-byte record: four i32, a kind byte (222: the values are already ours, else they
  // are converted from the older constants), 7 reserved bytes.
  void Load(TMassFileStream& S);
  void Convert_From_GL();
  void Set_Blend(int32_t Src, int32_t Dest) { Src_Blend = Src; Dest_Blend = Dest; }
  void Copy_From(const TMaterial* Other);
  bool Is_Lit() const;
};

int32_t Blend_From_GL(int32_t V);
int32_t Color_Op_From_GL(int32_t V);
// Replaces the destination-alpha factors, which the back buffer does not keep.
void Normalize_Blend(int32_t& Src, int32_t& Dest);

class TMaterialMan {
 public:
  TMaterialMan();
  ~TMaterialMan();
  std::vector<std::unique_ptr<TMaterial>> Items;
  TMaterial Builtin_1, Builtin_2, Builtin_3, Builtin_4, Builtin_5, Builtin_6;

  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  TMaterial* New_Material();
  // A new material that takes every value from Parent (-1 everywhere).
  TMaterial* New_Derived(TMaterial* Parent);
  TMaterial* Builtin(int32_t N);  // 1..6
  // i32 n, then the records of built-ins 1, 2, 5, 6, 3, 4; built-ins 3 and 4 end unlit.
  void Load_Builtins(TMassFileStream& S);
};
