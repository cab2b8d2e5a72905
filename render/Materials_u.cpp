// Materials: reading, inheritance and applying, the conversions from older files, the blend
// presets and the per-level manager.
#include "render/Materials_u.h"

#include "render/MDX_u.h"

// Each entry is a source and destination factor in the codes the materials hold; entry 0 is the
// material default 5/6, and entries 2 and 8 hold the same pair 2/2.
const std::array<TBlender, Blend_Preset_Count> Blend_Presets = {{
    {5, 6, "Normal"},
    {5, 2, "Additive 1"},
    {2, 2, "Additive Strong"},
    {5, 4, "Additive 2"},
    {5, 5, "Additive 3"},
    {2, 4, "Additive 4"},
    {2, 6, "Additive 5"},
    {10, 2, "Additive 6"},
    {2, 2, "Additive 7"},
    {9, 2, "Blend 'Dream'"},
    {6, 4, "Blend 1"},
    {10, 4, "Blend 2"},
    {10, 5, "Blend 3"},
    {10, 6, "Blend 4"},
    {10, 1, "Blend 5"},
    {6, 3, "Blend 6"},
    {6, 6, "Blend 7"},
    {6, 2, "Blend 8"},
}};

// Linear search of the pair table. A negative value comes back unchanged, so -1 keeps meaning the
// parent's value, and any value not listed becomes 2. Example: 770 gives 5, the default source
// factor.
int32_t Blend_From_GL(int32_t V) {
  Set_Err_Site(213001);
  if (V < 0) return V;
  static const int32_t Map[][2] = {{0, 1},   {1, 2},   {774, 9}, {775, 10}, {770, 5}, {771, 6},
                                   {772, 7}, {773, 8}, {776, 11}, {768, 3},  {769, 4}};
  for (const auto& P : Map)
    if (P[0] == V) return P[1];
  return 2;
}

// Same lookup, but negatives are not passed through, so -1 also comes back as 4.
int32_t Color_Op_From_GL(int32_t V) {
  Set_Err_Site(213002);
  static const int32_t Map[][2] = {{8448, 4}, {260, 7}, {3042, 10}, {8449, 5}, {7681, 6}};
  for (const auto& P : Map)
    if (P[0] == V) return P[1];
  return 4;
}

// Rows hold source, destination, then their replacements, and the first matching row wins, e.g.
// 5/7 becomes 5/2. A destination of 8 is replaced only after source 10. A source of 7 or 8 still
// left afterwards becomes 5, so 8/6 becomes 5/6.
void Normalize_Blend(int32_t& Src, int32_t& Dest) {
  Set_Err_Site(213003);
  static const int32_t Table[][4] = {{5, 7, 5, 2},  {2, 7, 2, 2},  {10, 7, 10, 2},
                                     {7, 7, 2, 2},  {10, 8, 10, 1}, {6, 7, 6, 2}};
  for (const auto& R : Table)
    if (Src == R[0] && Dest == R[1]) {
      Src = R[2];
      Dest = R[3];
      break;
    }
  if (Src == 7 || Src == 8) Src = 5;
}

void TMaterial::Load(TStream& S) {
  Set_Err_Site(213004);
  uint8_t B[24];
  S.Read_Buffer(B, sizeof B);  // throws on a short record before anything changes
  // Builds each field from four little-endian bytes whatever the host byte order; bytes FF FF FF
  // FF give -1.
  auto I32 = [&](int At) {
    return static_cast<int32_t>(static_cast<uint32_t>(B[At]) | static_cast<uint32_t>(B[At + 1]) << 8 |
                                static_cast<uint32_t>(B[At + 2]) << 16 |
                                static_cast<uint32_t>(B[At + 3]) << 24);
  };
  Src_Blend = I32(0);
  Dest_Blend = I32(4);
  Color_Op = I32(8);
  Lighting = I32(12);
  // After the four fields only byte 16 is examined, and the seven reserved bytes are ignored.
  // Conversion runs before normalizing, whose table is in device codes.
  if (B[16] != Material_Kind_Device) Convert_From_GL();
  Normalize_Blend(Src_Blend, Dest_Blend);
}

void TMaterial::Save(TStream& S) {
  Set_Err_Site(213005);
  // Normalizes the material itself, so saving also changes the pair held in memory.
  Normalize_Blend(Src_Blend, Dest_Blend);
  Write_Int(S, Src_Blend);
  Write_Int(S, Dest_Blend);
  Write_Int(S, Color_Op);
  Write_Int(S, Lighting);
  Write_Byte(S, Material_Kind_Device);
  Write_Zeros(S, 7);
}

// Stores the pair as given; it is normalized only by Load, Save and Copy_From.
void TMaterial::Set_Blend(int32_t Src, int32_t Dest) {
  Set_Err_Site(213006);
  Src_Blend = Src;
  Dest_Blend = Dest;
}

void TMaterial::Copy_From(const TMaterial* Other) {
  Set_Err_Site(213007);
  if (!Other) return;
  // The parent pointer is shared, not owned, so the copy inherits from the same material.
  Parent = Other->Parent;
  Src_Blend = Other->Src_Blend;
  Dest_Blend = Other->Dest_Blend;
  Normalize_Blend(Src_Blend, Dest_Blend);
  Color_Op = Other->Color_Op;
  Lighting = Other->Lighting;
}

