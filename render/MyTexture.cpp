// TMyTexture: one library entry, its device texture, its picture and its variants.

#include <algorithm>

#include "core/MassFile_u.h"
#include "render/MDX_u.h"
#include "render/TexLib_u.h"

// Returns the smallest power of two from 1 to 1024 that is at least N, so 300 gives 512 and 0 or 1
// give 1; past 1024 it returns 0, which Load and Load_Scaled treat as no texture size.
int32_t NextPowerOfTwo(int32_t N) {
  Set_Err_Site(220001);
  for (int32_t P = 1; P <= 1024; P *= 2)
    if (P >= N) return P;
  return 0;
}

TMyTexture::TMyTexture(const std::string& Name, TTexLib* Lib, int32_t Index)
    : Lib(Lib), Index(Index) {
  Set_Err_Site(220002);
  Set_Name(Name);
}

void TMyTexture::Set_Name(const std::string& New_Name) {
  Set_Err_Site(220003);
  Name = New_Name;
  size_t Sep = Name.find_last_of('\\');
  Folder = Sep == std::string::npos ? std::string() : Name.substr(0, Sep);
  Grouped = Name.find('@') != std::string::npos ? 1 : 0;
  Upper_Name = Upper_Ascii(Name);
  Upper_File_Name = Sep == std::string::npos ? Upper_Name : Upper_Name.substr(Sep + 1);
  // Paths come from the owning library when there is one, else from this entry's own
  // Textures_Path; Load_Picture uses the same choice.
  const std::string& Path = Lib ? Lib->Textures_Path : Textures_Path;
  // A render target (and a nameless entry) has no file in the archives to look for.
  In_Archive = !Render_Target && !Name.empty() && File_In_Archive(Path + Name) ? 1 : 0;
}

TPicture* TMyTexture::Picture() const {
  // Only the base entry keeps a picture: a variant reads the one owned by the base in Variants[0],
  // which Variant sets when it builds the variant.
  return Is_Variant() ? Variants[0]->Own_Picture.get() : Own_Picture.get();
}

bool TMyTexture::Picture_Loaded() const {
  return Is_Variant() ? Variants[0]->Own_Picture_Loaded : Own_Picture_Loaded;
}

void TMyTexture::Set_Picture(std::unique_ptr<TPicture> P) {
  Set_Err_Site(220004);
  // Storing into the base makes a picture loaded through any variant visible to the base and to
  // every other variant.
  TMyTexture* Owner = Is_Variant() ? Variants[0] : this;
  Owner->Own_Picture = std::move(P);
  Owner->Own_Picture_Loaded = Owner->Own_Picture != nullptr;
}

bool TMyTexture::Load_Picture() {
  Set_Err_Site(220005);
  // A render target is drawn into; it has no picture file to read.
  if (Render_Target) return false;
  // An empty Data file is not marked refused: Set_Picture(nullptr) clears the loaded flag, so the
  // next call reads the file again.
  if (Picture_Loaded() && Picture()) return true;
  TMyTexture* Owner = Is_Variant() ? Variants[0] : this;
  if (Owner->Picture_Refused) return false;
  const std::string& Path = Lib ? Lib->Textures_Path : Textures_Path;
  std::unique_ptr<TPicture> P;
  try {
    P = std::make_unique<TPicture>(Path + Name);
  } catch (const EUnsupported_Picture&) {
    // Reported once: the entry is not read again, so a texture drawn every frame does not count
    // an error every frame. Whoever asked draws without it, as for a missing picture.
    Owner->Picture_Refused = true;
    Set_Picture(nullptr);
    Handle_Runtime_Error();
    return false;
  }
  if (P->Data.empty()) {
    Set_Picture(nullptr);
    return false;
  }
  Set_Picture(std::move(P));
  return true;
}

gfx::TFormat TMyTexture::Pixel_Format() const {
  Set_Err_Site(220006);
  const TPicture* P = Picture();
  // Without a picture the format falls back to 4 bytes; 3 bytes map to R8G8B8, and any other size
  // maps to A8.
  if (!P || P->Bytes_Per_Pixel == 4) return gfx::TFormat::A8R8G8B8;
  if (P->Bytes_Per_Pixel == 3) return gfx::TFormat::R8G8B8;
  return gfx::TFormat::A8;
}

