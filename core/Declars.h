// Shared declarations: settings, process-wide flags, colours, the run-time random generator and
// the random table, text helpers, binary helpers on plain streams, and the call-site trace with
// the error handler and error log.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Err_Site.h"
#include "core/Numbers.h"
#include "platform/app/Key_Codes.h"
#include "platform/app/Files.h"

// ---------------------------------------------------------------------------------------------
// Records

struct TFloatPoint {
  float X = 0, Y = 0;
};

// Every containment test on a rectangle is inclusive on all edges; X1 <= X2, Y1 <= Y2 assumed.
struct TFloatRect {
  float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

struct TIntPoint {
  int32_t X = 0, Y = 0;
};

// Colour dword: byte 0 blue, 1 green, 2 red, 3 alpha.
using TColor = uint32_t;

// Four floats 0..1 in the byte order of the colour dword: blue, green, red, alpha.
struct TFloatColor {
  float B = 0, G = 0, R = 0, A = 0;
};

struct TFloat4 {
  float A = 0, B = 0, C = 0, D = 0;
};

inline constexpr TColor Color_White = 0xFFFFFFFFu;
inline constexpr TColor Color_Black = 0xFF000000u;

// ---------------------------------------------------------------------------------------------
// Settings

struct TSetup {
  int32_t Width = 1024, Height = 768;
  int32_t Bpp = 16;
  int32_t Frequency = 0;
  int32_t Texture_Compression = 0;
  int32_t Monitor = -1;  // -1: the primary monitor
  std::string Language = "english";
  std::string Sound_Device;
  int32_t Master_Volume = 0;  // 0..100
  int32_t Keyb_Left = 0, Keyb_Right = 0, Keyb_Turbo = 0, Keyb_Jump = 0;  // indexes into Key_Codes
  int32_t Joy_Left = 0, Joy_Right = 0, Joy_Turbo = 0, Joy_Jump = 0, Joy_Menu = 0;
  std::string Lv;  // edition language letters; a first 'r' selects the regional edition
  std::string Start_Web;
  std::string Zendrils_Download_Web;
  std::string Game_Web[10];
  std::string Game_Web_Name[10];
  int32_t Game_Web_Count = 0;
  // The score page the time-attack records are sent to (a placeholder until a real one exists).
  std::string Score_Page = "http://scores.vuxter.invalid/submit.asp";
};
extern TSetup Setup;

// Virtual-key codes of the keyboard binding indexes 0..52.
extern const int32_t Key_Codes[53];

// ---------------------------------------------------------------------------------------------
// Input tables. Window events write them between simulation steps; the steps read them; the end
// of each step copies the current state into the previous one. Indexes are Windows virtual-key
// codes, or the pseudo codes of the mouse (Key_Mouse_* and Key_Wheel_* of
// platform/app/Key_Codes.h).

inline constexpr int32_t Key_Table_Size = 65636;

extern uint8_t Key_Down[Key_Table_Size];       // 1 while held
extern uint8_t Key_Down_Prev[Key_Table_Size];  // Key_Down at the end of the previous step
extern int32_t Changed_Keys[1001];             // codes written since the last step, repeats included
extern int32_t Changed_Key_Count;              // 0..1001

// Sets a table entry and lists the code (only the first 1001 changes of a step are listed).
// Codes outside the table are ignored.
void Set_Key_State(int32_t Code, bool Down);
bool Key_Hit(int32_t Code);  // held now and not at the end of the previous step
bool Any_Key_Hit();          // some listed code is a hit
void Clear_Keys();           // both tables zero, list and queue empty
// Ends one step's input: Prev := Down for the listed codes, the list emptied, and the wheel
// codes cleared in both tables (a notch counts for one step only).
void End_Tick_Input();

// Changes the window reports wait in a queue with the time they happened (milliseconds of
// App_Tick_Count) and reach the tables at the step whose end they fall before, so a slow frame
// that runs many steps at once does not count a key as held for steps that passed before it was
// pressed. Where the window only tells that a change happened between Earliest and Latest, a
// press counts from Latest and a release from Earliest: a key never counts as held longer than
// it was. A change that repeats the key's state (the system's auto-repeat) is not queued; every
// wheel notch is.
void Queue_Key_State(int32_t Code, bool Down, uint32_t Earliest, uint32_t Latest);
// Before a step that ends at End_Ms: the queued changes due by then go into the tables in the
// order they came, each code changing once per step at most, so that a press shorter than a step
// is a hit in one step and its release comes in the next. What is not due waits.
void Apply_Queued_Keys(uint32_t End_Ms);
// Whether a press of Code waits in the queue that this has not reported yet (a key read once per
// frame, before the steps take the queue); reports it once.
bool Take_Queued_Press(int32_t Code);
int32_t Queued_Key_Count();

// The mouse as the game sees it. World_X/Y, World_Pos, Still_Time and Idle belong to the game
// loop, which updates them once per frame.
class TGameMouse {
 public:
  int32_t X = 0, Y = 0;  // render-panel pixels from the current level's viewport origin
  int32_t World_X = 0, World_Y = 0;
  int32_t Prev_X = 0, Prev_Y = 0;
  uint8_t Left = 0, Right = 0;
  TFloatPoint World_Pos;
  TFloatPoint Pos;
  int32_t Still_Time = 0;  // steps without movement, at most 300
  uint8_t Idle = 0;
  void Update(int32_t New_X, int32_t New_Y, uint32_t Shift);
};
extern TGameMouse Game_Mouse;
// The current level's viewport origin, which mouse positions are measured from; false while no
// level is current. The game installs it when it starts.
extern bool (*Current_Viewport_Origin)(int32_t& X, int32_t& Y);

// Resets the joystick's edges and positions when one is present.
void Reset_Joystick();

// ---------------------------------------------------------------------------------------------
// Process-wide state of the game flow

class TLevel;
// The level being played or built (the game keeps it on its game manager's current slot; a new
// level makes itself current at once). Sounds belong to the level current when they are made.
extern TLevel* Current_Level;

extern std::string Exe_Dir;      // real program folder, with a trailing '/'
extern std::string Program_Dir;  // the same folder
extern std::string Computer_Name;
extern std::string Window_Caption;
extern std::string Product_Title;
extern std::string Version_Number;  // "1.22"
extern std::string Version_Text;    // edition letter + Version_Number
extern std::string Mode_Text;       // "mi"
// Program_Dir, Exe_Dir and Computer_Name from the system's program folder and host name.
void Init_Program_Globals();

extern bool High_Priority, Show_Publisher_Logo, Show_Loading_Text, Show_Menu_Key_Hints, End_Screen;
extern bool Publisher_Logo_Shown, Russian_Edition, Russian_Logo_Shown, Fullscreen, Game_Started,
    Quit_Requested, Menu_Level_Loaded, Paused, Test_Mode, Demo_Running, Drawing_Hud;
extern int32_t Demo_Counter, Demo_Step;
extern std::string Web_Links[2];
extern std::string Web_Hosts[2];
extern std::string Ladder_Url, Edition_Url, Start_Web_Link;
extern TFloatRect View_Rect;
extern const uint8_t Zero_Buffer[1024];

// ---------------------------------------------------------------------------------------------
// Colour and record builders

TColor Make_Color(uint8_t R, uint8_t G, uint8_t B, uint8_t A);
TFloatColor Make_Color_F(float R, float G, float B, float A);
TFloat4 Make_Float4(float A, float B, float C, float D);
TFloatPoint Make_Point(float X, float Y);
TColor Color_From_Floats(const TFloatColor& C);  // clamped, *255, Round
TFloatColor Color_To_Floats(TColor Color);
TColor Swap_RB(TColor Color);
TFloatColor Swap_RB_F(const TFloatColor& C);
TColor Lerp_Color(TColor A, TColor B, float T);
TColor Random_Color_Between(TColor A, TColor B);  // draws two values from the random table

// ---------------------------------------------------------------------------------------------
// The run-time random generator. Replays depend on it being exactly this one.

extern uint32_t RandSeed;
long double Random();          // [0, 1)
int32_t Random(int32_t N);     // 0 .. N-1
void Randomize();              // seeds from the milliseconds since midnight UTC
// The generator's state after Draws draws from Seed, without drawing them.
uint32_t Random_Skip(uint32_t Seed, uint64_t Draws);

// The random table: 1001 values drawn from seed 100, rebuilt at every level start and restart.
extern float Random_Table[1001];
extern int32_t Random_Table_Index;
void Reset_Random_Table();
float Next_Random();
int32_t Random_Below(int32_t N);

// ---------------------------------------------------------------------------------------------
// Text helpers

std::string Zero_Pad(int32_t N, uint8_t Width);
std::string Format_Thousands(int32_t N, uint8_t Width);
std::string Format_Centiseconds(int32_t N);  // 12345 -> "2:03.45"
int32_t Digit_Count(int32_t N);
bool Is_All_Digits(const std::string& S);
std::string File_Name_No_Ext(const std::string& Path);

// ---------------------------------------------------------------------------------------------
// Plain binary streams and the encodings on them (little-endian).

class EDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A byte stream with a position. Reads past the end throw EDataError.
class TStream {
 public:
  virtual ~TStream() = default;
  virtual void Read_Buffer(void* Dest, size_t Count) = 0;
  virtual void Write_Buffer(const void* Src, size_t Count) = 0;
  virtual int64_t Position() const = 0;
  virtual int64_t Size() const = 0;
  virtual void Seek(int64_t Pos) = 0;  // absolute; throws past the end
  int64_t Remaining() const { return Size() - Position(); }
};

// A stream held in memory: what is written is kept, what is read comes from the bytes.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> Bytes) : Data(std::move(Bytes)) {
    Set_Err_Site(101041);
  }
  void Read_Buffer(void* Dest, size_t Count) override;
  void Write_Buffer(const void* Src, size_t Count) override;
  int64_t Position() const override { return Pos; }
  int64_t Size() const override { return static_cast<int64_t>(Data.size()); }
  void Seek(int64_t P) override;
  std::vector<uint8_t> Data;

 private:
  int64_t Pos = 0;
};

