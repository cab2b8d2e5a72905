#include "platform/app/App.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/Declars.h"
#include "core/Input_Events.h"
#include "core/Joystick_u.h"
#include "game/Level_u.h"
#include "platform/app/App_Sdl.h"
#include "platform/app/Clock.h"
#include "platform/app/Display.h"
#include "platform/app/System.h"
#include "platform/forms/Form_Window.h"
#include "tests/support/App_Passes.h"
#include "tests/support/Later_Copy.h"
#include "tests/support/Window_Manager.h"
#include "tests/support/X_Keys.h"
#include "windows/Start_u.h"

namespace {

class App_Window : public ::testing::Test {
 protected:
  TInput_Events Input;  // the game's input tables fed as the main window feeds them
  void SetUp() override {
    App.Open("Input test", &Input);
    Clear_Keys();
    Paused = false;
    Game_Mouse = TGameMouse{};
  }
  void TearDown() override {
    Unhook_Errors();
    App.Close();
    Set_Clock(nullptr);
  }

  void Key(bool Down, SDL_Keycode Sym, SDL_Scancode Scan, bool Repeat = false) {
    SDL_Event E{};
    E.type = Down ? SDL_KEYDOWN : SDL_KEYUP;
    E.key.windowID = App.Window_Id();
    E.key.state = Down ? SDL_PRESSED : SDL_RELEASED;
    E.key.repeat = Repeat ? 1 : 0;
    E.key.keysym.sym = Sym;
    E.key.keysym.scancode = Scan;
    ASSERT_EQ(SDL_PushEvent(&E), 1);
  }
  void Wheel(int32_t Y) {
    SDL_Event E{};
    E.type = SDL_MOUSEWHEEL;
    E.wheel.windowID = App.Window_Id();
    E.wheel.y = Y;
    ASSERT_EQ(SDL_PushEvent(&E), 1);
  }
  void Button(bool Down, uint8_t B, int32_t X, int32_t Y) {
    SDL_Event E{};
    E.type = Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    E.button.windowID = App.Window_Id();
    E.button.button = B;
    E.button.x = X;
    E.button.y = Y;
    ASSERT_EQ(SDL_PushEvent(&E), 1);
  }
  // The focus gained or lost by a window (by default the main window).
  void Focus(bool Gained, SDL_Window* Window = nullptr) {
    SDL_Event E{};
    E.type = SDL_WINDOWEVENT;
    E.window.windowID = Window ? SDL_GetWindowID(Window) : App.Window_Id();
    E.window.event = Gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&E), 1);
  }
  // Events are pumped until the window has the keyboard as far as SDL knows.
  static void Pump_Pass() {
    App.Pump_Events();
    SDL_Delay(10);
  }
  static bool Focused_Soon(SDL_Window* W) {
    return Poll_Until([W] { return (SDL_GetWindowFlags(W) & SDL_WINDOW_INPUT_FOCUS) != 0; }, Pump_Pass);
  }
  // The game window shown as the game shows it, full screen or in a window, with the keys.
  static void Show_Game(bool Full_Screen) {
    App.Set_Stay_On_Top(Full_Screen);
    App.Set_Bounds(40, 40, 640, 480);
    App.Show();
    if (Full_Screen) {
      ASSERT_TRUE(Enter_Fullscreen(0, Desktop_Display_Mode()));
    }
    App.Take_Focus();
    ASSERT_TRUE(Run_Passes_Until([] { return (SDL_GetWindowFlags(App.Sdl_Window()) & SDL_WINDOW_INPUT_FOCUS) != 0; }));
  }
  // A left click at X, Y of a window, as the player's (xdotool).
  static bool Click_In(SDL_Window* W, int32_t X, int32_t Y) {
    return Xdotool({"mousemove", "--window", std::to_string(X_Window_Id(W)), std::to_string(X),
                    std::to_string(Y), "click", "1"});
  }
  // Events arrive; the changes they queued reach the input tables as a step begins.
  void Pump() {
    App.Pump_Events();
    Apply_Queued_Keys(App_Tick_Count());
  }
  // What the game loop does around one step: events arrive, the step reads, the step ends.
  bool Step_Hit(int32_t Code) {
    Pump();
    bool Hit = Key_Hit(Code);
    End_Tick_Input();
    return Hit;
  }
};

