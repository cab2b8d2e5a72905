// Record writers: records in the game's typed encodings and archives built from (path, bytes)
// pairs. The demo data builder and the tests share them.
//
// Each module's test support adds free functions for its own record kinds on top of
// TRecord_Writer, e.g. `void Write_Boost(TRecord_Writer& W, const TBoost_Fixture& B)`.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Declars.h"
#include "core/MassFile_u.h"

// Appends little-endian fields; every method returns the writer so calls chain.
class TRecord_Writer {
 public:
  TRecord_Writer& Byte(uint8_t B);
  TRecord_Writer& Bytes(std::initializer_list<uint8_t> B);
  TRecord_Writer& Raw(const void* Data, size_t Count);
  TRecord_Writer& Raw(const std::vector<uint8_t>& Data) { return Raw(Data.data(), Data.size()); }
  TRecord_Writer& Small_Int(int16_t I);
  TRecord_Writer& Int(int32_t I);
  TRecord_Writer& Single(float F);
  TRecord_Writer& Zeros(size_t N);
  TRecord_Writer& String(const std::string& S);    // i32 length + bytes
  TRecord_Writer& Wide(const std::u16string& S);   // i32 count + UTF-16LE units
  TRecord_Writer& Color(TColor C);                  // stored red, green, blue, alpha
  TRecord_Writer& Float_Color(const TFloatColor& C);  // floats red, green, blue, alpha
  TRecord_Writer& Vector(float X, float Y);
  TRecord_Writer& Vector(const TFloatPoint& P) { return Vector(P.X, P.Y); }
  // A channel-planes record of the given pixels (copied, so the caller's stay as they are).
  TRecord_Writer& Planes(std::vector<TColor> Pixels, bool With_Red, bool With_Green,
                         bool With_Blue, bool With_Alpha, bool Quantize = false);
  TRecord_Writer& Append(const TRecord_Writer& Other) { return Raw(Other.Data); }

  size_t Size() const { return Data.size(); }
  std::string Str() const { return std::string(Data.begin(), Data.end()); }
  // A read-mode stream over the bytes, named Name.
  std::unique_ptr<TMassFileStream> Stream(const std::string& Name = "record") const;

  std::vector<uint8_t> Data;
};

// Collects entries (relative paths with backslashes, "Levels\A.map") and builds the archive.
class TArchive_Builder {
 public:
  TArchive_Builder& Add(const std::string& Path, std::vector<uint8_t> Bytes);
  TArchive_Builder& Add(const std::string& Path, const std::string& Bytes);
  TArchive_Builder& Add(const std::string& Path, const TRecord_Writer& W) { return Add(Path, W.Data); }
  std::vector<uint8_t> Build() const { return Build_Mass_File(Entries); }
  void Write_To(const std::string& Disk_File) const;

  std::vector<TMassFileEntry> Entries;
};
