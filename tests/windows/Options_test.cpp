/*
 * Tests of the options form, each run against a settings file in a temporary program folder and
 * with fake display modes, monitors, sound devices and start-window hooks passed in through
 * TOptions_Hooks. A test builds the form with Make, which writes any given settings text before
 * constructing the form so the constructor reads it. It then checks ::Setup, the combo boxes, or
 * the text that Save_Settings writes. SetUp and TearDown reset the global Setup, Program_Dir,
 * Text_Hooks and Sound_Devices so no test sees another's state. Parameterised suites send tables
 * of bad values, edition letters and stored modes down the same path.
 */
#include "windows/Options_u.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "core/Texts_u.h"
#include "core/User_Files.h"
#include "sound/Sounds_u.h"
#include "tests/support/Record_Writer.h"
#include "tests/support/Test_Dirs.h"

namespace {

// Converts each wide item to UTF-8 so a list can be compared with a plain vector of strings in
// EXPECT_EQ.
std::vector<std::string> Items(const TCombo_Box& B) {
  std::vector<std::string> R;
  for (const auto& I : B.Items) R.push_back(Wide_To_Utf8(I));
  return R;
}

// The system as the tests see it: five usable modes and an 8-bit one, two monitors of which the
// second is primary, two sound devices.
class Options_Test : public ::testing::Test {
 protected:
  TTemp_Dir Dir;
  // Net count of start-window calls: +1 for each enable and -1 for each disable, so one close with
  // no test starts leaves 1.
  int32_t Start_Enabled = 0;
  // Answers handed out by Start_Play in call order; while empty, every start succeeds.
  std::vector<bool> Play_Answers;
  // The Test argument of each Start_Play call, in order.
  std::vector<bool> Play_Calls;

  void SetUp() override {
    Saved_Program_Dir = Program_Dir;
    Program_Dir = Dir.Path();
    ::Setup = TSetup();
    // Starts true so that a file holding end_scr=0 is seen to clear it.
    End_Screen = true;
    Russian_Edition = false;
    Text_Hooks = TText_Hooks();
  }
  void TearDown() override {
    // The form is destroyed before Program_Dir is restored, while the temporary folder is still
    // the program folder.
    Form.reset();
    Program_Dir = Saved_Program_Dir;
    Sound_Devices.clear();
    ::Setup = TSetup();
    Text_Hooks = TText_Hooks();
  }

  TOptions_Hooks Hooks() {
    TOptions_Hooks H;
    H.List_Modes = [] {
      // Fields are width, height, depth, frequency and index. The 8-bit entry is dropped, so the
      // usable list runs from 800x600 (Index 1) to 1280x1024 (Index 5), five entries.
      return std::vector<TDisplay_Mode>{{640, 480, 8, 60, 0},     {800, 600, 16, 60, 1},
                                        {1024, 768, 16, 60, 2},   {1024, 768, 32, 60, 3},
                                        {1024, 768, 32, 75, 4},   {1280, 1024, 32, 60, 5}};
    };
    // Matches the last usable mode, so with no stored resolution the list selects entry 4.
    H.Desktop_Mode = [] { return TDisplay_Mode{1280, 1024, 32, 60, 5}; };
    // The second monitor is primary, so the list shows it selected while Setup.Monitor stays -1.
    // Its 47-character name comes back from Selected_Display_Device cut to its first 32
    // characters.
    H.Monitors = [] {
      return std::vector<TMonitor>{{0, false, 0, 0, 1280, 1024, "DISPLAY-A"},
                                   {1, true, 1280, 0, 1920, 1080,
                                    "A-DEVICE-NAME-LONGER-THAN-THIRTY-TWO-CHARACTERS"}};
    };
    H.Enumerate_Sound_Devices = [] {
      // Setup.Sound_Device holds the description, the third field; a stored "card two" is matched
      // to "Card Two".
      Sound_Devices = {{false, "", "Default device", ""}, {true, "hw1", "Card Two", "m"}};
    };
    H.Enable_Start_Window = [this](bool E) { Start_Enabled += E ? 1 : -1; };
    H.Start_Play = [this](bool Test) {
      Play_Calls.push_back(Test);
      // Each call is pushed first, so call n reads Play_Answers[n-1].
      return Play_Answers.empty() ? true : Play_Answers[Play_Calls.size() - 1];
    };
    // A fixed start-window place. In the panel test the form's Left comes out as 100 + (381 - 384)
    // / 2 + 5 = 104, since -3 / 2 truncates to -1.
    H.Start_Window_Place = [](int32_t& L, int32_t& T, int32_t& Cw) {
      L = 100;
      T = 50;
      Cw = 381;
    };
    return H;
  }
  // An empty Settings writes nothing, so any file already there, or none, is what the new form
  // reads. Assigning Form destroys the previous form.
  TOptionsForm& Make(const std::string& Settings = "") {
    if (!Settings.empty()) Dir.Write_File(Settings_File_Name, Settings);
    Form = std::make_unique<TOptionsForm>(Hooks());
    return *Form;
  }
  std::string Saved() { return Dir.Read_File(Settings_File_Name); }

