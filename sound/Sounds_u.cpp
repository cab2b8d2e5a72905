// The sound manager's life, the sample list, samples and the lists of sounds.
#include "sound/Sounds_u.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/MassFile_u.h"
#include "core/My_Geometry.h"
#include "sound/Ogg_u.h"

std::unique_ptr<TSoundMan> Sound_Man;
// Enumerate_Sound_Devices fills this list, and Init_Device searches it by description. An entry
// whose name is empty has its first field false and an empty Device_Name.
std::vector<TSound_Device> Sound_Devices;
// Update_Sound multiplies a wobbling sound's frequency factor by Wobble_Table[Wobble_Index], with
// the index kept in 0..1023. Build_Wobble_Table fills every entry during static initialization.
float Wobble_Table[1024];

// ---------------------------------------------------------------------------------------------
// Parameters

TSound_Params Sound_Params_From_Bytes(const uint8_t (&B)[Sound_Params_Size]) {
  Set_Err_Site(304001);
  // The record is seven little-endian floats and four bytes, the layout of the struct itself.
  TSound_Params P;
  std::memcpy(&P, B, Sound_Params_Size);
  return P;
}

// This is the bytewise inverse of Sound_Params_From_Bytes. Both copy in host byte order, so a
// record written here reads back unchanged.
void Sound_Params_To_Bytes(const TSound_Params& P, uint8_t (&B)[Sound_Params_Size]) {
  std::memcpy(B, &P, Sound_Params_Size);
}

// Turns a linear gain into hundredths of a decibel, at 6.02 dB per halving. For example, 1 gives
// 0, 0.5 gives log2 = -1 and so -602, and 0.25 gives -1204. Gains above 1 clamp to 0, and zero,
// negative or very small gains clamp to -10000.
long double Volume_To_Attenuation(long double V) {
  Set_Err_Site(304002);
  if (V <= 0) return -10000;
  long double A = std::log2(V) * 6.02L * 100;
  if (!(A >= -10000)) return -10000;  // also a value that is not a number
  if (A > 0) return 0;
  return A;
}

// ---------------------------------------------------------------------------------------------
// Wobble table

void Build_Wobble_Table() {
  Set_Err_Site(304003);
  // A fixed seed makes every run build the same table. It also resets the shared random state at
  // that moment.
  RandSeed = 100;
  float A = 1.0f;
  int32_t I = 0;
  for (;;) {
    long double V = Random();  // the float draw comes first, also for the last segment
    if (I >= 1024) break;
    int32_t B = 1024 - I;
    int32_t J = B;
    // When more than 30 entries remain, a segment takes Random(20) + 2 entries and eases toward a
    // random target C. Otherwise the last segment takes all B remaining entries, and because J ==
    // B its target is 1. For example, at I = 1000, B = 24, so J = 24 and the table eases back to
    // 1.
    if (B > 30) J = Random(20) + 2;
    float C = J < B ? static_cast<float>(0.875L + 0.25L * V) : 1.0f;
    for (int32_t K = 0; K < J; K++) {
      // K / J runs from 0 to (J - 1) / J, so a segment starts from A and never writes C itself.
      // Setting A = C afterwards starts the next segment from that target.
      float E = Ease_In_Out(static_cast<float>(static_cast<long double>(K) / J));
      Wobble_Table[I] = static_cast<float>(A + static_cast<long double>(E) * (static_cast<long double>(C) - A));
      I++;
    }
    A = C;
  }
}

