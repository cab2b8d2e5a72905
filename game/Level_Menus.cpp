// The menu pages of the menu levels: the key reading with auto-repeat, the list navigation, the
// logic of each page, typed names, the list drawer and the pages' drawing. The end-screen menu
// and the time-out screen (Level_Screens.cpp) share the key reading, navigation and list drawer.
#include <algorithm>
#include <cctype>

#include "core/Joystick_u.h"
#include "core/Texts_u.h"
#include "editions/Edition.h"
#include "game/GameMan_u.h"
#include "game/Level_u.h"
#include "game/Menu_Actions.h"
#include "render/Layers_u.h"
#include "render/MDX_u.h"
#include "render/Materials_u.h"
#include "render/VuxFont_u.h"
#include "sound/Sounds_u.h"
#include "world/Vuxter_u.h"

// ---------------------------------------------------------------------------------------------
// Small routines without a level

bool Menu_Key_Repeat(TMenu_Repeat& R, int32_t Key, bool Held, int32_t First, int32_t Later) {
  Set_Err_Site(513001);
  // Releasing the key clears its count and makes the long first delay due again, so each new press
  // starts over.
  if (!Held) {
    R.Count[Key] = 0;
    R.First_Due[Key] = 1;
    return false;
  }
  ++R.Count[Key];
  // With First 30 and Later 10, a key held from step 1 fires on step 31 (count 31 > 30), then
  // every 11 steps, because the count restarts from 0 and must pass 10, until the key is released.
  if (R.Count[Key] > (R.First_Due[Key] ? First : Later)) {
    R.Count[Key] = 0;
    R.First_Due[Key] = 0;
    return true;
  }
  return false;
}

void Text_Entry_Type(TText_Entry& Entry, char16_t C) {
  Set_Err_Site(513002);
  // Codes 13 and 8 are dropped here and never enter the text; removing a character is
  // Text_Entry_Back's work.
  if (C == 13 || C == 8) return;
  // A name cannot begin with a space; spaces after the first character are kept.
  if (C == u' ' && Entry.Text.empty()) return;
  Entry.Text.push_back(C);
  // A negative Max_Length means no limit. At the limit the new character is appended and cut off
  // again, so with Max_Length 10 an eleventh press leaves the ten characters unchanged.
  if (Entry.Max_Length >= 0 && static_cast<int32_t>(Entry.Text.size()) > Entry.Max_Length)
    Entry.Text.resize(static_cast<size_t>(Entry.Max_Length));
}

void Text_Entry_Back(TText_Entry& Entry) {
  Set_Err_Site(513003);
  if (!Entry.Text.empty()) Entry.Text.pop_back();
}

// The code is taken as the character itself; values above 0xFFFF keep only their low 16 bits.
char16_t Char_To_Wide_By_Layout(uint32_t Code) { return static_cast<char16_t>(Code); }

// Maps a level-choice row to a level index by subtracting the rows above it that hold no level:
// the back row and every heading with a smaller row. A heading does not count itself, so it maps
// to the same level as the row after it. The result is kept in 0..39.
int32_t Row_To_Level(int32_t Row) {
  Set_Err_Site(513004);
  int32_t Below = Row > 0 ? 1 : 0;  // row 0, the back entry
  for (int32_t H : Level_Choice_Headings)
    if (H < Row) ++Below;
  return std::clamp(Row - Below, 0, 39);
}

int32_t Level_To_Row(int32_t Index) {
  Set_Err_Site(513005);
  // Index + 2 leaves room for row 0 and one more row before level 0, and each threshold at or
  // below the index adds a row: level 0 gives row 2, level 10 row 12, level 11 row 14, level 34
  // row 41.
  static constexpr int32_t Thresholds[6] = {11, 17, 25, 31, 34, 40};
  int32_t Row = Index + 2;
  for (int32_t T : Thresholds)
    if (T <= Index) ++Row;
  return Row;
}

void Navigate_Rows(int32_t& Row, int32_t Count, bool Up, bool Down, const int32_t* Skip,
                   int32_t Skip_Count) {
  // Each skip entry is compared once, in list order, after the single step, and wrapping comes
  // last, so a row reached by wrapping is not checked against the list. With Count 4 and Skip {1}:
  // Down from 0 goes to 2, Up from 2 goes to 0, Up from 0 wraps to 3.
  Set_Err_Site(513006);
  if (Up) {
    --Row;
    for (int32_t I = 0; I < Skip_Count; ++I)
      if (Skip[I] == Row) --Row;
  }
  if (Down) {
    ++Row;
    for (int32_t I = 0; I < Skip_Count; ++I)
      if (Skip[I] == Row) ++Row;
  }
  if (Row >= Count) Row = 0;
  if (Row < 0) Row = Count - 1;
}

