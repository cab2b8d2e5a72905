/*
 * Defines the shared globals and the helpers they rest on: colour packing, the two random sources,
 * number formatting, the little-endian stream encodings, and the error trace. The run-time
 * generator Random steps RandSeed. Reset_Random_Table also runs that generator, from seed 100, to
 * fill a fixed table; Next_Random and Random_Below read from the table. All integer, float, string
 * and colour encodings go through Write_Int and Read_Int, which pass bytes through the TStream
 * virtuals of TMemoryStream or TFileStream. Handle_Runtime_Error counts errors, hands control to
 * the hooks the application installs, and has Write_Error_Log dump the call-site ring once per
 * run.
 */
#include "core/Declars.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <unistd.h>

#include "core/User_Files.h"
#include "platform/app/System.h"

TSetup Setup;

const int32_t Key_Codes[53] = {
    37, 39, 38, 40, 17, 16, 18, 13, 32, 9, 8, 45, 46, 36, 35, 33, 34,
    65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88,
    89, 90, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57};

TLevel* Current_Level = nullptr;

std::string Exe_Dir;
std::string Program_Dir;
std::string Computer_Name;
std::string Window_Caption;
std::string Product_Title;
std::string Version_Number = "1.22";
std::string Version_Text;
std::string Mode_Text = "mi";

bool High_Priority = true, Show_Publisher_Logo = true, Show_Loading_Text = true,
     Show_Menu_Key_Hints = true, End_Screen = true;
bool Publisher_Logo_Shown = false, Russian_Edition = false, Russian_Logo_Shown = false,
     Fullscreen = false, Game_Started = false, Quit_Requested = false, Menu_Level_Loaded = false,
     Paused = false, Test_Mode = false, Demo_Running = false, Drawing_Hud = false;
int32_t Demo_Counter = 0, Demo_Step = 0;
std::string Web_Links[2] = {"https://www.vuxter.example/", "https://games.vuxter.example/"};
std::string Web_Hosts[2] = {"www.vuxter.example", "games.vuxter.example"};
std::string Ladder_Url = "https://www.vuxter.example/ladder/";
std::string Edition_Url = "https://www.vuxter.example/full/";
std::string Start_Web_Link = "https://www.vuxter.example/";
TFloatRect View_Rect;
// Source of Write_Zeros' chunks; its size, 1024, is the largest chunk written per call.
const uint8_t Zero_Buffer[1024] = {};

// ---------------------------------------------------------------------------------------------

TColor Make_Color(uint8_t R, uint8_t G, uint8_t B, uint8_t A) {
  // Packs the dword in the byte order TColor declares; for example R=1, G=2, B=3, A=4 gives
  // 0x04010203.
  return (TColor(A) << 24) | (TColor(R) << 16) | (TColor(G) << 8) | TColor(B);
}

// The braces fill the fields in declaration order (B, G, R, A), so the arguments are given
// reversed here to land in the named fields.
TFloatColor Make_Color_F(float R, float G, float B, float A) { return TFloatColor{B, G, R, A}; }

TFloat4 Make_Float4(float A, float B, float C, float D) { return TFloat4{A, B, C, D}; }

TFloatPoint Make_Point(float X, float Y) { return TFloatPoint{X, Y}; }

static uint8_t Channel_From_Float(float F) {
  Set_Err_Site(101001);
  // A channel that is no number (a damaged file) reads as 0.
  long double V = F >= 0 ? std::min(F, 1.0f) : 0.0f;
  return static_cast<uint8_t>(Round(V * 255));
}

TColor Color_From_Floats(const TFloatColor& C) {
  return Make_Color(Channel_From_Float(C.R), Channel_From_Float(C.G), Channel_From_Float(C.B),
                    Channel_From_Float(C.A));
}

