#include "sound/Ogg_u.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>

#include "core/Declars.h"
#include "core/MassFile_u.h"

int16_t Ogg_Sample_To_Pcm(float X) {
  Set_Err_Site(302001);
  if (X > 1) return 32767;
  if (X < -1) return -32768;
  if (X != X) return 0;  // not a number: silence rather than an undefined conversion
  // Exact in double (24 bits of the float times a 15-bit factor), so truncating it there gives
  // what the extended-precision product gives, without switching the x87 rounding mode.
  return static_cast<int16_t>(static_cast<int32_t>(static_cast<double>(X) * 32767.0));
}

int32_t Ogg_Total_Frames(const uint8_t* Data, size_t Size) {
  Set_Err_Site(302002);
  if (!Data) return 0;
  const int64_t N = static_cast<int64_t>(Size);
  for (int64_t I = 1; I <= 50; I++) {
    const int64_t Start = N - 240 * I - 10;
    // A page start at P is taken only when its capture pattern and the granule's low 32 bits
    // (P + 6 .. P + 9) lie inside the data; short files give windows that start before it.
    for (int64_t P = std::max<int64_t>(Start, 0); P <= Start + 240 && P + 10 <= N; P++) {
      if (std::memcmp(Data + P, "OggS", 4) == 0) {
        uint32_t G = uint32_t(Data[P + 6]) | uint32_t(Data[P + 7]) << 8 | uint32_t(Data[P + 8]) << 16 |
                     uint32_t(Data[P + 9]) << 24;
        return static_cast<int32_t>(G);
      }
    }
  }
  return 0;
}

namespace {

// A stream's identification and setup headers, parsed. libvorbis builds its decoding tables into
// the info the first time a decoder starts on it and keeps them there; they are the costliest
// part of starting a decode. Streams made by one encoder with one setting carry byte-identical
// headers, so such streams share one info and the tables are built once.
struct TVorbis_Setup {
  vorbis_info Info{};
  std::vector<uint8_t> Ident, Books;  // the identification and setup packets' bytes

  TVorbis_Setup() { vorbis_info_init(&Info); }
  ~TVorbis_Setup() { vorbis_info_clear(&Info); }
  TVorbis_Setup(const TVorbis_Setup&) = delete;
  TVorbis_Setup& operator=(const TVorbis_Setup&) = delete;
};

bool Same_Bytes(const std::vector<uint8_t>& Bytes, const ogg_packet& Packet) {
  return Bytes.size() == static_cast<size_t>(Packet.bytes) &&
         std::memcmp(Bytes.data(), Packet.packet, Bytes.size()) == 0;
}

// Setups whose tables are built, most recently used first. A decode holds its own reference, so
// one pushed out of the list stays whole until that decode ends.
class TSetup_List {
 public:
  std::shared_ptr<TVorbis_Setup> Find(const std::vector<uint8_t>& Ident, const ogg_packet& Books) {
    Set_Err_Site(302007);
    std::lock_guard<std::mutex> Hold(Lock);
    for (size_t I = 0; I < Kept.size(); I++)
      if (Kept[I]->Ident == Ident && Same_Bytes(Kept[I]->Books, Books)) {
        std::rotate(Kept.begin(), Kept.begin() + static_cast<ptrdiff_t>(I), Kept.begin() + static_cast<ptrdiff_t>(I) + 1);
        return Kept.front();
      }
    return nullptr;
  }

  void Keep(std::shared_ptr<TVorbis_Setup> Setup) {
    Set_Err_Site(302008);
    std::lock_guard<std::mutex> Hold(Lock);
    Kept.insert(Kept.begin(), std::move(Setup));
    if (Kept.size() > Most) Kept.pop_back();
  }

  void Clear() {
    Set_Err_Site(302010);
    std::lock_guard<std::mutex> Hold(Lock);
    Kept.clear();
  }