void TMaterial::Convert_From_GL() {
  Set_Err_Site(213008);
  Src_Blend = Blend_From_GL(Src_Blend);
  Dest_Blend = Blend_From_GL(Dest_Blend);
  Color_Op = Color_Op_From_GL(Color_Op);
}

// One level of inheritance. A parent that itself holds -1 (a built-in read from a file) counts
// with the defaults of a material without a parent, so no -1 ever reaches the device.
namespace {
int32_t Own_Color_Op(const TMaterial& M) { return M.Color_Op == -1 ? 4 : M.Color_Op; }
void Own_Blend(const TMaterial& M, int32_t& Src, int32_t& Dest) {
  Set_Err_Site(213009);
  if (M.Src_Blend == -1 || M.Dest_Blend == -1) {
    Src = 5;
    Dest = 6;
  } else {
    Src = M.Src_Blend;
    Dest = M.Dest_Blend;
  }
}
bool Own_Lit(const TMaterial& M) { return M.Lighting == -1 || M.Lighting == 1; }
}  // namespace

int32_t TMaterial::Resolved_Color_Op() const {
  Set_Err_Site(213010);
  // Example: own -1 with a parent holding 7 gives 7; a parent holding -1, or no parent at all,
  // gives 4.
  if (Parent && Color_Op == -1) return Own_Color_Op(*Parent);
  return Own_Color_Op(*this);
}

void TMaterial::Resolved_Blend(int32_t& Src, int32_t& Dest) const {
  Set_Err_Site(213011);
  // Either factor at -1 takes both from the parent: own 2/-1 under a parent with 10/4 gives 10/4.
  if (Parent && (Src_Blend == -1 || Dest_Blend == -1))
    Own_Blend(*Parent, Src, Dest);
  else
    Own_Blend(*this, Src, Dest);
}

bool TMaterial::Is_Lit() const {
  Set_Err_Site(213012);
  // The parent's lighting is taken as it stands: a parent that itself inherits (-1) is unlit.
  if (Parent && Lighting == -1) return Parent->Lighting == 1;
  // Without a parent, -1 counts as lit; any own value other than -1 and 1 is unlit.
  return Own_Lit(*this);
}

void TMaterial::Apply() const {
  Set_Err_Site(213013);
  if (!MDX) return;
  MDX->Set_Color_Op(Resolved_Color_Op());
  int32_t Src, Dest;
  Resolved_Blend(Src, Dest);
  MDX->Set_Blend(Src, Dest);
  MDX->Set_Lighting(Is_Lit());
}

// --- Manager -----------------------------------------------------------------------------------

TMaterialMan::TMaterialMan() {
  Set_Err_Site(213014);
  Builtin_3.Lighting = 0;
  Builtin_4.Lighting = 0;
}

TMaterialMan::~TMaterialMan() {
  while (!Items.empty()) Items.pop_back();
}

TMaterial* TMaterialMan::Builtin(int32_t N) {
  Set_Err_Site(213015);
  TMaterial* All[6] = {&Builtin_1, &Builtin_2, &Builtin_3, &Builtin_4, &Builtin_5, &Builtin_6};
  return N >= 1 && N <= 6 ? All[N - 1] : nullptr;
}

TMaterial* TMaterialMan::New_Material() {
  Set_Err_Site(213016);
  // Grows capacity by 512 entries at a time. The returned pointer stays valid when the vector
  // reallocates, because each material lives in its own heap block.
  if (Items.size() == Items.capacity()) Items.reserve(Items.size() + 512);
  Items.push_back(std::make_unique<TMaterial>());
  return Items.back().get();
}

TMaterial* TMaterialMan::New_Derived(TMaterial* Parent) {
  Set_Err_Site(213017);
  TMaterial* M = New_Material();
  M->Parent = Parent;
  return M;
}

void TMaterialMan::Load_Builtins(TStream& S) {
  Set_Err_Site(213018);
  int32_t N = Read_Int(S);
  TMaterial* Order[6] = {&Builtin_1, &Builtin_2, &Builtin_5, &Builtin_6, &Builtin_3, &Builtin_4};
  // A count of zero or less loads nothing and leaves all six built-ins as they were.
  for (int32_t i = 0; i < N && i < 6; ++i) Order[i]->Load(S);
  // Records past the sixth are skipped, so what follows in the file is read in its place.
  if (N > 6) {
    // Computed in 64 bits from the record size of 24; e.g. N = 8 means 48 bytes to skip.
    int64_t Extra = (static_cast<int64_t>(N) - 6) * 24;
    if (Extra > S.Remaining()) {
      // Built-ins 3 and 4 are set unlit before throwing, so they end unlit on this path too;
      // records already read stay loaded.
      Builtin_3.Lighting = 0;
      Builtin_4.Lighting = 0;
      throw EDataError("built-in materials: " + std::to_string(N) + " records, file too short");
    }
    Skip_Bytes(S, Extra);
  }
  Builtin_3.Lighting = 0;
  Builtin_4.Lighting = 0;
}
