/*
 * Tests the SDL joystick wrapper against SDL's virtual joystick. Create_Joystick fills the global
 * Joystick, Poll copies the current axes and buttons to the previous ones and then reads new ones,
 * and the Held, Pressed and Released queries compare the two. Raw axis values are SDL's plus
 * 32768, with 32767 as the centre and 5000 as the dead-zone threshold. Reset_Joystick recentres
 * both positions and clears the buttons.
 */
#include "platform/joystick/Sdl_Joystick.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "core/Declars.h"
#include "core/Joystick_u.h"

namespace {

// SDL's virtual joystick stands in for a real one: two axes and 32 buttons.
class Joystick_Virtual : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    // The joystick has two axes, 32 buttons and no hats. The returned device index is the one
    // opened below.
    int Index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 32, 0);
    ASSERT_GE(Index, 0) << SDL_GetError();
    Handle = SDL_JoystickOpen(Index);
    ASSERT_NE(Handle, nullptr);
    Create_Joystick();
    ASSERT_TRUE(Joystick->Present);
  }
  void TearDown() override {
    Free_Joystick();
    if (Handle) SDL_JoystickClose(Handle);
    // Index 0 is detached, which is the only virtual joystick attached in SetUp.
    SDL_JoystickDetachVirtual(0);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  // Raw positions are SDL's plus 32768.
  void Set_X(int32_t Raw) { SDL_JoystickSetVirtualAxis(Handle, 0, static_cast<Sint16>(Raw - 32768)); }
  // For example, Set_X(65534) sends SDL 32766, and Set_X(0) sends −32768.
  void Set_Y(int32_t Raw) { SDL_JoystickSetVirtualAxis(Handle, 1, static_cast<Sint16>(Raw - 32768)); }
  // N counts buttons from 1, while SDL counts them from 0.
  void Set_Button(int32_t N, bool Down) { SDL_JoystickSetVirtualButton(Handle, N - 1, Down ? 1 : 0); }
  SDL_Joystick* Handle = nullptr;
};

TEST_F(Joystick_Virtual, RangeAndThresholds) {
  TJoystick& J = *Joystick;
  EXPECT_EQ(J.Center_X, 32767);
  EXPECT_EQ(J.Range_X, 65535);
  struct {
    int32_t Offset;
    bool Left, Right;
  } Cases[] = {{0, false, false}, {4999, false, false}, {5000, false, true}, {32767, false, true},
               {-4999, false, false}, {-5000, true, false}, {-32767, true, false}};
  for (auto C : Cases) {
    Set_X(J.Center_X + C.Offset);
    // A lower Y counts as up, so Up follows the right cases and Down the left cases.
    Set_Y(J.Center_Y - C.Offset);  // up is the negative side
    J.Poll();
    EXPECT_EQ(J.Cur_X, J.Center_X + C.Offset);
    EXPECT_EQ(J.Left_Held(), C.Left) << C.Offset;
    EXPECT_EQ(J.Right_Held(), C.Right) << C.Offset;
    EXPECT_EQ(J.Up_Held(), C.Right) << C.Offset;
    EXPECT_EQ(J.Down_Held(), C.Left) << C.Offset;
    // Control 1 is held together with right and up.
    EXPECT_EQ(J.Is_Held(1), C.Right);
  }
}

TEST_F(Joystick_Virtual, EdgesLastOnePoll) {
  TJoystick& J = *Joystick;
  Set_X(J.Center_X);
  J.Poll();
  // Two polls leave both the current and previous positions at the centre, so the next poll sees
  // only fresh edges.
  J.Poll();
  Set_X(J.Center_X + 6000);
  Set_Button(1, true);
  Set_Button(32, true);
  J.Poll();
  EXPECT_TRUE(J.Right_Pressed());
  EXPECT_TRUE(J.Was_Pressed(1));
  // Controls 4 and 35 follow buttons 1 and 32, and 5 follows the unpressed button 2.
  EXPECT_TRUE(J.Is_Held(4));
  EXPECT_TRUE(J.Is_Held(35));
  EXPECT_TRUE(J.Button_Pressed(32));
  EXPECT_TRUE(J.Any_Button_Pressed());
  EXPECT_FALSE(J.Is_Held(5));
  // Pressed holds for one poll only; Held persists.
  J.Poll();
  EXPECT_TRUE(J.Right_Held());
  EXPECT_FALSE(J.Right_Pressed());
  EXPECT_FALSE(J.Any_Button_Pressed());
  EXPECT_TRUE(J.Is_Held(35));
  Set_X(J.Center_X);
  Set_Button(32, false);
  J.Poll();
  EXPECT_TRUE(J.Right_Released());
  EXPECT_TRUE(J.Was_Released(35));
  // Button 1 is still down, so control 4 has not been released.
  EXPECT_FALSE(J.Was_Released(4));
  J.Poll();
  EXPECT_FALSE(J.Right_Released());
  // Bindings out of range, as a damaged settings file may hold them, are never held.
  for (int32_t Control : {-1, 36, 67, 1 << 30}) {
    EXPECT_FALSE(J.Is_Held(Control)) << Control;
    EXPECT_FALSE(J.Was_Pressed(Control)) << Control;
    EXPECT_FALSE(J.Was_Released(Control)) << Control;
  }
  // Reset puts both positions at the centre and clears the buttons.
  Reset_Joystick();
  EXPECT_EQ(J.Cur_X, J.Center_X);
  EXPECT_EQ(J.Prev_Y, J.Center_Y);
  EXPECT_EQ(J.Cur_Buttons | J.Prev_Buttons, 0u);
}

TEST(Joystick_None, AbsentJoystickAnswersMinusOne) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
  // The virtual joystick from earlier tests has been detached, so no joystick is present here.
  ASSERT_EQ(SDL_NumJoysticks(), 0);
  Create_Joystick();
  EXPECT_FALSE(Joystick->Present);
  EXPECT_EQ(Joystick->Get_X(), -1);
  EXPECT_EQ(Joystick->Get_Y(), -1);
  Reset_Joystick();  // does nothing without a joystick
  Free_Joystick();
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
