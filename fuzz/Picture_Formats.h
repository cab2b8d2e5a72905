// One picture harness per format: the bytes as an archive picture of that extension, read as
// the texture library reads pictures, and the texture buffers built from what was read.
#pragma once

#include "fuzz/Fuzz_Support.h"
#include "render/Pictures_u.h"

inline int Fuzz_Picture(const char* Name, const uint8_t* Data, size_t Size) {
  TPicture P;
  try {
    P.Load_From_Memory(Name, {Data, Size});
  } catch (const EUnsupported_Picture&) {
    // A kind the readers do not convert is raised for the error handler; nothing was kept.
    FUZZ_CHECK(P.Empty());
    return 0;
  }
  if (P.Empty()) return 0;
  FUZZ_CHECK(P.Bytes_Per_Pixel == 3 || P.Bytes_Per_Pixel == 4);
  FUZZ_CHECK(P.Data.size() == size_t(P.Width) * P.Height * P.Bytes_Per_Pixel);
  FUZZ_CHECK(P.Bounds.Left >= 0 && P.Bounds.Top >= 0 && P.Bounds.Right < P.Orig_Width &&
             P.Bounds.Bottom < P.Orig_Height);
  Copy_To_Texture_Buffer(P, 64, 64, 1, 1);
  Scale_To_Texture_Buffer(P, 32, 32, 0, 0, 16, 16);
  return 0;
}