  size_t Size() {
    Set_Err_Site(302011);
    std::lock_guard<std::mutex> Hold(Lock);
    return Kept.size();
  }

 private:
  static constexpr size_t Most = 8;
  std::mutex Lock;
  std::vector<std::shared_ptr<TVorbis_Setup>> Kept;
};

TSetup_List& Setups() {
  Set_Err_Site(302012);
  static TSetup_List List;
  return List;
}

// The libogg and libvorbis states of one decode, cleared in reverse order of their set-up.
struct TOgg_Decoder {
  ogg_sync_state Sync{};
  ogg_stream_state Stream{};
  std::shared_ptr<TVorbis_Setup> Setup;
  vorbis_comment Comment{};
  vorbis_dsp_state Dsp{};
  vorbis_block Block{};
  bool Has_Stream = false, Has_Comment = false, Has_Dsp = false, Has_Block = false;

  TOgg_Decoder() { ogg_sync_init(&Sync); }
  ~TOgg_Decoder() {
    if (Has_Block) vorbis_block_clear(&Block);
    if (Has_Dsp) vorbis_dsp_clear(&Dsp);
    if (Has_Comment) vorbis_comment_clear(&Comment);
    Setup.reset();
    if (Has_Stream) ogg_stream_clear(&Stream);
    ogg_sync_clear(&Sync);
  }

  const vorbis_info& Info() const { return Setup->Info; }

  // The identification header from the first page, then the comment and setup headers. A setup
  // header byte-identical to a kept one, after the same identification header, takes the kept
  // setup: parsing it again would give the same info, and its tables are built already.
  bool Read_Headers() {
    Set_Err_Site(302003);
    ogg_page Page;
    ogg_packet Packet;
    if (ogg_sync_pageout(&Sync, &Page) != 1) return false;
    ogg_stream_init(&Stream, ogg_page_serialno(&Page));
    Has_Stream = true;
    auto Fresh = std::make_shared<TVorbis_Setup>();
    Setup = Fresh;
    vorbis_comment_init(&Comment);
    Has_Comment = true;
    if (ogg_stream_pagein(&Stream, &Page) < 0) return false;
    if (ogg_stream_packetout(&Stream, &Packet) != 1) return false;
    if (vorbis_synthesis_headerin(&Fresh->Info, &Comment, &Packet) < 0) return false;
    Fresh->Ident.assign(Packet.packet, Packet.packet + Packet.bytes);
    for (int Got = 0; Got < 2;) {
      int R = ogg_stream_packetout(&Stream, &Packet);
      if (R == 0) {
        if (ogg_sync_pageout(&Sync, &Page) != 1) return false;  // ended or damaged
        ogg_stream_pagein(&Stream, &Page);
        continue;
      }
      if (R < 0) return false;
      if (Got == 1) {
        // The comment header was taken, so this one can only be the setup header.
        if (auto Kept = Setups().Find(Fresh->Ident, Packet)) {
          Setup = std::move(Kept);
          Got++;
          continue;
        }
        Fresh->Books.assign(Packet.packet, Packet.packet + Packet.bytes);
      }
      if (vorbis_synthesis_headerin(&Fresh->Info, &Comment, &Packet) < 0) return false;
      Got++;
    }
    if (Info().channels < 1 || Info().rate < 1 || Info().rate > INT32_MAX) return false;
    if (vorbis_synthesis_init(&Dsp, &Setup->Info) != 0) return false;
    Has_Dsp = true;
    if (Setup == Fresh) Setups().Keep(Fresh);  // its tables are built now
    if (vorbis_block_init(&Dsp, &Block) != 0) return false;
    Has_Block = true;
    return true;
  }