TFloatColor Color_To_Floats(TColor Color) {
  Set_Err_Site(101002);
  TFloatColor C;
  C.B = float(Color & 0xFF) / 255;
  C.G = float((Color >> 8) & 0xFF) / 255;
  C.R = float((Color >> 16) & 0xFF) / 255;
  C.A = float((Color >> 24) & 0xFF) / 255;
  return C;
}

TColor Swap_RB(TColor Color) {
  // Exchanges bytes 0 and 2 and keeps green and alpha, e.g. 0x11223344 becomes 0x11443322.
  return (Color & 0xFF00FF00u) | ((Color & 0xFF) << 16) | ((Color >> 16) & 0xFF);
}

// Aggregate order is B, G, R, A, so B receives C.R and R receives C.B: the float counterpart of
// Swap_RB.
TFloatColor Swap_RB_F(const TFloatColor& C) { return TFloatColor{C.R, C.G, C.B, C.A}; }

TColor Lerp_Color(TColor A, TColor B, float T) {
  Set_Err_Site(101003);
  // Clamps T to 0..1; a NaN T fails the comparison and acts as 0.
  T = T >= 0 ? std::min(T, 1.0f) : 0.0f;  // not a number gives A
  TColor Result = 0;
  for (int Shift = 0; Shift < 32; Shift += 8) {
    long double a = (A >> Shift) & 0xFF, b = (B >> Shift) & 0xFF;
    // Each of the four bytes, alpha included, is blended and truncated: a=0, b=255, T=0.5 gives
    // 127.5, stored as 127.
    TColor c = static_cast<TColor>(Trunc(a + (b - a) * T)) & 0xFF;
    Result |= c << Shift;
  }
  return Result;
}

// Between two channel values by F (0..254): from the lower one upward.
static uint32_t Channel_Between(uint32_t a, uint32_t b, uint32_t F) {
  Set_Err_Site(101004);
  // F/256 of the gap is added to the smaller value when a is the lower one; a=0, b=255, F=128
  // gives 127.
  if (a <= b) return a + (((b - a) * F) >> 8);
  // When a is higher the weight becomes 255-F from b upward: a=255, b=0, F=128 gives (255*127)>>8
  // = 126.
  return b + (((a - b) * (255 - F)) >> 8);
}

TColor Random_Color_Between(TColor A, TColor B) {
  Set_Err_Site(101005);
  // Both draws come from the random table rather than RandSeed, so colours repeat after each
  // Reset_Random_Table. One F is shared by red, green and blue so they move together; alpha gets
  // its own draw G.
  uint32_t F = static_cast<uint32_t>(Random_Below(255));
  TColor Result = 0;
  for (int Shift = 0; Shift < 24; Shift += 8)
    Result |= Channel_Between((A >> Shift) & 0xFF, (B >> Shift) & 0xFF, F) << Shift;
  uint32_t G = static_cast<uint32_t>(Random_Below(255));
  Result |= Channel_Between(A >> 24, B >> 24, G) << 24;
  return Result;
}

// ---------------------------------------------------------------------------------------------

uint32_t RandSeed = 0;

long double Random() {
  Set_Err_Site(101006);
  // Linear congruential step modulo 2^32, wrapping through unsigned arithmetic; scaling by 2^-32
  // keeps the result below 1.
  RandSeed = RandSeed * 134775813u + 1u;
  return static_cast<long double>(RandSeed) * 0x1p-32L;
}

int32_t Random(int32_t N) {
  Set_Err_Site(101007);
  RandSeed = RandSeed * 134775813u + 1u;
  // Multiplies the 32-bit state by N and keeps the high word, giving 0..N-1 for positive N; state
  // 0x80000000 with N=10 gives 5.
  return static_cast<int32_t>((uint64_t(RandSeed) * uint64_t(uint32_t(N))) >> 32);
}