TEST_F(App_Window, StepEdgesOfKeysAndWheel) {
  // Pressed and released between two steps: a hit in one step, released in the next.
  Key(true, SDLK_SPACE, SDL_SCANCODE_SPACE);
  Key(false, SDLK_SPACE, SDL_SCANCODE_SPACE);
  EXPECT_TRUE(Step_Hit(32));
  EXPECT_FALSE(Step_Hit(32));
  EXPECT_EQ(Key_Down[32], 0);

  // Held across steps: a hit in the first step only, key repeats included.
  Key(true, SDLK_LEFT, SDL_SCANCODE_LEFT);
  EXPECT_TRUE(Step_Hit(37));
  Key(true, SDLK_LEFT, SDL_SCANCODE_LEFT, true);
  EXPECT_FALSE(Step_Hit(37));
  EXPECT_FALSE(Step_Hit(37));
  EXPECT_EQ(Key_Down[37], 1);
  // After the tables are cleared (focus regained, a menu opened), the next repeat is a hit again.
  Clear_Keys();
  Key(true, SDLK_LEFT, SDL_SCANCODE_LEFT, true);
  EXPECT_TRUE(Step_Hit(37));
  Key(false, SDLK_LEFT, SDL_SCANCODE_LEFT);
  EXPECT_FALSE(Step_Hit(37));
  EXPECT_EQ(Key_Down[37], 0);

  // A wheel notch is a hit for exactly one step, then reads 0 in both tables.
  Wheel(1);
  EXPECT_TRUE(Step_Hit(Key_Wheel_Up));
  EXPECT_FALSE(Step_Hit(Key_Wheel_Up));
  EXPECT_EQ(Key_Down[Key_Wheel_Up] + Key_Down_Prev[Key_Wheel_Up], 0);
  Wheel(-2);
  Pump();
  EXPECT_TRUE(Any_Key_Hit());
  EXPECT_TRUE(Key_Hit(Key_Wheel_Down));
  End_Tick_Input();
  EXPECT_FALSE(Any_Key_Hit());
  EXPECT_EQ(Key_Down[Key_Wheel_Down], 0);
}

TEST_F(App_Window, PauseTogglesOncePerPressAndIsNotAKey) {
  Key(true, SDLK_PAUSE, SDL_SCANCODE_PAUSE);
  Key(true, SDLK_PAUSE, SDL_SCANCODE_PAUSE, true);
  Key(true, SDLK_PAUSE, SDL_SCANCODE_PAUSE, true);
  Pump();
  EXPECT_TRUE(Paused);
  EXPECT_EQ(Key_Down[19], 0);
  Key(false, SDLK_PAUSE, SDL_SCANCODE_PAUSE);
  Key(true, SDLK_PAUSE, SDL_SCANCODE_PAUSE);
  Pump();
  EXPECT_FALSE(Paused);
}

struct TKey_Case {
  SDL_Keycode Sym;
  SDL_Scancode Scan;
  int32_t Vk;
};

