// Replays: the player figure's input kept as the list of its changes by tick, recorded during
// play, fed back to the figure on playback, read from the archives and written to "Vxvs\".
//
// Besides the four recorded keys (1 left, 2 right, 4 turbo, 8 jump) the action key is kept as
// bit 16. Live play and playback both take the held keys through TVuxter::Take_Keys, which
// derives every press and release edge from the keys the figure held before; without that, a
// hold cancelled by a left or right press, or a carried boost taken or dropped with the action
// key, would play back differently.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "core/User_Files.h"
#include "game/Level_World.h"
#include "game/Level_u.h"
#include "sound/Sounds_u.h"
#include "world/Vuxter_u.h"

namespace {

constexpr int32_t Bit_Left = 1, Bit_Right = 2, Bit_Turbo = 4, Bit_Jump = 8, Bit_Action = 16;
constexpr int32_t Replay_Trailer = 32;

std::string File_Part(const std::string& Path) {
  Set_Err_Site(516001);
  const size_t Slash = Path.find_last_of("\\/");
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

// The extension with its dot, "" when there is none.
std::string Extension(const std::string& Path) {
  Set_Err_Site(516002);
  const std::string Name = File_Part(Path);
  const size_t Dot = Name.rfind('.');
  return Dot == std::string::npos ? std::string() : Name.substr(Dot);
}

int32_t Input_Bits(const TVuxter& F) {
  return (F.Held_Left ? Bit_Left : 0) | (F.Held_Right ? Bit_Right : 0) |
         (F.Held_Turbo ? Bit_Turbo : 0) | (F.Held_Jump ? Bit_Jump : 0) |
         (F.Held_Action ? Bit_Action : 0);
}

}  // namespace

void Read_Replay(TStream& S, std::string& Level_File, std::vector<TReplayEvent>& Events) {
  Set_Err_Site(516004);
  Read_Ansi_String(S, Level_File);
  int64_t N = Read_Int(S);
  // The format carries no check of its own: a count that the bytes cannot hold is cut to what
  // they hold, so a damaged file never makes a large allocation or reads past its end.
  N = std::clamp<int64_t>(N, 0, S.Remaining() / 8);
  Events.assign(static_cast<size_t>(N), TReplayEvent{});
  for (auto& E : Events) {
    E.Tick = Read_Int(S);
    E.Input_Bits = Read_Int(S);
  }
  Skip_Bytes(S, std::min<int64_t>(Replay_Trailer, S.Remaining()));
}

void Write_Replay(TStream& S, const std::string& Level_File,
                  const std::vector<TReplayEvent>& Events) {
  Set_Err_Site(516005);
  Write_Ansi_String(S, Level_File);
  Write_Int(S, static_cast<int32_t>(Events.size()));
  for (const auto& E : Events) {
    Write_Int(S, E.Tick);
    Write_Int(S, E.Input_Bits);
  }
  Write_Zeros(S, Replay_Trailer);
}

bool Auto_Save_Replays = false;

bool TLevel::Auto_Save_Replay(std::string& Full_Name) {
  Set_Err_Site(516006);
  if (!Auto_Save_Replays || Demo_Running || Replay_Mode || Playing_Replay) return false;
  Save_Replay("", Full_Name);
  return true;
}

void TLevel::Record_Input() {
  Set_Err_Site(516007);
  TVuxter* P = Player();
  if (!P) return;
  const int32_t Bits = Input_Bits(*P);
  if (Bits == Last_Input_Bits) return;
  Last_Input_Bits = Bits;
  if (Replay_Events.size() == Replay_Events.capacity())
    Replay_Events.reserve(Replay_Events.size() + 1024);
  Replay_Events.push_back({Tick_Count, Bits});
}

int32_t TLevel::Recorded_Input_At(int32_t Tick) const {
  Set_Err_Site(516008);
  int32_t Bits = 0;
  for (const auto& E : Replay_Events) {
    if (E.Tick > Tick) break;
    Bits = E.Input_Bits;
  }
  return Bits & 0xFF;
}

void TLevel::Apply_Recorded_Input(TVuxter& F) {
  Set_Err_Site(516009);
  const int32_t Bits = Recorded_Input_At(Tick_Count);
  F.Take_Keys(Bits & Bit_Left, Bits & Bit_Right, Bits & Bit_Turbo, Bits & Bit_Action,
              Bits & Bit_Jump);
}

bool TLevel::Load_Replay(const std::string& Name, std::string* Error) {
  Set_Err_Site(516010);
  if (Error) Error->clear();
  std::string N = Name;
  if (Extension(N).size() != 4) N += ".vxv";
  std::vector<uint8_t> Bytes;
  if (!Read_Archive_Entry("Vxvs\\" + File_Part(N), Bytes)) return false;
  TMemoryStream S(std::move(Bytes));
  std::string Level_File;
  std::vector<TReplayEvent> Events;
  try {
    Read_Replay(S, Level_File, Events);
  } catch (const EDataError& E) {
    // A damaged replay is not played; whoever asked for it goes on without one.
    const std::string Text = "The replay \"" + File_Part(N) + "\" cannot be read: " + E.what();
    if (Error) *Error = Text;
    std::fprintf(stderr, "%s\n", Text.c_str());
    return false;
  }
  File_Path = Level_File;
  Replay_Events = std::move(Events);
  return true;
}

void TLevel::Save_Replay(const std::string& Name, std::string& Full_Name) {
  Set_Err_Site(516011);
  const std::string Target = Write_Folder(Exe_Dir);
  const std::string Folder = (Target.empty() ? Exe_Dir : Target) + "Vxvs\\";
  std::string N = Name;
  if (N.empty()) {
    const std::string Base = File_Name_No_Ext(File_Path);
    for (int32_t I = 0; I <= 999; ++I) {
      const std::string Candidate = Base + "~" + Zero_Pad(I, 3) + ".vxv";
      if (!std::filesystem::exists(Disk_Path(Folder + Candidate))) {
        N = Candidate;
        break;
      }
    }
  }
  N = Folder + File_Part(N);
  Full_Name = N;
  if (Extension(N).size() != 4) N += ".vxv";

  TMemoryStream S;
  Write_Replay(S, File_Part(File_Path), Replay_Events);
  std::error_code Ignored;
  std::filesystem::create_directories(Disk_Path(Folder), Ignored);
  if (!Write_File_Atomic(Disk_Path(N), S.Data.data(), S.Data.size()))
    throw std::runtime_error("Cannot write the replay " + Disk_Path(N));
}

void TLevel::Start_Replay_Playback(bool /*Whole*/) {
  Set_Err_Site(516012);
  // Sounds stay off until the sound manager is made again.
  if (Sound_Man) Sound_Man->Enabled = 0;
  Replay_Mode = 1;
  Restart(true, false);
}

void TLevel::Start_After_Load() {
  Set_Err_Site(516013);
  if (Auto_Play_Replay) Load_Replay(Auto_Replay_Name);
  Restart(Auto_Play_Replay != 0, false);
}