uint32_t Random_Skip(uint32_t Seed, uint64_t Draws) {
  Set_Err_Site(101039);
  // A draw is the map s -> 134775813 s + 1 (mod 2^32); Draws of them compose into one such map,
  // squared up bit by bit.
  uint32_t Mul = 1, Add = 0, Step_Mul = 134775813u, Step_Add = 1u;
  // Each set bit of Draws applies the current power-of-two step map before that map is squared.
  // For Draws=2 the step becomes m*s+(m+1), composed with itself, so the result is m^2*Seed + m +
  // 1. Two real draws give m*(m*Seed+1)+1, the same value.
  for (; Draws; Draws >>= 1) {
    if (Draws & 1) {
      Mul *= Step_Mul;
      Add = Add * Step_Mul + Step_Add;
    }
    Step_Add = Step_Add * Step_Mul + Step_Add;
    Step_Mul *= Step_Mul;
  }
  return Mul * Seed + Add;
}

void Randomize() {
  Set_Err_Site(101008);
  using namespace std::chrono;
  auto Now = system_clock::now().time_since_epoch();
  // Milliseconds into the day run 0..86399999, which fits the 32-bit seed.
  int64_t Ms = duration_cast<milliseconds>(Now).count() % 86400000;
  RandSeed = static_cast<uint32_t>(Ms);
}

float Random_Table[1001];
int32_t Random_Table_Index = 0;

void Reset_Random_Table() {
  Set_Err_Site(101009);
  // Fixed seed, so every rebuild yields the same 1001 values; it also leaves RandSeed at its state
  // after 1001 draws from 100, which resets the run-time generator too.
  RandSeed = 100;
  for (float& V : Random_Table) V = static_cast<float>(Random());
  Random_Table_Index = 0;
}

float Next_Random() {
  Set_Err_Site(101010);
  float V = Random_Table[Random_Table_Index];
  // Wraps after index 1000, so the table cycles through all 1001 entries.
  if (++Random_Table_Index > 1000) Random_Table_Index = 0;
  return V;
}

int32_t Random_Below(int32_t N) {
  Set_Err_Site(101011);
  float V = Next_Random();
  // A draw just under 1 can round to 1.0f when narrowed to float; mapping it to 0.9 keeps the
  // result below N, e.g. at most 254 for N=255.
  if (V == 1.0f) V = 0.9f;
  return static_cast<int32_t>(Trunc(static_cast<long double>(N) * V));
}

// ---------------------------------------------------------------------------------------------

std::string Zero_Pad(int32_t N, uint8_t Width) {
  Set_Err_Site(101012);
  std::string S = std::to_string(N);
  if (S.size() < Width) S.insert(0, Width - S.size(), '0');
  return S;
}

// These two build their text by appending: GCC 12 at -O3 warns falsely (-Wrestrict) about
// inserting into a string or putting a literal before one.
std::string Format_Thousands(int32_t N, uint8_t Width) {
  Set_Err_Site(101013);
  const std::string Digits = Zero_Pad(N, Width);
  std::string S;
  for (size_t I = 0; I < Digits.size(); ++I) {
    // A dot goes before the last 3 and the last 6 digits only: 1234567 at width 0 becomes
    // "1.234.567".
    const size_t Left = Digits.size() - I;  // characters from this one to the end
    if (I > 0 && (Left == 3 || Left == 6)) S += '.';
    S += Digits[I];
  }
  return S;
}

std::string Format_Centiseconds(int32_t N) {
  Set_Err_Site(101014);
  auto Add_Two = [](std::string& S, char Separator, int32_t V) {
    S += Separator;
    if (V < 10) S += '0';
    S += std::to_string(V);
  };
  // Whole minutes from N/6000, then seconds and hundredths, each padded to two digits; 6000 gives
  // "1:00.00".
  std::string S = std::to_string(N / 6000);
  Add_Two(S, ':', (N / 100) % 60);
  Add_Two(S, '.', N % 100);
  return S;
}

int32_t Digit_Count(int32_t N) {
  Set_Err_Site(101015);
  // Negating in unsigned arithmetic also covers the lowest int32, whose magnitude 2147483648
  // counts as 10 digits.
  uint32_t V = N < 0 ? 0u - uint32_t(N) : uint32_t(N);
  int32_t Count = 1;
  while (V >= 10) {
    V /= 10;
    ++Count;
  }
  return Count;
}

