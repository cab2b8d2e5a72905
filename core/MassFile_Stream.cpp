// The typed stream over one archive entry, and its write mode.
#include <cstring>
#include <stdexcept>

#include "core/MassFile_u.h"

// Read mode loads the whole entry at once. With no archive set or no such entry, Loaded is false
// and Data is empty, so the first read throws EDataError. Create mode collects writes in a memory
// stream that Close puts on disk. Any other mode throws.
TMassFileStream::TMassFileStream(const std::string& Name, uint16_t Mode) : Name(Name) {
  Set_Err_Site(109001);
  if (Mode == Mode_Read) {
    int32_t Size = 0;
    Loaded = Archives && Archives->Read_File(Name, Data, Size);
    if (!Loaded) Data.clear();
  } else if (Mode == Mode_Create) {
    File_Stream = std::make_unique<TMemoryStream>();
  } else {
    throw std::invalid_argument("unsupported stream mode");
  }
}

// A read-only stream over bytes already in memory, as Copy_Range makes.
TMassFileStream::TMassFileStream(const std::string& Name, std::vector<uint8_t> Bytes)
    : Name(Name), Data(std::move(Bytes)), Loaded(true) { Set_Err_Site(109002); }

// Only a create-mode stream that is not yet closed writes here, and any failure is swallowed.
TMassFileStream::~TMassFileStream() {
  if (File_Stream && !Closed) {
    try {
      Close();
    } catch (...) {
      // A destructor must not throw; callers that need to know call Close themselves.
    }
  }
}

void TMassFileStream::Close() {
  Set_Err_Site(109003);
  if (!File_Stream || Closed) return;
  // The stream is marked closed before writing, so a failed write is not tried again by a later
  // Close or by the destructor.
  Closed = true;
  const std::vector<uint8_t>& Bytes = File_Stream->Data;
  if (!Write_File_Atomic(Disk_Path(Name), Bytes.data(), Bytes.size()))
    throw std::runtime_error("cannot write " + Disk_Path(Name));
}

void TMassFileStream::Need(int64_t Count) const {
  Set_Err_Site(109004);
  // Compares against the bytes left, in 64-bit: with 10 bytes and Pos 8, Need(3) throws because
  // only 2 remain.
  if (Count < 0 || Count > static_cast<int64_t>(Data.size()) - Pos)
    throw EDataError(Name + ": read past the end of the data");
}

TMemoryStream& TMassFileStream::Out() {
  Set_Err_Site(109005);
  // Writing needs create mode and an open stream; read-mode and closed streams throw.
  if (!File_Stream || Closed) throw std::logic_error(Name + ": stream not open for writing");
  return *File_Stream;
}

// ---------------------------------------------------------------------------------------------
// TStream

void TMassFileStream::Read_Buffer(void* Dest, size_t Count) {
  Set_Err_Site(109006);
  if (Count == 0) return;
  // Counts above INT32_MAX are rejected before the cast to the signed count that Need takes.
  if (Count > static_cast<size_t>(INT32_MAX)) throw EDataError(Name + ": read past the end of the data");
  Need(static_cast<int64_t>(Count));
  std::memcpy(Dest, Data.data() + Pos, Count);
  Pos += static_cast<int64_t>(Count);
}

void TMassFileStream::Write_Buffer(const void* Src, size_t Count) { Out().Write_Buffer(Src, Count); }

// In create mode, position and size belong to the memory stream; otherwise they come from the read
// cursor and the loaded bytes.
int64_t TMassFileStream::Position() const { return File_Stream ? File_Stream->Position() : Pos; }

int64_t TMassFileStream::Size() const {
  return File_Stream ? File_Stream->Size() : static_cast<int64_t>(Data.size());
}

void TMassFileStream::Seek(int64_t P) {
  Set_Err_Site(109007);
  if (File_Stream) {
    File_Stream->Seek(P);
    return;
  }
  // The end itself, where P equals the size, is a valid position.
  if (P < 0 || P > static_cast<int64_t>(Data.size()))
    throw EDataError(Name + ": position outside the data");
  Pos = P;
}

// ---------------------------------------------------------------------------------------------
// Readers

int32_t TMassFileStream::Read(void* Buffer, int32_t Count) {
  Set_Err_Site(109008);
  if (Count < 0) throw EDataError(Name + ": negative read count");
  Read_Buffer(Buffer, static_cast<size_t>(Count));
  return Count;
}

uint8_t TMassFileStream::Read_Byte() {
  Set_Err_Site(109009);
  Need(1);
  return Data[static_cast<size_t>(Pos++)];
}

int16_t TMassFileStream::Read_Small_Int() {
  Set_Err_Site(109010);
  uint8_t B[2];
  Read_Buffer(B, 2);
  // Little-endian: bytes 0x34 0x12 give 0x1234, and 0xFF 0xFF gives -1.
  return static_cast<int16_t>(uint16_t(B[0] | (B[1] << 8)));
}

int32_t TMassFileStream::Read_Int() { return ::Read_Int(*this); }

