/*
 * Encodes float sample planes into Ogg Vorbis bytes with libvorbisenc and libogg, and rewrites
 * existing files page by page. Encode_Ogg puts the three header packets on pages of their own. It
 * then feeds samples in chunks of 1024 frames and drains blocks into packets and pages until the
 * end-of-stream page comes out. Make_Ogg_Tone fills sine planes and encodes them.
 * Damage_Ogg_Packets and Set_Ogg_Page_Byte both go through Rewrite_Ogg_Pages, which parses pages
 * with ogg_sync and makes each changed page's checksum valid again.
 */
#include "tools/common/Ogg_Writer.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {

// A page is its header followed by its body. Both point into libogg's buffers, so the bytes are
// copied out at once.
void Append_Page(std::vector<uint8_t>& Out, const ogg_page& Page) {
  Out.insert(Out.end(), Page.header, Page.header + Page.header_len);
  Out.insert(Out.end(), Page.body, Page.body + Page.body_len);
}

}  // namespace

std::vector<uint8_t> Encode_Ogg(const std::vector<std::vector<float>>& Planes, int32_t Rate, float Quality) {
  const int Channels = static_cast<int>(Planes.size());
  // Frames comes from the first plane, and every plane is read for that many samples.
  const long Frames = Channels ? static_cast<long>(Planes[0].size()) : 0;
  vorbis_info Info;
  vorbis_info_init(&Info);
  // Info was already initialised, so it is cleared on this early exit too.
  if (vorbis_encode_init_vbr(&Info, Channels, Rate, Quality) != 0) {
    vorbis_info_clear(&Info);
    throw std::runtime_error("libvorbisenc refused the format");
  }
  vorbis_comment Comment;
  vorbis_comment_init(&Comment);
  vorbis_dsp_state Dsp;
  vorbis_block Block;
  vorbis_analysis_init(&Dsp, &Info);
  vorbis_block_init(&Dsp, &Block);
  ogg_stream_state Stream;
  ogg_stream_init(&Stream, 0x5EED);

  std::vector<uint8_t> Out;
  ogg_packet Id, Comm, Code;
  vorbis_analysis_headerout(&Dsp, &Comment, &Id, &Comm, &Code);
  ogg_stream_packetin(&Stream, &Id);
  ogg_stream_packetin(&Stream, &Comm);
  ogg_stream_packetin(&Stream, &Code);
  ogg_page Page;
  while (ogg_stream_flush(&Stream, &Page)) Append_Page(Out, Page);

  const long Chunk = 1024;
  bool Ended = false;
  // The loop ends when the end-of-stream page is emitted, not when input runs out. Once all input
  // is written, each pass signals the end with 0 frames while the encoder drains its buffered
  // blocks. Example: 2500 frames give chunks of 1024, 1024 and 452, then the end call.
  for (long At = 0; !Ended;) {
    long N = std::min(Chunk, Frames - At);
    if (N > 0) {
      float** Buffer = vorbis_analysis_buffer(&Dsp, static_cast<int>(N));
      for (int C = 0; C < Channels; C++)
        for (long J = 0; J < N; J++) Buffer[C][J] = Planes[C][At + J];
      vorbis_analysis_wrote(&Dsp, static_cast<int>(N));
      At += N;
    } else {
      vorbis_analysis_wrote(&Dsp, 0);  // end of the stream
    }
    // Each finished block is analysed and passed to the bitrate manager, which may release any
    // number of packets. Pages come out only once enough packets fill one.
    while (vorbis_analysis_blockout(&Dsp, &Block) == 1) {
      vorbis_analysis(&Block, nullptr);
      vorbis_bitrate_addblock(&Block);
      ogg_packet Packet;
      while (vorbis_bitrate_flushpacket(&Dsp, &Packet)) {
        ogg_stream_packetin(&Stream, &Packet);
        while (ogg_stream_pageout(&Stream, &Page)) {
          Append_Page(Out, Page);
          if (ogg_page_eos(&Page)) Ended = true;
        }
      }
    }
  }
  // Teardown runs in the reverse order of setup.
  ogg_stream_clear(&Stream);
  vorbis_block_clear(&Block);
  vorbis_dsp_clear(&Dsp);
  vorbis_comment_clear(&Comment);
  vorbis_info_clear(&Info);
  return Out;
}

std::vector<uint8_t> Make_Ogg_Tone(int32_t Rate, int32_t Frames, const std::vector<double>& Hz, double Amplitude) {
  std::vector<std::vector<float>> Planes(Hz.size(), std::vector<float>(Frames));
  for (size_t C = 0; C < Hz.size(); C++)
    for (int32_t J = 0; J < Frames; J++)
      Planes[C][J] = static_cast<float>(Amplitude * std::sin(2 * M_PI * Hz[C] * J / Rate));
  return Encode_Ogg(Planes, Rate);
}

// The file page by page, each passed to Change (with its place, from 0) and its checksum made
// valid again when Change answers true.
template <typename TChange>
std::vector<uint8_t> Rewrite_Ogg_Pages(const std::vector<uint8_t>& File, TChange Change) {
  ogg_sync_state Sync;
  ogg_sync_init(&Sync);
  // The whole file goes into the sync state at once. The loop takes every complete page and stops
  // at the first result that is not a full page.
  char* Buffer = ogg_sync_buffer(&Sync, static_cast<long>(File.size()));
  std::copy(File.begin(), File.end(), Buffer);
  ogg_sync_wrote(&Sync, static_cast<long>(File.size()));
  std::vector<uint8_t> Out;
  ogg_page Page;
  for (int N = 0; ogg_sync_pageout(&Sync, &Page) == 1; N++) {
    if (Change(N, Page)) ogg_page_checksum_set(&Page);
    Append_Page(Out, Page);
  }
  ogg_sync_clear(&Sync);
  return Out;
}

std::vector<uint8_t> Damage_Ogg_Packets(const std::vector<uint8_t>& File, uint32_t Seed, int32_t Flips) {
  return Rewrite_Ogg_Pages(File, [&](int N, ogg_page& Page) {
    // Page 0 and pages with no body or no positive granule position are skipped, which leaves the
    // header pages intact.
    if (N == 0 || Page.body_len <= 0 || ogg_page_granulepos(&Page) <= 0) return false;  // audio pages only
    for (int32_t I = 0; I < Flips; I++) {
      // A linear congruential step picks each place from bits 8 and up and each XOR mask from the
      // top byte. 1 + x % 255 keeps the mask in 1..255, so each single flip changes its byte.
      Seed = Seed * 1664525u + 1013904223u;
      Page.body[(Seed >> 8) % static_cast<uint32_t>(Page.body_len)] ^= static_cast<unsigned char>(1 + (Seed >> 24) % 255);
    }
    return true;
  });
}

std::vector<uint8_t> Set_Ogg_Page_Byte(const std::vector<uint8_t>& File, int32_t Page_Index, int32_t Offset,
                                       uint8_t Value) {
  return Rewrite_Ogg_Pages(File, [&](int N, ogg_page& Page) {
    // Any other page, or an Offset outside the body, leaves the page and its checksum as read.
    if (N != Page_Index || Offset < 0 || Offset >= Page.body_len) return false;
    Page.body[Offset] = Value;
    return true;
  });
}
