// Ogg Vorbis decoding from memory into interleaved signed 16-bit PCM, on libogg and libvorbis.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Most frames one decode gives (about six minutes at 44100 Hz), whatever a file announces.
inline constexpr int32_t Ogg_Max_Frames = 1 << 24;

// Decodes a whole Ogg Vorbis stream held in memory. Pcm receives Channels * Frames samples,
// frame by frame (left, right, left, right ... for stereo). Channels and Rate are the stream's.
// False, with the outputs untouched, for data that is not Vorbis, is damaged, ends inside a page
// or gives no frames at all.
bool Decode_Ogg(const uint8_t* Data, size_t Size, int32_t& Channels, int32_t& Rate, int32_t& Frames,
                std::vector<int16_t>& Pcm);

// Decodes keep the parsed headers of the last few distinct streams they met, with the tables
// built from them, for the next stream whose headers are the same bytes. Forget lets them go
// (the sound manager does when it unloads every sample); Kept counts them.
void Forget_Ogg_Setups();
int32_t Ogg_Setups_Kept();

// The frame count the last page announces: the low 32 bits of the granule position of the first
// page start found in the last 12,010 bytes, searched in 241-byte windows backwards from the end;
// 0 when none is found. Never reads outside the data.
int32_t Ogg_Total_Frames(const uint8_t* Data, size_t Size);

// Reads the archive entry Path whole and decodes it; false when absent or not decodable.
bool Load_Ogg_Entry(const std::string& Path, int32_t& Channels, int32_t& Rate, int32_t& Frames,
                    std::vector<int16_t>& Pcm);

// One decoded float sample as a 16-bit value: above 1 gives 32767, below -1 gives -32768, else
// Trunc(X * 32767).
int16_t Ogg_Sample_To_Pcm(float X);
