/*
 * Turns a TRgba_Image into PNG bytes in memory with libpng, and writes such bytes to a disk file.
 * Encode_Png points libpng's output at a local vector through Append_Bytes and hands it one row
 * pointer per image row. It turns each libpng failure into std::runtime_error. Write_Png_File
 * encodes first and only then opens the file, so a picture that fails to encode creates no file.
 */
#include "tools/common/Rgba_Image.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>

namespace {

// libpng's write callback: the io pointer is the vector given to png_set_write_fn, and each chunk
// of encoded bytes is appended to its end.
void Append_Bytes(png_structp Png, png_bytep Data, png_size_t Length) {
  auto* Out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(Png));
  Out->insert(Out->end(), Data, Data + Length);
}

// Output goes to memory, so libpng's flush request has nothing to do.
void No_Flush(png_structp) {}

}  // namespace

std::vector<uint8_t> Encode_Png(const TRgba_Image& Image) {
  // The size check guards At below: a 2 x 3 picture must hold exactly 24 bytes, or the row
  // pointers would point past the buffer.
  if (Image.Width <= 0 || Image.Height <= 0 ||
      Image.Pixels.size() != static_cast<size_t>(Image.Width) * Image.Height * 4)
    throw std::runtime_error("picture has no pixels to encode");
  std::vector<uint8_t> Out;
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop Info = Png ? png_create_info_struct(Png) : nullptr;
  if (!Info) {
    png_destroy_write_struct(&Png, nullptr);
    throw std::runtime_error("libpng could not start");
  }
  // libpng takes non-const row pointers, but png_write_image only reads the rows, hence the
  // const_cast.
  std::vector<png_bytep> Rows(static_cast<size_t>(Image.Height));
  for (int32_t Y = 0; Y < Image.Height; ++Y) Rows[Y] = const_cast<png_bytep>(Image.At(0, Y));
  // libpng reports errors by jumping back here; both structs are freed before the exception is
  // thrown.
  if (setjmp(png_jmpbuf(Png))) {
    png_destroy_write_struct(&Png, &Info);
    throw std::runtime_error("libpng could not encode the picture");
  }
  png_set_write_fn(Png, &Out, Append_Bytes, No_Flush);
  // 8 bits per channel, RGBA and no interlace match the 4-byte pixels that At addresses.
  png_set_IHDR(Png, Info, Image.Width, Image.Height, 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(Png, Info);
  png_write_image(Png, Rows.data());
  png_write_end(Png, nullptr);
  png_destroy_write_struct(&Png, &Info);
  return Out;
}

void Write_Png_File(const std::string& Path, const TRgba_Image& Image) {
  const std::vector<uint8_t> Bytes = Encode_Png(Image);
  FILE* F = std::fopen(Path.c_str(), "wb");
  if (!F) throw std::runtime_error("cannot create " + Path);
  const bool Ok = std::fwrite(Bytes.data(), 1, Bytes.size(), F) == Bytes.size();
  if (std::fclose(F) != 0 || !Ok) throw std::runtime_error("cannot write " + Path);
}
