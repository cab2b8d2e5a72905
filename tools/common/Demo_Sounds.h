// Sounds of the demo data, synthesised from one line of the sample table: tones, chirps,
// noises and bubbles with an attack and a decay, encoded as Ogg Vorbis.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/Demo_Source.h"

inline constexpr int32_t Demo_Sound_Rate = 22050;

// Samples (-1..1, mono, Demo_Sound_Rate) for "KIND values... options"; at most 4 seconds,
// peaks kept below Amplitude (default 0.35) so nothing clips.
std::vector<float> Synthesise_Demo_Sound(TSource_Line& L, const std::string& Kind);
// The Ogg Vorbis file of those samples.
std::vector<uint8_t> Encode_Demo_Sound(const std::vector<float>& Samples);