bool Is_All_Digits(const std::string& S) {
  return !S.empty() && std::all_of(S.begin(), S.end(), [](char C) { return C >= '0' && C <= '9'; });
}

std::string File_Name_No_Ext(const std::string& Path) {
  Set_Err_Site(101016);
  // Backslash, slash and colon all end a directory part, so "C:\a\b.c.map" yields "b.c"; only the
  // last dot is cut.
  size_t Slash = Path.find_last_of("\\/:");
  std::string Name = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
  size_t Dot = Name.rfind('.');
  return Dot == std::string::npos ? Name : Name.substr(0, Dot);
}

// ---------------------------------------------------------------------------------------------

void TMemoryStream::Read_Buffer(void* Dest, size_t Count) {
  Set_Err_Site(101017);
  if (Count == 0) return;
  // Checks before copying, so a failed read leaves Pos unchanged.
  if (Count > static_cast<size_t>(Size() - Pos)) throw EDataError("read past the end of the data");
  std::memcpy(Dest, Data.data() + Pos, Count);
  Pos += static_cast<int64_t>(Count);
}

void TMemoryStream::Write_Buffer(const void* Src, size_t Count) {
  Set_Err_Site(101018);
  if (Count == 0) return;
  size_t End = static_cast<size_t>(Pos) + Count;
  // Writing at or beyond the end grows Data; writes in the middle overwrite in place.
  if (End > Data.size()) Data.resize(End);
  std::memcpy(Data.data() + Pos, Src, Count);
  Pos = static_cast<int64_t>(End);
}

void TMemoryStream::Seek(int64_t P) {
  Set_Err_Site(101019);
  // The end position itself is allowed, so a write can append after a Seek to Size().
  if (P < 0 || P > Size()) throw EDataError("seek outside the data");
  Pos = P;
}

TFileStream::TFileStream(const std::string& Path, TMode Mode) {
  Set_Err_Site(101020);
  F = std::fopen(Path.c_str(), Mode == Open_Read ? "rb" : "wb");
  if (!F) throw std::runtime_error("cannot open " + Path + ": " + std::strerror(errno));
}

TFileStream::~TFileStream() {
  if (F) std::fclose(F);
}

void TFileStream::Read_Buffer(void* Dest, size_t Count) {
  Set_Err_Site(101021);
  if (Count == 0) return;
  if (std::fread(Dest, 1, Count, F) != Count) throw EDataError("read past the end of the file");
}

void TFileStream::Write_Buffer(const void* Src, size_t Count) {
  Set_Err_Site(101022);
  if (Count == 0) return;
  if (std::fwrite(Src, 1, Count, F) != Count) throw std::runtime_error("write failed");
}

int64_t TFileStream::Position() const { return std::ftell(F); }

int64_t TFileStream::Size() const {
  Set_Err_Site(101023);
  long Here = std::ftell(F);
  // Measures by seeking to the end and back, restoring the stdio position before returning.
  std::fseek(F, 0, SEEK_END);
  long End = std::ftell(F);
  std::fseek(F, Here, SEEK_SET);
  return End;
}

void TFileStream::Seek(int64_t Pos) {
  Set_Err_Site(101024);
  if (Pos < 0 || Pos > Size()) throw EDataError("seek outside the file");
  std::fseek(F, static_cast<long>(Pos), SEEK_SET);
}

void TFileStream::Read_At(int64_t Pos, void* Dest, size_t Count) {
  Set_Err_Site(101040);
  if (Pos < 0) throw EDataError("seek outside the file");
  auto* To = static_cast<uint8_t*>(Dest);
  while (Count > 0) {
    // pread may return fewer bytes than asked, so the loop continues from where it stopped. A
    // signal interruption is retried, and a zero return before Count is done means end of file.
    const ssize_t Got = ::pread(fileno(F), To, Count, static_cast<off_t>(Pos));
    if (Got < 0 && errno == EINTR) continue;
    if (Got <= 0) throw EDataError("read past the end of the file");
    To += Got;
    Pos += Got;
    Count -= static_cast<size_t>(Got);
  }
}

