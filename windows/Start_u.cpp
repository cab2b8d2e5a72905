/*
 * Holds the small message window and the start window. Show_Message resets the message window's
 * layout, sets its texts and shows it. On closing, it re-enables the options window and runs a
 * one-shot action at most once. The start window's four buttons take captions from a table indexed
 * by picture number, which is the language offset plus twice the button index, plus one when
 * highlighted. Mouse hover and the arrow keys move the highlight, and Enter clicks the highlighted
 * button. Start_Play copies the options window's choices into Setup, then either places the main
 * window and closes or falls back to the options window with a notice. The two globals point at
 * the live instances.
 */
#include "windows/Start_u.h"

#include <algorithm>
#include <cctype>

#include "core/Declars.h"
#include "core/Texts_u.h"
#include "editions/Edition.h"
#include "platform/app/System.h"
#include "windows/Options_u.h"

TStartForm* StartForm = nullptr;
TMessageForm* MessageForm = nullptr;

// --- message window --------------------------------------------------------------------------

TMessageForm::TMessageForm() : TForm("MessageForm") {
  Set_Err_Site(608001);
  Stay_On_Top = true;
  Centred = true;
  // The window manager names the window after the game, as the system's own boxes are.
  Caption = Utf8_To_Wide(Product_Title);
  // The controls are added at zero size; Lay_Out then gives them their real places.
  Add(TntLabel1, 0, 0, 0, 0);
  Add(TntButton1, 0, 0, 0, 0);
  Lay_Out();
  // Centred lines broken at the label's width; a longer text makes the window taller.
  TntLabel1.Word_Wrap = TntLabel1.Centred = TntLabel1.Grow_Form = true;
  MessageForm = this;
  TntButton1.On_Click = [this] { Close(); };
  // The button has the focus: Enter or Space presses it.
  On_Key_Down = [this](int32_t Key) {
    if (Key == 13 || Key == 32) TntButton1.Click();
  };
  On_Close = [this] {
    // A message shown over the options window leaves that window usable again once the message is
    // dismissed.
    if (OptionsForm && OptionsForm->Visible()) OptionsForm->Enabled = true;
    // Fires once per showing: cleared before it runs, so it may show the window again.
    std::function<void()> Action = std::move(On_Close_Action);
    On_Close_Action = nullptr;
    if (Action) Action();
  };
}

TMessageForm::~TMessageForm() {
  // The global is cleared only while it still names this instance, so a newer window stays
  // registered.
  if (MessageForm == this) MessageForm = nullptr;
}

void TMessageForm::Lay_Out() {
  Set_Err_Site(608002);
  // The label spans 12..348 of the 360-pixel width, and the button's centre, 130 + 100 / 2 = 180,
  // is the window's middle.
  Width = 360;
  Height = 140;
  TntLabel1.Left = 12;
  TntLabel1.Top = 12;
  TntLabel1.Width = 336;
  TntLabel1.Height = 70;
  TntButton1.Left = 130;
  TntButton1.Top = 96;
  TntButton1.Width = 100;
  TntButton1.Height = 28;
}

void TMessageForm::Show_Message(const std::u16string& Text, const std::u16string& Button_Caption) {
  Set_Err_Site(608003);
  Lay_Out();  // a short text after a long one gets the small window back
  TntLabel1.Caption = Text;
  TntButton1.Caption = Button_Caption;
  Show();
}

// --- start window ----------------------------------------------------------------------------

namespace {

// The buttons' captions in place of the pictures, eight pictures (four buttons, normal and
// highlighted) per language in the order of Lang_Offset.
const char16_t* const Captions[7][4] = {
    {u"Play", u"Options", u"Web page", u"Exit"},
    {u"Hrát", u"Nastavení", u"Web", u"Konec"},
    {u"Hrať", u"Nastavenia", u"Web", u"Koniec"},
    {u"Играть", u"Настройки", u"Сайт", u"Выход"},
    {u"Graj", u"Opcje", u"Strona", u"Wyjście"},
    {u"Gioca", u"Opzioni", u"Sito web", u"Esci"},
    {u"Spielen", u"Optionen", u"Webseite", u"Beenden"},
};

std::string Lower(std::string S) {
  Set_Err_Site(608004);
  // The cast to unsigned char keeps bytes above 127 within the range std::tolower accepts.
  for (char& C : S) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return S;
}

}  // namespace