void Menu_List_Window(int32_t Count, int32_t& Visible, int32_t& Top, int32_t& Row, bool Wrap,
                      float& Y_Shift) {
  Set_Err_Site(513007);
  Y_Shift = 0;
  // Fewer entries than slots are centred: the shift is half the empty slots, in rows, and Visible
  // shrinks to Count; 2 entries in 4 slots give a shift of 1 and Visible 2.
  if (Count < Visible) {
    Y_Shift = (Visible - Count) / 2.0f;
    Visible = Count;
  }
  // Wrapping keeps the selected row in the middle slot: with Count 20, Visible 10 and Row 3, Top
  // is -2, wrapped to 18, so rows 18, 19, then 0 to 7 show.
  if (Wrap) {
    Top = Row - Visible / 2;
    if (Top < 0) Top += Count;
    return;
  }
  if (Top + Visible > Count) Top = Count - Visible - 1;
  if (Top < 0) Top = 0;
  if (Row > Count) Row = Count;
  if (Row < 0) Row = 0;
  // Without wrapping the window scrolls only as far as needed: a row below it becomes its last
  // slot, a row above it its first.
  if (Row >= Top + Visible) Top = Row - Visible + 1;
  if (Row < Top) Top = Row;
}

std::string Boost_Icon_Name(int32_t Kind) {
  Set_Err_Site(513008);
  std::string N = std::to_string(Kind);
  // Kinds below 10 get a leading zero: 7 gives BoostIcon07.png, 12 gives BoostIcon12.png.
  if (N.size() < 2) N = "0" + N;
  return "BoostIcons\\BoostIcon" + N + ".png";
}

bool Is_Tutorial_File(const std::string& File_Name) {
  Set_Err_Site(513009);
  std::string U = File_Name;
  // Case is ignored, so a name starting "tutorial" and one starting "TUTORIAL" both count.
  for (char& C : U) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return U.size() > 7 && U.rfind("TUTORIAL", 0) == 0;
}

// ---------------------------------------------------------------------------------------------
// Keys and navigation

namespace {

bool Joystick_Present() { return Joystick && Joystick->Present; }

void Show_Layer(TLevel& L, int32_t Index, bool On) {
  Set_Err_Site(513010);
  // Both flags are set together. Without Layers, or without a layer at Index, nothing happens.
  if (TLayer* Y = L.Layers ? L.Layers->Get_Layer(Index) : nullptr) Y->Visible = Y->Shown = On;
}

}  // namespace

void TLevel::Read_Menu_Keys() {
  Set_Err_Site(513011);
  const bool Joy = Joystick_Present();
  // Up and down each gather two keys, a wheel direction, and the joystick's own direction plus its
  // configured left or right button.
  Menu_Up = Key_Hit(38) || Key_Hit(37) || Key_Hit(Key_Wheel_Up) ||
            (Joy && (Joystick->Up_Pressed() || Joystick->Was_Pressed(Setup.Joy_Left)));
  Menu_Down = Key_Hit(40) || Key_Hit(39) || Key_Hit(Key_Wheel_Down) ||
              (Joy && (Joystick->Down_Pressed() || Joystick->Was_Pressed(Setup.Joy_Right)));
  const bool Held_Up = Key_Down[38] || Key_Down[37] ||
                       (Joy && (Joystick->Up_Held() || Joystick->Is_Held(Setup.Joy_Left)));
  // When both directions are held only up repeats, and the down slot is reset as if released.
  const bool Held_Down = !Held_Up && (Key_Down[40] || Key_Down[39] ||
                                      (Joy && (Joystick->Down_Held() ||
                                               Joystick->Is_Held(Setup.Joy_Right))));
  // Slots 0 and 1 repeat after 30 held steps, then every 11. Select in slot 2 repeats every 5
  // after the first delay, so holding it steps the volume quickly on the settings page.
  if (Menu_Key_Repeat(Menu_Repeat, 0, Held_Up, 30, 10)) Menu_Up = 1;
  if (Menu_Key_Repeat(Menu_Repeat, 1, Held_Down, 30, 10)) Menu_Down = 1;

  Menu_Select = Key_Hit(13) || Key_Hit(Key_Mouse_Left) ||
                (Joy && Joystick->Was_Pressed(Setup.Joy_Jump));
  const bool Held_Select =
      Key_Down[13] || Key_Down[Key_Mouse_Left] || (Joy && Joystick->Is_Held(Setup.Joy_Jump));
  if (Menu_Key_Repeat(Menu_Repeat, 2, Held_Select, 30, 4)) Menu_Select = 1;

  // Back has no auto-repeat: only a fresh press counts.
  Menu_Back = Key_Hit(27) || (Joy && Joystick->Was_Pressed(Setup.Joy_Menu));
}