TEST_F(App_Window, EveryKeyTheGameNamesArrivesAsItsCode) {
  std::vector<TKey_Case> Cases = {
      {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17},       {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16},     {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
      {SDLK_LALT, SDL_SCANCODE_LALT, 18},         {SDLK_RALT, SDL_SCANCODE_RALT, 18},
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},     {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
      {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},     {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
      {SDLK_TAB, SDL_SCANCODE_TAB, 9},            {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
      {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},         {SDLK_UP, SDL_SCANCODE_UP, 38},
      {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},       {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
      {SDLK_INSERT, SDL_SCANCODE_INSERT, 45},     {SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
      {SDLK_HOME, SDL_SCANCODE_HOME, 36},         {SDLK_END, SDL_SCANCODE_END, 35},
      {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33},     {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 34},
      {SDLK_F1, SDL_SCANCODE_F1, 112},            {SDLK_F12, SDL_SCANCODE_F12, 123},
      {SDLK_q, SDL_SCANCODE_Q, 81},
      // A layout without Latin letters still gives the letter of the key's position.
      {0x0439, SDL_SCANCODE_Q, 81},
      // A layout that moves letters gives the layout's letter (A where Q is).
      {SDLK_a, SDL_SCANCODE_Q, 65},
  };
  for (char C = 'a'; C <= 'z'; ++C)
    Cases.push_back({C, static_cast<SDL_Scancode>(SDL_SCANCODE_A + (C - 'a')), C - 'a' + 'A'});
  for (int D = 1; D <= 9; ++D)
    Cases.push_back({'0' + D, static_cast<SDL_Scancode>(SDL_SCANCODE_1 + D - 1), '0' + D});
  Cases.push_back({SDLK_0, SDL_SCANCODE_0, '0'});

  for (const TKey_Case& C : Cases) {
    Key(true, C.Sym, C.Scan);
    Pump();
    EXPECT_EQ(Key_Down[C.Vk], 1) << "sym " << C.Sym << " -> " << C.Vk;
    EXPECT_EQ(Changed_Key_Count, 1) << "sym " << C.Sym;
    EXPECT_EQ(Changed_Keys[0], C.Vk);
    Clear_Keys();
  }
  // Every code of the keyboard bindings is reachable.
  for (int32_t Code : Key_Codes) {
    bool Found = false;
    for (const TKey_Case& C : Cases) Found = Found || C.Vk == Code;
    EXPECT_TRUE(Found) << Code;
  }
}

// Mouse positions count from the current level's viewport: a 1338 x 640 window shows a 16:9
// view of 1138 x 640 in its middle, 100 pixels from the left edge.
TEST_F(App_Window, MouseButtonsAndPositionReachTheGameMouse) {
  ::Setup.Width = 1338;
  ::Setup.Height = 640;
  auto Level = std::make_unique<TLevel>();
  Level->Fit_Viewport(::Setup.Width, ::Setup.Height);
  ASSERT_EQ(Level->Offset_X, 100);
  ASSERT_EQ(Level->Offset_Y, 0);
  Button(true, SDL_BUTTON_LEFT, 200, 200);
  Pump();
  EXPECT_EQ(Game_Mouse.X, 100);
  EXPECT_EQ(Game_Mouse.Y, 200);
  Level.reset();  // no level: window pixels
  Button(false, SDL_BUTTON_LEFT, 200, 200);
  Pump();
  EXPECT_EQ(Game_Mouse.X, 200);
  ::Setup = TSetup();

  Button(true, SDL_BUTTON_LEFT, 110, 220);
  Pump();
  EXPECT_EQ(Key_Down[Key_Mouse_Left], 1);
  EXPECT_EQ(Game_Mouse.X, 110);
  EXPECT_EQ(Game_Mouse.Y, 220);
  EXPECT_EQ(Game_Mouse.Left, 1);
  Button(true, SDL_BUTTON_RIGHT, 120, 230);
  Button(false, SDL_BUTTON_LEFT, 120, 230);
  Button(true, SDL_BUTTON_MIDDLE, 120, 230);
  Pump();
  EXPECT_EQ(Key_Down[Key_Mouse_Left], 0);
  EXPECT_EQ(Key_Down[Key_Mouse_Right], 1);
  EXPECT_EQ(Key_Down[Key_Mouse_Middle], 1);
  EXPECT_EQ(Game_Mouse.Left, 0);
  EXPECT_EQ(Game_Mouse.Right, 1);
  EXPECT_EQ(Game_Mouse.Prev_X, 120);
  EXPECT_EQ(Game_Mouse.X, 120);
}

TEST_F(App_Window, ListenersSeeEventsFirstAndMayTakeThem) {
  static int32_t Seen = 0, Id = 0;
  Seen = 0;
  // Takes the first event it sees and removes itself while being called.
  Id = Add_Event_Listener([](const SDL_Event& E) {
    if (E.type != SDL_KEYDOWN) return false;
    ++Seen;
    Remove_Event_Listener(Id);
    return true;
  });
  Key(true, SDLK_a, SDL_SCANCODE_A);
  Key(true, SDLK_b, SDL_SCANCODE_B);
  Pump();
  EXPECT_EQ(Seen, 1);
  EXPECT_EQ(Key_Down[65], 0);
  EXPECT_EQ(Key_Down[66], 1);
  // Keys of another window are not the game's.
  SDL_Event E{};
  E.type = SDL_KEYDOWN;
  E.key.windowID = App.Window_Id() + 100;
  E.key.keysym.sym = SDLK_c;
  E.key.keysym.scancode = SDL_SCANCODE_C;
  SDL_PushEvent(&E);
  Pump();
  EXPECT_EQ(Key_Down[67], 0);
}

// The X server stamps each key event with its own clock; the game counts the key from that moment,
// not from when a slow frame got round to reading it.
TEST_F(App_Window, TheServersStampSaysWhenAKeyWasPressed) {
  uint32_t Server = 0;
  if (!X_Server_Time(Server)) GTEST_SKIP() << "not on an X server";
  TManual_Clock Clock;
  Set_Clock(&Clock);
  Clock.Now = 1000;
  App.Pump_Events();
  // Read at 1010, the press tells how the two clocks stand; its release, stamped 200 ms later,
  // is read only at 1400, after a slow frame.
  ASSERT_TRUE(Send_X_Key(App.Sdl_Window(), "Down", true, Server + 10));
  Clock.Now = 1010;
  App.Pump_Events();
  Send_X_Key(App.Sdl_Window(), "Down", false, Server + 210);
  Clock.Now = 1400;
  App.Pump_Events();
  struct Step {
    uint32_t End;
    bool Hit, Held;
  };
  for (const Step& S : {Step{1000, false, false}, Step{1010, true, true}, Step{1200, false, true},
                        Step{1210, false, false}}) {
    Apply_Queued_Keys(S.End);
    EXPECT_EQ(Key_Hit(40), S.Hit) << S.End;
    EXPECT_EQ(Key_Down[40] != 0, S.Held) << S.End;
    End_Tick_Input();
  }
}

struct TText_Events : TApp_Events {
  std::u16string Typed;
  void Key_Press(char16_t U) override { Typed += U; }
};

TEST_F(App_Window, TypedTextArrivesAsUtf16Units) {
  TText_Events Events;
  App.Set_Events(&Events);
  SDL_Event E{};
  E.type = SDL_TEXTINPUT;
  E.text.windowID = App.Window_Id();
  std::strcpy(E.text.text, "a\xC5\xBE\xD0\x96\xF0\x9F\x98\x80\xFF");  // a ž Ж 😀, a stray byte
  ASSERT_EQ(SDL_PushEvent(&E), 1);
  App.Pump_Events();
  EXPECT_EQ(Events.Typed, std::u16string(u"a\u017E\u0416\xD83D\xDE00"));
}

struct TFocus_Events : TInput_Events {
  int32_t Activations = 0, Deactivations = 0;
  void Activate() override {
    ++Activations;
    TInput_Events::Activate();
  }
  void Deactivate() override { ++Deactivations; }
};

TEST_F(App_Window, FocusDrivesActivationAndTheTimer) {
  TFocus_Events Events;
  App.Set_Events(&Events);
  EXPECT_TRUE(App.Active());
  Focus(false);
  App.Pump_Events();
  EXPECT_FALSE(App.Active());
  EXPECT_EQ(Events.Deactivations, 1);
  Set_Key_State(65, true);
  Focus(true);
  App.Pump_Events();
  EXPECT_TRUE(App.Active());
  EXPECT_EQ(Events.Activations, 1);
  EXPECT_EQ(Key_Down[65], 0);  // cleared on activation
  EXPECT_TRUE(App.Timer_Enabled());
  // Focus moving to another window of ours within one batch is no deactivation.
  SDL_Window* Other = SDL_CreateWindow("other", 0, 0, 8, 8, SDL_WINDOW_HIDDEN);
  ASSERT_NE(Other, nullptr);
  Focus(false);
  SDL_Event E{};
  E.type = SDL_WINDOWEVENT;
  E.window.windowID = SDL_GetWindowID(Other);
  E.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&E);
  App.Pump_Events();
  EXPECT_TRUE(App.Active());
  EXPECT_EQ(Events.Deactivations, 1);
  SDL_DestroyWindow(Other);
}

// The tables are cleared as the focus comes back, before the keys that follow it: a key pressed
// as the window gets the focus again counts, even when both arrive in one batch.
TEST_F(App_Window, AKeyRightAfterTheFocusComesBackCounts) {
  TFocus_Events Events;
  App.Set_Events(&Events);
  Focus(false);
  App.Pump_Events();
  ASSERT_FALSE(App.Active());
  Focus(true);
  Key(true, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  Key(false, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
  EXPECT_TRUE(Step_Hit(27));
  EXPECT_TRUE(App.Active());
  EXPECT_EQ(Events.Activations, 1);
}

// A message window of the game's own taking the focus is not the player leaving, even when its
// gain comes in a later batch than the main window's loss; the focus leaving every window of
// ours is, once the hand-over time has passed without one of them taking it.
TEST_F(App_Window, FocusHandedToAWindowOfOursIsNoDeactivation) {
  TManual_Clock Clock;
  Clock.Now = 1000;
  Set_Clock(&Clock);
  TFocus_Events Events;
  App.Set_Events(&Events);
  SDL_Window* Message = SDL_CreateWindow("message", 0, 0, 8, 8, SDL_WINDOW_HIDDEN);
  ASSERT_NE(Message, nullptr);
  Focus(true);
  App.Pump_Events();
  SDL_ShowWindow(Message);
  App.Pump_Events();  // its shown event names it

  // The loss and the gain a batch apart, with time between.
  Focus(false);
  App.Pump_Events();
  EXPECT_TRUE(App.Active());
  Clock.Now += App.Focus_Handover_Ms - 1;
  App.Pump_Events();
  EXPECT_TRUE(App.Active());
  Focus(true, Message);
  App.Pump_Events();
  Clock.Now += 5000;
  App.Pump_Events();
  EXPECT_TRUE(App.Active());
  EXPECT_EQ(Events.Deactivations, 0);

  // The message closes and the focus goes back to the game: still no activation to report.
  Focus(false, Message);
  Focus(true);
  App.Pump_Events();
  EXPECT_EQ(Events.Activations, 0);

  // The player leaves while the message shows: deactivated once the hand-over time is up.
  Focus(false);
  App.Pump_Events();
  EXPECT_TRUE(App.Active());
  Clock.Now += App.Focus_Handover_Ms;
  App.Pump_Events();
  EXPECT_FALSE(App.Active());
  EXPECT_EQ(Events.Deactivations, 1);
  Focus(true);
  App.Pump_Events();
  EXPECT_EQ(Events.Activations, 1);

  // With no other window of ours on the screen, a loss is a deactivation at once.
  SDL_HideWindow(Message);
  Focus(false);
  App.Pump_Events();
  EXPECT_FALSE(App.Active());
  EXPECT_EQ(Events.Deactivations, 2);
  SDL_DestroyWindow(Message);
}

// The focus leaving for another program stops the game at once, whether or not the game's own
// window shows: only another window of ours on the screen may still take the focus over.
TEST_F(App_Window, FocusLostToAnotherProgramDeactivatesAtOnce) {
  const struct {
    bool Main_Shown, Message_Shown, Active_After_Loss;
  } Cases[] = {{true, false, false}, {false, false, false}, {true, true, true}};
  for (const auto& C : Cases) {
    TManual_Clock Clock;
    Clock.Now = 1000;
    Set_Clock(&Clock);
    TFocus_Events Events;
    App.Set_Events(&Events);
    App.Set_Bounds(0, 0, 64, 48);
    SDL_Window* Message = SDL_CreateWindow("message", 100, 0, 8, 8, SDL_WINDOW_HIDDEN);
    ASSERT_NE(Message, nullptr);
    if (C.Main_Shown) App.Show();
    if (C.Message_Shown) SDL_ShowWindow(Message);
    App.Pump_Events();
    Focus(true);
    App.Pump_Events();
    ASSERT_TRUE(App.Active());
    Focus(false);
    App.Pump_Events();
    EXPECT_EQ(App.Active(), C.Active_After_Loss) << C.Main_Shown << C.Message_Shown;
    EXPECT_EQ(Events.Deactivations, C.Active_After_Loss ? 0 : 1);
    SDL_DestroyWindow(Message);
    App.Hide();
    Focus(true);
    App.Pump_Events();
    App.Set_Events(&Input);
    Set_Clock(nullptr);
  }
}

struct TLoop_Events : TApp_Events {
  std::vector<int32_t> Lags;
  int32_t Stop_After = 3;
  void Timer(int32_t Lag) override {
    Lags.push_back(Lag);
    App_Sleep(5);
    if (static_cast<int32_t>(Lags.size()) == Stop_After) App.Terminate();
  }
};

TEST_F(App_Window, LoopRunsTheTimerOnlyWhileEnabledAndActive) {
  TManual_Clock Clock;
  Clock.Now = 1000;
  Set_Clock(&Clock);
  TLoop_Events Events;
  App.Set_Events(&Events);

  // Disabled: the loop only waits.
  App.Run_Once(false);
  EXPECT_TRUE(Events.Lags.empty());
  App.Set_Timer_Enabled(true);
  App.Run();
  // Each event after the first comes 5 ms later, the time the event slept.
  EXPECT_EQ(Events.Lags, (std::vector<int32_t>{1, 5, 5}));

  // Inactive: no timer events.
  App.Open("Input test", &Events);
  Hook_Errors_To_App();
  App.Set_Timer_Enabled(true);
  Focus(false);
  App.Run_Once(false);
  App.Run_Once(false);
  EXPECT_EQ(Events.Lags.size(), 3u);

  // The tenth error stops the timer, shows its box and ends the loop.
  Focus(true);
  App.Pump_Events();
  static std::string Shown;
  Set_Message_Box_Handler([](const std::string&, const std::string& Text, TBox_Icon Icon, TBox_Buttons B) {
    Shown = Text + (Icon == TBox_Icon::Error && B == TBox_Buttons::Ok ? " (error, OK)" : "");
    return Box_Ok;
  });
  Reset_Trace_For_Tests();
  Exe_Dir = "/nonexistent/";  // the error log cannot be written, which must not matter
  Set_Err_Site(4242);
  for (int I = 0; I < 10; ++I) Handle_Runtime_Error();
  Set_Message_Box_Handler(nullptr);
  EXPECT_EQ(Shown, "Error 4242 (error, OK)");
  EXPECT_FALSE(App.Timer_Enabled());
  EXPECT_TRUE(App.Terminated());
  App.Run();  // returns at once
  EXPECT_EQ(Events.Lags.size(), 3u);
  Exe_Dir.clear();
  Reset_Trace_For_Tests();
}

struct TInstance_Events : TApp_Events {
  std::vector<std::pair<int32_t, int32_t>> Got;
  void Instance_Message(int32_t W, int32_t L) override { Got.emplace_back(W, L); }
};

TEST_F(App_Window, LoopDeliversTheSecondCopysMessage) {
  TInstance_Events Events;
  App.Set_Events(&Events);
  std::string Title = "Vuxter Loop Test " + std::to_string(getpid());
  ASSERT_EQ(Claim_Single_Instance(Title), TInstance_Claim::First);
  EXPECT_EQ(Later_Copy_Claim(Start_Later_Copy(Title), [] { App.Run_Once(false); }), "Signalled");
  EXPECT_EQ(Events.Got, (std::vector<std::pair<int32_t, int32_t>>{{5555, 8888}}));

  // A program that is ending takes no start: the copy waits and takes the name once it is let go.
  App.Terminate();
  int Passes = 0;
  auto Ending = [&] {
    App.Run_Once(false);
    if (++Passes == 50) Release_Single_Instance();
  };
  EXPECT_EQ(Later_Copy_Claim(Start_Later_Copy(Title), Ending), "First");
  EXPECT_EQ(Events.Got.size(), 1u);
  Release_Single_Instance();
}

TEST_F(App_Window, WindowShowsMovesAndCloses) {
  // The driver asked for is the one that ran (SDL falls back to offscreen by itself).
  if (const char* Driver = std::getenv("SDL_VIDEODRIVER")) {
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), Driver);
  }
  App.Set_Bounds(10, 20, 320, 240);
  App.Show();
  App.Pump_Events();
  EXPECT_TRUE(App.Visible());
  int32_t W, H;
  App.Client_Size(W, H);
  EXPECT_EQ(W, 320);
  EXPECT_EQ(H, 240);
  EXPECT_NE(App.Gl_Context(), nullptr);
  App.Swap_Buffers();

  // Closing the window ends the loop through the Close handler.
  SDL_Event E{};
  E.type = SDL_WINDOWEVENT;
  E.window.windowID = App.Window_Id();
  E.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&E);
  App.Run();
  EXPECT_TRUE(App.Terminated());
}

// The window waits for play as a point; on Play it takes its size and shows, as the X server
// shows it, black from then until the game's first frame, never the white that a window manager
// leaves in a bare window.
TEST_F(App_Window, GivenItsSizeForPlayTheWindowIsBlackBeforeItsFirstFrame) {
  if (std::string(SDL_GetCurrentVideoDriver()) != "x11") GTEST_SKIP() << "needs an X server";
  TWindow_Manager Manager;
  if (!Manager.Start()) GTEST_SKIP() << "openbox did not start";
  App.Set_Bounds(0, 0, 0, 0);
  App.Show();
  App.Pump_Events();
  App.Set_Bordered(true);
  App.Set_Bounds(40, 30, 320, 240);
  // The size reaches the server once the manager has let the window take it.
  int32_t W = 0, H = 0;
  std::vector<uint32_t> Pixels;
  auto Sized = [&] { return X_Window_Pixels(App.Sdl_Window(), W, H, Pixels) && W == 320 && H == 240; };
  ASSERT_TRUE(Poll_Until(Sized, Pump_Pass)) << W << " x " << H;
  EXPECT_EQ(std::count(Pixels.begin(), Pixels.end(), 0u), static_cast<long>(Pixels.size()));
}

// Shown while another window has the keys, the game window takes them when asked (the start
// window gives way to it on Play).
TEST_F(App_Window, TakeFocusGivesTheWindowTheKeys) {
  if (std::string(SDL_GetCurrentVideoDriver()) != "x11") GTEST_SKIP() << "focus needs an X server";
  SDL_Window* Other = SDL_CreateWindow("Other", 400, 0, 100, 100, SDL_WINDOW_SHOWN);
  ASSERT_NE(Other, nullptr);
  App.Set_Bounds(0, 0, 200, 150);
  App.Show();
  SDL_RaiseWindow(Other);
  SDL_SetWindowInputFocus(Other);
  ASSERT_TRUE(Focused_Soon(Other));
  EXPECT_FALSE(SDL_GetWindowFlags(App.Sdl_Window()) & SDL_WINDOW_INPUT_FOCUS);
  App.Take_Focus();
  EXPECT_TRUE(Focused_Soon(App.Sdl_Window()));
  SDL_DestroyWindow(Other);
}

struct TKey_Record_Events : TApp_Events {
  std::vector<int32_t> Down;
  std::u16string Typed;
  int32_t Clicks = 0;  // mouse buttons released over the window
  void Key_Down(int32_t Key) override { Down.push_back(Key); }
  void Key_Press(char16_t C) override { Typed += C; }
  void Mouse_Up(TMouse_Button, int32_t, int32_t, uint32_t) override { ++Clicks; }
};

// The X server gives a key to the window that holds the keyboard; SDL names the window its own
// focus was on when it read the key, and after a change of display mode (the full-screen game
// restored as its message closes) it moves that focus late. A key is the game's when the server
// gave it the game window, whichever window SDL names, and never when it gave it another.
TEST_F(App_Window, KeysAreTheWindowsTheServerGaveThemTo) {
  uint32_t Server = 0;
  if (!X_Server_Time(Server)) GTEST_SKIP() << "not on an X server";
  TKey_Record_Events Events;
  App.Set_Events(&Events);
  SDL_Window* Message = SDL_CreateWindow("Message", 400, 0, 100, 100, SDL_WINDOW_SHOWN);
  ASSERT_NE(Message, nullptr);
  App.Set_Bounds(0, 0, 200, 150);
  App.Show();
  auto Tap = [&](SDL_Window* To, const char* Key) {
    ASSERT_TRUE(Send_X_Key(To, Key, true, ++Server));
    ASSERT_TRUE(Send_X_Key(To, Key, false, ++Server));
    App.Pump_Events();
  };
  SDL_SetWindowInputFocus(Message);
  ASSERT_TRUE(Focused_Soon(Message));
  Tap(App.Sdl_Window(), "Escape");
  Tap(App.Sdl_Window(), "a");
  EXPECT_EQ(Events.Down, (std::vector<int32_t>{27, 'A'}));
  EXPECT_EQ(Events.Typed, u"a");
  App.Take_Focus();
  ASSERT_TRUE(Focused_Soon(App.Sdl_Window()));
  Events.Down.clear();
  Events.Typed.clear();
  Tap(Message, "Escape");
  Tap(Message, "b");
  EXPECT_TRUE(Events.Down.empty());
  EXPECT_EQ(Events.Typed, u"");
  // Keys pushed by a program (no window system behind them) keep the window they name.
  Key(true, SDLK_SPACE, SDL_SCANCODE_SPACE);
  App.Pump_Events();
  EXPECT_EQ(Events.Down, (std::vector<int32_t>{32}));
  SDL_DestroyWindow(Message);
}

// The game's message shows above the game window every time it is shown, the game in full screen
// (a window that stays on top) or in a window, on an X server without a window manager (nothing
// stacks or focuses windows there but the game itself, and the game window rose after the
// message's window was made) and with one (which drops a window's on-top state as it is hidden).
// A player's click on its button closes it, and the next key is the game's.
TEST_F(App_Window, EveryShowingOfTheMessageIsAboveTheGameAndCloses) {
  if (std::string(SDL_GetCurrentVideoDriver()) != "x11") GTEST_SKIP() << "needs an X server";
  if (!Xdotool({"version"})) GTEST_SKIP() << "needs xdotool";
  TKey_Record_Events Events;
  for (const bool Managed : {false, true}) {
    TWindow_Manager Manager;
    if (Managed && !Manager.Start()) {
      std::printf("(openbox did not start: no run under a window manager)\n");
      break;
    }
    for (const bool Full_Screen : {true, false}) {
      SCOPED_TRACE(std::string(Managed ? "window manager, " : "no window manager, ") +
                   (Full_Screen ? "full screen" : "windowed"));
      // A game window of its own in each case, made as the game makes it: a window that went
      // full screen with no manager keeps what SDL set on it for that.
      App.Open("Input test", &Events);
      TMessageForm Message;
      TForm_Window Window(Message);
      ASSERT_NO_FATAL_FAILURE(Show_Game(Full_Screen));
      for (const int32_t Showing : {1, 2}) {
        SCOPED_TRACE("showing " + std::to_string(Showing));
        Message.Show_Message(u"No web browser opened this page.", u"OK");
        Message.On_Close_Action = [] { App.Take_Focus(); };
        auto Above = [&] { return Window.Window() && X_Stacked_Above(Window.Window(), App.Sdl_Window()); };
        Run_Passes_Until(Above);
        Run_Passes_For(500);  // what the server and the manager do with it settles
        EXPECT_TRUE(Above());

        // Aimed in the window itself: where a manager's frame puts it, SDL may learn late.
        const TButton& Ok = Message.TntButton1;
        ASSERT_TRUE(Click_In(Window.Window(), Ok.Left + Ok.Width / 2, Ok.Top + Ok.Height / 2));
        EXPECT_TRUE(Run_Passes_Until([&] { return !Message.Visible(); }));
        Events.Down.clear();
        ASSERT_TRUE(Xdotool({"key", "Escape"}));
        EXPECT_TRUE(Run_Passes_Until([&] { return !Events.Down.empty(); }));
        EXPECT_EQ(Events.Down, (std::vector<int32_t>{27}));
      }
      if (Full_Screen) Leave_Fullscreen();
    }
  }
}

// Under a window manager, which lifts a focused full-screen window over those that stay on
// top, the message stays above the game for as long as it shows: a click on the full-screen game
// leaves it above with the keys; one on a game in a window gives that game the keys and leaves
// the message above. A second message shown while it shows comes to the front with the keys;
// Enter closes it and the next key is the game's.
TEST_F(App_Window, TheMessageStaysAboveTheGameItShowsOver) {
  if (std::string(SDL_GetCurrentVideoDriver()) != "x11") GTEST_SKIP() << "needs an X server";
  if (!Xdotool({"version"})) GTEST_SKIP() << "needs xdotool";
  TWindow_Manager Manager;
  if (!Manager.Start()) GTEST_SKIP() << "openbox did not start";
  auto Has_Keys = [](SDL_Window* W) { return (SDL_GetWindowFlags(W) & SDL_WINDOW_INPUT_FOCUS) != 0; };
  for (const bool Full_Screen : {true, false}) {
    SCOPED_TRACE(Full_Screen ? "full screen" : "windowed");
    TKey_Record_Events Events;
    App.Open("Input test", &Events);
    TMessageForm Message;
    TForm_Window Window(Message);
    ASSERT_NO_FATAL_FAILURE(Show_Game(Full_Screen));
    auto Above = [&] { return Window.Window() && X_Stacked_Above(Window.Window(), App.Sdl_Window()); };
    Message.Show_Message(u"No web browser opened this page.", u"OK");
    Run_Passes_Until(Above);
    Run_Passes_For(500);
    ASSERT_TRUE(Above());

    // The manager focuses and restacks the game before the click reaches it; the message goes
    // back above.
    Events.Clicks = 0;
    ASSERT_TRUE(Click_In(App.Sdl_Window(), 20, 20));
    ASSERT_TRUE(Run_Passes_Until([&] { return Events.Clicks > 0; })) << "the click did not reach the game";
    Run_Passes_Until([&] { return Above() && (!Full_Screen || Has_Keys(Window.Window())); });
    Run_Passes_For(500);  // what the server and the manager do with it settles
    EXPECT_TRUE(Above()) << "a click on the game hid the message";
    if (Full_Screen) {
      EXPECT_TRUE(Has_Keys(Window.Window())) << "the message did not take the keys back";
    } else {
      Events.Down.clear();
      ASSERT_TRUE(Xdotool({"key", "Escape"}));
      EXPECT_TRUE(Run_Passes_Until([&] { return !Events.Down.empty(); })) << "the windowed game lost the keys it took";
      EXPECT_TRUE(Above());
    }

    // Another form of the game's took the keys meanwhile (as the options window may).
    TForm Other("Other");
    Other.Width = 200;
    Other.Height = 100;
    TForm_Window Other_Window(Other);
    Other.Show();
    Run_Passes_For(300);
    SDL_RaiseWindow(Other_Window.Window());
    SDL_SetWindowInputFocus(Other_Window.Window());
    ASSERT_TRUE(Run_Passes_Until([&] { return Has_Keys(Other_Window.Window()); }));
    Message.Show_Message(u"No web browser opened this page either.", u"OK");
    Message.On_Close_Action = [] { App.Take_Focus(); };
    EXPECT_TRUE(Run_Passes_Until([&] { return Has_Keys(Window.Window()); })) << "the message shown again did not take the keys";
    Run_Passes_Until(Above);
    Run_Passes_For(500);
    EXPECT_TRUE(Above());
    ASSERT_TRUE(Xdotool({"key", "Return"}));
    EXPECT_TRUE(Run_Passes_Until([&] { return !Message.Visible(); })) << "Enter did not reach the message";
    Events.Down.clear();
    ASSERT_TRUE(Run_Passes_Until([&] { return Has_Keys(App.Sdl_Window()); }));
    ASSERT_TRUE(Xdotool({"key", "Escape"}));
    EXPECT_TRUE(Run_Passes_Until([&] { return !Events.Down.empty(); }));
    EXPECT_EQ(Events.Down, (std::vector<int32_t>{27}));
    if (Full_Screen) Leave_Fullscreen();
  }
}

TEST_F(App_Window, DisplayModesMonitorsAndFullScreen) {
  std::vector<TMonitor> Monitors = List_Monitors();
  ASSERT_FALSE(Monitors.empty());
  EXPECT_TRUE(Monitors[0].Primary);
  EXPECT_LE(Monitors[0].Device_Name.size(), 32u);
  std::vector<TDisplay_Mode> Modes = List_Display_Modes();
  ASSERT_FALSE(Modes.empty());
  for (const TDisplay_Mode& M : Modes) {
    EXPECT_TRUE(M.Bpp == 16 || M.Bpp == 24 || M.Bpp == 32) << M.Bpp;
  }
  TDisplay_Mode Desktop = Desktop_Display_Mode();
  EXPECT_GT(Desktop.Width, 0);

  EXPECT_FALSE(Enter_Fullscreen(static_cast<int32_t>(Monitors.size()), Desktop));
  EXPECT_FALSE(Enter_Fullscreen(-1, Desktop));
  App.Show();
  ASSERT_TRUE(Enter_Fullscreen(0, Desktop));
  EXPECT_TRUE(Is_Fullscreen());
  Leave_Fullscreen();
  EXPECT_FALSE(Is_Fullscreen());
}

// A message box's text is broken where the box would run off the screen: at spaces, a long word
// (a path) cut after a slash, nothing but spaces lost.
TEST(Message_Box_Text, Wraps_To_The_Screen) {
  const struct {
    const char* Text;
    int32_t Columns;
    const char* Wrapped;
  } Cases[] = {
      {"", 10, ""},
      {"short", 10, "short"},
      {"one two three four", 9, "one two\nthree\nfour"},
      {"exactly ten", 11, "exactly ten"},
      {"keep\nmy  breaks   here", 20, "keep\nmy breaks here"},
      {"trailing   ", 8, "trailing"},
      {"abcdefghijklmnop", 5, "abcde\nfghij\nklmno\np"},
      {"in /tmp/a-long-folder/VuxterSettings.ini now", 20, "in\n/tmp/a-long-folder/\nVuxterSettings.ini\nnow"},
      {"/a/bcdefghijklmnopq", 8, "/a/bcdef\nghijklmn\nopq"},  // a slash too early to cut at
      {"žluťoučký kůň úpěl", 9, "žluťoučký\nkůň úpěl"},
  };
  for (const auto& C : Cases) EXPECT_EQ(Wrap_Box_Text(C.Text, C.Columns), C.Wrapped) << C.Text;

  EXPECT_EQ(Box_Columns(0), Box_Columns(640));  // an unknown screen is taken as the smallest
  EXPECT_LE(Box_Columns(640) * 10 + 120, 640);
  EXPECT_LE(Box_Columns(800) * 10 + 120, 800);
  EXPECT_GE(Box_Columns(800), Box_Columns(640));
  EXPECT_EQ(Box_Columns(100), 20);    // never too narrow to read
  EXPECT_EQ(Box_Columns(4000), 72);   // nor too wide a line to follow
}

// Quit signals, each case in a process of its own (the request cannot be taken back).
// A signal that comes during the timer event after which the loop ends (the tenth error's box,
// closed by the signal, then the end of the program) still reaches the handlers, once: the
// settings are saved as on every quit. Once a signal came, a message box shows no more and counts
// as its Escape choice. Each case catches the signal it raises whatever this test program was
// started with: a signal a program is started to ignore stays ignored, by design.
static bool Box_Shown = false;
static int32_t Note_Box_Shown(const std::string&, const std::string&, TBox_Icon, TBox_Buttons) {
  Box_Shown = true;
  return Box_Yes;
}

TEST(Quit_Signal_DeathTest, Reaches_The_Handlers_Under_The_Last_Timer_Event_And_Every_Box) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto Catch_From_Default = [] {
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    Catch_Quit_Signals();
  };
  struct TEvents : TApp_Events {
    int32_t Quits = 0;
    void Timer(int32_t) override {
      raise(SIGTERM);
      App.Terminate();
    }
    void System_Quit() override { ++Quits; }
  };
  EXPECT_EXIT(
      {
        Catch_From_Default();
        TEvents Events;
        App.Open("Quit test", &Events);
        App.Set_Timer_Enabled(true);
        App.Run();
        std::_Exit(Events.Quits);
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EXIT(
      {
        Catch_From_Default();
        raise(SIGINT);
        // The display's box is watched: it must not be reached.
        Set_Message_Box_Handler(Note_Box_Shown);
        const int32_t Chosen = Message_Box("Quit test", "Go on?", TBox_Icon::Information, TBox_Buttons::Yes_No);
        std::_Exit(Box_Shown ? 2 : Chosen == Box_No ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
