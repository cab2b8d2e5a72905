// The screens over a level: the end-screen menu (the in-level menu of the time-attack edition,
// with its name entry, player choice and end picture), the help screen listing the level's
// boosts, the time-out screen of a timed round, and the loading line.
#include <algorithm>

#include "core/Joystick_u.h"
#include "core/Texts_u.h"
#include "editions/Edition.h"
#include "game/GameMan_u.h"
#include "game/Level_Pause_Menu.h"
#include "game/Level_u.h"
#include "game/Menu_Actions.h"
#include "platform/app/App.h"
#include "render/Pictures_u.h"
#include "render/TexLib_u.h"
#include "render/VuxFont_u.h"
#include "world/Vuxter_u.h"

namespace {

// The decimal text of V as UTF-16.
std::u16string Number(int32_t V) { return Utf8_To_Wide(std::to_string(V)); }

// Null when there is no game manager; Player_Count gives 0 in that case.
TVuxPlayer* Current_Player() { return Game_Man ? Game_Man->Current_Player : nullptr; }
int32_t Player_Count() { return Game_Man ? static_cast<int32_t>(Game_Man->Players.size()) : 0; }

const TColor Title_Blue = Make_Color(80, 167, 220, 255);

// Starts the name entry with empty text and typing switched on. It clears Round_Waits_For_Name;
// the round rows set that flag again after the call.
void Open_Name_Entry(TLevel& L) {
  Set_Err_Site(520001);
  L.Name_Entry_Open = 1;
  L.Restart_Menu_Repeat();
  L.Round_Waits_For_Name = 0;
  L.Text_Entry.Text.clear();
  L.Text_Entry.Active = 1;
}

void Game_Timer(bool On) {
  Set_Err_Site(520002);
  Menu_Effects().Game_Timer(On);
}

void Open_Page_Minimised(const std::string& Url) { Menu_Minimize_And_Open(Url); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// End-screen menu

int32_t TLevel::End_Screen_Row_Count() const {
  // Gives 12 rows, with one extra row on top, once there is a current player and more than 10
  // ticks have run; otherwise 11. The extra row is drawn with Texts[26].
  return Current_Player() && Tick_Count > 10 ? 12 : 11;
}

void TLevel::Open_End_Screen() {
  Set_Err_Site(520003);
  End_Screen_Open = 1;
  End_Screen_Row = 0;
  Restart_Menu_Repeat();
  Play_Menu_Tick();
}

// Steps back one page. The name entry or the player choice returns to the list; with players, the
// list closes; with none, the name entry opens, so the menu is never left without a player.
void TLevel::Close_In_Level_Menu() {
  Set_Err_Site(520004);
  if (Edition == TEdition::Quandels) {  // the pause menu has no name entry or player choice
    End_Screen_Open = 0;
    return;
  }
  if (Name_Entry_Open || Player_Choice_Open) {
    // Back to the list, whose keys start afresh as at any opening.
    if (Name_Entry_Open)
      Name_Entry_Open = Round_Waits_For_Name = 0;
    else
      Player_Choice_Open = 0;
    Restart_Menu_Repeat();
  } else if (Player_Count() > 0) {
    End_Screen_Open = 0;
  } else {
    Open_Name_Entry(*this);
  }
}

void TLevel::End_Screen_Tick() {
  Set_Err_Site(520005);
  if (Edition == TEdition::Quandels) return Pause_Menu_Tick(*this);
  Set_Err_Site(520006);
  Read_Menu_Keys();
  ++Menu_Tick_Count;
  // Typing is switched off at every step and stays on only while the name entry below asks for it
  // again.
  Text_Entry.Active = 0;
  TGameMan* G = Game_Man;
  if (End_Picture) {
    if (Any_Key_Hit()) Quit_Requested = true;
    return;
  }
  if (Name_Entry_Open) {
    Start_Text_Entry(10);
    // Key 13 (Enter) with a non-empty name adds the player. Round is read first because
    // Close_In_Level_Menu clears Round_Waits_For_Name.
    if (Key_Hit(13) && !Text_Entry.Text.empty() && G) {
      const bool Round = Round_Waits_For_Name;
      G->Add_Player(Text_Entry.Text);
      G->Save_Profiles();
      Menu_Rows.Players = Player_Count() + 1;
      G->Save_Profiles();
      // This first call leaves the name entry for the list. The second call, made after the
      // restart, closes the list, since a player now exists.
      Close_In_Level_Menu();
      Restart(false, false);
      // The round chosen before the name was asked for starts now: with a player the menu
      // closes, as the round's row would have closed it.
      if (Round) Close_In_Level_Menu();
    }
    return;
  }
  if (Player_Choice_Open) {
    // Row 0 is the back row; row N selects player N-1. Whatever is picked, the page returns to the
    // list.
    if (Navigate_Menu(Menu_Rows.Players, Player_Count() + 1)) {
      const int32_t Row = Menu_Rows.Players;
      if (Row >= 1 && G) {
        G->Select_Player(Row - 1);
        G->Save_Profiles();
        Restart(false, false);
      }
      Close_In_Level_Menu();
    }
    return;
  }
  // R is 1 when the extra top row shows, otherwise 0. Subtracting R keeps the cases below fixed.
  // For example, with R = 1, row 0 gives -1 and closes the menu, while row 5 gives case 4.
  const int32_t R = End_Screen_Row_Count() - 11;
  if (!Navigate_Menu(End_Screen_Row, R + 11)) return;
  const int32_t Row = End_Screen_Row - R;
  if (Row < 0) {
    Close_In_Level_Menu();
    return;
  }
  switch (Row) {
    case 0:
    case 1:
    case 2:
    case 3:
      // With a player, this closes the list. Without one, it opens the name entry, and
      // Name_Entry_Open then marks the round as waiting for the name.
      Close_In_Level_Menu();  // without a player: the name entry instead
      Round_Waits_For_Name = Name_Entry_Open;
      // Row 2 gives 30000 ticks; row 0 gives a free round.
      Time_Limit = Round_Limits[Row];
      Restart(false, false);
      if (!Passed_Hint_X) Open_Boost_Icons();
      break;
    case 4: Open_Name_Entry(*this); break;
    case 5:
      // The player choice needs at least one player; otherwise the name entry opens instead.
      if (Player_Count() > 0) {
        Player_Choice_Open = 1;
        Restart_Menu_Repeat();
      } else {
        Open_Name_Entry(*this);
      }
      break;
    case 6:
      Open_Boost_Icons();
      Clear_Keys();
      break;
    case 7:
      if (TVuxPlayer* P = Current_Player()) {
        // The game timer is stopped while the scores are submitted and resumed once keys and
        // joystick have been cleared. A returned address is opened.
        Game_Timer(false);
        std::string Address;
        P->Submit_Scores(Address);
        if (!Address.empty()) Open_Page_Minimised(Address);
        Clear_Keys();
        if (Joystick) Joystick->Reset();
        Game_Timer(true);
      }
      break;
    case 8: Open_Page_Minimised(Ladder_Url); break;
    case 9:
      // Uses the setup's download address when one is set, and Edition_Url otherwise.
      Open_Page_Minimised(Setup.Zendrils_Download_Web.empty() ? Edition_Url
                                                              : Setup.Zendrils_Download_Web);
      break;
    case 10:
      // With End_Screen set, the end picture shows first and the next key quits (see the check at
      // the top of the tick). Without it, the program quits at once.
      if (End_Screen)
        End_Picture = 1;
      else
        Quit_Requested = true;
      break;
    default: break;
  }
}

void TLevel::Open_Boost_Icons() {
  Set_Err_Site(520007);
  Boost_Icons_Open = 1;
  Play_Menu_Tick();
}

void TLevel::Close_Boost_Icons() {
  Set_Err_Site(520008);
  Boost_Icons_Open = 0;
  Play_Menu_Tick();
}

// Kind 1 never opens the help screen. Quandels opens only the help screen, and only outside a
// demonstration on a startable level. Other editions open it on tutorial levels unless the end
// screen is already open, and then open the end screen when there is no player, so a name gets
// asked for.
void TLevel::Open_Start_Screens(int32_t Kind) {
  Set_Err_Site(520009);
  if (Edition == TEdition::Quandels) {
    // Every level the demonstration can start opens with its help screen for a player.
    if (!Demo_Running && Kind != 1 && Level_Startable(*this)) Open_Boost_Icons();
    return;
  }
  if (Is_Tutorial() && Kind != 1 && !End_Screen_Open) Open_Boost_Icons();
  if (Player_Count() <= 0) Open_End_Screen();
}

void TLevel::Set_Time_Out() {
  Set_Err_Site(520018);
  Time_Out_Open = 1;
  Restart_Menu_Repeat();
}

bool TLevel::Is_Tutorial() const { return Is_Tutorial_File(Map_Name_Of(File_Path)); }

// Records a score of 0 for the round's limit, with the figure's results when a player figure
// exists and a null result otherwise. It then saves the profiles, restarts the level and reopens
// the end screen.
void TLevel::Give_Up_Time_Out() {
  Set_Err_Site(520010);
  Clear_Time_Out();
  TVuxPlayer* P = Current_Player();
  TFigure_Result F;
  if (const TVuxter* V = Player()) {
    F.Elapsed_Ticks = V->Elapsed_Ticks;
    F.Total_Score = V->Total_Score();
    F.Score = V->Score;
    F.Secrets_Score = V->Secrets_Score();
    F.Time_Bonus = V->Time_Bonus();
  }
  if (P) P->Record_Result(Map_Name_Of(File_Path), 0, Time_Limit, Player() ? &F : nullptr,
                          Player() ? Player()->Score : 0);
  if (Game_Man) Game_Man->Save_Profiles();
  Restart(false, false);
  Open_End_Screen();
}

// ---------------------------------------------------------------------------------------------
// Drawing

namespace {

// The 1024-wide screen of the display; its height follows the view's shape.
float Hud_Screen(TLevel& L) {
  // Sets up the same 1024-wide HUD screen as the pause menu, for example 576 high on a 16:9 view,
  // and returns that height.
  Set_Err_Site(520011);
  L.Hud_Size[0] = 1024;
  L.Hud_Size[1] = L.View_Width > 0 ? 1024.0f * L.View_Height / L.View_Width : 768;
  Level_Draw_Hooks().Set_View(0, 0, L.Hud_Size[0], L.Hud_Size[1]);
  Level_Draw_Hooks().Set_Lighting(false);
  return L.Hud_Size[1];
}

void Cover(const TLevel& L, TColor Colour) {
  // Covers one unit beyond every edge of the current HUD size.
  Level_Draw_Hooks().Fill_Rect({-1, -1, L.Hud_Size[0] + 1, L.Hud_Size[1] + 1}, Colour);
}

}  // namespace

void TLevel::Draw_End_Screen() {
  Set_Err_Site(520012);
  if (Edition == TEdition::Quandels) return Draw_Pause_Menu(*this);
  Set_Err_Site(520013);
  TLevel_Draw_Hooks& H = Level_Draw_Hooks();
  const float Ht = Hud_Screen(*this);
  // The end picture sits on opaque black; the menu pages use a translucent cover.
  Cover(*this, End_Picture ? Make_Color(0, 0, 0, 255) : Make_Color(0, 0, 10, 200));
  if (End_Picture) {
    const float S = Ht / 768;
    H.Picture(*this, "Credits\\zendrils_endscreen_1024.jpg", {512, Ht / 2}, S, S, Color_White,
              true, false);
    return;
  }
  if (Name_Entry_Open) {
    H.Text(Texts[7], Title_Blue, 512, Ht / 2 - 20, 1, 1, true, 0, 0);
    const float W = H.Text_Width(Text_Entry.Text);
    // The width W is measured at scale 1 and the text is drawn at 0.8, so 512 - 0.4W centres it.
    // For example, with W = 200 the text starts at 432 and ends at 592.
    H.Text(Text_Entry.Text + Text_Caret, Color_White, 512 - 0.4f * W, Ht / 2 + 20, 0.8f, 2, false,
           0.05f, 2000);
    return;
  }
  if (Player_Choice_Open) {
    H.Text(Texts[201], Title_Blue, 512, Ht / 2 - 110, 1, 1, true, 0, 0);
    // Row 0 is the red back row and the players follow it, matching the row numbers the tick uses.
    std::vector<std::u16string> Rows{Texts[6]};
    std::vector<TColor> Colours{Make_Color(255, 90, 50, 255)};
    if (Game_Man)
      for (const auto& P : Game_Man->Players) {
        Rows.push_back(P->Name);
        Colours.push_back(Color_White);
      }
    // Five rows are visible. The scroll top is kept in Menu_Rows.Players_Top across frames.
    Draw_Menu_List({512, Ht / 2 - 70}, Rows, Colours, 5, Menu_Rows.Players_Top, Menu_Rows.Players,
                   0.8f, Color_White, true, true, 38, true);
    return;
  }
  const TVuxPlayer* P = Current_Player();
  const int32_t R = End_Screen_Row_Count() - 11;
  std::vector<std::u16string> Rows;
  std::vector<TColor> Colours;
  // The extra row goes first, so drawn rows line up with the shifted End_Screen_Row that the tick
  // uses.
  if (R == 1) {
    Rows.push_back(Texts[26]);
    Colours.push_back(Make_Color(190, 220, 130, 255));
  }
  static constexpr int32_t Row_Texts[11] = {230, 231, 232, 233, 7, 201, 29, 208, 215, 200, 8};
  static constexpr uint8_t Row_Colours[11][3] = {
      {140, 200, 130}, {140, 200, 130}, {140, 200, 130}, {140, 200, 130},
      {130, 140, 200}, {130, 140, 200}, {200, 200, 130}, {130, 180, 180},
      {130, 180, 180}, {130, 180, 180}, {200, 130, 140}};
  for (int32_t I = 0; I < 11; ++I) {
    std::u16string T = Texts[Row_Texts[I]];
    // Each of the four round rows shows the player's best for its round limit when that best is
    // positive, appended in parentheses after Texts[207].
    if (I < 4 && P) {
      const int32_t Best = P->Key_Value(File_Path, Round_Limits[I]);
      if (Best > 0) T += u" (" + Texts[207] + u" " + Number(Best) + u")";
    }
    Rows.push_back(T);
    Colours.push_back(Make_Color(Row_Colours[I][0], Row_Colours[I][1], Row_Colours[I][2], 255));
  }
  int32_t Top = 0;
  Draw_Menu_List({512, Ht / 2 - 140}, Rows, Colours, static_cast<int32_t>(Rows.size()), Top,
                 End_Screen_Row, 0.8f, Make_Color(160, 170, 195, 255), true, true, 39, false);
  if (P) H.Text(P->Name, Title_Blue, 512, Ht / 2 - 185, 1, 1, true, 0, 0);
}

namespace {

// The help screen's lines under the level's name, on a screen W wide: drawn when Draw is set,
// else only measured. Returns the cursor below the last block.
float Help_Screen_Lines(TLevel& L, float W, bool Draw) {
  Set_Err_Site(520017);
  TLevel_Draw_Hooks& H = Level_Draw_Hooks();
  const TColor Green = Make_Color(80, 220, 167, 255), Body = Make_Color(180, 190, 205, 255);
  // Line draws only in the drawing pass. Wrapped returns the block's height in both passes, so
  // measuring and drawing advance Y identically. Without a font, a block adds nothing.
  const auto Line = [&](const std::u16string& T, TColor C, float X, float Y, float S) {
    if (Draw) H.Text(T, C, X, Y, S, 0, false, 0, 0);
  };
  const auto Wrapped = [&](const std::u16string& T, float X, float Y, float Max_Width) {
    if (!Font) return 0.0f;
    return Draw ? Font->Draw_Wrapped(T, Body, X, Y, 0.7f, 0, 0, false, false, Max_Width)
                : Font->Wrapped_Height(T, X, 0.7f, Max_Width);
  };
  const std::string File = Map_Name_Of(L.File_Path);
  float Y = 50;
  const std::u16string Goal = Level_Goal_Text(File);
  // Quandels puts the goal under the Texts[32] heading. The other edition uses the goal as a title
  // and puts the hint under Texts[34].
  if (Edition == TEdition::Quandels) {
    if (!Goal.empty()) {
      Line(Texts[32], Green, 50, Y, 0.8f);
      Y += 40;
      Y += Wrapped(Goal, 60, Y, W - 120);
    }
  } else if (!Goal.empty()) {
    Line(Goal, Make_Color(90, 187, 250, 255), 50, Y, 0.8f);
    Y += 50;
    Line(Texts[34], Green, 50, Y, 0.8f);
    Y += 40;
    Y += Wrapped(Level_Hint(File), 60, Y, W - 120);
  }
  bool First = true;
  for (int32_t K : L.Help_Boost_Kinds) {
    // Kinds outside 1..49 are skipped. Each kind's text is Texts[700 + K], so indices run
    // 701..749.
    if (K < 1 || K > 49) continue;
    // The boosts heading is written once, before the first valid kind; without one it is never
    // written.
    if (First) {
      First = false;
      Y += 40;
      Line(Texts[33], Green, 50, Y, 0.8f);
      Y += 40;
    }
    Y += 10;
    const std::string Icon = Boost_Icon_Name(K);
    // No texture is probed while measuring, and an icon is drawn only when its texture is found.
    if (TMyTexture* T = Draw && TexLib ? TexLib->Probe(Icon) : nullptr) {
      // The cropped picture sits where it lay in the uncropped one, centred on (100, Y + 7).
      const TPicture* Pic = T->Load_Picture() ? T->Picture() : nullptr;
      if (Pic)
        H.Picture(L, Icon,
                  {100.0f + Pic->Bounds.Left - Pic->Orig_Width / 2.0f,
                   Y + 7 + Pic->Bounds.Top - Pic->Orig_Height / 2.0f},
                  1, 1, Color_White, false, false);
      else
        H.Picture(L, Icon, {100, Y + 7}, 1, 1, Color_White, true, false);
    }
    // Each boost adds 10 units before its text, the text's wrapped height, and then 10 more.
    Y += Wrapped(Texts[700 + K], 150, Y, W - 210) + 10;
  }
  const std::u16string Hint = Level_Hint(File);
  // Quandels places the hint after the boosts; the other edition showed it with the goal.
  if (Edition == TEdition::Quandels && !Hint.empty()) {
    Y += 40;
    Line(Texts[34], Green, 50, Y, 0.8f);
    Y += 40;
    Y += Wrapped(Hint, 60, Y, W - 120);
  }
  return Y;
}

}  // namespace

void TLevel::Draw_Boost_Icons_Screen() {
  Set_Err_Site(520014);
  TLevel_Draw_Hooks& H = Level_Draw_Hooks();
  // A screen 768 units high, as wide as the view's shape makes it. A level whose lines would
  // run past its bottom (ten boosts and a long hint) gets a taller screen, in the same shape,
  // that holds them with the margin the name keeps at the top: everything is drawn smaller
  // rather than lost below the edge. The wider screen wraps no line more than before.
  const float Aspect = View_Height > 0 ? static_cast<float>(View_Width) / View_Height : 4.0f / 3;
  const float Margin = 20;
  // Suppose the aspect is 4/3 and the measured lines end at 900. Then Ht is 920 and W is about
  // 1226.7; anything that fits gives 768.
  const float Ht = std::max(768.0f, Help_Screen_Lines(*this, 768 * Aspect, false) + Margin);
  Hud_Size[1] = Ht;
  Hud_Size[0] = Ht * Aspect;
  const float W = Hud_Size[0];
  H.Set_View(0, 0, W, Ht);
  H.Set_Lighting(false);
  Cover(*this, Make_Color(0, 10, 0, 200));
  // The level's name is shown only when the game manager knows the level.
  const int32_t Index = Game_Man ? Game_Man->Level_Index(Map_Name_Of(File_Path)) : -1;
  if (Game_Man && Index >= 0)
    H.Text(Game_Man->Levels[size_t(Index)].Display_Name, Title_Blue, W / 2, 20, 1, 1, true, 0, 0);
  Help_Screen_Lines(*this, W, true);
}

void TLevel::Draw_Time_Out() {
  Set_Err_Site(520015);
  TLevel_Draw_Hooks& H = Level_Draw_Hooks();
  const float Ht = Hud_Screen(*this), W = Hud_Size[0];
  Cover(*this, Make_Color(0, 10, 0, 200));
  H.Text(Texts[203], Title_Blue, W / 2, Ht / 2 - 60, 1, 1, true, 0, 0);
  const TColor Grey = Make_Color(130, 140, 160, 255), Red = Make_Color(255, 90, 50, 255);
  const int32_t Score = Player() ? Player()->Score : 0;
  const std::u16string Label = Texts[204] + u" ", Value = Number(Score);
  // Both widths are taken at the drawn scale of 0.8, and X centres label and value as one line,
  // with the value directly after the label.
  const float Lw = 0.8f * H.Text_Width(Label), Vw = 0.8f * H.Text_Width(Value);
  const float X = W / 2 - (Lw + Vw) / 2;
  H.Text(Label, Grey, X, Ht / 2 - 10, 0.8f, 0, false, 0, 0);
  H.Text(Value, Red, X + Lw, Ht / 2 - 10, 0.8f, 0, false, 0, 0);
  float Y = Ht / 2 + 30;
  const TVuxPlayer* P = Current_Player();
  if (P && P->Is_New_Record(File_Path, Time_Limit, Score)) {
    H.Text(Texts[205], Red, W / 2, Y, 0.8f, 1, true, 0, 0);
    Y += 40;
  }
  H.Text(Texts[206], Grey, W / 2, Y, 0.8f, 1, true, 0, 0);
}

void TLevel::Draw_Loading_Line() {
  Set_Err_Site(520016);
  const float Ht = Hud_Screen(*this);
  // The loading text is centred at three quarters of the screen height.
  Level_Draw_Hooks().Text(Texts[0], Make_Color(255, 255, 255, 200), 512, 0.75f * Ht, 0.8f, 1,
                          true, 0, 0);
}
