// Small Ogg Vorbis files for tests, encoded with libvorbisenc from generated tones.
#pragma once

#include <cstdint>
#include <vector>

// Encodes Planes (one vector of samples -1..1 per channel, all of one length) at Rate.
std::vector<uint8_t> Encode_Ogg(const std::vector<std::vector<float>>& Planes, int32_t Rate,
                                float Quality = 0.3f);

// A file of Frames frames whose channel c is a sine of Hz[c] (0: silence) at Amplitude.
std::vector<uint8_t> Make_Ogg_Tone(int32_t Rate, int32_t Frames, const std::vector<double>& Hz,
                                   double Amplitude = 0.5);

// File with Flips bytes of every audio page body changed (chosen from Seed) and each
// page's checksum made valid again, so the damage reaches the Vorbis packets.
std::vector<uint8_t> Damage_Ogg_Packets(const std::vector<uint8_t>& File, uint32_t Seed, int32_t Flips);

// File with byte Offset of page Page_Index's body set to Value and that page's checksum made valid
// again; unchanged when there is no such byte.
std::vector<uint8_t> Set_Ogg_Page_Byte(const std::vector<uint8_t>& File, int32_t Page_Index, int32_t Offset,
                                       uint8_t Value);
