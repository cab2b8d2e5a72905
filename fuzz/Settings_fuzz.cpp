// The settings file "VuxterSettings.ini" in the program folder, read as the options window's
// creation reads it, then saved back and read again.
#include "core/Texts_u.h"
#include "fuzz/Fuzz_Support.h"
#include "sound/Sounds_u.h"
#include "windows/Options_u.h"

namespace {

// The form gets its display modes and sound devices from these hooks, so no system is probed; both
// forms below see the same fixed lists, with the desktop mode among them.
TOptions_Hooks Hooks() {
  TOptions_Hooks H;
  H.List_Modes = [] {
    return std::vector<TDisplay_Mode>{{640, 480, 8, 60, 0}, {1024, 768, 32, 60, 1}};
  };
  H.Desktop_Mode = [] { return TDisplay_Mode{1024, 768, 32, 60, 1}; };
  H.Enumerate_Sound_Devices = [] { Sound_Devices = {{false, "", "Default device", ""}}; };
  return H;
}

}  // namespace

std::vector<TFuzz_Seed> Fuzz_Seeds() {
  const std::string Full =
      "[Vuxter Settings]\r\nResolution X=1024\r\nResolution Y=768\r\nResolution BPP=32\r\n"
      "Resolution Frequency=60\r\nSelected_Monitor=-1\r\nMaster_Volume=80\r\n"
      "Play Fullscreen=0\r\nTexture compression=1\r\nLanguage=Slovak\r\nSound_Device=gone\r\n"
      "Keyb Left=3\r\nKeyb Right=4\r\nJoy Left=1\r\nGame Web 1=http://a.example/\r\n"
      "Game Web Name 1=A\r\nGame Web 3=https://b.example/x\r\nEdition=rsk\r\n";
  return {{"full", {Full.begin(), Full.end()}},
          {"odd", {'[', 'V', ']', '\n', '=', '=', '\n', ';', 'x'}}};
}

int Fuzz_One_Input(const uint8_t* Data, size_t Size) {
  Fuzz_Write_File(Settings_File_Name, {Data, Size});
  {
    TOptionsForm Form(Hooks());
    FUZZ_CHECK(Setup.Master_Volume >= 0 && Setup.Master_Volume <= 100);
    // Saving what was read and then building a second form makes the program read its own output
    // back.
    Form.Save_Settings();
    TOptionsForm Again(Hooks());
  }
  // Setup, the device list and the text hooks are globals that the forms change; they are put back
  // so that each input starts from the same state.
  Setup = TSetup();
  Sound_Devices.clear();
  Text_Hooks = TText_Hooks();
  return 0;
}
