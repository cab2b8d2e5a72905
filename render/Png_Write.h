// Writing pictures as PNG files (8-bit red, green, blue, alpha), for the tools that show what
// the renderer draws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Height rows from the top of Width pixels, 4 bytes each (red, green, blue, alpha). Returns the
// PNG file's bytes; empty when the size does not match the pixels or the encoder fails.
std::vector<uint8_t> Encode_PNG_RGBA(int32_t Width, int32_t Height,
                                     const std::vector<uint8_t>& Pixels);
// Encodes and writes a disk file (atomically); False when either step fails.
bool Write_PNG_File(const std::string& Path, int32_t Width, int32_t Height,
                    const std::vector<uint8_t>& Pixels);