bool TLevel::Navigate_Menu(int32_t& Row, int32_t Count, const int32_t* Skip, int32_t Skip_Count) {
  Set_Err_Site(513012);
  // Each flag plays its own tick, so up and down in one step give two. Only select is returned;
  // back is left to the caller.
  if (Menu_Up) Play_Menu_Tick();
  if (Menu_Down) Play_Menu_Tick();
  if (Menu_Select || Menu_Back) Play_Menu_Tick();
  Navigate_Rows(Row, Count, Menu_Up, Menu_Down, Skip, Skip_Count);
  return Menu_Select != 0;
}

void TLevel::Play_Menu_Tick() {
  Set_Err_Site(513013);
  if (!Sound_Man) return;
  const TFloatPoint At{Sound_Man->Listener_X, Sound_Man->Listener_Y};
  if (TMySound* S = Sound_Man->Play_At("FX\\Menu tick.ogg", At)) {
    // It belongs to no level, so it may outlive this one; it stays with the listener.
    S->Level = nullptr;
    S->Follows_Listener = 1;
    // The pitch is lowered by 0.02 times the value from Next_Random, which draws one value per
    // tick.
    S->Set_Frequency(1 - 0.02L * Next_Random());
    S->Start();
  }
}

void TLevel::Start_Text_Entry(int32_t Max_Length) {
  Set_Err_Site(513014);
  Text_Entry.Active = 1;
  // Menu_Tick calls this each step in name mode, so the caret blinks: with Menu_Tick_Count at 50
  // to 99 (mod 100) it is '_', at 0 to 49 it is empty.
  Text_Caret.assign(Menu_Tick_Count % 100 >= 50 ? 1 : 0, u'_');
  Text_Entry.Max_Length = Max_Length;
}

// ---------------------------------------------------------------------------------------------
// Pages

void TLevel::Open_Menu_Page(int32_t Page) {
  Set_Err_Site(513015);
  if (Page == Menu_Page) return;  // open already: its rows and typed text stay
  // One page at a time: the open one closes as its own close would (its layer hidden, the
  // settings saved).
  Close_Menu_Page();
  Menu_Page = Page;
  Menu_Page_Open = Page != 0;
  Text_Entry.Text.clear();
  Restart_Menu_Repeat();
  // Pages as Menu_Tick handles them: 1 players, 2 settings, 3 quit confirmation, 4 web links, 5
  // level choice. Pages 1 to 4 share layer 2 and page 5 uses layer 3; page 0 only closes.
  switch (Page) {
    case 1:
      Show_Layer(*this, 2, true);
      // Name entry starts at once when no player exists to choose.
      Name_Entry_Mode = !Game_Man || Game_Man->Players.empty();
      Show_Menu_Key_Hints = false;
      break;
    case 2:
      Show_Layer(*this, 2, true);
      Menu_Rows.Settings = 0;
      Show_Menu_Key_Hints = false;
      break;
    case 3:
      Show_Layer(*this, 2, true);
      // The confirmation opens on row 1, which closes the page and restarts the level, not on row
      // 0, which quits.
      Menu_Rows.Confirm = 1;
      Show_Menu_Key_Hints = false;
      break;
    case 4:
      Show_Layer(*this, 2, true);
      Menu_Rows.Web = 0;
      Show_Menu_Key_Hints = false;
      break;
    case 5:
      Show_Layer(*this, 3, true);
      Set_Menu_Level_Row();
      break;
    default: break;
  }
}

void TLevel::Close_Menu_Page() {
  Set_Err_Site(513016);
  if (Menu_Page >= 1 && Menu_Page <= 4) Show_Layer(*this, 2, false);
  if (Menu_Page == 5) Show_Layer(*this, 3, false);
  // Settings are saved whenever page 2 closes, also when Open_Menu_Page replaces it with another
  // page.
  if (Menu_Page == 2) Menu_Save_Settings();
  Menu_Page = 0;
  Menu_Page_Open = 0;
}

void TLevel::Set_Menu_Level_Row() {
  Set_Err_Site(513017);
  if (!Game_Man) return;
  // Without a player, or with one whose last level is not in the list (the time-attack level
  // included), the list opens on its first level: never on a heading or the back row.
  const TVuxPlayer* P = Game_Man->Current_Player;
  const int32_t Index = P ? Game_Man->Level_Index(Map_Name_Of(P->Last_Level)) : 0;
  // Level_To_Row(0) is row 2, the first level's row.
  Menu_Rows.Level_Choice = Level_To_Row(std::max(Index, 0));
}