  std::unique_ptr<TOptionsForm> Form;
  std::string Saved_Program_Dir;
};

TEST_F(Options_Test, Missing_File_Gives_The_Defaults_And_Saves_Them_In_Table_Order) {
  TOptionsForm& F = Make();
  EXPECT_EQ(OptionsForm, &F);
  // The form builds this list from the modes hook, the 8-bit mode dropped.
  EXPECT_EQ(F.Modes().size(), 5u);  // the 8-bit mode is not listed
  EXPECT_EQ(F.TntComboBox2.Item_Index(), 4);  // the desktop mode
  EXPECT_EQ(F.Selected_Mode.Width, 1280);
  EXPECT_TRUE(F.CheckBox1.Checked());
  EXPECT_TRUE(F.TntComboBox2.Enabled);
  // -1 means no monitor is stored, even though the list shows the primary one.
  EXPECT_EQ(::Setup.Monitor, -1);
  EXPECT_EQ(F.TntComboBox4.Item_Index(), 1);  // the primary monitor
  EXPECT_EQ(Items(F.TntComboBox4), (std::vector<std::string>{"Monitor no. 1", "Monitor no. 2 - Primary"}));
  EXPECT_EQ(::Setup.Master_Volume, 100);
  EXPECT_EQ(::Setup.Language, "english");
  EXPECT_EQ(::Setup.Lv, "e");
  EXPECT_EQ(Items(F.TntComboBox1), std::vector<std::string>{"english"});
  EXPECT_EQ(F.TntComboBox1.Item_Index(), 0);
  EXPECT_EQ(::Setup.Sound_Device, "Default device");  // none stored: the first device
  EXPECT_EQ(F.TntComboBox15.Item_Index(), 0);
  EXPECT_EQ(F.TntComboBox3.Item_Index(), 0);
  EXPECT_EQ(F.TntComboBox3.Count(), 2);
  EXPECT_EQ(F.TntComboBox5.Text(), u"Arrow left");
  EXPECT_EQ(F.TntComboBox9.Text(), u"Control");
  EXPECT_EQ(F.TntComboBox11.Text(), u"Arrow up");
  // 53 keyboard entries cover stored values 0 to 52, and 36 joystick entries cover 0 to 35. These
  // are the bounds the bad-value cases step over.
  EXPECT_EQ(F.TntComboBox5.Count(), 53);
  EXPECT_EQ(F.TntComboBox6.Count(), 36);
  EXPECT_EQ(F.TntComboBox12.Text(), u"Joy button 3");
  EXPECT_EQ(F.TntComboBox14.Text(), u"Joy button 4");
  EXPECT_EQ(F.TntComboBox2.Items[4], u"1280x1024 32-bit, frequency: 60 Hz");
  EXPECT_EQ(F.TntLabel1.Caption, u"Screen resolution:");
  // Cut to 32 characters.
  EXPECT_EQ(F.Selected_Display_Device(), "A-DEVICE-NAME-LONGER-THAN-THIRTY");
  EXPECT_TRUE(End_Screen);

  ASSERT_TRUE(F.Save_Settings());
  // Keys come out in the form's table order, ending with end_scr and lv.
  EXPECT_EQ(Saved(),
            "[Vuxter Settings]\nResolution X=1280\nResolution Y=1024\nResolution BPP=32\n"
            "Resolution Frequency=60\nPlay Fullscreen=1\nTexture compression=0\n"
            "Selected_Monitor=-1\nMaster_Volume=100\nLanguage=english\n"
            "Sound_Device=Default device\nKeyb_Left=0\nKeyb_Right=1\nKeyb_Turbo=4\nKeyb_Jump=2\n"
            "Joy_Left=0\nJoy_Right=1\nJoy_Turbo=4\nJoy_Jump=6\nJoy_Menu=7\nend_scr=1\nlv=e\n");
}

TEST_F(Options_Test, A_Saved_File_Reads_Back_The_Same) {
  Make(
      "[Vuxter Settings]\nResolution X=1024\nResolution Y=768\nResolution BPP=32\n"
      "Resolution Frequency=75\nPlay Fullscreen=0\nTexture compression=1\nSelected_Monitor=0\n"
      "Master_Volume=35\nLanguage=deutsch\nSound_Device=card two\nKeyb_Left=10\nKeyb_Right=52\n"
      "Keyb_Turbo=20\nKeyb_Jump=3\nJoy_Left=35\nJoy_Right=2\nJoy_Turbo=3\nJoy_Jump=5\nJoy_Menu=9\n"
      "end_scr=0\nlv=ed\nStart Web=https://a.example/\nZendrils Download Web=https://b.example/\n"
      "Game Web 1=https://c.example/\nGame Web Name 1=Ccc\n");
  // The comma operator saves first and then reads. First is the file as written back from the
  // values just read.
  const std::string First = (Form->Save_Settings(), Saved());
  EXPECT_EQ(Form->TntComboBox2.Item_Index(), 3);
  EXPECT_FALSE(Form->TntComboBox2.Enabled);
  EXPECT_EQ(::Setup.Sound_Device, "card two");  // found without regard to case, kept as stored
  EXPECT_EQ(Form->TntComboBox15.Item_Index(), 1);
  EXPECT_EQ(Form->TntComboBox1.Text(), u"deutsch");
  EXPECT_EQ(Form->TntComboBox3.Item_Index(), 1);
  EXPECT_EQ(Form->TntComboBox6.Text(), u"Joy button 32");
  EXPECT_FALSE(End_Screen);
  // Setup is cleared and the form rebuilt from the saved file alone. A second save giving the same
  // bytes shows the round trip is stable.
  Form.reset();
  ::Setup = TSetup();
  Make();
  Form->Save_Settings();
  EXPECT_EQ(Saved(), First);
  EXPECT_NE(First.find("Resolution Frequency=75\nPlay Fullscreen=0\n"), std::string::npos);
  // Keys outside the table (the web entries) are kept after lv, in their stored order.
  EXPECT_NE(First.find("Joy_Menu=9\nend_scr=0\nlv=ed\nStart Web=https://a.example/\n"
                       "Zendrils Download Web=https://b.example/\nGame Web 1=https://c.example/\n"
                       "Game Web Name 1=Ccc\n"),
            std::string::npos);
}

// One settings text, appended after the section header, and the Setup values it must read as.
struct TValue_Case {
  const char* Name;
  const char* Lines;
  int32_t Volume, Keyb_Left, Keyb_Jump, Joy_Menu, Monitor;
};
// Lets gtest print a case by its name.
void PrintTo(const TValue_Case& C, std::ostream* Os) { *Os << C.Name; }

class Options_Values : public Options_Test, public ::testing::WithParamInterface<TValue_Case> {};

TEST_P(Options_Values, Bad_Values_Read_As_Defaults) {
  const TValue_Case& C = GetParam();
  Make(std::string("[Vuxter Settings]\n") + C.Lines);
  EXPECT_EQ(::Setup.Master_Volume, C.Volume);
  EXPECT_EQ(::Setup.Keyb_Left, C.Keyb_Left);
  EXPECT_EQ(::Setup.Keyb_Jump, C.Keyb_Jump);
  EXPECT_EQ(::Setup.Joy_Menu, C.Joy_Menu);
  EXPECT_EQ(::Setup.Monitor, C.Monitor);
  // Even after a fallback, both key lists still have an entry selected.
  EXPECT_GE(Form->TntComboBox5.Item_Index(), 0);
  EXPECT_GE(Form->TntComboBox14.Item_Index(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Options_Values,
    ::testing::Values(
        TValue_Case{"good", "Master_Volume=40\nKeyb_Left=52\nKeyb_Jump=0\nJoy_Menu=35\nSelected_Monitor=1\n", 40, 52, 0, 35, 1},
        TValue_Case{"not_numbers", "Master_Volume=loud\nKeyb_Left=x\nKeyb_Jump=2.5\nJoy_Menu=\nSelected_Monitor=one\n", 100, 0, 2, 7, -1},
        TValue_Case{"out_of_range", "Master_Volume=250\nKeyb_Left=53\nKeyb_Jump=-1\nJoy_Menu=36\n", 100, 0, 2, 7, -1},
        TValue_Case{"negative_volume", "Master_Volume=-5\nKeyb_Left=99999\nJoy_Menu=-2147483648\n", 0, 0, 2, 7, -1},
        TValue_Case{"key_case_and_spaces", "  master_volume =  7 \nKEYB_LEFT=3\n", 7, 3, 2, 7, -1},
        TValue_Case{"garbage_file", "\x01\x02[[[\n==\n\xff\xfe", 100, 0, 2, 7, -1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Edition letters and stored language, with the list, edition flag, language and selection the
// form must end with.
struct TLv_Case {
  const char* Name;
  const char* Lv;
  const char* Language;  // stored
  std::vector<std::string> Listed;
  bool Russian;
  const char* Language_After;
  int32_t Selected;
};
void PrintTo(const TLv_Case& C, std::ostream* Os) { *Os << C.Name; }

class Options_Languages : public Options_Test, public ::testing::WithParamInterface<TLv_Case> {};

TEST_P(Options_Languages, Edition_Letters_List_The_Languages) {
  const TLv_Case& C = GetParam();
  Make(std::string("[Vuxter Settings]\nlv=") + C.Lv + "\nLanguage=" + C.Language + "\n");
  EXPECT_EQ(Items(Form->TntComboBox1), C.Listed);
  EXPECT_EQ(Russian_Edition, C.Russian);
  EXPECT_EQ(::Setup.Language, C.Language_After);
  EXPECT_EQ(Form->TntComboBox1.Item_Index(), C.Selected);
}

// The list follows the letter order e, p, c, r, i, d, with c bringing two entries. Letters keep
// their first-seen order and appear once each: "ccee" lists Czech, Slovak, then English. An
// unknown or empty lv falls back to english. A stored language that is listed nowhere stays in
// Setup while entry 0 is selected.
INSTANTIATE_TEST_SUITE_P(
    Cases, Options_Languages,
    ::testing::Values(
        TLv_Case{"all", "epcrid", "italiano",
                 {"english", "polski", "česky", "slovensky", "русский", "italiano", "deutsch"},
                 false, "italiano", 5},
        TLv_Case{"russian_only", "r", "russian", {"русский"}, true, "russian", 0},
        TLv_Case{"unknown_letter", "x", "deutsch", {"english"}, false, "english", 0},
        TLv_Case{"empty", "", "polski", {"english"}, false, "english", 0},
        TLv_Case{"repeated_and_cesky", "ccee", "cesky", {"česky", "slovensky", "english"}, false, "cesky", 0},
        TLv_Case{"language_not_listed", "ep", "deutsch", {"english", "polski"}, false, "deutsch", 0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Without edition letters in the settings, the languages whose files the archives hold are
// listed: every subset of the six files. English, built in, is always there; the Czech and the
// Slovak file each bring the one letter of both.
TEST_F(Options_Test, Without_Letters_The_Held_Language_Files_Are_Listed) {
  const struct {
    const char* File;
    char Letter;
  } Files[] = {{"EN", 0}, {"PL", 'p'}, {"CZ", 'c'}, {"SK", 'c'}, {"IT", 'i'}, {"DE", 'd'}};
  const std::pair<char, std::vector<std::string>> Listed[] = {
      {'e', {"english"}}, {'p', {"polski"}}, {'c', {"česky", "slovensky"}},
      {'i', {"italiano"}}, {'d', {"deutsch"}}};
  // Bit F of Held puts Files[F] in the archive, so 64 values cover every subset. Held=12 adds CZ
  // and SK: Letters is "ecc", Ordered is "ec", and the list is english, česky, slovensky.
  for (uint32_t Held = 0; Held < 64; ++Held) {
    SCOPED_TRACE(Held);
    TArchive_Fixture Data;
    TArchive_Builder B;
    // A level file is added whatever Held is.
    B.Add("Levels\\Other.map", std::string("x"));
    std::string Letters = "e";  // in any order
    for (size_t F = 0; F < 6; ++F) {
      if (!(Held >> F & 1)) continue;
      B.Add(std::string("Languages\\Vuxter") + Files[F].File + ".txt", std::string("~900\r\nheld\r\n"));
      if (Files[F].Letter) Letters += Files[F].Letter;
    }
    // Each letter once, in the order of the list: e, p, c, i, d.
    std::string Ordered;
    for (const auto& L : Listed)
      if (Letters.find(L.first) != std::string::npos) Ordered += L.first;
    Data.Install(B);
    // Removes the file the previous pass saved, so lv comes from the archive alone.
    std::filesystem::remove(Dir.Path() + Settings_File_Name);
    TOptionsForm& F = Make();
    EXPECT_EQ(::Setup.Lv, Ordered);
    EXPECT_FALSE(Russian_Edition);
    std::vector<std::string> Want_Items;
    for (const auto& L : Listed)
      if (Ordered.find(L.first) != std::string::npos)
        Want_Items.insert(Want_Items.end(), L.second.begin(), L.second.end());
    EXPECT_EQ(Items(F.TntComboBox1), Want_Items);
    ASSERT_TRUE(F.Save_Settings());
    EXPECT_NE(Saved().find("\nlv=" + Ordered + "\n"), std::string::npos);
    Form.reset();
  }
  // Restores the default texts for the tests that follow.
  Set_Default_Texts();
}

struct TMode_Case {
  const char* Name;
  int32_t W, H, Bpp, Freq;
  int32_t Selected;  // index in the list of five usable modes
  int32_t Mode_Width;
};
void PrintTo(const TMode_Case& C, std::ostream* Os) { *Os << C.Name; }

class Options_Modes : public Options_Test, public ::testing::WithParamInterface<TMode_Case> {};

TEST_P(Options_Modes, The_Stored_Mode_Is_Found) {
  const TMode_Case& C = GetParam();
  Make("[Vuxter Settings]\nResolution X=" + std::to_string(C.W) + "\nResolution Y=" +
       std::to_string(C.H) + "\nResolution BPP=" + std::to_string(C.Bpp) +
       "\nResolution Frequency=" + std::to_string(C.Freq) + "\n");
  // Asserted, so the Modes() lookup below stays in range.
  ASSERT_EQ(Form->TntComboBox2.Item_Index(), C.Selected);
  EXPECT_EQ(Form->Selected_Mode.Width, C.Mode_Width);
  // The list shows the mode that play uses, and saving writes it.
  const TDisplay_Mode& M = Form->Modes()[C.Selected];
  EXPECT_EQ(Form->Selected_Mode.Index, M.Index);
  Form->Save_Settings();
  EXPECT_NE(Saved().find("Resolution X=" + std::to_string(M.Width) + "\nResolution Y=" +
                         std::to_string(M.Height) + "\nResolution BPP=" + std::to_string(M.Bpp)),
            std::string::npos);
}

// The usable list is 800x600x16, 1024x768x16, 1024x768x32@60, 1024x768x32@75, 1280x1024. Frequency
// 0 takes the first match of size and depth (2). An unknown depth takes the last entry of that
// size (3). An unknown frequency or size falls to the matching size's first entry or, failing
// that, entry 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, Options_Modes,
    ::testing::Values(TMode_Case{"exact", 1024, 768, 32, 75, 3, 1024},
                      TMode_Case{"frequency_0_takes_the_first", 1024, 768, 32, 0, 2, 1024},
                      TMode_Case{"unlisted_depth_takes_the_last_of_the_size", 1024, 768, 24, 60, 3, 1024},
                      TMode_Case{"unlisted_frequency", 800, 600, 16, 85, 0, 800},
                      TMode_Case{"unlisted_size_shows_and_plays_the_first_mode", 1600, 900, 32, 60, 0, 800}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// With no modes the desktop mode is played and no Resolution keys are written. With no sound
// devices the stored name from the file replaces whatever Setup held.
TEST_F(Options_Test, No_Modes_Writes_No_Resolution_And_Plays_The_Desktop_Mode) {
  TOptions_Hooks H = Hooks();
  H.List_Modes = [] { return std::vector<TDisplay_Mode>{}; };
  H.Enumerate_Sound_Devices = [] { Sound_Devices.clear(); };
  ::Setup.Sound_Device = "kept";
  Dir.Write_File(Settings_File_Name, "[Vuxter Settings]\nSound_Device=gone card\n");
  Form = std::make_unique<TOptionsForm>(H);
  EXPECT_EQ(Form->Selected_Mode.Width, 1280);
  EXPECT_EQ(Form->TntComboBox15.Count(), 0);
  EXPECT_EQ(::Setup.Sound_Device, "gone card");
  ASSERT_TRUE(Form->Save_Settings());
  EXPECT_EQ(Saved().find("Resolution"), std::string::npos);
}

TEST_F(Options_Test, Game_Web_Pairs_Are_Compacted_And_Saved_Without_Stale_Keys) {
  // Numbers 2 and 5 are packed into 1 and 2, each missing name takes its address, and the name
  // with no address is dropped. The unknown key survives, and rereading finds the same two pairs.
  Make("[Vuxter Settings]\nGame Web 2=a\nGame Web 5=b\nGame Web Name 7=orphan\nOther Key=kept\n");
  EXPECT_EQ(::Setup.Game_Web_Count, 2);
  EXPECT_EQ(::Setup.Game_Web[0], "a");
  EXPECT_EQ(::Setup.Game_Web[1], "b");
  EXPECT_EQ(::Setup.Game_Web_Name[0], "a");
  EXPECT_EQ(::Setup.Game_Web_Name[1], "b");
  ASSERT_TRUE(Form->Save_Settings());
  std::string S = Saved();
  EXPECT_NE(S.find("Game Web 1=a\nGame Web Name 1=a\nGame Web 2=b\nGame Web Name 2=b\n"), std::string::npos);
  EXPECT_EQ(S.find("Game Web 5"), std::string::npos);
  EXPECT_EQ(S.find("orphan"), std::string::npos);
  EXPECT_NE(S.find("Other Key=kept\n"), std::string::npos);
  Form.reset();
  Make();
  EXPECT_EQ(::Setup.Game_Web_Count, 2);
}

TEST_F(Options_Test, A_Settings_File_That_Cannot_Be_Written_Stays_As_It_Was) {
  const std::string Old = "[Vuxter Settings]\nMaster_Volume=40\n";
  Make(Old);
  // A directory sits at the temporary file's name, which includes the process id, so the write
  // fails before any rename. Close saves again and fails too.
  std::filesystem::create_directory(Dir.Path() + Settings_File_Name + ".tmp" + std::to_string(getpid()));
  ::Setup.Master_Volume = 90;
  EXPECT_FALSE(Form->Save_Settings());
  Form->Close();
  EXPECT_EQ(Saved(), Old);
}

// A settings file marked read-only (for its owner only, or for everyone) is not replaced by the
// save's rename: the save fails, says so through the save-failure report, and the file stays.
TEST_F(Options_Test, A_Read_Only_Settings_File_Is_Left_Whole_And_The_Failure_Told) {
  namespace fs = std::filesystem;
  const std::string Old = "[Vuxter Settings]\nMaster_Volume=40\n";
  for (fs::perms Mode : {fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                         fs::perms::owner_read | fs::perms::group_all}) {
    Make(Old);
    const std::string Path = Dir.Path() + Settings_File_Name;
    fs::permissions(Path, Mode);
    // As root, the owner's missing write bit alone is no protection the system enforces.
    if (Mode != (fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read) &&
        geteuid() == 0)
      continue;
    std::vector<std::string> Told;
    // Cleared so a report from an earlier save cannot hold back this one.
    Reset_Save_Failure_Report();
    Save_Failure_Hook = [&](const std::string& Text) { Told.push_back(Text); };
    ::Setup.Master_Volume = 90;
    EXPECT_FALSE(Form->Save_Settings());
    Form->Close();  // closing saves once more; the failure is told once
    Save_Failure_Hook = nullptr;
    Reset_Save_Failure_Report();
    // Write is given back so the file can be read and the folder removed.
    fs::permissions(Path, fs::perms::owner_all);
    EXPECT_EQ(Saved(), Old);
    // Two failed saves, one message.
    ASSERT_EQ(Told.size(), 1u);
    EXPECT_NE(Told[0].find(Path), std::string::npos) << Told[0];
    EXPECT_NE(Told[0].find("Permission denied"), std::string::npos) << Told[0];
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir.Path()), fs::directory_iterator()), 1);
  }
}

TEST_F(Options_Test, Controls_Drive_The_Settings) {
  Make("[Vuxter Settings]\nlv=epc\n");
  TOptionsForm& F = *Form;
  // The list shows "česky" while Setup stores the plain "cesky".
  F.TntComboBox1.Choose(F.TntComboBox1.Index_Of(u"česky"));
  EXPECT_EQ(::Setup.Language, "cesky");
  EXPECT_EQ(F.TntComboBox1.Text(), u"česky");
  // With lv=epc the list is english, polski, česky, slovensky, so entry 1 is polski.
  F.TntComboBox1.Choose(1);
  EXPECT_EQ(::Setup.Language, "polski");

  F.CheckBox1.Click();
  EXPECT_FALSE(F.TntComboBox2.Enabled);
  F.TntComboBox2.Choose(0);  // a disabled list takes no choice
  EXPECT_EQ(F.Selected_Mode.Width, 1280);
  // Clicking the label toggles the box back on and re-enables the mode list.
  F.TntLabel5.Click();
  EXPECT_TRUE(F.CheckBox1.Checked());
  EXPECT_TRUE(F.TntComboBox2.Enabled);
  F.TntComboBox2.Choose(1);
  // Usable entry 1 is 1024x768 16-bit, whose mode index is 2.
  EXPECT_EQ(F.Selected_Mode.Index, 2);

  F.TntComboBox3.Choose(1);
  EXPECT_EQ(::Setup.Texture_Compression, 1);
  F.TntComboBox4.Choose(0);
  EXPECT_EQ(::Setup.Monitor, 0);
  F.TntComboBox15.Choose(1);
  EXPECT_EQ(::Setup.Sound_Device, "Card Two");
  // The default device is shown in the language chosen; the setting keeps its description.
  Texts[Text_Default_Sound_Device] = u"Výchozí zařízení";
  F.Apply_Texts();
  EXPECT_EQ(F.TntComboBox15.Items, (std::vector<std::u16string>{u"Výchozí zařízení", u"Card Two"}));
  EXPECT_EQ(F.TntComboBox15.Item_Index(), 1);
  F.TntComboBox15.Choose(0);
  EXPECT_EQ(::Setup.Sound_Device, "Default device");
  Texts[Text_Default_Sound_Device].clear();

  F.TntComboBox7.Choose(30);
  F.TntComboBox14.Choose(12);
  EXPECT_EQ(::Setup.Keyb_Right, 30);
  EXPECT_EQ(::Setup.Joy_Menu, 12);
  EXPECT_EQ(::Setup.Keyb_Left, 0);
  // Not editable, and shows Escape.
  EXPECT_FALSE(F.TntComboBox13.Enabled);
  EXPECT_EQ(F.TntComboBox13.Text(), u"Escape");
}

TEST_F(Options_Test, Relabelling_Keeps_Every_Selection_And_Fires_No_Handler) {
  Make("[Vuxter Settings]\nlv=ed\nKeyb_Turbo=40\nTexture compression=1\n");
  TOptionsForm& F = *Form;
  // The constructor installs this hook; destruction clears it and resets OptionsForm.
  ASSERT_TRUE(Text_Hooks.Apply_Options_Texts);
  Texts[821] = u"Rozlíšenie:";
  Texts[71] = u"Šípka vľavo";
  Texts[830] = u"Komprimované";
  Text_Hooks.Apply_Options_Texts();
  EXPECT_EQ(F.TntLabel1.Caption, u"Rozlíšenie:");
  EXPECT_EQ(F.TntComboBox5.Text(), u"Šípka vľavo");
  EXPECT_EQ(F.TntComboBox9.Item_Index(), 40);
  EXPECT_EQ(F.TntComboBox3.Text(), u"Komprimované");
  // No handler fires on relabelling: the mode list keeps its entry, and Setup.Monitor stays -1
  // although the monitor list shows entry 1.
  EXPECT_EQ(F.TntComboBox2.Item_Index(), 4);
  EXPECT_EQ(F.TntComboBox4.Item_Index(), 1);
  EXPECT_EQ(::Setup.Monitor, -1);
  Set_Default_Texts();
  Form.reset();
  EXPECT_FALSE(Text_Hooks.Apply_Options_Texts);
  EXPECT_EQ(OptionsForm, nullptr);
}

TEST_F(Options_Test, Panels_Act_Only_On_A_Release_Inside_And_Closing_Saves) {
  TOptionsForm& F = Make();
  F.Show();
  EXPECT_EQ(F.Left, 100 + (381 - 384) / 2 + 5);
  // The form's Top, placed from the start-window place (Top 50).
  EXPECT_EQ(F.Top, 114);
  F.TntPanel2.Mouse_Down(5, 5);
  EXPECT_TRUE(F.TntPanel2.Lowered);
  // A release outside the panel only raises it again.
  F.TntPanel2.Mouse_Up(-1, 5);
  EXPECT_FALSE(F.TntPanel2.Lowered);
  EXPECT_TRUE(F.Visible());
  F.TntPanel2.Mouse_Up(5, 5);  // no press before it
  EXPECT_TRUE(F.Visible());
  // Nothing has acted yet, so no file exists.
  EXPECT_FALSE(std::filesystem::exists(Dir.Path() + Settings_File_Name));

  F.TntPanel2.Mouse_Down(5, 5);
  // The release at (139, 29) counts as inside the panel, so the close acts.
  F.TntPanel2.Mouse_Up(139, 29);
  EXPECT_FALSE(F.Visible());
  EXPECT_EQ(Start_Enabled, 1);
  EXPECT_TRUE(std::filesystem::exists(Dir.Path() + Settings_File_Name));

  // The display test: a failed start shows the window again.
  Play_Answers = {false, true};
  F.Show();
  F.TntPanel1.Mouse_Down(1, 1);
  F.TntPanel1.Mouse_Up(1, 1);
  EXPECT_EQ(Play_Calls, std::vector<bool>{true});
  EXPECT_TRUE(F.Visible());
  F.TntPanel1.Mouse_Down(1, 1);
  F.TntPanel1.Mouse_Up(1, 1);
  EXPECT_EQ(Play_Calls.size(), 2u);
  EXPECT_FALSE(F.Visible());
  // Starting from 1 after the close, the failed test and the successful one leave a net count of
  // 3.
  EXPECT_EQ(Start_Enabled, 3);
}

}  // namespace
