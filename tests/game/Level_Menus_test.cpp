// The menu pages of the menu levels, driven through the game loop, and the routines they share:
// the row mapping of the level choice, navigation with skipped rows, the list window, the held-key
// repeat and typed names.
#include <gtest/gtest.h>

#include "core/Texts_u.h"
#include "editions/Edition.h"
#include "game/GameMan_u.h"
#include "game/Level_Menus.h"
#include "game/Level_u.h"
#include "game/Unit1.h"
#include "render/Layers_u.h"
#include "tests/support/Key_Codes.h"
#include "tests/support/Level_Builder.h"
#include "tests/support/Menu_Game.h"
#include "tests/support/Ogg_Writer.h"
#include "tests/support/Sound_Writers.h"
#include "world/Boosts_u.h"

namespace {

using key::Esc, key::Enter, key::Up, key::Down;

TEST(MenuRows, LevelChoiceRowsAndLevels) {
  struct Case {
    int32_t Row, Level;
  };
  // Headings and the back row map onto their neighbours; every level has one row.
  for (const Case& C : {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{12, 10}, Case{13, 11},
                        Case{14, 11}, Case{21, 17}, Case{30, 25}, Case{37, 31}, Case{39, 33},
                        Case{41, 34}, Case{46, 39}})
    EXPECT_EQ(Row_To_Level(C.Row), C.Level) << C.Row;
  for (int32_t I = 0; I < 40; ++I) {
    const int32_t Row = Level_To_Row(I);
    EXPECT_EQ(Row_To_Level(Row), I);
    for (int32_t H : Level_Choice_Headings) EXPECT_NE(Row, H);
  }
  EXPECT_EQ(Level_To_Row(-1), 1);
}

TEST(MenuRows, NavigationSkipsAndWraps) {
  struct Case {
    int32_t Row;
    bool Up, Down;
    int32_t Want;
  };
  for (const Case& C : {Case{0, false, true, 2}, Case{2, true, false, 0}, Case{0, true, false, 46},
                        Case{12, false, true, 14}, Case{46, false, true, 0},
                        Case{41, true, false, 39}}) {
    int32_t Row = C.Row;
    Navigate_Rows(Row, Level_Choice_Rows, C.Up, C.Down, Level_Choice_Headings, 6);
    EXPECT_EQ(Row, C.Want) << C.Row;
  }
  static constexpr int32_t Settings_Skip[1] = {1};
  for (int32_t Start : {0, 2, 3}) {
    int32_t Row = Start;
    for (int32_t I = 0; I < 8; ++I) {
      Navigate_Rows(Row, 4, I % 3 == 0, I % 3 != 0, Settings_Skip, 1);
      EXPECT_NE(Row, 1) << "the volume line is never chosen";
    }
  }
}

TEST(MenuRows, ListWindow) {
  struct Case {
    int32_t Count, Visible, Top, Row;
    bool Wrap;
    int32_t Want_Visible, Want_Top;
    float Want_Shift;
  };
  for (const Case& C : {Case{3, 5, 0, 1, false, 3, 0, 1.0f},  // centred: one line down
                        Case{8, 5, 0, 6, false, 5, 2, 0}, Case{8, 5, 3, 1, false, 5, 1, 0},
                        Case{8, 5, 0, 0, true, 5, 6, 0}, Case{8, 5, 0, 4, true, 5, 2, 0},
                        Case{47, 10, 0, 46, true, 10, 41, 0}}) {
    int32_t Visible = C.Visible, Top = C.Top, Row = C.Row;
    float Shift = -1;
    Menu_List_Window(C.Count, Visible, Top, Row, C.Wrap, Shift);
    EXPECT_EQ(Visible, C.Want_Visible) << C.Count << " " << C.Row;
    EXPECT_EQ(Top, C.Want_Top) << C.Count << " " << C.Row;
    EXPECT_FLOAT_EQ(Shift, C.Want_Shift);
  }
}

TEST(MenuRows, HeldKeysRepeat) {
  struct Case {
    int32_t First, Later;
    std::vector<int32_t> Fires;  // steps (from 1) on which a held key fires
  };
  for (const Case& C : {Case{30, 10, {31, 42, 53}}, Case{30, 4, {31, 36, 41, 46}}}) {
    TMenu_Repeat R;
    std::vector<int32_t> Fired;
    for (int32_t S = 1; S <= 55; ++S)
      if (Menu_Key_Repeat(R, 0, true, C.First, C.Later)) Fired.push_back(S);
    Fired.resize(std::min(Fired.size(), C.Fires.size()));
    EXPECT_EQ(Fired, C.Fires);
    EXPECT_FALSE(Menu_Key_Repeat(R, 0, false, C.First, C.Later));
    EXPECT_EQ(R.Count[0], 0);
    EXPECT_EQ(R.First_Due[0], 1) << "a release makes the long wait due again";
  }
}

TEST(MenuRows, TypedText) {
  TText_Entry E;
  E.Max_Length = 4;
  for (char16_t C : std::u16string(u"  ab\r\bcd\u010Dx")) Text_Entry_Type(E, C);
  EXPECT_EQ(E.Text, u"abcd");
  Text_Entry_Back(E);
  EXPECT_EQ(E.Text, u"abc");
  E.Text.clear();
  Text_Entry_Back(E);
  EXPECT_TRUE(E.Text.empty());
  EXPECT_EQ(Char_To_Wide_By_Layout(0x010D), u'\u010D');
  EXPECT_EQ(Char_To_Wide_By_Layout(0xE9), u'\u00E9');
}

TEST(MenuRows, TutorialsAndIcons) {
  for (auto [Name, Want] : {std::pair{"Tutorial 01.map", true}, {"tutorial", true}, {"tutor.map", false},
                            {"TUTORIALX", true}, {"Zendrils.map", false}})
    EXPECT_EQ(Is_Tutorial_File(Name), Want) << Name;
  EXPECT_EQ(Boost_Icon_Name(7), "BoostIcons\\BoostIcon07.png");
  EXPECT_EQ(Boost_Icon_Name(23), "BoostIcons\\BoostIcon23.png");
}

// ---------------------------------------------------------------------------------------------
// Pages

class MenuPages : public ::testing::Test {
 protected:
  void Open(TMenu_Game& G, int32_t Page) {
    Build_Layers(G.Level(), 0, {1, 1, 1, 1});
    G.Level().Layers->Get_Layer(2)->Visible = 0;
    G.Level().Layers->Get_Layer(3)->Visible = 0;
    G.Level().Open_Menu_Page(Page);
  }
};

TEST_F(MenuPages, NameEntryWithoutPlayers) {
  TMenu_Game G("Levels\\_MainMenu_.map");
  TForm1 Form;
  Open(G, 1);
  TLevel& L = G.Level();
  EXPECT_TRUE(L.Name_Entry_Mode);
  EXPECT_TRUE(L.Layers->Get_Layer(2)->Visible);
  EXPECT_FALSE(Show_Menu_Key_Hints);
  Show_Menu_Key_Hints = true;
  G.Step({Enter});
  EXPECT_EQ(L.Menu_Page, 1) << "an empty name does nothing";
  for (char16_t C : std::u16string(u"Bartholomew")) Form.Key_Press(C);
  G.Step({Enter});
  ASSERT_EQ(Game_Man->Players.size(), 1u);
  EXPECT_EQ(Game_Man->Current_Player->Name, u"Bartholome");
  EXPECT_TRUE((G.Play->Level.Capture_Old_Pending != 0));
  EXPECT_EQ(G.Play->Level.Next_Level_File, "Tutorial 01.map");

  TMenu_Game G2("Levels\\_MainMenu_.map");
  Open(G2, 1);
  G2.Step({Esc});
  EXPECT_EQ(G2.Level().Menu_Page, 0) << "Escape without players closes the page";
  EXPECT_FALSE(G2.Level().Layers->Get_Layer(2)->Visible);
}

TEST_F(MenuPages, PlayerList) {
  TMenu_Game G("Levels\\_MainMenu_.map");
  G.Add_Players({u"Ann", u"Bob"});
  Open(G, 1);
  TLevel& L = G.Level();
  EXPECT_FALSE(L.Name_Entry_Mode);
  G.Step({Down});
  G.Step({Enter});  // NEW PLAYER
  EXPECT_TRUE(L.Name_Entry_Mode);
  G.Step({Esc});
  EXPECT_FALSE(L.Name_Entry_Mode) << "back to the list";
  EXPECT_EQ(L.Menu_Page, 1);
  G.Step({Down});
  G.Step({Enter});  // Ann
  EXPECT_EQ(Game_Man->Current_Player->Name, u"Ann");
  EXPECT_EQ(G.Play->Level.Next_Level_File, "_Menu_.map");
}

TEST_F(MenuPages, HeldEnterRaisesTheVolume) {
  TMenu_Game G("Levels\\_MainMenu_.map");
  Open(G, 2);
  TLevel& L = G.Level();
  G.Step({Down});
  ASSERT_EQ(L.Menu_Rows.Settings, 2);
  ::Setup.Master_Volume = 50;
  G.Hold(Enter);
  struct Case {
    int32_t Steps, Volume;
  };
  int32_t Done = 0;
  for (const Case& C : {Case{1, 51}, Case{30, 51}, Case{31, 52}, Case{35, 52}, Case{36, 53},
                        Case{41, 54}}) {
    G.Steps(C.Steps - Done);
    Done = C.Steps;
    EXPECT_EQ(::Setup.Master_Volume, C.Volume) << C.Steps;
  }
  ::Setup.Master_Volume = 98;
  G.Steps(40);
  EXPECT_EQ(::Setup.Master_Volume, 100);
  G.Release(Enter);
  G.Step();
  G.Step({Esc});
  EXPECT_EQ(L.Menu_Page, 0);
  EXPECT_EQ(G.Effects, std::vector<std::string>{"settings"});
  ::Setup.Master_Volume = 100;
}

TEST_F(MenuPages, ExitConfirmation) {
  TMenu_Game G("Levels\\_MainMenu_.map");
  Open(G, 3);
  TLevel& L = G.Level();
  EXPECT_EQ(L.Menu_Rows.Confirm, 1);
  G.Steps(20);
  G.Step({Enter});  // NO
  EXPECT_EQ(L.Menu_Page, 0);
  EXPECT_EQ(L.Tick_Count, 0) << "the level restarts";
  EXPECT_FALSE(Quit_Requested);
  L.Open_Menu_Page(3);
  G.Step({Up});
  G.Step({Enter});  // YES
  EXPECT_TRUE(Quit_Requested);
}

TEST_F(MenuPages, A_Gate_Opens_Its_Page_Through_The_Levels_Service) {
  TMenu_Game G("Levels\\_MainMenu_.map");
  Open(G, 0);
  TLevel& L = G.Level();
  Boost_Services().Open_Menu_Page(L, 3);
  EXPECT_EQ(L.Menu_Page, 3);
  EXPECT_TRUE(L.Menu_Page_Open);
  EXPECT_EQ(L.Menu_Rows.Confirm, 1) << "NO chosen";
  EXPECT_TRUE(L.Layers->Get_Layer(2)->Visible);
}

// One page at a time: a gate's page opened while another is open closes that one first, as its
// own close would; the same page opened again changes nothing.
TEST_F(MenuPages, A_Page_Opened_Over_Another_Closes_It_First) {
  TMenu_Game G("Levels\\_MainMenu_.map");
  Open(G, 2);
  TLevel& L = G.Level();
  G.Step({Down});
  ASSERT_EQ(L.Menu_Rows.Settings, 2);
  Boost_Services().Open_Menu_Page(L, 2);
  EXPECT_EQ(L.Menu_Rows.Settings, 2) << "the same page again";
  EXPECT_TRUE(G.Effects.empty());
  Boost_Services().Open_Menu_Page(L, 5);
  EXPECT_EQ(L.Menu_Page, 5);
  EXPECT_FALSE(L.Layers->Get_Layer(2)->Visible) << "the settings page's layer";
  EXPECT_TRUE(L.Layers->Get_Layer(3)->Visible);
  EXPECT_EQ(G.Effects, std::vector<std::string>{"settings"});
  G.Step({Esc});
  EXPECT_EQ(L.Menu_Page, 0);
  EXPECT_FALSE(L.Menu_Page_Open);
  EXPECT_FALSE(L.Layers->Get_Layer(2)->Visible);
  EXPECT_FALSE(L.Layers->Get_Layer(3)->Visible);
  EXPECT_EQ(G.Effects, std::vector<std::string>{"settings"}) << "saved once";
}

TEST_F(MenuPages, WebPages) {
  TMenu_Game G("Levels\\_MainMenu_.map");
  ::Setup.Game_Web_Count = 0;
  Open(G, 4);
  G.Step({Up});
  G.Step({Enter});  // the last built-in link
  EXPECT_EQ(G.Effects, (std::vector<std::string>{"url " + Web_Links[1], "minimize"}));
}

TEST_F(MenuPages, LevelChoice) {
  TArchive_Fixture Data;
  TMenu_Game G("Levels\\_Menu_.map");
  Write_Level_Archive(Data, 1, Level_List_Files());
  G.Add_Players({u"Ann"});
  Game_Man->Current_Player->Last_Level = Game_Man->Levels[5].Map_File;
  Open(G, 5);
  TLevel& L = G.Level();
  EXPECT_EQ(L.Menu_Rows.Level_Choice, Level_To_Row(5)) << "the player's last level";
  EXPECT_TRUE(L.Layers->Get_Layer(3)->Visible);
  // A locked level keeps the page open.
  L.Menu_Rows.Level_Choice = Level_To_Row(13);
  G.Step({Enter});
  EXPECT_EQ(L.Menu_Page, 5);
  EXPECT_FALSE((G.Play->Level.Capture_Old_Pending != 0));
  // Escape closes the page and nothing else.
  G.Step({Esc});
  EXPECT_EQ(L.Menu_Page, 0);
  EXPECT_FALSE((G.Play->Level.Capture_Old_Pending != 0)) << "the loop does not also leave the level";
  EXPECT_FALSE(L.Menu_Just_Closed);
  // An open level starts.
  L.Open_Menu_Page(5);
  L.Menu_Rows.Level_Choice = Level_To_Row(3);
  G.Step({Enter});
  EXPECT_TRUE((G.Play->Level.Capture_Old_Pending != 0));
  EXPECT_EQ(G.Play->Level.Next_Level_File, Game_Man->Levels[3].Map_File);
  EXPECT_EQ(Game_Man->Current_Player->Last_Level, Game_Man->Levels[3].Map_File);
  L.Restart(false, false);
  EXPECT_EQ(L.Menu_Rows.Level_Choice, Level_To_Row(3)) << "a restart comes back to it";
}

// A player whose last level is not in the list (another file, the time-attack level) finds the
// page on the first level, as without a player, when it opens and after a restart of the menu
// level. Enter on a heading chooses nothing.
TEST_F(MenuPages, LevelChoiceOpensOnALevelAndNeverChoosesAHeading) {
  TArchive_Fixture Data;
  TMenu_Game G("Levels\\_Menu_.map");
  Write_Level_Archive(Data, 1, Level_List_Files());
  G.Add_Players({u"Ann"});
  TLevel& L = G.Level();
  for (const char* Last : {"Other.map", "Zendrils.map"}) {
    SCOPED_TRACE(Last);
    Game_Man->Current_Player->Last_Level = Last;
    Open(G, 5);
    EXPECT_EQ(L.Menu_Rows.Level_Choice, Level_To_Row(0));
    L.Menu_Rows.Level_Choice = Level_To_Row(7);
    L.Restart(false, false);
    EXPECT_EQ(L.Menu_Rows.Level_Choice, Level_To_Row(0)) << "after a restart";
  }
  Open(G, 5);
  for (int32_t Heading : Level_Choice_Headings) {
    L.Menu_Rows.Level_Choice = Heading;
    G.Step({Enter});
    EXPECT_EQ(L.Menu_Page, 5) << Heading;
    EXPECT_EQ(L.Next_Level_File, "") << Heading;
  }
  EXPECT_EQ(Game_Man->Current_Player->Last_Level, "Zendrils.map");
}

// A level chosen on the page is the player's last level in the player file on disk at once.
TEST_F(MenuPages, LevelChoiceSavesThePlayersLastLevel) {
  TArchive_Fixture Data;
  TMenu_Game G("Levels\\_Menu_.map");
  Write_Level_Archive(Data, 1, Level_List_Files());
  G.Add_Players({u"Ann"});
  Open(G, 5);
  const std::string& Chosen = Game_Man->Levels[3].Map_File;
  G.Level().Menu_Rows.Level_Choice = Level_To_Row(3);
  G.Step({Enter});
  ASSERT_EQ(G.Level().Next_Level_File, Chosen);
  const TGameMan Read(G.Dir.Path());
  ASSERT_EQ(Read.Players.size(), 1u);
  EXPECT_EQ(Read.Players[0]->Name, u"Ann");
  EXPECT_EQ(Read.Players[0]->Last_Level, Chosen);
}

// In the game-menu level Escape with no page open goes back to the main menu. An Escape that an
// open page takes (the players page's name entry or list, the settings, the exit confirmation,
// the web pages, the level choice, with or without a player) closes the page and does nothing
// more, in its step or in the steps after it; the next Escape goes back.
TEST_F(MenuPages, AnEscapeThatClosesAPageDoesNothingMore) {
  struct Case {
    int32_t Page;
    bool Player;
  };
  for (const Case& C : {Case{1, false}, Case{1, true}, Case{2, false}, Case{3, false},
                        Case{4, false}, Case{5, false}, Case{5, true}}) {
    SCOPED_TRACE("page " + std::to_string(C.Page) + (C.Player ? " with a player" : ""));
    TMenu_Game G("Levels\\_Menu_.map");
    if (C.Player) G.Add_Players({u"Ann"});
    Open(G, C.Page);
    TLevel& L = G.Level();
    G.Steps(3);
    ASSERT_EQ(L.Menu_Page, C.Page);
    G.Step({Esc});
    EXPECT_EQ(L.Menu_Page, 0);
    G.Steps(10);
    EXPECT_EQ(L.Next_Level_File, "");
    EXPECT_FALSE(L.Capture_Old_Pending != 0);
    G.Step({Esc});
    EXPECT_EQ(L.Next_Level_File, "_MainMenu_.map");
  }
}

// Which levels the level-choice page starts: with a player those the player may play, without
// one those the program can start (in the demonstration its open entries, in the time-attack
// edition every listed level); either way only a level whose file the archives hold. A level
// refused keeps the page open and the figure says no.
TEST_F(MenuPages, LevelChoiceStartsOnlyWhatTheProgramCanStart) {
  struct Case {
    TEdition Edition;
    bool Player;
    int32_t Level;
    bool Held, Starts;
  };
  for (const Case& C : {Case{TEdition::Zendrils, false, 3, true, true},
                        Case{TEdition::Zendrils, false, 3, false, false},
                        Case{TEdition::Quandels, false, 0, true, true},
                        Case{TEdition::Quandels, false, 2, true, false},
                        Case{TEdition::Quandels, false, 12, false, false},
                        Case{TEdition::Zendrils, true, 3, true, true},
                        Case{TEdition::Zendrils, true, 3, false, false},
                        Case{TEdition::Quandels, true, 11, false, false}}) {
    SCOPED_TRACE(std::string(C.Edition == TEdition::Quandels ? "demonstration" : "time attack") +
                 (C.Player ? ", a player" : ", no player") + ", level " +
                 std::to_string(C.Level) + (C.Held ? "" : " not held"));
    TArchive_Fixture Data;
    Install_Sound_Archive(Data, {{"xVuxter\\ee.ogg", Make_Sound_Params(20, 100000)}},
                          Make_Ogg_Tone(22050, 2205, {440}));
    Sound_Man = std::make_unique<TSoundMan>(false);
    {
      TMenu_Game G("Levels\\_Menu_.map");
      Set_Edition(C.Edition);
      const std::string Map = Game_Man->Levels[size_t(C.Level)].Map_File;
      // The archives hold the list's levels, this one only when the case says so.
      std::vector<std::string> Held = Level_List_Files();
      if (!C.Held) Held.erase(std::find(Held.begin(), Held.end(), Map));
      Write_Level_Archive(Data, 2, Held);
      if (C.Player) G.Add_Players({u"Ann"});
      Open(G, 5);
      TLevel& L = G.Level();
      L.Menu_Rows.Level_Choice = Level_To_Row(C.Level);
      G.Step({Enter});
      EXPECT_EQ(L.Next_Level_File, C.Starts ? Map : "");
      EXPECT_EQ(L.Menu_Page, 5);
      int32_t Refusals = 0;
      for (auto* List : {&Sound_Man->One_Shots, &Sound_Man->Placed})
        for (auto& S : *List)
          if (S->Sample && S->Sample->Name == "xVuxter\\ee.ogg") ++Refusals;
      EXPECT_EQ(Refusals, C.Starts ? 0 : 1);
    }
    Sound_Man.reset();
    Set_Edition(TEdition::Zendrils);
  }
}

// The texts a page draws, each with its colour and left edge; every character 10 units wide.
class TText_Recorder : public TLevel_Draw_Hooks {
 public:
  struct TDrawn {
    std::u16string Text;
    TColor Colour;
    float X;
  };
  std::vector<TDrawn> Drawn;
  void Text(std::u16string_view T, TColor C, float X, float, float, int32_t, bool, float,
            float) override {
    Drawn.push_back({std::u16string(T), C, X});
  }
  float Text_Width(std::u16string_view T) override { return 10.0f * T.size(); }
  void Set_Lighting(bool) override {}
  const TDrawn* Find(const std::u16string& Start) const {
    for (const TDrawn& D : Drawn)
      if (D.Text.rfind(Start, 0) == 0) return &D;
    return nullptr;
  }
};

// The level-choice page as drawn: a level with any record (the tutorials are recorded for a new
// player) in one green, an open level without a result in a lighter one, a locked level grey; the
// parts of the last score at 0.6, the lower two labels ending where the first one ends.
TEST_F(MenuPages, LevelChoiceColoursAndScoreParts) {
  Set_Default_Texts();  // the level names the list shows
  TArchive_Fixture Data;
  TMenu_Game G("Levels\\_Menu_.map");
  Write_Level_Archive(Data, 1, Level_List_Files());
  G.Add_Players({u"Ann"});
  Game_Man->Current_Player->Last_Level = Game_Man->Levels[10].Map_File;
  Open(G, 5);
  TLevel& L = G.Level();
  TText_Recorder R;
  Set_Level_Draw_Hooks(&R);
  L.Draw_Menu(255);
  Set_Level_Draw_Hooks(nullptr);
  const auto Rgb = [](TColor C) { return C & 0x00FFFFFFu; };
  const struct {
    int32_t Level;
    TColor Colour;
  } Rows[] = {{9, Make_Color(130, 180, 130, 0)},   // a tutorial: recorded for a new player
              {11, Make_Color(180, 255, 180, 0)},  // open, no result yet
              {12, Make_Color(110, 110, 110, 0)}};  // locked
  for (const auto& C : Rows) {
    const std::u16string& Name = Game_Man->Levels[size_t(C.Level)].Display_Name;
    ASSERT_FALSE(Name.empty());
    const TText_Recorder::TDrawn* D = R.Find(Name);
    ASSERT_NE(D, nullptr) << C.Level;
    EXPECT_EQ(Rgb(D->Colour), Rgb(C.Colour)) << C.Level;
  }
  const float Bx = L.Hud_Size[0] / 2 - 490;
  const TText_Recorder::TDrawn* Jewels = R.Find(Texts[19]);
  const TText_Recorder::TDrawn* Secrets = R.Find(Texts[20]);
  const TText_Recorder::TDrawn* Bonus = R.Find(Texts[21]);
  ASSERT_TRUE(Jewels && Secrets && Bonus);
  EXPECT_FLOAT_EQ(Jewels->X, Bx + 10);
  EXPECT_FLOAT_EQ(Secrets->X + 0.6f * 10 * Texts[20].size(), Bx + 10 + 0.6f * 10 * Texts[19].size());
  EXPECT_FLOAT_EQ(Bonus->X + 0.6f * 10 * Texts[21].size(), Bx + 10 + 0.6f * 10 * Texts[19].size());
}

// Without a player the level-choice page opens on the first level and draws what it draws with
// one but the player's name and records: the chosen level's name, the BACK row, the headings and
// the levels, those the program cannot start (refused by the demonstration's access, or not held
// by the archives) in the locked colour, and the level's top-ten tables. With a player a level
// the archives do not hold is locked too.
TEST_F(MenuPages, LevelChoiceDrawnWithAndWithoutAPlayer) {
  Set_Default_Texts();
  struct Case {
    TEdition Edition;
    bool Player;
    std::vector<int32_t> Open, Locked;  // levels shown in the open and the locked colour
  };
  // The archives hold levels 0 and 2: level 1 is missing, level 2 shut in the demonstration.
  for (const Case& C : {Case{TEdition::Zendrils, false, {0, 2}, {1}},
                        Case{TEdition::Quandels, false, {0}, {1, 2}},
                        Case{TEdition::Zendrils, true, {0, 2}, {1}}}) {
    SCOPED_TRACE(std::string(C.Edition == TEdition::Quandels ? "demonstration" : "time attack") +
                 (C.Player ? ", a player" : ""));
    TArchive_Fixture Data;
    TMenu_Game G("Levels\\_Menu_.map");
    Set_Edition(C.Edition);
    Write_Level_Archive(Data, 1, {Game_Man->Levels[0].Map_File, Game_Man->Levels[2].Map_File});
    if (C.Player) G.Add_Players({u"Ann"});
    Open(G, 5);
    TLevel& L = G.Level();
    EXPECT_EQ(L.Menu_Rows.Level_Choice, Level_To_Row(0));
    G.Step();
    TText_Recorder R;
    Set_Level_Draw_Hooks(&R);
    L.Draw_Menu(255);
    Set_Level_Draw_Hooks(nullptr);
    Set_Edition(TEdition::Zendrils);

    const auto Rgb = [](TColor Colour) { return Colour & 0x00FFFFFFu; };
    const float Bx = L.Hud_Size[0] / 2 - 490;
    // A row of the list, drawn at its left edge (the chosen level's name stands further left).
    const auto Row = [&](const std::u16string& Text) -> const TText_Recorder::TDrawn* {
      for (const TText_Recorder::TDrawn& D : R.Drawn)
        if (D.Text == Text && D.X == Bx + 10) return &D;
      return nullptr;
    };
    const TText_Recorder::TDrawn* Chosen = R.Find(Game_Man->Levels[0].Display_Name);
    ASSERT_NE(Chosen, nullptr);
    EXPECT_EQ(Rgb(Chosen->Colour), Rgb(Make_Color(52, 160, 198, 0)));
    EXPECT_NE(Row(Texts[6]), nullptr) << "BACK";
    EXPECT_NE(R.Find(Texts[11]), nullptr) << "the tutorials' heading";
    // The tutorials are recorded for a new player.
    const TColor Open_Colour =
        C.Player ? Make_Color(130, 180, 130, 0) : Make_Color(180, 255, 180, 0);
    for (const bool Locked : {false, true})
      for (int32_t Level : Locked ? C.Locked : C.Open) {
        const TText_Recorder::TDrawn* D = Row(Game_Man->Levels[size_t(Level)].Display_Name);
        ASSERT_NE(D, nullptr) << Level;
        EXPECT_EQ(Rgb(D->Colour), Rgb(Locked ? Make_Color(110, 110, 110, 0) : Open_Colour))
            << Level;
      }
    EXPECT_NE(R.Find(Texts[24]), nullptr) << "the best scores";
    EXPECT_EQ(R.Find(Texts[17]) != nullptr, C.Player) << "the player's record";
    EXPECT_EQ(R.Find(Texts[44]) != nullptr, C.Player) << "the player's total";
    const TText_Recorder::TDrawn* Name = R.Find(u"Ann");
    EXPECT_EQ(Name != nullptr, C.Player);
    if (!C.Player) {
      for (const TText_Recorder::TDrawn& D : R.Drawn)
        EXPECT_NE(Rgb(D.Colour), Rgb(Make_Color(80, 220, 167, 0))) << "a player's name";
    }
  }
}

// Every row of the level's two top-ten tables reads "rank: name | value", the built-in entries
// (whose names begin with "| ") and the player's alike, the rank's digits ending at one place.
TEST_F(MenuPages, TopTenRowsShareOneFormat) {
  Set_Default_Texts();
  TMenu_Game G("Levels\\_Menu_.map");
  G.Add_Players({u"Ann"});
  const TLevelInfo& Info = Game_Man->Levels[10];
  for (int32_t I = 0; I < 5; ++I) Game_Man->Add_High_Score(Info.Map_File, u"Ann", 10 + I, 90000 + I);
  Game_Man->Current_Player->Last_Level = Info.Map_File;
  Open(G, 5);
  G.Step();  // the page takes the chosen level from its row
  TLevel& L = G.Level();
  ASSERT_EQ(L.Menu_Rows.Chosen_Level, 10);
  TText_Recorder R;
  Set_Level_Draw_Hooks(&R);
  L.Draw_Menu(255);
  Set_Level_Draw_Hooks(nullptr);
  const float Rank_End = L.Hud_Size[0] / 2 - 490 + 727;
  for (const bool Times : {false, true}) {
    const TScoreEntry* Table = Times ? Info.Best_Times : Info.Best_Scores;
    ASSERT_EQ(Table[0].Name, u"| Roller");
    ASSERT_EQ(Table[9].Name, u"Ann");
    for (int32_t I = 0; I < 10; ++I) {
      const std::u16string Rank = Utf8_To_Wide(std::to_string(I + 1));
      const std::string Value = Times ? Format_Centiseconds(Table[I].Value) : std::to_string(Table[I].Value);
      const std::u16string Row = Rank + u": " + Table[I].Name + u" | " + Utf8_To_Wide(Value);
      const TText_Recorder::TDrawn* D = R.Find(Row);
      ASSERT_NE(D, nullptr) << Wide_To_Utf8(Row);
      EXPECT_EQ(D->Text, Row);
      EXPECT_FLOAT_EQ(D->X + 0.65f * 10 * Rank.size(), Rank_End) << Wide_To_Utf8(Row);
    }
  }
}

}  // namespace
