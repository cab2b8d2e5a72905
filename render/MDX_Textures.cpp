// Texture creation with optional DXT3 compression, pixel upload, and the two stage-0 calls that
// texture creation makes.
#include <cstring>
#include <vector>

#include "render/MDX_u.h"

bool TMDX::Set_Color_Op(int32_t Op) {
  Set_Err_Site(212001);
  // When the cached operation matches, no device call is made; the cache is trusted to mirror
  // stage 0.
  if (Op == Color_Op_Cache) return true;
  Color_Op_Cache = Op;  // taken even when the call fails
  // Without a device the cache still changes and the result is false.
  return Device && Device->Set_Texture_Stage_State(0, gfx::TStage_State::Color_Op,
                                                   static_cast<uint32_t>(Op));
}

bool TMDX::Set_Texture_Raw(gfx::TTexture* Texture) {
  Set_Err_Site(212002);
  if (!Device) return false;
  // The texture is bound first; the colour operation then follows it. No texture disables stage 0,
  // and a texture re-enables modulate only when stage 0 was disabled, so any other operation a
  // caller chose is kept.
  bool Ok = Device->Set_Texture(0, Texture);
  if (!Texture)
    Set_Color_Op(gfx::Top_Disable);
  else if (Color_Op_Cache == static_cast<int32_t>(gfx::Top_Disable))
    Set_Color_Op(gfx::Top_Modulate);
  // Only the binding's result is returned; a failed colour-operation change is not reported.
  return Ok;
}

bool TMDX::Create_Texture(uint32_t Width, uint32_t Height, gfx::TFormat Format,
                          std::unique_ptr<gfx::TTexture>& Texture, uint32_t Usage, bool Compress,
                          bool& Compressed) {
  Set_Err_Site(212003);
  gfx::TPool Pool;
  gfx::TFormat Use_Format = Format;
  if (Usage == gfx::Usage_Render_Target) {
    Pool = gfx::TPool::Default;
    Compressed = false;
  } else {
    Pool = gfx::TPool::Managed;
    // Whenever compression is not chosen the flag is cleared: a flag left over from an earlier
    // compressed load would make the upload write blocks into an uncompressed texture.
    Compressed = false;
    // DXT3 is chosen if any of DXT2 to DXT5 is supported and both sides are multiples of 4 no
    // smaller than 4: 64 x 32 qualifies, while 30 x 30 or 2 x 8 stays uncompressed.
    if (Compress && Setup.Texture_Compression != 0 &&
        (Check_Texture_Format(gfx::TFormat::DXT2) || Check_Texture_Format(gfx::TFormat::DXT3) ||
         Check_Texture_Format(gfx::TFormat::DXT4) || Check_Texture_Format(gfx::TFormat::DXT5)) &&
        Width >= 4 && Height >= 4 && Width % 4 == 0 && Height % 4 == 0) {
      Use_Format = gfx::TFormat::DXT3;
      Compressed = true;
    }
  }
  if (!Device) {
    Texture.reset();
    return false;
  }

  Texture.reset();
  Texture = Device->Create_Texture(Width, Height, 1, Usage, Use_Format, Pool);
  // Fallbacks are tried only when the DXT3 texture itself could not be made.
  if (!Texture && Use_Format == gfx::TFormat::DXT3) {
    // Other DXT formats are tried in this order, leaving Compressed set. Upload_Pixels then sees a
    // format other than DXT3 and makes the texture again uncompressed.
    static const gfx::TFormat Fallbacks[3] = {gfx::TFormat::DXT5, gfx::TFormat::DXT2,
                                             gfx::TFormat::DXT4};
    for (gfx::TFormat F : Fallbacks) {
      Texture.reset();
      Texture = Device->Create_Texture(Width, Height, 1, Usage, F, Pool);
      if (Texture) break;
    }
    if (!Texture) {
      // As a last resort the texture is made in the caller's format, and the flag is cleared only
      // if that succeeds.
      Texture = Device->Create_Texture(Width, Height, 1, Usage, Format, Pool);
      if (Texture) Compressed = false;
    }
  }
  if (!Texture) return false;

  // The new texture is bound to stage 0 and then given linear filtering, wrap addressing and
  // modulate colour and alpha from diffuse and texture.
  Set_Texture_Raw(Texture.get());
  Device->Set_Sampler_State(0, gfx::TSampler_State::Min_Filter, gfx::Filter_Linear);
  Device->Set_Sampler_State(0, gfx::TSampler_State::Mag_Filter, gfx::Filter_Linear);
  Device->Set_Sampler_State(0, gfx::TSampler_State::Mip_Filter, gfx::Filter_Linear);
  Device->Set_Sampler_State(0, gfx::TSampler_State::Address_U, gfx::Address_Wrap);
  Device->Set_Sampler_State(0, gfx::TSampler_State::Address_V, gfx::Address_Wrap);
  // This call goes straight to the device, past Set_Color_Op, so the next line brings the cache
  // back in step with it.
  Device->Set_Texture_Stage_State(0, gfx::TStage_State::Color_Op, gfx::Top_Modulate);
  Color_Op_Cache = static_cast<int32_t>(gfx::Top_Modulate);
  Device->Set_Texture_Stage_State(0, gfx::TStage_State::Color_Arg1, gfx::TA_Diffuse);
  Device->Set_Texture_Stage_State(0, gfx::TStage_State::Color_Arg2, gfx::TA_Texture);
  Device->Set_Texture_Stage_State(0, gfx::TStage_State::Alpha_Op, gfx::Top_Modulate);
  Device->Set_Texture_Stage_State(0, gfx::TStage_State::Alpha_Arg1, gfx::TA_Diffuse);
  Device->Set_Texture_Stage_State(0, gfx::TStage_State::Alpha_Arg2, gfx::TA_Texture);
  return true;
}