TStartForm::TStartForm(TStart_Hooks H) : TForm("StartForm"), Hooks(std::move(H)) {
  Set_Err_Site(608005);
  Width = 381;
  Height = 401;
  Borderless = true;
  Centred = true;
  Add(Image5, 145, 68, 174, 50);
  Image5.Visible = false;
  Image5.Caption = u"Vuxter Blorny";
  for (int32_t I = 0; I < 4; ++I) {
    // Button tops, about 43 pixels apart, for play, options, web page and exit.
    static constexpr int32_t Tops[4] = {163, 207, 250, 294};
    Add(Button(I), 92, Tops[I], 198, 44);
    // Hovering over a button moves the highlight to it, as the arrow keys do.
    Button(I).On_Mouse_Move = [this, I] { Highlight(I); };
  }
  Add(TntLabel3, 12, 376, 200, 18);
  TntLabel3.Caption = u"version";
  DXPaintBox1.On_Click = [this] { Start_Play(false); };
  DXPaintBox2.On_Click = [this] { Show_Options(); };
  DXPaintBox3.On_Click = [this] { Open_Url(Start_Web_Link); };
  DXPaintBox4.On_Click = [this] { Exit_Program(); };
  // The demonstration shows no edition badge.
  On_Show = [this] { Image5.Visible = Edition == TEdition::Zendrils; };
  // Start_Play sets Close_Ends_Program to 0 before closing, so only other closings end the program
  // through Close_Main_Window.
  On_Close = [this] {
    if (OptionsForm) OptionsForm->Save_Settings();
    if (Close_Ends_Program && Hooks.Close_Main_Window) Hooks.Close_Main_Window();
    Play_Requested = 1;
  };
  On_Key_Down = [this](int32_t Key) { Key_Down(Key); };
  // The first captions are drawn with Hot_Button 0, so Play starts highlighted.
  for (int32_t I = 0; I < 4; ++I) Draw_Button(I);
  StartForm = this;
}

TStartForm::~TStartForm() {
  if (StartForm == this) StartForm = nullptr;
}

TButton& TStartForm::Button(int32_t Index) {
  Set_Err_Site(608006);
  TButton* const B[4] = {&DXPaintBox1, &DXPaintBox2, &DXPaintBox3, &DXPaintBox4};
  // Any index is clamped into 0..3, so -1 gives the play button and 7 the exit button.
  return *B[std::clamp(Index, 0, 3)];
}

int32_t TStartForm::Picture_Of(int32_t Index) const {
  // Example: Slovak (offset 16), button 2 highlighted gives 16 + 4 + 1 = 21.
  return Lang_Offset + 2 * Index + (Index == Hot_Button ? 1 : 0);
}

void TStartForm::Draw_Button(int32_t Index) {
  Set_Err_Site(608007);
  const int32_t Picture = Picture_Of(Index);
  // The row is Picture / 8 and the column is (Picture % 8) / 2, so picture 21 gives row 2, column
  // 2: "Web". Its odd number adds the highlight marks.
  std::u16string Text = Captions[std::clamp(Picture / 8, 0, 6)][(Picture % 8) / 2];
  Button(Index).Caption = (Picture & 1) ? u"> " + Text + u" <" : Text;
}

void TStartForm::Highlight(int32_t Index) {
  Set_Err_Site(608008);
  // Clamping keeps arrow presses past either end on the end button; the early return avoids
  // redrawing when nothing changes.
  Index = std::clamp(Index, 0, 3);
  if (Index == Hot_Button) return;
  const int32_t Old = Hot_Button;
  Hot_Button = Index;
  Draw_Button(Old);
  Draw_Button(Index);
}

void TStartForm::Key_Down(int32_t Key) {
  Set_Err_Site(608009);
  // Enter clicks the highlighted button; arrow up and down go through Highlight, which clamps.
  if (Key == 13) Button(Hot_Button).Click();
  else if (Key == 38) Highlight(Hot_Button - 1);
  else if (Key == 40) Highlight(Hot_Button + 1);
}