// A disk file opened for reading or for writing (created anew).
class TFileStream : public TStream {
 public:
  enum TMode { Open_Read, Create };
  TFileStream(const std::string& Path, TMode Mode);  // throws std::runtime_error when it cannot
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;
  void Read_Buffer(void* Dest, size_t Count) override;
  void Write_Buffer(const void* Src, size_t Count) override;
  int64_t Position() const override;
  int64_t Size() const override;
  void Seek(int64_t Pos) override;
  // Reads Count bytes from Pos of a file opened for reading, in one system call where it can,
  // without moving the stream's position; throws EDataError when they are not all there.
  void Read_At(int64_t Pos, void* Dest, size_t Count);
  void Flush();  // throws when the data could not be written

 private:
  FILE* F = nullptr;
};

inline constexpr int32_t Max_String_Length = 1048576;

void Write_Ansi_String(TStream& S, const std::string& Value);
void Read_Ansi_String(TStream& S, std::string& Value);
void Write_Wide_String(TStream& S, const std::u16string& Value);
void Read_Wide_String(TStream& S, std::u16string& Value);
void Write_Int(TStream& S, int32_t I);
void Read_Int(TStream& S, int32_t& I);
int32_t Read_Int(TStream& S);
void Write_Byte(TStream& S, uint8_t B);
uint8_t Read_Byte(TStream& S);
void Write_Single(TStream& S, float F);
float Read_Single(TStream& S);
void Write_Vector(TStream& S, const TFloatPoint& P);
void Write_Color(TStream& S, TColor Color);
void Write_Zeros(TStream& S, int32_t N);
void Skip_Bytes(TStream& S, int64_t N);