bool TMDX::Create_Managed_Texture(uint32_t Width, uint32_t Height, gfx::TFormat Format,
                                  std::unique_ptr<gfx::TTexture>& Texture, bool Compress,
                                  bool& Compressed) {
  return Create_Texture(Width, Height, Format, Texture, 0, Compress, Compressed);
}

bool TMDX::Upload_Pixels(std::unique_ptr<gfx::TTexture>& Texture, int32_t Width, int32_t Height,
                         gfx::TFormat Format, const uint8_t* Pixels, bool& Compressed) {
  Set_Err_Site(212004);
  if (!Texture || !Pixels || Width <= 0 || Height <= 0) return false;
  // Bytes per pixel default to 3: A8R8G8B8 gives 4, A8 gives 1, and any other format is read as 3.
  int32_t Bpp = 3;
  if (Format == gfx::TFormat::A8R8G8B8)
    Bpp = 4;
  else if (Format == gfx::TFormat::A8)
    Bpp = 1;

  // Compressed data goes only into a DXT3 texture of exactly the picture's size; a texture that
  // fell back to another DXT format is made again uncompressed below.
  if (Compressed && (Bpp == 3 || Bpp == 4) && Texture->Format() == gfx::TFormat::DXT3 &&
      Texture->Width() == static_cast<uint32_t>(Width) &&
      Texture->Height() == static_cast<uint32_t>(Height)) {
    gfx::TLocked_Rect Locked;
    if (!Texture->Lock_Rect(0, Locked, gfx::Lock_Discard) || !Locked.Bits) return false;
    // The texture is unlocked whatever the encoder returned. A failed encode falls through to the
    // uncompressed path below.
    bool Done = Compress_DXT3(Pixels, Width, Height, Locked.Bits, Bpp);
    if (!Texture->Unlock_Rect(0)) return false;
    if (Done) return true;
  }
  // A flag still set here means no compressed data was written: the texture is not DXT3, has
  // another size, the encoder failed, or the source is A8. The texture is then made again as
  // A8R8G8B8 without compression, which also clears the flag.
  if (Compressed) {
    Compressed = false;
    Texture.reset();
    if (!Create_Managed_Texture(static_cast<uint32_t>(Width), static_cast<uint32_t>(Height),
                                gfx::TFormat::A8R8G8B8, Texture, false, Compressed))
      return false;
  }

  // The rows written must fit the texture's memory.
  if (gfx::Is_DXT(Texture->Format()) || Texture->Width() < static_cast<uint32_t>(Width) ||
      Texture->Height() < static_cast<uint32_t>(Height))
    return false;
  gfx::TLocked_Rect Locked;
  if (!Texture->Lock_Rect(0, Locked, gfx::Lock_Discard) || !Locked.Bits) return false;
  // Pitch is held in 64 bits so Y * Pitch cannot overflow for tall textures.
  const int64_t Pitch = Locked.Pitch;
  for (int32_t Y = 0; Y < Height; ++Y) {
    // Source rows are tightly packed at Width * Bpp bytes, so any padding exists only in the
    // destination.
    const uint8_t* S = Pixels + static_cast<int64_t>(Y) * Width * Bpp;
    uint8_t* D = Locked.Bits + Y * Pitch;
    // Each RGB source pixel is written as blue, green, red, alpha with alpha 255, one 4-byte texel
    // per pixel. This happens only when the locked row holds 4 * Width bytes.
    if (Bpp == 3 && Pitch >= 4 * Width) {
      for (int32_t X = 0; X < Width; ++X, S += 3, D += 4) {
        D[0] = S[2];
        D[1] = S[1];
        D[2] = S[0];
        D[3] = 255;
      }
    } else if (Bpp == 4 && Pitch >= 4 * Width) {
      for (int32_t X = 0; X < Width; ++X, S += 4, D += 4) {
        D[0] = S[2];
        D[1] = S[1];
        D[2] = S[0];
        D[3] = S[3];
      }
    } else {
      // Other cases, such as A8 or a row too narrow for 4-byte texels, copy the source row as it
      // is, cut to the pitch.
      int64_t N = static_cast<int64_t>(Width) * Bpp;
      std::memcpy(D, S, static_cast<size_t>(N < Pitch ? N : Pitch));
    }
  }
  return Texture->Unlock_Rect(0);
}