bool TStartForm::Start_Play(bool Test) {
  Set_Err_Site(608010);
  // When the display check fails, nothing in Setup changes; the message's closing action then
  // offers the runtime page.
  if (Hooks.Check_Display && !Hooks.Check_Display()) {
    if (MessageForm) {
      MessageForm->Show_Message(Texts[905], Texts[841]);
      MessageForm->On_Close_Action = [this] { Open_Runtime_Page(); };
    }
    return false;
  }
  // These flags are set before Close, so On_Close does not end the program.
  Close_Ends_Program = 0;
  Play_Requested = 1;
  // Default-built mode and monitor are used when there is no options window.
  TDisplay_Mode Mode;
  TMonitor Monitor;
  if (OptionsForm) {
    Fullscreen = OptionsForm->CheckBox1.Checked();
    Mode = OptionsForm->Selected_Mode;
    Setup.Texture_Compression = OptionsForm->TntComboBox3.Item_Index();
    const std::vector<TMonitor> List =
        OptionsForm->Hooks.Monitors ? OptionsForm->Hooks.Monitors() : std::vector<TMonitor>{};
    const int32_t I = OptionsForm->Selected_Monitor();
    // A selected monitor index outside the list leaves the default monitor.
    if (I >= 0 && I < static_cast<int32_t>(List.size())) Monitor = List[I];
  }
  // Windowed play always uses 800x600 unless Test asks for the chosen mode's size.
  if (Fullscreen || Test) {
    Setup.Width = Mode.Width;
    Setup.Height = Mode.Height;
  } else {
    Setup.Width = 800;
    Setup.Height = 600;
  }
  Setup.Bpp = Mode.Bpp;
  Setup.Frequency = Mode.Frequency;
  if (Hooks.Place_Main_Window)
    Hooks.Place_Main_Window(Monitor.Left, Monitor.Top, Setup.Width, Setup.Height, !Fullscreen);
  if (OptionsForm) OptionsForm->Save_Settings();
  Test_Mode = Test;
  // Windowed play succeeds at once; fullscreen needs the hook present and returning true.
  if (!Fullscreen || (Hooks.Enter_Fullscreen && Hooks.Enter_Fullscreen())) {
    Close();
    if (Hooks.Enable_Timer) Hooks.Enable_Timer();
    return true;
  }
  // On a failed switch, the flags go back so closing ends the program, the main window shrinks to
  // zero size, and the options window and a notice come up.
  Close_Ends_Program = 1;
  Play_Requested = 0;
  if (Hooks.Place_Main_Window) Hooks.Place_Main_Window(Monitor.Left, Monitor.Top, 0, 0, false);
  Show_Options();
  if (MessageForm) MessageForm->Show_Message(Texts[836], Texts[841]);
  return false;
}

void TStartForm::Show_Options() {
  Set_Err_Site(608011);
  // The start window is disabled while the options window shows.
  Enabled = false;
  if (OptionsForm) OptionsForm->Show();
}

bool TStartForm::Open_Url(const std::string& Url) {
  Set_Err_Site(608012);
  // Only web addresses reach the opener; anything else (a file, a program) is refused.
  if (!Is_Web_Address(Url)) return false;
  // True only when the opener reports that it started.
  const bool Started = Hooks.Open_Web_Page(Url);
  if (!Started) Web_Page_Failed(Url);
  return Started;
}

void TStartForm::Web_Page_Failed(const std::string& Url) {
  Set_Err_Site(608015);
  if (!MessageForm) return;
  // The notice has three lines: the no-browser text, the address, and the text asking the user to
  // open it themselves.
  MessageForm->Show_Message(Texts[Text_No_Browser] + u"\n" + Utf8_To_Wide(Url) + u"\n" +
                                Texts[Text_Open_It_Yourself],
                            Texts[841]);
  // The game minimised for the page comes back as the message is read (restored while it
  // shows, the game window would come up over it).
  MessageForm->On_Close_Action = [this] {
    if (Hooks.Restore_Main_Window) Hooks.Restore_Main_Window();
  };
}

void TStartForm::Open_Runtime_Page() { Open_Url(Runtime_Page_Link); }

void TStartForm::Exit_Program() {
  Set_Err_Site(608013);
  // Settings are saved before the main window is closed.
  if (OptionsForm) OptionsForm->Save_Settings();
  if (Hooks.Close_Main_Window) Hooks.Close_Main_Window();
}

void TStartForm::Apply_Language() {
  Set_Err_Site(608014);
  const std::string L = Setup.Language;
  const std::string Low = Lower(L);
  // Defaults for any language not matched below are offset 0 (English captions) and the full
  // edition's link.
  Lang_Offset = 0;
  Start_Web_Link = Full_Edition_Link;
  Web_Links[0] = Start_Web_Link;
  Web_Hosts[0] = Full_Edition_Host;
  auto National = [&] {
    Start_Web_Link = National_Link;
    Web_Links[0] = Start_Web_Link;
    Web_Hosts[0] = National_Host;
  };
  // Slovak and Czech compare the lowered name and also switch to the national link.
  if (Low == "slovak" || Low == "slovensky") {
    Lang_Offset = 16;
    National();
  }
  // "česky" in Windows-1250 (E8 for the first letter) or in UTF-8.
  if (Low == "czech" || Low == "\xe8" "esky" || Low == "\xc4\x8d" "esky" || Low == "cesky") {
    Lang_Offset = 8;
    National();
  }
  if (Low == "polski") {
    Lang_Offset = 32;
    Web_Links[0] = Start_Web_Link;
  }
  // This check comes after the language checks, so this edition's link replaces any national one.
  if (Edition == TEdition::Zendrils) {  // this edition always links its own site
    Start_Web_Link = Time_Attack_Link;
    Web_Links[0] = Start_Web_Link;
    Web_Hosts[0] = Time_Attack_Host;
  }
  // These three compare Setup.Language as written, case included, and change only the captions,
  // not the link.
  if (L == "russian") Lang_Offset = 24;
  if (L == "italiano") Lang_Offset = 40;
  if (L == "deutsch") Lang_Offset = 48;
  // Redraws all four captions with the new offset.
  for (int32_t I = 0; I < 4; ++I) Draw_Button(I);
}
