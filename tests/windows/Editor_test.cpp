// The editor and its tool windows in the running program: created at start-up, never shown,
// their values read by the game; the editor's timer hook hides the idle cursor.
#include "windows/Editor_u.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/Declars.h"
#include "core/Texts_u.h"
#include "editions/Program.h"
#include "game/Frame_Timing.h"
#include "game/GameMan_u.h"
#include "game/Level_u.h"
#include "game/Play_Level.h"
#include "game/Unit1.h"
#include "platform/app/App.h"
#include "platform/app/Clock.h"
#include "render/Lights_u.h"
#include "render/Mesh_u.h"
#include "sound/Sounds_u.h"
#include "tests/support/Level_Writer.h"
#include "tests/support/Program_Test.h"
#include "tests/support/Record_Writer.h"
#include "tests/support/Test_Dirs.h"
#include "windows/ColorPicker_u.h"
#include "windows/ObjLib_Window.h"
#include "windows/Options_u.h"
#include "windows/Sets_Window.h"
#include "windows/Start_u.h"
#include "windows/Status_u.h"
#include "world/Sets_u.h"
#include "world/Vuxter_u.h"

namespace {

class Editor_Program_Test : public TProgram_Test {
 protected:
  TProgram Program;

  void SetUp() override {
    Reset_Process("Vuxter Editor Test");
    const std::vector<uint8_t> Level = Level_File_Bytes(TLevel_Fixture());
    Data.Write_Archive(1, TArchive_Builder()
                              .Add("Levels\\Zendrils.map", Level)
                              .Add("Levels\\Tremora 1.map", Level));
    std::string Error;
    ASSERT_TRUE(Program.Open(Data.Dir.Path(), Error)) << Error;
    Event(1);  // the start window
    OptionsForm->CheckBox1.Set_Checked(false);
  }
  void TearDown() override {
    Program.Close();
    Restore_Process();
  }
  // A mouse move over the main window, through the system's event queue.
  static void Push_Mouse_Move(int32_t X, int32_t Y) {
    SDL_Event E{};
    E.type = SDL_MOUSEMOTION;
    E.motion.windowID = App.Window_Id();
    E.motion.x = X;
    E.motion.y = Y;
    ASSERT_EQ(SDL_PushEvent(&E), 1) << SDL_GetError();
    App.Pump_Events();
  }
  static bool Cursor_Shown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }
};

TEST_F(Editor_Program_Test, Windows_Are_Created_Hidden_With_Their_Values) {
  ASSERT_NE(Editor, nullptr);
  ASSERT_NE(ColorPicker, nullptr);
  ASSERT_NE(Sets, nullptr);
  ASSERT_NE(Sets_Window, nullptr);
  ASSERT_NE(Status, nullptr);
  ASSERT_NE(ObjLib, nullptr);
  for (TForm* F : {static_cast<TForm*>(Editor.get()), static_cast<TForm*>(ColorPicker.get()),
                   static_cast<TForm*>(Sets_Window.get()), static_cast<TForm*>(Status.get()),
                   static_cast<TForm*>(ObjLib.get())})
    EXPECT_FALSE(F->Visible()) << F->Name;
  EXPECT_EQ(Editor->Caption, u"Vuxter Editor");
  EXPECT_TRUE(Editor->CheckBox6.Checked());
  EXPECT_TRUE(Editor->CheckBox87.Checked());
  EXPECT_FALSE(Editor->CheckBox153.Checked());
  EXPECT_TRUE(Editor->CheckBox3.Checked());
  EXPECT_TRUE(Editor->CheckBox141.Checked());
  EXPECT_EQ(Editor->TrackBar1.Position(), 100);
  EXPECT_EQ(Editor->CheckListBox1.Items.size(), 4u);
  EXPECT_DOUBLE_EQ(Editor->FSpinEdit2.Value(), 0.01);
  EXPECT_EQ(Editor->Edit_Active, 0);
  EXPECT_FALSE(Editor->Is_Creating_Figure());
  EXPECT_FALSE(Editor->Is_Position_Highlighted(0, 1, 2));
  // The object library's folder is the one object-library files are read from.
  EXPECT_EQ(ObjLib->Base_Path, Exe_Dir + "Objects\\");
  EXPECT_EQ(Objects_Base_Path(), ObjLib->Base_Path);
  EXPECT_FALSE(ObjLib->Is_Library_Image(nullptr));
  // The settings window holds the figures' defaults.
  EXPECT_DOUBLE_EQ(Sets->Edit(9).Value(), 0.06);
  EXPECT_EQ(Sets_Window->Box(9).Text(), "0.06");
}