bool TMDX::Compress_DXT3(const uint8_t* Pixels, int32_t Width, int32_t Height, uint8_t* Dest,
                         int32_t Bytes_Per_Pixel) {
  Set_Err_Site(212005);
  if (!DDraw || !Pixels || !Dest || Width < 4 || Height < 4 || Width % 4 || Height % 4 ||
      (Bytes_Per_Pixel != 3 && Bytes_Per_Pixel != 4))
    return false;
  // The encoder's source: 32-bit red, green, blue, with no alpha of its own.
  std::vector<uint8_t> Rgb(static_cast<size_t>(Width) * Height * 4);
  // Three-byte pixels are spread to 4 bytes with alpha 255, giving the encoder one layout.
  if (Bytes_Per_Pixel == 3) {
    for (size_t i = 0, N = static_cast<size_t>(Width) * Height; i < N; ++i) {
      Rgb[i * 4] = Pixels[i * 3];
      Rgb[i * 4 + 1] = Pixels[i * 3 + 1];
      Rgb[i * 4 + 2] = Pixels[i * 3 + 2];
      Rgb[i * 4 + 3] = 255;
    }
  } else {
    std::memcpy(Rgb.data(), Pixels, Rgb.size());
  }
  // DXT3 stores a 4x4 block in 16 bytes, which is one byte per texel: 8 x 8 pixels make 4 blocks
  // and 64 bytes.
  std::vector<uint8_t> Blocks(static_cast<size_t>(Width) * Height);
  if (!DDraw->Encode_DXT3(Rgb.data(), Width, Height, Blocks.data())) return false;
  std::memcpy(Dest, Blocks.data(), Blocks.size());

  // The explicit alpha of every block comes from the source: two texels per byte, the first in
  // the low nibble.
  if (Bytes_Per_Pixel == 4)
    for (int32_t By = 0; By < Height / 4; ++By)
      for (int32_t Bx = 0; Bx < Width / 4; ++Bx) {
        // Blocks are laid out row by row, Width / 4 blocks to a row, 16 bytes each. The first 8
        // bytes of a block hold its alpha, 2 bytes per texel row.
        uint8_t* Block = Dest + (static_cast<size_t>(By) * (Width / 4) + Bx) * 16;
        for (int R = 0; R < 4; ++R) {
          // P is the first texel of row R of the block. Its four 4-byte texels keep their alpha at
          // P[3], P[7], P[11] and P[15].
          const uint8_t* P = Pixels + (static_cast<size_t>(4 * By + R) * Width + 4 * Bx) * 4;
          // Only the top 4 bits of each alpha are kept: alphas 0x10 and 0xF0 become (0x10 >> 4) |
          // 0xF0 = 0xF1.
          Block[2 * R] = static_cast<uint8_t>((P[3] >> 4) | (P[7] & 0xF0));
          Block[2 * R + 1] = static_cast<uint8_t>((P[11] >> 4) | (P[15] & 0xF0));
        }
      }
  return true;
}