// Texture height comes before width. Example: 100 of 128 wide gives U1 0.78125, and the inverse
// widths are 0 when a span is 0.
void TMyTexture::Setup_UVs(int32_t Used_W, int32_t Used_H, int32_t Tex_H, int32_t Tex_W) {
  Set_Err_Site(220007);
  U0 = V0 = 0;
  U1 = Tex_W != 0 ? float(Used_W) / float(Tex_W) : 0.0f;
  V1 = Tex_H != 0 ? float(Used_H) / float(Tex_H) : 0.0f;
  UV_Width = U1 - U0;
  UV_Height = V1 - V0;
  Inv_UV_Width = UV_Width != 0 ? 1.0f / UV_Width : 0.0f;
  Inv_UV_Height = UV_Height != 0 ? 1.0f / UV_Height : 0.0f;
  Centre_U = (U0 + U1) * 0.5f;
  Centre_V = (V0 + V1) * 0.5f;
  Centre = {Centre_U, Centre_V};
  Corners = {TFloatPoint{U0, V0}, TFloatPoint{U1, V0}, TFloatPoint{U1, V1}, TFloatPoint{U0, V1}};
}

bool TMyTexture::Upload(const std::vector<uint8_t>& Buffer) {
  Set_Err_Site(220008);
  if (Buffer.empty() || !MDX) return false;
  bool Comp = false;
  // The texture may be compressed only when No_Compress is 0; Comp returns whether the device
  // actually compressed it, and that goes to Upload_Pixels.
  if (!MDX->Create_Managed_Texture(uint32_t(Tex_Width), uint32_t(Tex_Height),
                                   gfx::TFormat::A8R8G8B8, Texture, No_Compress == 0, Comp)) {
    Texture.reset();
    return false;
  }
  Compressed = Comp;
  MDX->Upload_Pixels(Texture, Tex_Width, Tex_Height, Pixel_Format(), Buffer.data(), Comp);
  Compressed = Comp;
  return Texture != nullptr;
}

bool TMyTexture::Load() {
  Set_Err_Site(220009);
  if (Render_Target) return false;
  if (Texture) return true;
  // Any scale other than 1 takes the averaging path in Load_Scaled instead of the straight copy
  // below.
  if (Scale != 1.0f) return Load_Scaled();
  if (!Load_Picture()) return false;
  // A grouped entry with no group rectangle yet (Right 0) asks the library to group its folder
  // first; a nonzero Right then gives an inclusive size, so Left 10 and Right 73 give 64 wide.
  if (Grouped && Group_Rect.Right == 0 && Lib) Lib->Group_Folder(Folder);
  const TPicture* P = Picture();
  int32_t W = P->Width, H = P->Height;
  if (Group_Rect.Right != 0) {
    W = Group_Rect.Right - Group_Rect.Left + 1;
    H = Group_Rect.Bottom - Group_Rect.Top + 1;
  }
  Pic_Width = Used_Width = W;
  Pic_Height = Used_Height = H;
  Tex_Width = NextPowerOfTwo(W);
  Tex_Height = NextPowerOfTwo(H);
  // Pictures over 1024 pixels have no texture size: they stay without a device texture.
  if (Tex_Width == 0 || Tex_Height == 0) return false;
  Setup_UVs(Used_Width, Used_Height, Tex_Height, Tex_Width);
  return Upload(Copy_To_Texture_Buffer(*P, Tex_Width, Tex_Height, Group_Offset_X, Group_Offset_Y));
}

bool TMyTexture::Load_Scaled() {
  Set_Err_Site(220010);
  if (Texture) return true;
  if (!Load_Picture()) return false;
  const TPicture* P = Picture();
  Pic_Width = P->Width;
  Pic_Height = P->Height;
  // Picture 200 by 100 at Scale 0.5 gives a used size of 100 by 50 and a texture of 128 by 64;
  // std::max keeps each side at least 1 pixel.
  Used_Width = std::max<int32_t>(1, int32_t(Round(static_cast<long double>(P->Width) * Scale)));
  Used_Height = std::max<int32_t>(1, int32_t(Round(static_cast<long double>(P->Height) * Scale)));
  Tex_Width = NextPowerOfTwo(Used_Width);
  Tex_Height = NextPowerOfTwo(Used_Height);
  if (Tex_Width == 0 || Tex_Height == 0) return false;
  Setup_UVs(Used_Width, Used_Height, Tex_Height, Tex_Width);
  return Upload(Scale_To_Texture_Buffer(*P, Tex_Width, Tex_Height, Group_Offset_X,
                                        Group_Offset_Y, Used_Width, Used_Height));
}