float TMassFileStream::Read_Single() { return ::Read_Single(*this); }

void TMassFileStream::Read_Vector(TFloatPoint& P) {
  Set_Err_Site(109011);
  P.X = Read_Single();
  P.Y = Read_Single();
}

void TMassFileStream::Read_Color(TColor& C) { C = Swap_RB(static_cast<TColor>(Read_Int())); }

void TMassFileStream::Read_Color_F(TFloatColor& C) {
  Set_Err_Site(109012);
  TFloatColor F;
  F.B = Read_Single();  // in memory order: floats 0..3, then 0 and 2 exchanged
  F.G = Read_Single();
  F.R = Read_Single();
  F.A = Read_Single();
  C = Swap_RB_F(F);
}

void TMassFileStream::Read_String(std::string& S) { Read_Ansi_String(*this, S); }

void TMassFileStream::Read_Wide_String(std::u16string& S) { ::Read_Wide_String(*this, S); }

// Called twice. With null Pixels it reads only the pixel count, checks it and stores it in Count.
// The caller then provides Count pixels and calls again with that Count to read the flags and
// planes. The layout, including Order, matches Write_Channel_Planes.
void TMassFileStream::Read_Channel_Planes(TColor* Pixels, int32_t& Count) {
  Set_Err_Site(109013);
  if (!Pixels) {
    int32_t N = Read_Int();
    if (N < 0 || N > Max_Channel_Pixels) throw EDataError(Name + ": bad pixel count in colour planes");
    Count = N;
    return;
  }
  if (Count <= 0) return;  // a record without pixels has no flags
  uint8_t Flags[4];
  Read_Buffer(Flags, 4);
  const int Order[4] = {2, 1, 0, 3};
  std::vector<uint8_t> Plane(static_cast<size_t>(Count));
  uint8_t* Bytes = reinterpret_cast<uint8_t*>(Pixels);
  for (int i = 0; i < 4; ++i) {
    if (!Flags[i]) continue;
    int32_t Len = Read_Int();
    if (Len < 0) throw EDataError(Name + ": negative colour plane length");
    // Need checks that the encoded bytes lie inside Data before decoding straight from it. Pos
    // then moves by Len whatever was decoded, and a plane shorter than Count leaves that byte of
    // the remaining pixels unchanged.
    Need(Len);
    int32_t Got = Rle_Decode(Data.data() + Pos, Plane.data(), Len, Count);
    Pos += Len;
    if (Got > 0) Strided_Copy(Plane.data(), Bytes + Order[i], 1, 4, Got);
  }
}

void TMassFileStream::Skip(int32_t N) { Seek(Position() + N); }

// Origin 0 is absolute and origin 1 is relative to the current position; the new position is
// returned.
int32_t TMassFileStream::Seek(int32_t Offset, int32_t Origin) {
  Set_Err_Site(109014);
  if (Origin == 0)
    Seek(static_cast<int64_t>(Offset));
  else if (Origin == 1)
    Seek(Position() + Offset);
  else
    throw std::invalid_argument("unsupported seek origin");
  return static_cast<int32_t>(Position());
}

std::unique_ptr<TMassFileStream> TMassFileStream::Copy_Range(int32_t Offset, int32_t Count) const {
  Set_Err_Site(109015);
  // Checked in 64-bit so that Offset + Count cannot overflow.
  if (Offset < 0 || Count < 0 || int64_t(Offset) + Count > static_cast<int64_t>(Data.size()))
    throw EDataError(Name + ": range outside the data");
  return std::make_unique<TMassFileStream>(
      Name, std::vector<uint8_t>(Data.begin() + Offset, Data.begin() + Offset + Count));
}

// ---------------------------------------------------------------------------------------------
// Writers

void TMassFileStream::Write(const void* Buffer, int32_t Count) {
  Set_Err_Site(109016);
  // Every writer goes through Out, so writing to a read-mode stream throws.
  if (Count < 0) throw std::invalid_argument("negative write count");
  Out().Write_Buffer(Buffer, static_cast<size_t>(Count));
}

void TMassFileStream::Write_Byte(uint8_t B) { ::Write_Byte(Out(), B); }

void TMassFileStream::Write_Int(int32_t I) { ::Write_Int(Out(), I); }

void TMassFileStream::Write_String(const std::string& S) { Write_Ansi_String(Out(), S); }

void TMassFileStream::Write_Vector(const TFloatPoint& P) { ::Write_Vector(Out(), P); }

void TMassFileStream::Write_Color(TColor C) { ::Write_Color(Out(), C); }

void TMassFileStream::Write_Zeros(int32_t N) { ::Write_Zeros(Out(), N); }

void TMassFileStream::Write_Channel_Planes(TColor* Pixels, int32_t Count, bool With_Red,
                                           bool With_Green, bool With_Blue, bool With_Alpha,
                                           bool Quantize) {
  ::Write_Channel_Planes(Out(), Pixels, Count, With_Red, With_Green, With_Blue, With_Alpha, Quantize);
}