namespace {
// The table is built when this file's static objects are initialized, before main runs.
struct TWobble_Init {
  TWobble_Init() { Build_Wobble_Table(); }
} Wobble_Init;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Devices

static bool No_Sound_Told = false;

void Enumerate_Sound_Devices() {
  Set_Err_Site(304004);
  Sound_Devices.clear();
  for (const TAudio_Device_Entry& E : Audio_Device_List())
    Sound_Devices.push_back({!E.Name.empty(), E.Name, E.Description, E.Module});
}

// Sounds_Dir must be set before Load_Sound_Lib builds the library path from it. Handles start at 1
// because 0 is the "no sound" result of the handle functions. Without a device, samples still load
// and sounds still keep time.
TSoundMan::TSoundMan(bool With_Device) {
  Set_Err_Site(304005);
  Sounds_Dir = Exe_Dir + "Sounds\\";
  Enabled = 1;
  Load_Sound_Lib();
  Next_Handle = 1;
  Music_Dir = Exe_Dir + "Music\\";
  if (With_Device) Init_Device();
}

// The sounds, with their buffers and voices, are destroyed before the output that created those
// voices.
TSoundMan::~TSoundMan() {
  Set_Err_Site(304006);
  One_Shots.clear();
  Placed.clear();
  Release_Device();
}

// The description match ignores ASCII case. With no match, an empty name goes to
// TAudio_Output::Open. On failure, Output stays null: buffers are then made without voices, and
// Update skips the master volume. The message is printed once, until Reset_No_Sound_Notice.
void TSoundMan::Init_Device() {
  Set_Err_Site(304007);
  Music_Dir = Exe_Dir + "Music\\";
  // The options window selects the device whose description is the setting, else the first
  // entry, the default device.
  std::string Name;
  std::string Wanted = Upper_Ascii(Setup.Sound_Device);
  for (const TSound_Device& D : Sound_Devices)
    if (Upper_Ascii(D.Description) == Wanted) {
      Name = D.Device_Name;
      break;
    }
  Output = TAudio_Output::Open(Name);
  if (!Output && !No_Sound_Told) {
    No_Sound_Told = true;
    const std::string Why = Audio_Output_Error();
    std::fprintf(stderr, "No sound device could be opened%s%s%s: the game runs without sound.\n",
                 Why.empty() ? "" : " (", Why.c_str(), Why.empty() ? "" : ")");
  }
}

void Reset_No_Sound_Notice() { No_Sound_Told = false; }

void TSoundMan::Release_Device() {
  Set_Err_Site(304008);
  Output.reset();  // voices left over fall silent; the sounds keep their own state
}

// This only stores the setting. The next Update applies it as Volume_To_Attenuation(V / 100), so
// 50 gives -602.
void TSoundMan::Set_Master_Volume(int32_t V) { Setup.Master_Volume = V; }

// ---------------------------------------------------------------------------------------------
// Sample list and samples

void TSoundMan::Load_Sound_Lib() {
  Set_Err_Site(304009);
  // Clearing first means a missing library file leaves no samples. Each entry is a 16-bit name
  // length, the name bytes and Sound_Params_Size parameter bytes. Its position becomes its Index.
  // The 34-byte minimum is 2 length bytes plus 32 parameter bytes, so a count of 1,000,000 with
  // 3400 bytes left reserves only 100 entries.
  Samples.clear();
  const std::string Path = Sounds_Dir + "Vuxter.SoundLib";
  if (!File_In_Archive(Path)) return;
  TMassFileStream S(Path, TMassFileStream::Mode_Read);
  try {
    int32_t Count = S.Read_Int();
    if (Count < 0) throw EDataError("Sounds\\Vuxter.SoundLib: negative sample count");
    // Each entry takes at least 34 bytes; never reserve more than the data can hold.
    Samples.reserve(static_cast<size_t>(std::min<int64_t>(Count, S.Remaining() / 34)));
    for (int32_t I = 0; I < Count; I++) {
      uint16_t L = static_cast<uint16_t>(S.Read_Small_Int());  // a 16-bit length, unsigned
      std::string Name(L, '\0');
      if (L) S.Read(Name.data(), L);
      uint8_t Bytes[Sound_Params_Size];
      S.Read(Bytes, Sound_Params_Size);
      auto Sample = std::make_unique<TMySample>();
      Sample->Name = std::move(Name);
      Sample->Index = I;
      Sample->Params = Sound_Params_From_Bytes(Bytes);
      Samples.push_back(std::move(Sample));
    }
  } catch (const EDataError&) {
    Handle_Runtime_Error();  // the entries read before the damage stay usable
  }
}

// The search compares ASCII case-insensitively, and with duplicate names the first one wins. The
// size test skips the uppercase copy for most entries. The result is -1 for an empty or unknown
// name.
int32_t TSoundMan::Find_Sample_Index(const std::string& Name) {
  Set_Err_Site(304010);
  if (Name.empty()) return -1;
  std::string U = Upper_Ascii(Name);
  for (size_t I = 0; I < Samples.size(); I++)
    if (Samples[I]->Name.size() == U.size() && Upper_Ascii(Samples[I]->Name) == U) return static_cast<int32_t>(I);
  return -1;
}

TMySample* TSoundMan::Find_Sample(const std::string& Name) {
  Set_Err_Site(304011);
  int32_t I = Find_Sample_Index(Name);
  return I < 0 ? nullptr : Samples[I].get();
}

// Needed and Used are set even when the sample is already loaded or fails to load. Needed keeps it
// through Unload_Unneeded, and Used keeps its file from Delete_Unused_Sample_Files. Load_Failed
// stops retries until Unload_Sample clears it.
void TSoundMan::Load_Sample(int32_t Index) {
  Set_Err_Site(304012);
  if (Index < 0 || Index >= static_cast<int32_t>(Samples.size())) return;
  TMySample& S = *Samples[Index];
  S.Needed = 1;
  S.Used = 1;
  if (S.Loaded || S.Load_Failed) return;
  // Decoded with or without a device: the sounds' clocks need the sample's length and rate.
  int32_t Channels = 0, Rate = 0, Frames = 0;
  std::vector<int16_t> Pcm;
  if (!Load_Ogg_Entry(Sounds_Dir + S.Name, Channels, Rate, Frames, Pcm)) {
    S.Load_Failed = 1;
    return;
  }
  S.Channels = Channels;
  S.Rate = Rate;
  S.Frames = Frames;
  if (Channels > 1) {
    // Only the first channel is kept.
    for (int32_t J = 0; J < Frames; J++) Pcm[J] = Pcm[static_cast<size_t>(J) * Channels];
    Pcm.resize(Frames);
    S.Channels = 1;
  }
  S.Buffer = TAudio_Sample::Create(std::move(Pcm), Rate);
  if (!S.Buffer) {
    S.Load_Failed = 1;
    return;
  }
  S.Buffer_Volume = -10;
  S.Loaded = 1;
}

// Unknown names are ignored. An already loaded sample is not passed to Load_Sample, so its Needed
// flag is left as it is.
void TSoundMan::Preload(const std::string& Name) {
  Set_Err_Site(304013);
  int32_t I = Find_Sample_Index(Name);
  if (I >= 0 && !Samples[I]->Loaded) Load_Sample(I);
}

void TSoundMan::Unload_Sample(int32_t Index) {
  Set_Err_Site(304014);
  if (Index < 0 || Index >= static_cast<int32_t>(Samples.size())) return;
  TMySample& S = *Samples[Index];
  S.Buffer.reset();  // copies still playing keep the data alive until they are freed
  S.Loaded = 0;
  // Clearing Load_Failed lets the next Load_Sample try the file again.
  S.Load_Failed = 0;
}

void TSoundMan::Unload_All() {
  Set_Err_Site(304015);
  for (size_t I = 0; I < Samples.size(); I++) Unload_Sample(static_cast<int32_t>(I));
  Forget_Ogg_Setups();  // the decoding tables kept for them go too
}

void TSoundMan::Unload_Unneeded() {
  Set_Err_Site(304016);
  for (size_t I = 0; I < Samples.size(); I++)
    if (Samples[I]->Loaded && !Samples[I]->Needed) Unload_Sample(static_cast<int32_t>(I));
}

// The fixed names are preloaded again for every level; Preload skips samples already loaded.
// substr(0, 7) on a shorter file name takes the whole name. An empty Levels list only runs
// Unload_Unneeded.
void TSoundMan::Preload_Levels(const std::vector<TLevel_Sound_List>& Levels) {
  Set_Err_Site(304017);
  static const char* const Fixed_Head[] = {"Water\\Vuxter bubbles.ogg"};
  static const char* const Fixed_Tail[] = {
      "FX\\woda prask.ogg",    "FX\\Baloon blast.ogg", "Acid\\Acid Hukot vody.ogg", "Water\\Bublina vo vode.ogg",
      "FX\\Menu tick.ogg",     "FX\\GateEff2.ogg",     "FX\\GateEff.ogg",           "FX\\RotateEff.ogg",
      "FX\\Crep.ogg",          "Boosts\\StarPut.ogg"};
  static const char* const Fazulky[] = {
      "Fazulky\\Fazulka ahoj.ogg",     "Fazulky\\Fazulka bum.ogg",          "Fazulky\\Fazulka hwuii.ogg",
      "Fazulky\\Fazulka pink.ogg",     "Fazulky\\Fazulka tip top.ogg",      "Fazulky\\Fazulka tuk.ogg",
      "Fazulky\\Fazulka uf.ogg",       "Fazulky\\Fazulka uiiiiiiii.ogg",    "Fazulky\\Fazulka wini wini.ogg",
      "Fazulky\\Fazulka wini.ogg",     "Fazulky\\Fazulka wintaramparam.ogg", "Fazulky\\Fazulka yeah.ogg",
      "Fazulky\\Fazulka yep.ogg",      "xVuxter\\uff.ogg",                  "xVuxter\\chi je je.ogg",
      "xVuxter\\tuk tuk.ogg",          "xVuxter\\ihiihihi.ogg",             "xVuxter\\sibi sibi sibi.ogg",
      "xVuxter\\tuki tuki.ogg",        "xVuxter\\bmmmm.ogg"};
  for (const TLevel_Sound_List& L : Levels) {
    for (const char* N : Fixed_Head) Preload(N);
    for (int N = 1; N <= 4; N++) {
      std::string K = std::to_string(N);
      Preload("Acid\\Acid Splech " + K + ".ogg");
      Preload("Water\\Splech " + K + ".ogg");
      Preload("FX\\Lep " + K + ".ogg");
    }
    for (const char* N : Fixed_Tail) Preload(N);
    std::string Head = Upper_Ascii(L.File_Name).substr(0, 7);
    if (Head == "FAZULKY" || Head == "ZENDRIL")
      for (const char* N : Fazulky) Preload(N);
    Preload("Untitled\\Zvoncoky.ogg");
    Preload("FX\\openGate.ogg");
    for (const std::string& N : L.Names) Preload(N);
  }
  // Loaded samples that no Load_Sample marked as Needed are dropped here.
  Unload_Unneeded();
}

// Names from the sample list only ever name files below the sound folder.
static bool Is_Plain_Relative_Name(const std::string& Name) {
  // Rejects absolute paths, anything with a colon, and empty, "." or ".." components. Treating I
  // == size as a separator checks the last component. "FX\\Lep 1.ogg" passes; "..\\x", "a\\\\b"
  // and "a\\" fail.
  Set_Err_Site(304018);
  if (Name.empty() || Name[0] == '\\' || Name[0] == '/' || Name.find(':') != std::string::npos) return false;
  size_t Start = 0;
  for (size_t I = 0; I <= Name.size(); I++) {
    if (I == Name.size() || Name[I] == '\\' || Name[I] == '/') {
      std::string Part = Name.substr(Start, I - Start);
      if (Part.empty() || Part == "." || Part == "..") return false;
      Start = I + 1;
    }
  }
  return true;
}

void TSoundMan::Delete_Unused_Sample_Files() {
  Set_Err_Site(304019);
  for (const auto& S : Samples) {
    // Only files of samples that Load_Sample never touched are removed. Errors land in Ec and are
    // ignored, so a missing file does not throw.
    if (S->Used || !Is_Plain_Relative_Name(S->Name)) continue;
    std::error_code Ec;
    std::filesystem::remove(Disk_Path(Exe_Dir + "Sounds\\" + S->Name), Ec);
  }
}

// ---------------------------------------------------------------------------------------------
// Playing and the lists

int32_t TSoundMan::Next_Handle_Value() {
  // Zero is skipped because it means "no sound". The unsigned add wraps, so 2147483647 is followed
  // by -2147483648, then counts up through -1 and skips 0 to reach 1.
  Set_Err_Site(304020);
  if (Next_Handle == 0) Next_Handle = 1;
  int32_t H = Next_Handle;
  Next_Handle = static_cast<int32_t>(static_cast<uint32_t>(H) + 1u);  // wraps, never traps
  return H;
}

// The sound joins One_Shots with a buffer if its sample loads, but it is not started. The returned
// pointer stays valid while the sound is in the list, even as the vector grows.
TMySound* TSoundMan::Play_Index(int32_t Index) {
  Set_Err_Site(304021);
  if (!Enabled || Index < 0 || Index >= static_cast<int32_t>(Samples.size())) return nullptr;
  if (!Samples[Index]->Loaded) Load_Sample(Index);
  One_Shots.push_back(std::make_unique<TMySound>(this, Samples[Index].get()));
  TMySound* S = One_Shots.back().get();
  S->Create_Buffer();
  return S;
}

// An unknown name yields -1, which Play_Index refuses.
TMySound* TSoundMan::Play(const std::string& Name) {
  Set_Err_Site(304022);
  if (!Enabled) return nullptr;
  return Play_Index(Find_Sample_Index(Name));
}

int32_t TSoundMan::Play_Handle(const std::string& Name) {
  Set_Err_Site(304023);
  TMySound* S = Play(Name);
  return S ? S->Handle : 0;
}

// Nothing is loaded and no buffer is made here. Update_Sound creates the buffer once the sound is
// in range, and Placed_Flag makes Start loop it.
TMySound* TSoundMan::Play_Index_At(int32_t Index, TFloatPoint Pos) {
  Set_Err_Site(304024);
  if (!Enabled || Index < 0 || Index >= static_cast<int32_t>(Samples.size())) return nullptr;
  Placed.push_back(std::make_unique<TMySound>(this, Samples[Index].get()));
  TMySound* S = Placed.back().get();
  S->Placed_Flag = 1;
  S->Pos_X = Pos.X;
  S->Pos_Y = Pos.Y;
  return S;
}

TMySound* TSoundMan::Play_At(const std::string& Name, TFloatPoint Pos) {
  Set_Err_Site(304025);
  if (!Enabled) return nullptr;
  return Play_Index_At(Find_Sample_Index(Name), Pos);
}

int32_t TSoundMan::Play_At_Handle(const std::string& Name, TFloatPoint Pos) {
  Set_Err_Site(304026);
  TMySound* S = Play_At(Name, Pos);
  return S ? S->Handle : 0;
}

// A negative Range means the sample's Max_Distance. The test uses Z_Distance and a strict <. For
// example, an offset of (30, 40) with Z 0 and range 50 gives distance 50, which is refused. A
// refused request loads nothing and adds no sound.
TMySound* TSoundMan::Play_In_Range(const std::string& Name, TFloatPoint Pos, float Range) {
  Set_Err_Site(304027);
  if (!Enabled) return nullptr;
  int32_t I = Find_Sample_Index(Name);
  if (I < 0) return nullptr;
  const TSound_Params& P = Samples[I]->Params;
  if (Range < 0) Range = P.Max_Distance;
  if (!In_Hearing_Range(Pos, P.Z_Distance, Range)) return nullptr;
  return Play_Index(I);
}

int32_t TSoundMan::Play_In_Range_Handle(const std::string& Name, TFloatPoint Pos, float Range) {
  Set_Err_Site(304028);
  TMySound* S = Play_In_Range(Name, Pos, Range);
  return S ? S->Handle : 0;
}

// The search looks newest first, with One_Shots before Placed.
TMySound* TSoundMan::Find_Sound(int32_t Handle) {
  Set_Err_Site(304029);
  if (Handle == 0) return nullptr;
  for (auto* List : {&One_Shots, &Placed})
    for (size_t I = List->size(); I-- > 0;)
      if ((*List)[I]->Handle == Handle) return (*List)[I].get();
  return nullptr;
}

// Erasing shifts the later sounds down one place. Callers therefore walk backwards or keep the
// same index. The constant true lets Free_Sound return the call's result.
bool TSoundMan::Remove_Sound(std::vector<std::unique_ptr<TMySound>>& List, size_t Index) {
  Set_Err_Site(304030);
  List[Index]->Stop();
  List.erase(List.begin() + static_cast<std::ptrdiff_t>(Index));
  return true;
}

bool TSoundMan::Free_Sound(int32_t Handle) {
  Set_Err_Site(304031);
  if (Handle == 0) return false;
  for (auto* List : {&One_Shots, &Placed})
    for (size_t I = List->size(); I-- > 0;)
      if ((*List)[I]->Handle == Handle) return Remove_Sound(*List, I);
  return false;
}

// Used when the memory [Begin, Begin + Size) is about to go away. A sound following a point inside
// it keeps that point's last position and stops following. A dropped Enabled_Ref is no longer
// checked by Update_Sound. The test X - A < Size cannot overflow the way A + Size could, and Size
// 0 matches nothing.
void TSoundMan::Release_References(const void* Begin, size_t Size) {
  Set_Err_Site(304032);
  const auto Inside = [&](const void* P) {
    const auto A = reinterpret_cast<uintptr_t>(Begin), X = reinterpret_cast<uintptr_t>(P);
    return P && X >= A && X - A < Size;
  };
  for (auto* List : {&One_Shots, &Placed})
    for (auto& S : *List) {
      if (Inside(S->Follow)) {
        S->Pos_X = S->Follow->X;
        S->Pos_Y = S->Follow->Y;
        S->Follow = nullptr;
      }
      if (Inside(S->Enabled_Ref)) S->Enabled_Ref = nullptr;
    }
}

// Sounds are stopped but stay in their lists. A null Level stops the sounds that have no level.
void TSoundMan::Stop_Sounds_Of(TLevel* Level) {
  Set_Err_Site(304033);
  for (auto* List : {&One_Shots, &Placed})
    for (auto& S : *List)
      if (S->Level == Level) S->Stop();
}

// The backward walk keeps removals from skipping entries. Unlike Stop_Sounds_Of, a null Level does
// nothing.
void TSoundMan::Free_Sounds_Of(TLevel* Level) {
  Set_Err_Site(304035);
  if (!Level) return;
  for (auto* List : {&One_Shots, &Placed})
    for (size_t I = List->size(); I-- > 0;)
      if ((*List)[I]->Level == Level) Remove_Sound(*List, I);
}

// One-shots without a level survive this call; every placed sound is removed, and removing from
// the back means nothing has to shift.
void TSoundMan::Free_Level_Sounds() {
  Set_Err_Site(304034);
  for (size_t I = One_Shots.size(); I-- > 0;)
    if (One_Shots[I]->Level) Remove_Sound(One_Shots, I);
  while (!Placed.empty()) Remove_Sound(Placed, Placed.size() - 1);
}