TEST_F(Editor_Program_Test, Lights_Follow_The_Editors_Switch) {
  TLights Lights(nullptr);
  Lights.Update_Enabled();
  EXPECT_EQ(Lights.Lights_On, 1);
  Editor->CheckBox6.Set_Checked(false);
  Lights.Update_Enabled();
  EXPECT_EQ(Lights.Lights_On, 0);
}

TEST_F(Editor_Program_Test, The_Physics_Window_Edits_What_The_Figures_Use) {
  // Balloon air drag through its box: typed, then stepped; the figures' constants follow.
  const int32_t N = TSets::Edit_Number(1, TSets::Air_Drag);
  Sets_Window->Box(N).Type("0.5");
  EXPECT_FLOAT_EQ(Material_Column(1).Air_Drag, 0.5f);
  Sets_Window->Box(N).Up();
  EXPECT_FLOAT_EQ(Material_Column(1).Air_Drag, 0.51f);
  // Elasticity keeps to its limits.
  const int32_t E = TSets::Edit_Number(0, TSets::Elasticity);
  Sets_Window->Box(E).Type("0.5");
  EXPECT_FLOAT_EQ(Material_Column(0).Elasticity, 0.1f);
  // The duck's bottom tenth has its own gravity box.
  const int32_t B = TSets::Edit_Number(4, TSets::Air_Gravity, true);
  Sets_Window->Box(B).Type("1,5");
  EXPECT_FLOAT_EQ(Material_Column(4, true).Air_Gravity, 1.5f);
  // The window edits whichever settings object is current.
  Sets = std::make_unique<TSets>();
  Sets->FormCreate();
  EXPECT_EQ(Sets_Window->Box(N).Text(), "0.997");
  Sets_Window->Box(N).Down();
  EXPECT_FLOAT_EQ(Material_Column(1).Air_Drag, 0.987f);
}

// The music bar follows the player's music-speed tween, as a boost eases it, tick by tick.
TEST_F(Editor_Program_Test, The_Music_Bar_Follows_The_Players_Music_Speed) {
  ASSERT_TRUE(StartForm->Start_Play(false));
  Event(1);
  ASSERT_NE(::Current_Level, nullptr);
  TVuxter* P = ::Current_Level->Player();
  ASSERT_NE(P, nullptr);
  Event(10);
  EXPECT_EQ(Editor->TrackBar1.Position(), 1);  // a restart clears the tween to 0; the bar stops at 1
  P->Tween_Music_Speed(false, 20, 2.5f);
  for (int32_t I = 0; I < 5; ++I) Event(10);
  const int32_t Early = Editor->TrackBar1.Position();
  EXPECT_GT(Early, 1);
  EXPECT_LT(Early, 250);
  for (int32_t I = 0; I < 30; ++I) Event(10);
  EXPECT_EQ(Editor->TrackBar1.Position(), 250);
  EXPECT_EQ(Editor->TrackBar1.Position(), static_cast<int32_t>(P->Music_Speed_Tween.Current * 100));
}

TEST_F(Editor_Program_Test, The_Idle_Cursor_Hides_And_Comes_Back_On_A_Long_Move) {
  ASSERT_TRUE(StartForm->Start_Play(false));
  Event(1);
  ASSERT_NE(Game_Man, nullptr);
  ASSERT_NE(::Current_Level, nullptr);
  Push_Mouse_Move(300, 300);
  const int32_t X0 = Game_Mouse.X, Y0 = Game_Mouse.Y;
  for (int32_t I = 0; I < 200; ++I) Event(10);  // 2.0 s: not yet
  EXPECT_FALSE(Main_Cursor.Hidden);
  EXPECT_TRUE(Cursor_Shown());
  for (int32_t I = 0; I < 10; ++I) Event(10);  // 2.1 s
  EXPECT_TRUE(Main_Cursor.Hidden);
  EXPECT_FALSE(Cursor_Shown());
  EXPECT_EQ(Main_Cursor.Hide_X, X0);
  EXPECT_EQ(Main_Cursor.Hide_Y, Y0);

  // Moves of up to 100 pixels on either axis keep it hidden.
  const struct {
    int32_t Dx, Dy;
  } Small[] = {{100, 0}, {0, -100}, {-100, 100}, {50, 50}};
  for (const auto& M : Small) {
    Push_Mouse_Move(300 + M.Dx, 300 + M.Dy);
    Event(10);
    EXPECT_TRUE(Main_Cursor.Hidden) << M.Dx << "," << M.Dy;
  }
  // 101 pixels shows it at the next timer event.
  Push_Mouse_Move(300, 300 + 101);
  EXPECT_TRUE(Main_Cursor.Hidden);
  Event(10);
  EXPECT_FALSE(Main_Cursor.Hidden);
  EXPECT_TRUE(Cursor_Shown());
  // Still again: hidden again 2 s later, at the new place.
  for (int32_t I = 0; I < 210; ++I) Event(10);
  EXPECT_TRUE(Main_Cursor.Hidden);
  EXPECT_EQ(Main_Cursor.Hide_Y, Y0 + 101);
}