// (Write_File_Atomic: platform/app/Files.h)

// Converts a logical data path ("Levels\A.map") to a disk path ('/' separators).
std::string Disk_Path(const std::string& Logical);

// ---------------------------------------------------------------------------------------------
// Byte run-length code and channel planes (core/Declars_Rle.cpp)
//
// Run-length groups: a control byte 0..126 is followed by that many literal bytes; 127..255 by
// one byte repeated (c and 127) + 1 times. The encoder writes runs of 3..126 only.
// A channel-planes record: i32 pixel count N; when N > 0, four flag bytes for the byte
// positions 2, 1, 0, 3 (red, green, blue, alpha); then per flagged plane, in that order, an i32
// encoded length and run-length data decoding to that byte position of every pixel.

// Room Dst needs for Rle_Encode of Count bytes.
inline constexpr size_t Rle_Max_Encoded(size_t Count) { return Count + Count / 126 + 1; }
void Rle_Encode(const uint8_t* Src, uint8_t* Dst, int32_t Count, int32_t& Out_Len);
// Decodes until Dst_Len bytes are written or the input is used up; never reads past Src_Len.
// Returns the number of bytes written.
int32_t Rle_Decode(const uint8_t* Src, uint8_t* Dst, int32_t Src_Len, int32_t Dst_Len);
// Copies Count bytes stepping the source and destination; false (nothing copied) when Count < 1
// or a buffer is missing.
bool Strided_Copy(const uint8_t* Src, uint8_t* Dst, int32_t Src_Step, int32_t Dst_Step,
                  int32_t Count);
// The writer's lossy pass: every byte b of 4 * Count bytes becomes (b + 2) and $FFF4, at most 255.
void Quantize_Pixels(TColor* Pixels, int32_t Count);
// Writes a channel-planes record; a missing buffer or a negative count writes a count of 0.
// Quantize changes the caller's pixels in place.
void Write_Channel_Planes(TStream& Stream, TColor* Pixels, int32_t Count, bool With_Red,
                          bool With_Green, bool With_Blue, bool With_Alpha, bool Quantize);

// ---------------------------------------------------------------------------------------------
// Call-site trace and errors

// Set_Err_Site and the ring it writes: core/Err_Site.h.
extern int32_t Error_Count;
extern bool Error_Log_Written;

// The one button of an error box.
enum class TError_Box_Button { Ok, Cancel };
// Hooks the application layer fills: the game timer stop, a modal error box, and ending the
// program. Unset hooks do nothing (tests, tools).
struct TError_Hooks {
  std::function<void()> Stop_Game_Timer;
  std::function<void(const std::string& Text, TError_Box_Button Button)> Show_Error_Box;
  std::function<void()> Terminate;
};
extern TError_Hooks Error_Hooks;
// Points the hooks at the application layer's main window: its timer stop, an error box titled
// Product_Title, its terminate. Unhook_Errors unsets them again.
void Hook_Errors_To_App();
void Unhook_Errors();

// Called by the catch-all handlers of the game loop, the level loader, the texture library and
// the sound decoder; the caught exception counts as handled.
void Handle_Runtime_Error();
// Writes the trace to File_Name once per run; never throws.
void Write_Error_Log(const std::string& File_Name, const std::string& Text);
// Puts the trace state back to its start (tests only).
void Reset_Trace_For_Tests();