  // Synthesises every packet the stream holds into Pcm, up to Limit frames. False on a packet
  // error; Full is set when the limit was reached.
  bool Drain_Packets(std::vector<int16_t>& Pcm, int64_t& Frames, int64_t Limit, bool& Full) {
    Set_Err_Site(302004);
    ogg_packet Packet;
    const int Channels = Info().channels;
    for (;;) {
      int R = ogg_stream_packetout(&Stream, &Packet);
      if (R == 0) return true;
      if (R < 0) return false;
      if (vorbis_synthesis(&Block, &Packet) == 0) vorbis_synthesis_blockin(&Dsp, &Block);
      float** Planes;
      int N;
      while ((N = vorbis_synthesis_pcmout(&Dsp, &Planes)) > 0) {
        int64_t Take = std::min<int64_t>(N, Limit - Frames);
        size_t Base = Pcm.size();
        Pcm.resize(Base + static_cast<size_t>(Take) * Channels);
        for (int64_t J = 0; J < Take; J++)
          for (int C = 0; C < Channels; C++) Pcm[Base + J * Channels + C] = Ogg_Sample_To_Pcm(Planes[C][J]);
        Frames += Take;
        vorbis_synthesis_read(&Dsp, N);
        if (Frames >= Limit) {
          Full = true;
          return true;
        }
      }
    }
  }
};

}  // namespace

void Forget_Ogg_Setups() {
  Set_Err_Site(302009);
  Setups().Clear();
}

int32_t Ogg_Setups_Kept() { return static_cast<int32_t>(Setups().Size()); }

bool Decode_Ogg(const uint8_t* Data, size_t Size, int32_t& Channels, int32_t& Rate, int32_t& Frames,
                std::vector<int16_t>& Pcm) {
  Set_Err_Site(302005);
  if (!Data || Size == 0 || Size > static_cast<size_t>(INT32_MAX)) return false;
  TOgg_Decoder D;
  char* Buffer = ogg_sync_buffer(&D.Sync, static_cast<long>(Size));
  if (!Buffer) return false;
  std::memcpy(Buffer, Data, Size);
  ogg_sync_wrote(&D.Sync, static_cast<long>(Size));
  if (!D.Read_Headers()) return false;

  // The last page announces the length; room for twice that, as a file may decode to a little
  // more than it announces. An unknown or nonsensical length leaves only the fixed ceiling.
  const int32_t C = D.Info().channels;
  int64_t Limit = std::min<int64_t>(Ogg_Max_Frames, (int64_t(Ogg_Max_Frames) * 2) / C);
  int32_t Total = Ogg_Total_Frames(Data, Size);
  if (Total > 0) Limit = std::min<int64_t>(Limit, int64_t(Total) * 2);

  std::vector<int16_t> Out;
  int64_t Got = 0;
  bool Full = false;
  bool Ended_Cleanly = true;
  try {
    ogg_page Page;
    for (;;) {
      if (!D.Drain_Packets(Out, Got, Limit, Full)) return false;
      if (Full) break;
      int R = ogg_sync_pageout(&D.Sync, &Page);
      if (R == 0) {
        // No complete page left: bytes still waiting belong to a page cut short.
        Ended_Cleanly = D.Sync.fill == D.Sync.returned;
        break;
      }
      if (R < 0) return false;
      ogg_stream_pagein(&D.Stream, &Page);
    }
  } catch (const std::exception&) {
    Handle_Runtime_Error();  // ends as if the data had ended here
  }
  if (!Ended_Cleanly || Got == 0) return false;
  Channels = C;
  Rate = static_cast<int32_t>(D.Info().rate);
  Frames = static_cast<int32_t>(Got);
  Out.shrink_to_fit();
  Pcm = std::move(Out);
  return true;
}

bool Load_Ogg_Entry(const std::string& Path, int32_t& Channels, int32_t& Rate, int32_t& Frames,
                    std::vector<int16_t>& Pcm) {
  Set_Err_Site(302006);
  if (!File_In_Archive(Path)) return false;
  TMassFileStream S(Path, TMassFileStream::Mode_Read);
  if (!S.Has_Data()) return false;
  return Decode_Ogg(S.Data.data(), S.Data.size(), Channels, Rate, Frames, Pcm);
}
