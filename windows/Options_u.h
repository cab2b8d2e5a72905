// The options window: display mode, monitor, texture compression, language, sound device and the
// key and joystick bindings; it reads and writes the settings file and fills Setup.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/app/Display.h"
#include "platform/forms/Forms.h"
#include "sound/Sounds_u.h"

inline constexpr const char* Settings_File_Name = "VuxterSettings.ini";
inline constexpr const char* Settings_Section = "Vuxter Settings";

// What the window asks of the system and of the start window. The system entries default to
// the platform's; the start window's are set by the program.
struct TOptions_Hooks {
  std::function<std::vector<TDisplay_Mode>()> List_Modes = List_Display_Modes;
  std::function<TDisplay_Mode()> Desktop_Mode = Desktop_Display_Mode;
  std::function<std::vector<TMonitor>()> Monitors = List_Monitors;
  std::function<void()> Enumerate_Sound_Devices = ::Enumerate_Sound_Devices;
  std::function<void(bool)> Enable_Start_Window;
  // Starts play (true: the display test); false when the display check failed.
  std::function<bool(bool Test)> Start_Play;
  // The start window's left and top edges and its client width, for placing this window.
  std::function<void(int32_t& Left, int32_t& Top, int32_t& Client_Width)> Start_Window_Place;
};

class TOptionsForm : public TForm {
 public:
  // Builds the controls and runs the window's creation: modes, settings, sound devices, and the
  // language of the settings (which relabels this window through Text_Hooks).
  explicit TOptionsForm(TOptions_Hooks Hooks = {});
  ~TOptionsForm() override;

  TLabel TntLabel1{"TntLabel1"}, TntLabel2{"TntLabel2"}, TntLabel3{"TntLabel3"},
      TntLabel4{"TntLabel4"}, TntLabel5{"TntLabel5"}, TntLabel6{"TntLabel6"},
      TntLabel7{"TntLabel7"}, TntLabel8{"TntLabel8"}, TntLabel9{"TntLabel9"},
      TntLabel10{"TntLabel10"}, TntLabel11{"TntLabel11"};
  TLabel Russian_Label{"Russian_Label"}, Cesky_Label{"Cesky_Label"};
  TCombo_Box TntComboBox1{"TntComboBox1"}, TntComboBox2{"TntComboBox2"},
      TntComboBox3{"TntComboBox3"}, TntComboBox4{"TntComboBox4"}, TntComboBox5{"TntComboBox5"},
      TntComboBox6{"TntComboBox6"}, TntComboBox7{"TntComboBox7"}, TntComboBox8{"TntComboBox8"},
      TntComboBox9{"TntComboBox9"}, TntComboBox10{"TntComboBox10"},
      TntComboBox11{"TntComboBox11"}, TntComboBox12{"TntComboBox12"},
      TntComboBox13{"TntComboBox13"}, TntComboBox14{"TntComboBox14"},
      TntComboBox15{"TntComboBox15"};
  TCheck_Box CheckBox1{"CheckBox1"};
  TPanel_Button TntPanel1{"TntPanel1"}, TntPanel2{"TntPanel2"};

  // The chosen display mode, read by the start window and the main window when play starts.
  TDisplay_Mode Selected_Mode;
  // The listed modes, in the order of TntComboBox2.
  const std::vector<TDisplay_Mode>& Modes() const { return Mode_List; }

  void Fill_Display_Modes();
  void Fill_Monitors();
  void Fill_Sound_Devices();
  void Load_Settings();
  // Writes the settings file; false (the old file stays) when it could not be written.
  bool Save_Settings();
  void Show_Bindings();
  void Apply_Texts();
  // Index of the monitor of Setup.Monitor: -1 is the first primary monitor (the first when none
  // is), others are limited to the monitors present.
  int32_t Selected_Monitor();
  // The selected monitor's display device name, at most 32 characters.
  std::string Selected_Display_Device();

  std::string Settings_Path() const;       // where the settings are written
  std::string Settings_Read_Path() const;  // where they are read from
  bool Loading() const { return Loading_Flag > 0; }
  bool Relabelling() const { return Relabelling_Flag > 0; }

  TOptions_Hooks Hooks;

 private:
  void Form_Create();
  void Form_Show();
  void Form_Close();
  void Bindings_Changed();
  void Fill_Key_Binding_Items(TCombo_Box& Box);
  void Fill_Joy_Binding_Items(TCombo_Box& Box);
  void Fill_Mode_Items();
  void Fill_Texture_Items();
  void Fill_Monitor_Items();
  void Fill_Languages();
  bool Busy() const { return Loading_Flag > 0 || Relabelling_Flag > 0; }
  TCombo_Box* Key_Box(int32_t I);   // Left, Right, Turbo, Jump
  TCombo_Box* Joy_Box(int32_t I);   // Left, Right, Turbo, Jump, Menu

  std::vector<TDisplay_Mode> Mode_List;
  int32_t Loading_Flag = 0;
  int32_t Relabelling_Flag = 0;
};

// The one window, made at start-up after the start window.
extern TOptionsForm* OptionsForm;