void TFileStream::Flush() {
  Set_Err_Site(101025);
  if (std::fflush(F) != 0) throw std::runtime_error("write failed");
}

void Write_Ansi_String(TStream& S, const std::string& Value) {
  Set_Err_Site(101026);
  Write_Int(S, static_cast<int32_t>(Value.size()));
  S.Write_Buffer(Value.data(), Value.size());
}

void Read_Ansi_String(TStream& S, std::string& Value) {
  Set_Err_Site(101027);
  int32_t Len = Read_Int(S);
  Value.clear();
  // A count of zero or less, or one over Max_String_Length, gives an empty string, and no bytes
  // past the count are read.
  if (Len <= 0 || Len > Max_String_Length) return;
  // Checking against the remaining bytes before the resize stops a damaged count from allocating
  // up to a megabyte that cannot be filled.
  if (Len > S.Remaining()) throw EDataError("string longer than the data");
  Value.resize(static_cast<size_t>(Len));
  S.Read_Buffer(Value.data(), Value.size());
}

void Write_Wide_String(TStream& S, const std::u16string& Value) {
  Set_Err_Site(101028);
  Write_Int(S, static_cast<int32_t>(Value.size()));
  for (char16_t C : Value) {
    // Each UTF-16 unit goes out low byte first, after the count of units, not of bytes.
    uint8_t B[2] = {uint8_t(C & 0xFF), uint8_t(C >> 8)};
    S.Write_Buffer(B, 2);
  }
}

void Read_Wide_String(TStream& S, std::u16string& Value) {
  Set_Err_Site(101029);
  int32_t Count = Read_Int(S);
  Value.clear();
  if (Count <= 0 || Count > Max_String_Length) return;
  if (int64_t(Count) * 2 > S.Remaining()) throw EDataError("string longer than the data");
  std::vector<uint8_t> Bytes(size_t(Count) * 2);
  S.Read_Buffer(Bytes.data(), Bytes.size());
  Value.resize(size_t(Count));
  for (size_t i = 0; i < Value.size(); ++i)
    Value[i] = char16_t(Bytes[2 * i] | (Bytes[2 * i + 1] << 8));
}

void Write_Int(TStream& S, int32_t I) {
  Set_Err_Site(101030);
  uint32_t U = static_cast<uint32_t>(I);
  // Least significant byte first whatever the host order; Read_Int reassembles the same way.
  uint8_t B[4] = {uint8_t(U), uint8_t(U >> 8), uint8_t(U >> 16), uint8_t(U >> 24)};
  S.Write_Buffer(B, 4);
}

void Read_Int(TStream& S, int32_t& I) { I = Read_Int(S); }

int32_t Read_Int(TStream& S) {
  Set_Err_Site(101031);
  uint8_t B[4];
  S.Read_Buffer(B, 4);
  return static_cast<int32_t>(uint32_t(B[0]) | uint32_t(B[1]) << 8 | uint32_t(B[2]) << 16 |
                              uint32_t(B[3]) << 24);
}

void Write_Byte(TStream& S, uint8_t B) { S.Write_Buffer(&B, 1); }

uint8_t Read_Byte(TStream& S) {
  Set_Err_Site(101032);
  uint8_t B;
  S.Read_Buffer(&B, 1);
  return B;
}

void Write_Single(TStream& S, float F) {
  Set_Err_Site(101033);
  uint32_t U;
  // Copies the float's bit pattern unchanged, so NaNs and signed zeros survive a round trip
  // through Read_Single.
  std::memcpy(&U, &F, 4);
  Write_Int(S, static_cast<int32_t>(U));
}

