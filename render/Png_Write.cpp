/*
 * Encodes 8-bit RGBA pixels to PNG bytes in memory with libpng's simplified API, and can write
 * them to disk. Encoding runs twice: a first call with no buffer only reports the size needed, and
 * a second fills a vector of that size.
 */
#include "render/Png_Write.h"

#include <png.h>

#include "core/Declars.h"

std::vector<uint8_t> Encode_PNG_RGBA(int32_t Width, int32_t Height,
                                     const std::vector<uint8_t>& Pixels) {
  // A 2 x 3 picture needs exactly 24 bytes; any other size returns empty.
  if (Width <= 0 || Height <= 0 || Width > 65536 || Height > 65536 ||
      Pixels.size() != static_cast<size_t>(Width) * Height * 4)
    return {};
  png_image Image{};
  Image.version = PNG_IMAGE_VERSION;
  Image.width = static_cast<png_uint_32>(Width);
  Image.height = static_cast<png_uint_32>(Height);
  Image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t Size = 0;
  if (!png_image_write_to_memory(&Image, nullptr, &Size, 0, Pixels.data(), 0, nullptr)) return {};
  std::vector<uint8_t> Out(Size);
  if (!png_image_write_to_memory(&Image, Out.data(), &Size, 0, Pixels.data(), 0, nullptr))
    return {};
  Out.resize(Size);
  return Out;
}

bool Write_PNG_File(const std::string& Path, int32_t Width, int32_t Height,
                    const std::vector<uint8_t>& Pixels) {
  std::vector<uint8_t> Bytes = Encode_PNG_RGBA(Width, Height, Pixels);
  return !Bytes.empty() && Write_File_Atomic(Path, Bytes.data(), Bytes.size());
}
