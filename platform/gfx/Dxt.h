// DXT (S3 texture compression) blocks: our own DXT3 encoder and a decoder for DXT1 to DXT5.
// A block covers 4 x 4 texels; DXT1 blocks are 8 bytes, the others 16 (8 bytes of alpha, then
// the 8-byte colour block: two 5:6:5 end colours and 2-bit indices, row by row).
#pragma once

#include <cstdint>

#include "platform/gfx/Gfx.h"

namespace gfx {

// Encodes one 4 x 4 block of red, green, blue (, alpha ignored) texels, 4 bytes each, row by
// row, into an 8-byte colour block that decodes in four-colour mode.
void Encode_Color_Block(const uint8_t Texels[64], uint8_t Out[8]);

// Encodes Height rows of Width texels (red, green, blue, alpha ignored) into DXT3 blocks in row
// order, every alpha nibble 15. False unless Width and Height are positive multiples of 4.
bool Encode_DXT3(const uint8_t* Pixels, int32_t Width, int32_t Height, uint8_t* Dest);

// Size in bytes of one block of the format (0 when it is no DXT format).
uint32_t DXT_Block_Size(TFormat Format);

// Decodes blocks of the format to Height rows of Width texels in the byte order blue, green, red,
// alpha. Width and Height multiples of 4. DXT2 and DXT4 hold premultiplied colour and decode as
// stored.
bool Decode_DXT(TFormat Format, const uint8_t* Blocks, int32_t Width, int32_t Height,
                uint8_t* BGRA);

}  // namespace gfx