void TLevel::Menu_Tick() {
  Set_Err_Site(513018);
  // Typing is off unless the name page turns it on again below, so it lasts only while that page
  // stays in name mode.
  Text_Entry.Active = 0;
  ++Menu_Tick_Count;
  Read_Menu_Keys();
  TGameMan* G = Game_Man;
  const int32_t Players = G ? static_cast<int32_t>(G->Players.size()) : 0;
  // An open page takes the back key of this step, whatever it does with it: the game loop then
  // leaves that key alone (in the game-menu level it would leave the level).
  if (Menu_Back && Menu_Page >= 1 && Menu_Page <= 5) Menu_Just_Closed = 1;
  switch (Menu_Page) {
    case 1:
      if (Name_Entry_Mode) {
        Start_Text_Entry(10);
        // Only key code 13 confirms a name, not the mouse or joystick select, and an empty name is
        // ignored.
        if (Key_Hit(13) && !Text_Entry.Text.empty() && G) {
          G->Add_Player(Text_Entry.Text);
          G->Save_Profiles();
          // The new player is last, so its row is the new count plus 1, since rows 0 and 1 are
          // back and new player.
          Menu_Rows.Players = static_cast<int32_t>(G->Players.size()) + 1;
          Menu_Start_Transition(*this, {0, 0}, "Tutorial 01.map");
        } else if (Menu_Back) {
          if (Players > 0) {
            Name_Entry_Mode = 0;
            Restart_Menu_Repeat();
          } else {
            Close_Menu_Page();
          }
        }
        break;
      }
      // Back is checked before Navigate_Menu here, as on pages 2 and 4, so closing with back plays
      // no tick.
      if (Menu_Back) {
        Close_Menu_Page();
        break;
      }
      if (Navigate_Menu(Menu_Rows.Players, Players + 2)) {
        const int32_t Row = Menu_Rows.Players;
        if (Row == 0) {
          Close_Menu_Page();
        } else if (Row == 1) {
          Name_Entry_Mode = 1;
          Text_Entry.Text.clear();
          Restart_Menu_Repeat();
        } else if (G) {
          // Row 2 holds the first player, index 0.
          G->Select_Player(Row - 2);
          Menu_Start_Transition(*this, {0, 0}, "_Menu_.map");
        }
      }
      break;
    case 2: {
      if (Menu_Back) {
        Close_Menu_Page();
        break;
      }
      // Row 1 shows the volume and cannot be reached. Row 2 raises it and row 3 lowers it by one,
      // within 0..100; the value is saved when the page closes.
      static constexpr int32_t Skip[1] = {1};
      if (Navigate_Menu(Menu_Rows.Settings, 4, Skip, 1)) {
        const int32_t Row = Menu_Rows.Settings;
        if (Row == 0) Close_Menu_Page();
        if (Row == 2) ++Setup.Master_Volume;
        if (Row == 3) --Setup.Master_Volume;
        Setup.Master_Volume = std::clamp(Setup.Master_Volume, 0, 100);
      }
      break;
    }
    case 3:
      // Row 0 quits; row 1 and back both close the page and restart the level.
      if (Navigate_Menu(Menu_Rows.Confirm, 2)) {
        if (Menu_Rows.Confirm == 0) {
          if (Edition == TEdition::Quandels && End_Screen) {
            // The demonstration's end picture first; its next key quits.
            Close_Menu_Page();
            Open_End_Screen();
            End_Picture = 1;
          } else {
            Quit_Requested = true;
          }
        } else {
          Close_Menu_Page();
          Restart(false, false);
        }
      } else if (Menu_Back) {
        Close_Menu_Page();
        Restart(false, false);
      }
      break;
    case 4: {
      if (Menu_Back) {
        Close_Menu_Page();
        break;
      }
      // With no own links there are two default rows, and own links are capped at 10. Row 0 is
      // back, so link row r uses entry r - 1.
      const int32_t N = Setup.Game_Web_Count < 1 ? 2 : std::min(Setup.Game_Web_Count, 10);
      if (Navigate_Menu(Menu_Rows.Web, N + 1)) {
        const int32_t Row = Menu_Rows.Web;
        if (Row == 0) {
          Close_Menu_Page();
        } else {
          const bool Own = Setup.Game_Web_Count >= 1;
          const std::string& Url = Own ? Setup.Game_Web[Row - 1] : Web_Links[(Row - 1) % 2];
          Menu_Open_Web_Page(Url);
        }
      }
      break;
    }
    case 5: {
      // Taken from the row before this step's move, so the level Draw_Level_Choice shows follows
      // the row one step later.
      Menu_Rows.Chosen_Level = Row_To_Level(Menu_Rows.Level_Choice);
      if (Navigate_Menu(Menu_Rows.Level_Choice, Level_Choice_Rows, Level_Choice_Headings, 6)) {
        if (Menu_Rows.Level_Choice == 0) {
          Close_Menu_Page();
          break;
        }
        // A heading is no level: it starts none (the row it maps to is its neighbour's).
        if (std::ranges::find(Level_Choice_Headings, Menu_Rows.Level_Choice) !=
            std::end(Level_Choice_Headings))
          break;
        const int32_t Index = Row_To_Level(Menu_Rows.Level_Choice);
        const std::string File = G ? G->Levels[static_cast<size_t>(Index)].Map_File : "";
        TVuxPlayer* P = G ? G->Current_Player : nullptr;
        TFloatPoint At{0, 0};
        Get_Player_Centre(At);
        // Last_Level is stored before the transition and the profiles saved after it. A refused
        // level, or no game manager, makes the player figure, if any, say a sound instead.
        if (G && G->Can_Start_Level(File)) {
          if (P) P->Last_Level = File;
          Menu_Start_Transition(*this, At, File);
          if (P) G->Save_Profiles();
        } else if (TVuxter* F = Player()) {
          F->Say("xVuxter\\ee.ogg", true, 0);
        }
      } else if (Menu_Back) {
        Close_Menu_Page();
      }
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Drawing

void TLevel::Draw_Menu_Highlight(float X1, float Y1, float X2, float Y2) {
  Set_Err_Site(513019);
  if (!MDX) return;
  MDX->Set_Lighting(false);
  MDX->Set_Blend(Blend_Presets[1].Src, Blend_Presets[1].Dest);
  MDX->Set_Color_Op(1);
  const TColor Centre = Make_Color(255, 255, 255, 70), Rim = Make_Color(255, 255, 255, 0);
  const float My = (Y1 + Y2) / 2;
  // Two fans centred at 15% and 85% across the box at mid-height, each reaching the four corners,
  // the first repeated to close it. Alpha 70 at the centre fades to 0 at the edge, so the box
  // glows most around two points.
  for (float F : {0.15f, 0.85f}) {
    const TFloatPoint P[6] = {{X1 + (X2 - X1) * F, My}, {X1, Y1}, {X2, Y1},
                              {X2, Y2},                 {X1, Y2}, {X1, Y1}};
    MDX->Draw_Fan_Center(P, 6, Centre, Rim);
  }
  // Restores the normal blend for the textured drawing that follows.
  MDX->Normal_Blend_Textured();
}

void TLevel::Draw_Menu_List(const TFloatPoint& Position, const std::vector<std::u16string>& List,
                            const std::vector<TColor>& Colours, int32_t Visible, int32_t& Top,
                            int32_t& Row, float Scale, TColor Default_Colour, bool Centred,
                            bool Highlight, float Spacing, bool Wrap) {
  Set_Err_Site(513020);
  TLevel_Draw_Hooks& H = Level_Draw_Hooks();
  const int32_t Count = static_cast<int32_t>(List.size());
  // An empty list draws nothing and leaves Top and Row untouched.
  if (Count == 0) return;
  const float Line = Spacing * Scale;
  float Shift = 0;
  // Visible is this call's own copy; Top and Row are written back to the caller.
  Menu_List_Window(Count, Visible, Top, Row, Wrap, Shift);
  const float Y0 = Position.Y + Spacing * Shift;
  // Colours apply only with one per entry; otherwise every entry takes Default_Colour.
  const bool Own_Colours = Colours.size() == List.size();
  for (int32_t I = 0; I < Visible; ++I) {
    int32_t E = Top + I;
    // With wrapping, slots past the end continue from entry 0.
    if (E >= Count) E -= Count;
    if (E < 0 || E >= Count) continue;
    const TColor C = Own_Colours ? Colours[size_t(E)] : Default_Colour;
    std::u16string_view T = List[size_t(E)];
    float X = Position.X;
    // A leading backtick is not drawn: it moves the entry 10 units left, as Draw_Level_Choice does
    // for headings.
    if (!T.empty() && T[0] == u'`') {
      T.remove_prefix(1);
      X -= 10;
    }
    const float Y = Y0 + I * Line;
    // Each slot gets its own phase, so the lines' animation is offset from one another.
    const float Phase = 10000.0f + 1000.0f * I;
    // Only a wrapping list of more than two slots fades, its first slot with mode 2 and its last
    // with mode 1; without a font those slots draw plainly.
    const int32_t Fade = !Wrap || Visible <= 2 ? 0 : I == 0 ? 2 : I == Visible - 1 ? 1 : 0;
    if (Fade != 0 && Font)
      Font->Draw_Fx(T, C, X, Y, Scale, 0.05f, Phase, Centred, false, Fade);
    else
      H.Text(T, C, X, Y, Scale, 2, Centred, 0.05f, Phase);
    if (E != Row) continue;
    const float W = Scale * H.Text_Width(T);
    const float Start = Centred ? X - W / 2 : X;
    // Centred at X 100 with scaled width 80, the text spans 60 to 140, '>' sits at 35, '<' at 150,
    // and the highlight box runs from 20 to 185 and from Y-5 to Y+25.
    const float Gt = Start - 25, Lt = Start + W + 10;
    H.Text(u">", C, Gt, Y, Scale, 2, false, 0.2f, Phase);
    H.Text(u"<", C, Lt, Y, Scale, 2, false, 0.2f, Phase);
    if (Highlight) Draw_Menu_Highlight(Gt - 15, Y - 5, Lt + 35, Y + 25);
  }
}

namespace {

std::u16string Number(int32_t V) { return Utf8_To_Wide(std::to_string(V)); }

void Title(const std::u16string& Text, float Ax, float Ay) {
  // Titles are centred at Ax + 243, the same centre the page lists use.
  Level_Draw_Hooks().Text(Text, Make_Color(255, 255, 200, 255), Ax + 243, Ay, 1, 2, true, 0.05f,
                          0);
}

void Draw_Player_Record(TLevel& L, const TVuxPlayer& P, const TLevelInfo& Info, TColor Label,
                        TColor Value);
void Draw_Top_Tens(TLevel& L, const TLevelInfo& Info, TColor Label, uint8_t Alpha);

void Draw_Level_Choice(TLevel& L, uint8_t Alpha) {
  Set_Err_Site(513021);
  TLevel_Draw_Hooks& H = Level_Draw_Hooks();
  TGameMan* G = Game_Man;
  if (!G) return;
  // Without a player the page is the list and the level's tables, without a name or records.
  const TVuxPlayer* P = G->Current_Player;
  auto A = [Alpha](uint8_t R, uint8_t Gr, uint8_t B) { return Make_Color(R, Gr, B, Alpha); };
  // The origin lies 490 left of and 330 above the HUD centre; the record and top-ten drawers use
  // the same origin.
  const float Bx = L.Hud_Size[0] / 2 - 490, By = L.Hud_Size[1] / 2 - 330;
  // The clamp keeps the index into Levels within 0..39.
  const int32_t Chosen = std::clamp(L.Menu_Rows.Chosen_Level, 0, 39);
  const TLevelInfo& Info = G->Levels[size_t(Chosen)];
  if (P) H.Text(P->Name, A(80, 220, 167), Bx, By + 65, 0.8f, 2, false, 0.05f, 1000);
  H.Text(Info.Display_Name, A(52, 160, 198), Bx, By + 100, 0.8f, 2, false, 0.05f, 0);

  // The list.
  std::vector<std::u16string> Rows(Level_Choice_Rows);
  std::vector<TColor> Colours(Level_Choice_Rows, A(152, 140, 117));
  // Indexed by the heading's position in Level_Choice_Headings, not by its row.
  static constexpr int32_t Heading_Texts[6] = {11, 12, 13, 15, 14, 16};
  Rows[0] = Texts[6];
  for (int32_t R = 1; R < Level_Choice_Rows; ++R) {
    const int32_t* Hd = std::find(std::begin(Level_Choice_Headings),
                                  std::end(Level_Choice_Headings), R);
    if (Hd != std::end(Level_Choice_Headings)) {
      Rows[size_t(R)] = u"`" + Texts[Heading_Texts[Hd - Level_Choice_Headings]];
      Colours[size_t(R)] = A(80, 184, 167);
      continue;
    }
    const TLevelInfo& I = G->Levels[size_t(Row_To_Level(R))];
    Rows[size_t(R)] = I.Display_Name;
    // Locked: a level this page would refuse. A record is any result the player has on the
    // level, the pre-recorded tutorials included.
    if (!G->Can_Start_Level(I.Map_File))
      Colours[size_t(R)] = A(110, 110, 110);
    else if (P && P->Find_Level(I.Map_File))
      Colours[size_t(R)] = A(130, 180, 130);
    else
      Colours[size_t(R)] = A(180, 255, 180);
  }
  // Ten slots with wrapping; the row highlight shows only while Alpha is above 100.
  L.Draw_Menu_List({Bx + 10, By + 373}, Rows, Colours, 10, L.Menu_Rows.Level_Choice_Top,
                   L.Menu_Rows.Level_Choice, 0.69f, A(255, 255, 255), false, Alpha > 100, 31,
                   true);

  const TColor Label = A(150, 162, 101), Value = A(80, 184, 167);
  // Records need a player; the top-ten tables are drawn without one.
  if (P) Draw_Player_Record(L, *P, Info, Label, Value);
  Draw_Top_Tens(L, Info, Label, Alpha);
}

// The player's record of the chosen level and the total of the player's best scores.
void Draw_Player_Record(TLevel& L, const TVuxPlayer& P, const TLevelInfo& Info, TColor Label,
                        TColor Value) {
  Set_Err_Site(513023);
  TLevel_Draw_Hooks& H = Level_Draw_Hooks();
  const float Bx = L.Hud_Size[0] / 2 - 490, By = L.Hud_Size[1] / 2 - 330;
  const TFinishedLevel* F = P.Find_Level(Info.Map_File);
  // A record counts only with a last time above zero; otherwise the values are blank and the
  // labels stay.
  const bool Has = F && F->Last_Time > 0;
  // The label sits at Bx + 10 and its value 5 units after the label's scaled width.
  auto Line = [&](int32_t Text, float Y, const std::u16string& V) {
    H.Text(Texts[Text], Label, Bx + 10, By + Y, 0.69f, 0, false, 0, 0);
    const float W = 0.69f * H.Text_Width(Texts[Text]);
    H.Text(V, Value, Bx + 10 + W + 5, By + Y, 0.69f, 0, false, 0, 0);
  };
  Line(17, 140, Has ? Utf8_To_Wide(Format_Centiseconds(F->Last_Time)) : u"");
  Line(18, 165, Has ? Number(F->Last_Score) : u"");
  // The parts of the score at 0.6, the lower two labels ending where the first one ends.
  const float End_19 = Bx + 10 + 0.6f * H.Text_Width(Texts[19]);
  const int32_t Parts[3] = {Has ? F->Jewels : 0, Has ? F->Secrets : 0, Has ? F->Bonus : 0};
  const float Part_Y[3] = {190, 210, 230};
  for (int32_t I = 0; I < 3; ++I) {
    const std::u16string& T = Texts[19 + I];
    // If Texts[19] measures 100, End_19 is Bx + 70, and a label measuring 50 starts at Bx + 40 so
    // that it also ends at Bx + 70.
    const float X = I == 0 ? Bx + 10 : End_19 - 0.6f * H.Text_Width(T);
    H.Text(T + u" " + (Has ? Number(Parts[I]) : u""), Label, X, By + Part_Y[I], 0.6f, 0, false,
           0, 0);
  }
  // Best values stay blank when unset: a time of 0 or a score equal to No_Score.
  Line(22, 265, Has && F->Best_Time > 0 ? Utf8_To_Wide(Format_Centiseconds(F->Best_Time)) : u"");
  Line(23, 290, Has && F->Best_Score != No_Score ? Number(F->Best_Score) : u"");
  // The total of best scores is shown even when the chosen level has no record.
  Line(44, 320, Utf8_To_Wide(Format_Thousands(P.Total_Best_Score(), 1)));
}

// The level's top-ten tables, which belong to no player.
void Draw_Top_Tens(TLevel& L, const TLevelInfo& Info, TColor Label, uint8_t Alpha) {
  Set_Err_Site(513024);
  TLevel_Draw_Hooks& H = Level_Draw_Hooks();
  auto A = [Alpha](uint8_t R, uint8_t Gr, uint8_t B) { return Make_Color(R, Gr, B, Alpha); };
  const float Bx = L.Hud_Size[0] / 2 - 490, By = L.Hud_Size[1] / 2 - 330;
  H.Text(Texts[24], Label, Bx + 700, By + 65, 0.8f, 0, false, 0, 0);
  H.Text(Texts[25], Label, Bx + 700, By + 340, 0.8f, 0, false, 0, 0);
  static constexpr uint8_t Shade[4][3] = {
      {212, 200, 177}, {192, 180, 157}, {172, 160, 137}, {152, 140, 117}};
  for (int32_t Table = 0; Table < 2; ++Table) {
    for (int32_t I = 0; I < 10; ++I) {
      const TScoreEntry& E = Table == 0 ? Info.Best_Scores[I] : Info.Best_Times[I];
      // A skipped empty entry still keeps its slot, since Y comes from I.
      if (E.Name.empty()) continue;
      // Ranks 1 to 3 take lighter shades; every rank from 4 on takes the darkest.
      const uint8_t* S = Shade[std::min(I, 3)];
      const TColor C = A(S[0], S[1], S[2]);
      const float Y = By + (Table == 0 ? 100 : 375) + 23.0f * I;
      const std::u16string Rank = Number(I + 1);
      const float Rank_End = Bx + 727;
      const std::u16string Left = Rank + u": " + E.Name + u" ";
      // The rank number's right edge is at Bx + 727, so a two-digit rank starts further left.
      const float X = Rank_End - 0.65f * H.Text_Width(Rank);
      const std::u16string Val =
          u"| " + (Table == 0 ? Number(E.Value) : Utf8_To_Wide(Format_Centiseconds(E.Value)));
      std::u16string Whole = Left + Val;
      float Xw = X;
      const float Wd = 0.65f * H.Text_Width(Whole);
      if (Xw + Wd > L.Hud_Size[0] - 3) Xw = L.Hud_Size[0] - 3 - Wd;
      H.Text(Whole, C, Xw, Y, 0.65f, 2, false, 0.05f, 8000.0f + 2000.0f * I);
    }
  }
}

}  // namespace

void TLevel::Draw_Menu(uint8_t Alpha) {
  Set_Err_Site(513022);
  TLevel_Draw_Hooks& H = Level_Draw_Hooks();
  // The game-menu level keeps the level-choice list in step with its row while no page is open.
  const bool Title_Page = Level_Name == "GAMEMENU" && Menu_Page == 0;
  // Any other page 0 draws nothing.
  const int32_t Page = Title_Page ? 5 : Menu_Page;
  if (Page == 0) return;
  H.Set_Lighting(false);
  if (Page == 5) {
    Draw_Level_Choice(*this, Alpha);
    return;
  }
  const float Ax = Hud_Size[0] / 2 - 300, Ay = Hud_Size[1] / 2 - 250;
  const TColor Back = Make_Color(255, 90, 50, 255), Green = Make_Color(167, 220, 80, 255);
  std::vector<std::u16string> Rows;
  std::vector<TColor> Colours;
  TGameMan* G = Game_Man;
  switch (Page) {
    case 1:
      Title(Texts[4], Ax, Ay);
      if (Name_Entry_Mode) {
        H.Text(Texts[5], Color_White, Ax + 243, Ay + 70, 0.8f, 2, true, 0.05f, 1000);
        // The width leaves out the caret, so the typed text stays centred while the caret blinks.
        const float W = 0.8f * H.Text_Width(Text_Entry.Text);
        H.Text(Text_Entry.Text + Text_Caret, Color_White, Ax + 243 - W / 2, Ay + 110, 0.8f, 2,
               false, 0.05f, 2000);
        return;
      }
      Rows = {Texts[6], Texts[7]};
      Colours = {Back, Green};
      if (G)
        for (const auto& P : G->Players) {
          Rows.push_back(P->Name);
          Colours.push_back(Color_White);
        }
      Draw_Menu_List({Ax + 243, Ay + 50}, Rows, Colours, 5, Menu_Rows.Players_Top,
                     Menu_Rows.Players, 0.8f, Color_White, true, true, 38, Rows.size() > 5);
      break;
    case 2: {
      Title(Texts[36], Ax, Ay);
      Rows = {Texts[6], Texts[37] + u" " + Number(Setup.Master_Volume), Texts[38], Texts[39]};
      Colours = {Back, Color_White, Green, Green};
      // All four rows fit, so a Top of 0 that is thrown away is enough.
      int32_t Top = 0;
      Draw_Menu_List({Ax + 243, Ay + 65}, Rows, Colours, 4, Top, Menu_Rows.Settings, 0.8f,
                     Color_White, true, true, 38, false);
      break;
    }
    case 3: {
      Title(Texts[8], Ax, Ay);
      Rows = {Texts[9], Texts[10]};
      Colours = {Back, Green};
      int32_t Top = 0;
      Draw_Menu_List({Ax + 243, Ay + 80}, Rows, Colours, 2, Top, Menu_Rows.Confirm, 0.8f,
                     Color_White, true, true, 38, false);
      break;
    }
    case 4: {
      Title(Texts[40], Ax, Ay);
      Rows = {Texts[6]};
      Colours = {Back};
      // The same rows Menu_Tick counts on page 4: own link names up to ten, or the two default
      // hosts.
      if (Setup.Game_Web_Count >= 1) {
        for (int32_t I = 0; I < std::min(Setup.Game_Web_Count, 10); ++I)
          Rows.push_back(Utf8_To_Wide(Setup.Game_Web_Name[I]));
      } else {
        Rows.push_back(Utf8_To_Wide(Web_Hosts[0]));
        Rows.push_back(Utf8_To_Wide(Web_Hosts[1]));
      }
      // Resizing keeps Back for row 0 and colours every link row green.
      Colours.resize(Rows.size(), Green);
      int32_t Top = 0;
      Draw_Menu_List({Ax + 243, Ay + 82}, Rows, Colours, 3, Top, Menu_Rows.Web, 0.8f,
                     Color_White, true, true, 38, false);
      break;
    }
    default: break;
  }
}
