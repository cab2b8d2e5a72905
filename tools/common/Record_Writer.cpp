/*
 * Appends little-endian values to Data; each writer method returns the writer so calls chain.
 * Strings carry a 32-bit length first, and Stream wraps a copy of the bytes as a named
 * TMassFileStream. TArchive_Builder collects path and byte entries, and Write_To writes the built
 * archive to a disk file.
 */
#include "tools/common/Record_Writer.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

TRecord_Writer& TRecord_Writer::Byte(uint8_t B) {
  Data.push_back(B);
  return *this;
}

TRecord_Writer& TRecord_Writer::Bytes(std::initializer_list<uint8_t> B) {
  Data.insert(Data.end(), B.begin(), B.end());
  return *this;
}

TRecord_Writer& TRecord_Writer::Raw(const void* Src, size_t Count) {
  const uint8_t* P = static_cast<const uint8_t*>(Src);
  Data.insert(Data.end(), P, P + Count);
  return *this;
}

// Two's complement, low byte first: -2 gives FE FF.
TRecord_Writer& TRecord_Writer::Small_Int(int16_t I) {
  uint16_t U = static_cast<uint16_t>(I);
  return Bytes({uint8_t(U), uint8_t(U >> 8)});
}

TRecord_Writer& TRecord_Writer::Int(int32_t I) {
  uint32_t U = static_cast<uint32_t>(I);
  return Bytes({uint8_t(U), uint8_t(U >> 8), uint8_t(U >> 16), uint8_t(U >> 24)});
}

// The float's bit pattern is copied, not converted as a value: 1.0f writes 00 00 80 3F.
TRecord_Writer& TRecord_Writer::Single(float F) {
  uint32_t U;
  std::memcpy(&U, &F, 4);
  return Int(static_cast<int32_t>(U));
}

TRecord_Writer& TRecord_Writer::Zeros(size_t N) {
  Data.insert(Data.end(), N, 0);
  return *this;
}

// The length counts chars, and no terminator follows.
TRecord_Writer& TRecord_Writer::String(const std::string& S) {
  Int(static_cast<int32_t>(S.size()));
  return Raw(S.data(), S.size());
}

// The length counts UTF-16 units, each written low byte first.
TRecord_Writer& TRecord_Writer::Wide(const std::u16string& S) {
  Int(static_cast<int32_t>(S.size()));
  for (char16_t C : S) Bytes({uint8_t(C & 0xFF), uint8_t(C >> 8)});
  return *this;
}

TRecord_Writer& TRecord_Writer::Color(TColor C) { return Int(static_cast<int32_t>(Swap_RB(C))); }

TRecord_Writer& TRecord_Writer::Float_Color(const TFloatColor& C) {
  return Single(C.R).Single(C.G).Single(C.B).Single(C.A);
}

TRecord_Writer& TRecord_Writer::Vector(float X, float Y) { return Single(X).Single(Y); }

// Write_Channel_Planes writes into a memory stream, and its bytes are then appended as a whole.
TRecord_Writer& TRecord_Writer::Planes(std::vector<TColor> Pixels, bool With_Red, bool With_Green,
                                       bool With_Blue, bool With_Alpha, bool Quantize) {
  TMemoryStream S;
  Write_Channel_Planes(S, Pixels.data(), static_cast<int32_t>(Pixels.size()), With_Red, With_Green,
                       With_Blue, With_Alpha, Quantize);
  return Raw(S.Data);
}

std::unique_ptr<TMassFileStream> TRecord_Writer::Stream(const std::string& Name) const {
  return std::make_unique<TMassFileStream>(Name, Data);
}

// ---------------------------------------------------------------------------------------------

TArchive_Builder& TArchive_Builder::Add(const std::string& Path, std::vector<uint8_t> Bytes) {
  Entries.push_back(TMassFileEntry{Path, std::move(Bytes)});
  return *this;
}

TArchive_Builder& TArchive_Builder::Add(const std::string& Path, const std::string& Bytes) {
  return Add(Path, std::vector<uint8_t>(Bytes.begin(), Bytes.end()));
}

void TArchive_Builder::Write_To(const std::string& Disk_File) const {
  std::vector<uint8_t> Bytes = Build();
  std::ofstream F(Disk_File, std::ios::binary);
  F.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  // The stream state is checked once after writing, so a failed open and a failed write both
  // throw.
  if (!F) throw std::runtime_error("cannot write " + Disk_File);
}
