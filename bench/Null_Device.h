// A graphics system whose device takes every call and draws nothing: buffers and textures keep
// their bytes in memory, states are accepted and forgotten. A frame drawn through it costs only
// the game's own work of preparing the frame, without any driver.
#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/Dxt.h"
#include "platform/gfx/Gfx.h"

namespace bench {

// Draw calls and primitives taken by every null device, for the benchmarks' counters.
inline uint64_t Null_Draws = 0, Null_Primitives = 0;

// This is a vertex or index buffer kept as plain bytes in memory. Lock hands out a pointer into
// them, and Unlock does nothing.
template <class TBase>
class TNull_Buffer : public TBase {
 public:
  explicit TNull_Buffer(uint32_t Length) : Bytes(Length) {}
  // A Size of 0 means through to the end: Offset 16 of a 64-byte buffer gives 48 bytes. The sum is
  // widened to 64 bits so that a large Size cannot wrap past the check. The lock flags are
  // ignored.
  bool Lock(uint32_t Offset, uint32_t Size, void** Data, uint32_t) override {
    if (!Data || Offset > Bytes.size()) return false;
    if (Size == 0) Size = static_cast<uint32_t>(Bytes.size()) - Offset;
    if (uint64_t(Offset) + Size > Bytes.size()) return false;
    *Data = Bytes.data() + Offset;
    return true;
  }
  bool Unlock() override { return true; }
  uint32_t Length() const override { return static_cast<uint32_t>(Bytes.size()); }

 private:
  std::vector<uint8_t> Bytes;
};

// This surface only knows its size. It serves as the device's back buffer and as level 0 of
// render-target textures.
class TNull_Surface : public gfx::TSurface {
 public:
  TNull_Surface(uint32_t W, uint32_t H) : W(W), H(H) {}
  uint32_t Width() const override { return W; }
  uint32_t Height() const override { return H; }

 private:
  uint32_t W, H;
};

class TNull_Texture : public gfx::TTexture {
 public:
  TNull_Texture(uint32_t W, uint32_t H, uint32_t Usage, gfx::TFormat Format, gfx::TPool Pool)
      : W(W), H(H), Use(Usage), Fmt(Format), Pl(Pool), Surface(W, H) {
    // DXT formats store one row per block of four pixel rows, rounded up, so a texture 10 pixels
    // high holds 3 block rows. The bytes start zeroed.
    Bytes.assign(static_cast<size_t>(Pitch()) * (gfx::Is_DXT(Fmt) ? (H + 3) / 4 : H), 0);
  }
  // Only level 0 is stored, and requests for any other level fail. The flags are ignored.
  bool Lock_Rect(uint32_t Level, gfx::TLocked_Rect& Locked, uint32_t) override {
    if (Level != 0) return false;
    Locked.Pitch = Pitch();
    Locked.Bits = Bytes.data();
    return true;
  }
  bool Unlock_Rect(uint32_t Level) override { return Level == 0; }
  // Only render-target textures give out a surface; all others return null.
  gfx::TSurface* Get_Surface_Level(uint32_t Level) override {
    return Level == 0 && (Use & gfx::Usage_Render_Target) ? &Surface : nullptr;
  }
  uint32_t Width() const override { return W; }
  uint32_t Height() const override { return H; }
  gfx::TFormat Format() const override { return Fmt; }
  uint32_t Usage() const override { return Use; }
  gfx::TPool Pool() const override { return Pl; }

