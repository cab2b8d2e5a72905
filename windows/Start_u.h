// The start window (play, options, web page, exit) and the message window, the small non-modal
// notice with one text, one button and an optional action on closing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/app/System.h"
#include "platform/forms/Forms.h"
#include "render/MDX_u.h"

// What the start window asks of the main window and the system. The system's entries default
// to the platform's; the main window's are set by the program.
struct TStart_Hooks {
  std::function<bool()> Check_Display = Check_DirectX;  // video, OpenGL and audio start
  std::function<void()> Close_Main_Window;
  // Moves the main window to Left, Top with a client area of Width x Height; Bordered: windowed
  // play (a sizeable border).
  std::function<void(int32_t Left, int32_t Top, int32_t Width, int32_t Height, bool Bordered)>
      Place_Main_Window;
  std::function<bool()> Enter_Fullscreen;  // the main window's display-mode switch
  std::function<void()> Enable_Timer;      // the game loop's timer, with the main window focused
  std::function<void()> Restore_Main_Window;  // back from minimised, when it is
  std::function<bool(const std::string&)> Open_Web_Page = ::Open_Web_Page;
};

// Web addresses of the start window's link (the DirectX runtime page has a stand-in: the
// graphics driver help of the system).
inline constexpr const char* Full_Edition_Link = "https://www.vuxter.example/";
inline constexpr const char* Full_Edition_Host = "www.vuxter.example";
inline constexpr const char* National_Link = "https://www.vuxter.example/sk/";
inline constexpr const char* National_Host = "www.vuxter.example";
inline constexpr const char* Time_Attack_Link = "https://zendrils.vuxter.example/";
inline constexpr const char* Time_Attack_Host = "zendrils.vuxter.example";
inline constexpr const char* Runtime_Page_Link = "https://www.vuxter.example/drivers/";

class TMessageForm : public TForm {
 public:
  TMessageForm();  // becomes MessageForm
  ~TMessageForm() override;
  TLabel TntLabel1{"TntLabel1"};
  TButton TntButton1{"TntButton1"};
  // Called once when the window closes next, then cleared.
  std::function<void()> On_Close_Action;
  // Sets the text and the button caption and shows the window without waiting.
  void Show_Message(const std::u16string& Text, const std::u16string& Button_Caption);
  // The window's size and its controls' places before any text made it grow.
  void Lay_Out();
};

class TStartForm : public TForm {
 public:
  explicit TStartForm(TStart_Hooks Hooks = {});  // becomes StartForm
  ~TStartForm() override;

  // The four buttons (play, options, web page, exit) in place of the picture paint boxes, and
  // the picture shown with the window.
  TButton DXPaintBox1{"DXPaintBox1"}, DXPaintBox2{"DXPaintBox2"}, DXPaintBox3{"DXPaintBox3"},
      DXPaintBox4{"DXPaintBox4"};
  TLabel Image5{"Image5"};
  TLabel TntLabel3{"TntLabel3"};  // the version label

  uint8_t Close_Ends_Program = 1;
  uint8_t Play_Requested = 0;
  int32_t Hot_Button = 0;
  int32_t Lang_Offset = 0;

  void Highlight(int32_t Index);
  void Key_Down(int32_t Key);  // Enter, arrow up and arrow down
  bool Start_Play(bool Test);
  void Show_Options();
  // Opens a web address in the browser; one the opener could not start is reported at once.
  bool Open_Url(const std::string& Url);
  // Says in the message window that no browser opened Url; closing it brings the game window
  // back from where the page's opening minimised it.
  void Web_Page_Failed(const std::string& Url);
  void Open_Runtime_Page();
  void Exit_Program();
  void Apply_Language();
  TButton& Button(int32_t Index);
  // The picture of button Index: Lang_Offset + 2 * Index, + 1 when highlighted.
  int32_t Picture_Of(int32_t Index) const;

  TStart_Hooks Hooks;

 private:
  void Draw_Button(int32_t Index);
};

extern TStartForm* StartForm;
extern TMessageForm* MessageForm;