TEST_F(Editor_Program_Test, The_Display_Test_Fills_The_Frame_Time_Labels) {
  ASSERT_TRUE(StartForm->Start_Play(true));
  Event(1);
  ASSERT_NE(Game_Man, nullptr);
  // Events 20 ms apart, each ending with the loop's own 5 ms sleep: 25 ms frames.
  for (int32_t I = 0; I < 150; ++I) Event(20);
  EXPECT_EQ(Status->Label47.Caption, u"25");
  EXPECT_EQ(Status->Label48.Caption, u"25");
  EXPECT_EQ(Status->Label49.Caption, u"25");
  // One slow frame moves the last and the mean, not the least.
  Event(1000);
  EXPECT_EQ(Status->Label47.Caption, u"1005");
  EXPECT_EQ(Status->Label48.Caption, u"25");
  EXPECT_EQ(Status->Label49.Caption,
            Utf8_To_Wide(std::to_string(Frame_Ms_Total / Frame_Count)));
  EXPECT_NE(Status->Label49.Caption, u"25");
}

TEST_F(Editor_Program_Test, Sounds_On_Box_Switches_The_Sound_Manager) {
  ASSERT_TRUE(StartForm->Start_Play(false));
  Event(1);
  ASSERT_NE(Sound_Man, nullptr);
  Editor->CheckBox141.Click();
  EXPECT_EQ(Sound_Man->Enabled, 0);
  Editor->CheckBox141.Click();
  EXPECT_EQ(Sound_Man->Enabled, 1);
}

TEST(Editor_Window, Pages_Show_Their_Own_Controls) {
  TEditor E;
  EXPECT_EQ(E.Notebook1.Count(), TEditor::Page_Count);
  E.Notebook1.Choose(7);  // Lights
  EXPECT_TRUE(E.CheckBox6.Visible);
  EXPECT_FALSE(E.CheckBox87.Visible);
}

}  // namespace

namespace {

TEST(Editor_Extracts, Copies_Go_Under_Extracts_Without_Overwriting) {
  TTemp_Dir Dir;
  const std::string Saved = Exe_Dir;
  Exe_Dir = Dir.Path();
  std::filesystem::create_directories(Dir.Path() + "Objects/Figures");
  Dir.Write_File("Objects/Figures/0003.vxs", "figure");
  Dir.Write_File("Levels.txt", "list");
  EXPECT_TRUE(Copy_To_Extracts("Objects\\Figures\\0003.vxs"));
  EXPECT_EQ(Dir.Read_File("Extracts/Objects/Figures/0003.vxs"), "figure");
  // A copy that is there stays; a missing source is passed over.
  Dir.Write_File("Objects/Figures/0003.vxs", "changed");
  EXPECT_TRUE(Copy_To_Extracts("Objects\\Figures\\0003.vxs"));
  EXPECT_EQ(Dir.Read_File("Extracts/Objects/Figures/0003.vxs"), "figure");
  EXPECT_FALSE(Copy_To_Extracts("Sounds\\none.ogg"));
  EXPECT_TRUE(std::filesystem::is_directory(Dir.Path() + "Extracts/Sounds"));
  EXPECT_TRUE(Copy_To_Extracts("Levels.txt"));
  EXPECT_EQ(Dir.Read_File("Extracts/Levels.txt"), "list");
  Exe_Dir = Saved;
}

}  // namespace