 private:
  // This is the row pitch in bytes. For DXT it is blocks across times block size: width 10 with
  // 16-byte blocks gives 3 * 16 = 48. Otherwise it is bytes per pixel times width, and any format
  // not listed counts as 4 bytes.
  int32_t Pitch() const {
    if (gfx::Is_DXT(Fmt)) return static_cast<int32_t>((W + 3) / 4 * gfx::DXT_Block_Size(Fmt));
    switch (Fmt) {
      case gfx::TFormat::A8: return static_cast<int32_t>(W);
      case gfx::TFormat::R5G6B5: return static_cast<int32_t>(2 * W);
      case gfx::TFormat::R8G8B8: return static_cast<int32_t>(3 * W);
      default: return static_cast<int32_t>(4 * W);
    }
  }
  uint32_t W, H, Use;
  gfx::TFormat Fmt;
  gfx::TPool Pl;
  TNull_Surface Surface;
  std::vector<uint8_t> Bytes;
};

class TNull_Device : public gfx::TDevice {
 public:
  // Target begins pointing at Back through its member initializer.
  explicit TNull_Device(const gfx::TPresent_Params& P)
      : Back(P.Back_Buffer_Width, P.Back_Buffer_Height) {}
  gfx::TCaps Get_Device_Caps() override { return {}; }
  // Back is rebuilt at the new size and Target is pointed back at it, which drops any render
  // target set earlier.
  bool Reset(gfx::TPresent_Params& P) override {
    Back = TNull_Surface(P.Back_Buffer_Width, P.Back_Buffer_Height);
    Target = &Back;
    return true;
  }
  gfx::TPresent_Result Present() override { return gfx::TPresent_Result::Ok; }
  bool Begin_Scene() override { return true; }
  bool End_Scene() override { return true; }
  bool Clear(uint32_t, uint32_t, float, uint32_t) override { return true; }
  // A viewport passes only if it fits the current target: on a 420-wide target, X 400 with Width
  // 40 is refused.
  bool Set_Viewport(const gfx::TViewport& V) override {
    return V.X + V.Width <= Target->Width() && V.Y + V.Height <= Target->Height();
  }
  gfx::TSurface* Get_Render_Target(uint32_t Index) override { return Index == 0 ? Target : nullptr; }
  // The device does not own a surface set here; Target only points at it.
  bool Set_Render_Target(uint32_t Index, gfx::TSurface* S) override {
    if (Index != 0 || !S) return false;
    Target = S;
    return true;
  }
  bool Set_Transform(gfx::TTransform, const gfx::TMatrix&) override { return true; }
  bool Set_Render_State(gfx::TRender_State, uint32_t) override { return true; }
  bool Set_Texture_Stage_State(uint32_t, gfx::TStage_State, uint32_t) override { return true; }
  bool Set_Sampler_State(uint32_t, gfx::TSampler_State, uint32_t) override { return true; }
  bool Set_Texture(uint32_t, gfx::TTexture*) override { return true; }
  bool Set_Material(const gfx::TMaterial&) override { return true; }
  // There are eight light slots, 0 to 7; any other index is refused, both here and in
  // Light_Enable.
  bool Set_Light(uint32_t Index, const gfx::TLight&) override { return Index < 8; }
  bool Light_Enable(uint32_t Index, bool) override { return Index < 8; }
  std::unique_ptr<gfx::TVertex_Buffer> Create_Vertex_Buffer(uint32_t Length, uint32_t, uint32_t,
                                                            gfx::TPool) override {
    return std::make_unique<TNull_Buffer<gfx::TVertex_Buffer>>(Length);
  }
  std::unique_ptr<gfx::TIndex_Buffer> Create_Index_Buffer(uint32_t Length, uint32_t, gfx::TFormat,
                                                          gfx::TPool) override {
    return std::make_unique<TNull_Buffer<gfx::TIndex_Buffer>>(Length);
  }
  std::unique_ptr<gfx::TTexture> Create_Texture(uint32_t Width, uint32_t Height, uint32_t,
                                                uint32_t Usage, gfx::TFormat Format,
                                                gfx::TPool Pool) override {
    // A zero width or height yields no texture.
    if (Width == 0 || Height == 0) return nullptr;
    return std::make_unique<TNull_Texture>(Width, Height, Usage, Format, Pool);
  }
  bool Set_Stream_Source(uint32_t, gfx::TVertex_Buffer*, uint32_t, uint32_t) override { return true; }
  bool Set_FVF(uint32_t) override { return true; }
  bool Set_Indices(gfx::TIndex_Buffer*) override { return true; }
  // Both draw calls add to the shared counters, with Count taken as the number of primitives.
  // Nothing here resets the counters.
  bool Draw_Primitive(gfx::TPrimitive, uint32_t, uint32_t Count) override {
    ++Null_Draws;
    Null_Primitives += Count;
    return true;
  }
  bool Draw_Indexed_Primitive(gfx::TPrimitive, int32_t, uint32_t, uint32_t, uint32_t,
                              uint32_t Count) override {
    ++Null_Draws;
    Null_Primitives += Count;
    return true;
  }

 private:
  TNull_Surface Back;
  gfx::TSurface* Target = &Back;
};

// DXT3 encoding does real work through gfx::Encode_DXT3, so compressed uploads still pay for their
// encoding.
class TNull_Encoder : public gfx::TDXT_Encoder {
 public:
  bool Encode_DXT3(const uint8_t* Pixels, int32_t Width, int32_t Height, uint8_t* Dest) override {
    return gfx::Encode_DXT3(Pixels, Width, Height, Dest);
  }
};

class TNull_System : public gfx::TSystem {
 public:
  std::unique_ptr<gfx::TDevice> Create_Device(uint32_t Adapter, gfx::TDevice_Type Type,
                                              gfx::TPanel*, uint32_t,
                                              gfx::TPresent_Params& Params) override {
    // Only adapter 0 with the Hal type gets a device; every other request gets null.
    if (Adapter != 0 || Type != gfx::TDevice_Type::Hal) return nullptr;
    // An unknown back-buffer format is replaced in the caller's Params, so the caller sees the
    // format that was chosen.
    if (Params.Back_Buffer_Format == gfx::TFormat::Unknown)
      Params.Back_Buffer_Format = gfx::TFormat::X8R8G8B8;
    return std::make_unique<TNull_Device>(Params);
  }
  // The same formats as the OpenGL layer.
  bool Check_Device_Format(uint32_t Adapter, gfx::TDevice_Type, gfx::TFormat, uint32_t,
                           gfx::TResource_Type Resource_Type, gfx::TFormat Format) override {
    // Only texture resources in these formats pass, whatever device type and usage are given.
    return Adapter == 0 && Resource_Type == gfx::TResource_Type::Texture &&
           (Format == gfx::TFormat::A8R8G8B8 || Format == gfx::TFormat::X8R8G8B8 ||
            Format == gfx::TFormat::A8 || gfx::Is_DXT(Format));
  }
  std::unique_ptr<gfx::TDXT_Encoder> Create_Encoder(gfx::TPanel*) override {
    return std::make_unique<TNull_Encoder>();
  }
};

}  // namespace bench