float Read_Single(TStream& S) {
  Set_Err_Site(101034);
  uint32_t U = static_cast<uint32_t>(Read_Int(S));
  float F;
  std::memcpy(&F, &U, 4);
  return F;
}

void Write_Vector(TStream& S, const TFloatPoint& P) {
  Set_Err_Site(101035);
  Write_Single(S, P.X);
  Write_Single(S, P.Y);
}

// Bytes land on disk as red, green, blue, alpha, because the swap puts red in byte 0 before the
// little-endian write.
void Write_Color(TStream& S, TColor Color) { Write_Int(S, static_cast<int32_t>(Swap_RB(Color))); }

void Write_Zeros(TStream& S, int32_t N) {
  Set_Err_Site(101036);
  while (N > 0) {
    // N of zero or less writes nothing; larger counts go out in pieces of at most Zero_Buffer's
    // size.
    int32_t Chunk = std::min(N, 1024);
    S.Write_Buffer(Zero_Buffer, static_cast<size_t>(Chunk));
    N -= Chunk;
  }
}

// Relative to the current position; the stream's own Seek throws when the target falls outside the
// data.
void Skip_Bytes(TStream& S, int64_t N) { S.Seek(S.Position() + N); }

void Init_Program_Globals() {
  Set_Err_Site(101037);
  Program_Dir = Program_Folder();
  Exe_Dir = Program_Dir;
  Computer_Name = Host_Computer_Name();
}

std::string Disk_Path(const std::string& Logical) {
  Set_Err_Site(101038);
  std::string P = Logical;
  // Only separators change; letter case and the rest of the path are kept.
  std::replace(P.begin(), P.end(), '\\', '/');
  return P;
}

// ---------------------------------------------------------------------------------------------

int32_t Last_Err_Site = 0;
int32_t Err_Site_Ring[101] = {};
int32_t Err_Site_Cursor = 0;
bool Tracing_Stopped = false;
int32_t Error_Count = 0;
bool Error_Log_Written = false;
TError_Hooks Error_Hooks;

void Handle_Runtime_Error() {
  // Every call adds to the count. The hooks run only from the tenth error on: the timer stops,
  // then the box shows the last call site, then Terminate. Unset hooks are skipped.
  Tracing_Stopped = true;
  ++Error_Count;
  if (Error_Count >= 10) {
    if (Error_Hooks.Stop_Game_Timer) Error_Hooks.Stop_Game_Timer();
    if (Error_Hooks.Show_Error_Box)
      Error_Hooks.Show_Error_Box("Error " + std::to_string(Last_Err_Site), TError_Box_Button::Ok);
    if (Error_Hooks.Terminate) Error_Hooks.Terminate();
  }
  // Reached on every call, but Write_Error_Log returns at once after its first run, so the log
  // holds the trace of the first error.
  Write_Error_Log(Write_Path(Exe_Dir, "Vuxter_Error.txt"), "");
}

void Write_Error_Log(const std::string& File_Name, const std::string& Text) {
  if (Error_Log_Written) return;
  // The flag is set before the attempt, so a write that fails is not retried by later errors.
  Error_Log_Written = true;
  try {
    std::string Log = "Last Err_Site: " + std::to_string(Last_Err_Site) + "\r\n";
    Log += "plusstring: " + Text + "\r\n";
    // Lists all 101 slots, starting at Err_Site_Cursor and wrapping around the ring.
    for (int i = 0; i < 101; ++i) Log += std::to_string(Err_Site_Ring[(Err_Site_Cursor + i) % 101]) + ",";
    Write_File_Atomic(File_Name, Log.data(), Log.size());
  } catch (...) {
    // The error log is written from the error handler: it must never throw out of it.
  }
}

void Reset_Trace_For_Tests() {
  Last_Err_Site = 0;
  std::fill(std::begin(Err_Site_Ring), std::end(Err_Site_Ring), 0);
  Err_Site_Cursor = 0;
  Tracing_Stopped = false;
  Error_Count = 0;
  Error_Log_Written = false;
}
