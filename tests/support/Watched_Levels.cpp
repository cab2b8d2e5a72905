/*
 * Counts and logs the game manager's actions on its levels, by installing a level factory that
 * makes TWatched_Level objects over an archive of identical level files. It also builds
 * player-file bytes field by field.
 */
#include "tests/support/Watched_Levels.h"

#include <fstream>

#include "core/MassFile_u.h"
#include "tests/support/Level_Writer.h"

TWatched_Level::TWatched_Level(int Serial, std::vector<std::string>* Log)
    : Serial(Serial), Log(Log) {
  // Each level logs "<serial>:create" when made and "<serial>:free" when destroyed, and logs
  // nothing when Log is null.
  Note("create");
}

TWatched_Level::~TWatched_Level() { Note("free"); }

TWatched_Level_Setup::TWatched_Level_Setup(const std::string& Dir,
                                           const std::vector<std::string>& Level_Files,
                                           std::vector<std::string>* Log) {
  std::vector<TMassFileEntry> Entries;
  // Every named level file holds the same bytes, those of a default TLevel_Fixture.
  const std::vector<uint8_t> Level = Level_File_Bytes(TLevel_Fixture());
  for (const std::string& F : Level_Files) Entries.push_back({"Levels\\" + F, Level});
  std::vector<uint8_t> Bytes = Build_Mass_File(Entries);
  std::ofstream(Dir + "Vuxter.msf", std::ios::binary)
      .write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
  // Exe_Dir and the factory are saved before being replaced, so the destructor can restore them.
  Saved_Exe_Dir = Exe_Dir;
  Exe_Dir = Dir;
  Archives = std::make_unique<TMassFile>(Dir);
  Game_Factory = Level_Factory;
  // The pre-increment numbers levels from 1. The lambda captures this, so the setup must outlive
  // every call to the factory.
  Level_Factory = [this, Log] { return std::make_unique<TWatched_Level>(++Made, Log); };
}

TWatched_Level_Setup::~TWatched_Level_Setup() {
  Level_Factory = Game_Factory;
  // The archive set is cleared here, not restored, so no set is open afterwards.
  Archives.reset();
  Exe_Dir = Saved_Exe_Dir;
}

// The fields are written in a fixed order. Each map adds its name, seven counters, and a key byte
// that is 222 or 0. Only when the key byte is 222 does the extra four-field block follow. Then
// come 11 zero bytes per map, the last map's name (empty when there are no maps), and either 40
// tables or a zero count.
std::vector<uint8_t> Player_File_Bytes(const std::vector<std::string>& Maps, bool Key_Byte,
                                       bool Tables) {
  TMemoryStream S;
  Write_Int(S, 9090909);
  Write_Int(S, 1);
  Write_Wide_String(S, u"Ann");
  Write_Int(S, int32_t(Maps.size()));
  int32_t N = 0;
  for (const std::string& M : Maps) {
    Write_Ansi_String(S, M);
    // N rises on every counter and never resets between maps. The first map gets 100, 201, 302,
    // 403, 504, 605, 706, and the second starts at 800.
    for (int32_t V = 0; V < 7; ++V) Write_Int(S, 100 * ++N + V);
    Write_Byte(S, Key_Byte ? 222 : 0);
    if (Key_Byte) {
      Write_Int(S, 1);
      Write_Int(S, 12000);
      Write_Int(S, 450);
      Write_Byte(S, 0);
    }
    Write_Zeros(S, 11);
  }
  Write_Ansi_String(S, Maps.empty() ? "" : Maps.back());
  Write_Int(S, 77);
  Write_Int(S, 4242);
  Write_Zeros(S, 48);
  if (Tables) {
    Write_Int(S, 821982);
    Write_Int(S, 40);
    for (int32_t I = 0; I < 40; ++I) {
      Write_Ansi_String(S, std::string("L").append(std::to_string(I)).append(".map"));
      Write_Ansi_String(S, "x");
      Write_Int(S, 10);
      for (int32_t J = 0; J < 10; ++J) {
        Write_Wide_String(S, J == 0 ? u"Ann" : u"");
        Write_Int(S, J == 0 ? 1000 + I : 0);
        Write_Zeros(S, 4);
        Write_Wide_String(S, u"");
        Write_Int(S, 0);
        Write_Zeros(S, 4);
      }
    }
  } else {
    Write_Int(S, 0);
  }
  Write_Int(S, 4242);
  Write_Zeros(S, 24);
  return S.Data;
}