void TMyTexture::Unload() {
  Set_Err_Site(220011);
  Texture.reset();
  // Only a base entry (scale 1) releases its variants, slots 1 to 7; a variant releases only its
  // own texture.
  if (Scale == 1.0f)
    for (int K = 1; K < 8; ++K)
      if (Variants[K]) Variants[K]->Unload();
}

TMyTexture* TMyTexture::Base_Texture() {
  Set_Err_Site(220012);
  // A variant goes back to its base through the library entry at Index when it has a library, else
  // through Variants[0].
  if (Is_Variant()) return Lib ? Lib->Get(Index) : Variants[0];
  return this;
}

TMyTexture* TMyTexture::Variant(int32_t K) {
  Set_Err_Site(220013);
  // K is in eighths. For example K 4 builds a half-size variant, and K 8 is full size, which is
  // the entry itself. Grouped entries never get variants.
  K = std::clamp(K, 1, 8);
  if (Is_Variant()) return Variants[0]->Variant(K);
  if (Grouped || K == 8) return this;
  if (!Variants[K]) {
    // The base owns each variant through Owned_Variants, and Variants[K] caches the raw pointer,
    // so a later call with the same K reuses it.
    Owned_Variants[K] = std::make_unique<TMyTexture>(Name, Lib, Index);
    TMyTexture* V = Owned_Variants[K].get();
    V->Variants[0] = this;
    Variants[K] = V;
    V->Init_Variant(this, float(K) * 0.125f);
  }
  return Variants[K];
}

void TMyTexture::Init_Variant(TMyTexture* Base, float New_Scale) {
  Set_Err_Site(220014);
  Scale = New_Scale;
  Outline = Base->Outline;
  Outline_Count = Base->Outline_Count;
  Outline_Threshold = Base->Outline_Threshold;
  Pic_Width = Base->Used_Width;
  Pic_Height = Base->Used_Height;
  // These sizes come from the base's used size. Load_Scaled below recomputes them from the shared
  // picture if it gets that far.
  Used_Width = int32_t(Round(static_cast<long double>(Base->Used_Width) * Scale));
  Used_Height = int32_t(Round(static_cast<long double>(Base->Used_Height) * Scale));
  Group_Offset_X = int32_t(Round(static_cast<long double>(Base->Group_Offset_X) * Scale));
  Group_Offset_Y = int32_t(Round(static_cast<long double>(Base->Group_Offset_Y) * Scale));
  Performance = Base->Performance;
  No_Compress = Base->No_Compress;
  Load_Scaled();
}

void TMyTexture::Set_Needed(bool Value) {
  Set_Err_Site(220015);
  if (Is_Variant()) {
    // A variant passes the flag to its base, which writes it to every existing variant; the
    // variant then sets its own flag.
    Variants[0]->Set_Needed(Value);
    Needed = Value;
    return;
  }
  Needed = Value;
  for (int K = 1; K < 8; ++K)
    if (Variants[K]) Variants[K]->Needed = Value;
}

void TMyTexture::Init_Render_Target(const std::string& New_Name, int32_t New_Index,
                                    TTexLib* New_Lib) {
  Set_Err_Site(220016);
  Lib = New_Lib;
  Render_Target = 1;
  Set_Name(New_Name);
  Index = New_Index;
  Scale = 1.0f;
  Needed = 1;
  Tex_Width = Tex_Height = Used_Width = Used_Height = Pic_Width = Pic_Height = 512;
  // A render target always maps the whole 512-square texture: Setup_UVs(1,1,1,1) gives UVs from 0
  // to 1.
  Setup_UVs(1, 1, 1, 1);
  Texture.reset();
  Compressed = false;
  if (MDX) {
    bool Comp = false;
    // If creation fails, Texture stays empty; the entry keeps its render-target sizes but has no
    // device texture.
    if (!MDX->Create_Texture(512, 512, gfx::TFormat::A8R8G8B8, Texture,
                             gfx::Usage_Render_Target, false, Comp))
      Texture.reset();
  }
}
