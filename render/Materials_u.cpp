#include "render/Materials_u.h"

int32_t Blend_From_GL(int32_t V) {
  if (V < 0) return V;
  static const int32_t Pairs[][2] = {{0, 1},     {1, 2},   {774, 9}, {775, 10},
                                     {770, 5},   {771, 6}, {772, 7}, {773, 8},
                                     {776, 11},  {768, 3}, {769, 4}};
  for (const auto& P : Pairs)
    if (P[0] == V) return P[1];
  return 2;
}

int32_t Color_Op_From_GL(int32_t V) {
  switch (V) {
    case 8448: return 4;
    case 260: return 7;
    case 3042: return 10;
    case 8449: return 5;
    case 7681: return 6;
    default: return 4;
  }
}

void Normalize_Blend(int32_t& Src, int32_t& Dest) {
  static const int32_t Rows[][4] = {{5, 7, 5, 2},  {2, 7, 2, 2}, {10, 7, 10, 2},
                                    {7, 7, 2, 2},  {10, 8, 10, 1}, {6, 7, 6, 2}};
  for (const auto& R : Rows)
    if (Src == R[0] && Dest == R[1]) {
      Src = R[2];
      Dest = R[3];
      break;
    }
  if (Src == 7 || Src == 8) Src = 5;
}

void TMaterial::Convert_From_GL() {
  Src_Blend = Blend_From_GL(Src_Blend);
  Dest_Blend = Blend_From_GL(Dest_Blend);
  Color_Op = Color_Op_From_GL(Color_Op);
}

void TMaterial::Copy_From(const TMaterial* Other) {
  if (!Other) return;
  Parent = Other->Parent;
  Src_Blend = Other->Src_Blend;
  Dest_Blend = Other->Dest_Blend;
  Normalize_Blend(Src_Blend, Dest_Blend);
  Color_Op = Other->Color_Op;
  Lighting = Other->Lighting;
}

bool TMaterial::Is_Lit() const {
  if (Parent) return Lighting == -1 ? Parent->Lighting == 1 : Lighting == 1;
  return Lighting == -1 ? true : Lighting == 1;
}

TMaterialMan::TMaterialMan() {
  Builtin_3.Lighting = 0;
  Builtin_4.Lighting = 0;
}
TMaterialMan::~TMaterialMan() = default;

TMaterial* TMaterialMan::New_Material() {
  Items.push_back(std::make_unique<TMaterial>());
  return Items.back().get();
}

TMaterial* TMaterialMan::New_Derived(TMaterial* Parent) {
  TMaterial* M = New_Material();
  M->Parent = Parent;
  M->Src_Blend = M->Dest_Blend = M->Color_Op = M->Lighting = -1;
  return M;
}

TMaterial* TMaterialMan::Builtin(int32_t N) {
  switch (N) {
    case 1: return &Builtin_1;
    case 2: return &Builtin_2;
    case 3: return &Builtin_3;
    case 4: return &Builtin_4;
    case 5: return &Builtin_5;
    case 6: return &Builtin_6;
    default: return nullptr;
  }
}
