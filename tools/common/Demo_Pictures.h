// Pictures of the demo data, drawn by code from one line of the texture table: gradients,
// value noise, tiles, stripes, discs, stars, gems, faces, arrows, key caps and lettering.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/common/Demo_Source.h"
#include "tools/common/Rgba_Image.h"

// The picture a texture-table line describes: "texture NAME KIND W H options...". Throws
// EDemo_Source for an unknown kind or option.
TRgba_Image Draw_Demo_Picture(TSource_Line& L, const std::string& Kind);
// The file bytes for an archive entry: JPEG for names ending in .jpg, PNG otherwise.
std::vector<uint8_t> Encode_Demo_Picture(const TRgba_Image& Image, const std::string& Name);
