/*
 * Tests the spin edit control and the settings form built from it. The first tests cover the
 * control alone: turning text into a clamped value, firing change events, stepping with arrow
 * keys, clicks and mouse drag, and filtering typed characters. The later tests cover the form:
 * mapping each material type and row to an edit number, the start values and limits of those
 * edits, and the figure material constants read from the settings. Each case uses a fresh control,
 * and FormCreate must run before values are read from a form.
 */
#include "world/Sets_u.h"
#include "world/Vuxter_u.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

// Limits and a prior value are set before the text so each fallback shows: "1-5" fails but looks
// numeric and gives MinValue -2, "abc" keeps the last value 9 clamped to 7, and empty text keeps
// 4; with both limits 0, as in "1,5", no clamping happens.
TEST(FSpinEdit, ValueFromText) {
  struct Case {
    const char* Text;
    double Min, Max, Last, Expect;
  } Cases[] = {
      {"1,5", 0, 0, 0, 1.5},        // either separator
      {"1.5", 0, 0, 0, 1.5},
      {"1-5", -2, 7, 3, -2},        // fails, looks numeric: MinValue
      {"abc", -2, 7, 9, 7},         // fails: last value, clamped
      {"", 0, 0, 4, 4},             // empty: not numeric
      {"-", 1, 2, 1.5, 1.5},
      {"1E-5", 0, 0, 0, 0.00001},
      {"0.5", 0.0003, 0.1, 0, 0.1}, // clamped
  };
  for (const Case& C : Cases) {
    TFSpinEdit E;
    E.MinValue = C.Min;
    E.MaxValue = C.Max;
    // SetValue runs before Set_Text so that the last value exists for failing texts to fall back
    // on.
    E.SetValue(C.Last);
    E.Set_Text(C.Text);
    EXPECT_DOUBLE_EQ(E.Value(), C.Expect) << C.Text;
  }
}

// SetValue(0.5) clamps to MaxValue 0.1, writes the clamped value to Text and fires each handler
// once; the event-free setter fires neither handler.
TEST(FSpinEdit, SetValueTextAndEvents) {
  TFSpinEdit E;
  E.MinValue = 0.0003;
  E.MaxValue = 0.1;
  int Changes = 0, After = 0;
  E.OnChange = [&] { ++Changes; };
  E.OnAfterChange = [&] { ++After; };
  E.SetValue(0.5);
  EXPECT_EQ(E.Text, "0.1");
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(After, 1);
  E.Set_Value_Withouth_Change_Event(0.003);
  EXPECT_EQ(E.Text, "0.003");
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(After, 1);
  E.SetValue(0.05);
  EXPECT_EQ(After, 2);  // the handlers are back
  // Exponents use a capital E with no plus sign or leading zeros, so 0.00001 gives "1E-5".
  EXPECT_EQ(Float_Text(0.00001), "1E-5");
  EXPECT_EQ(Float_Text(-0.3), "-0.3");
  EXPECT_EQ(Float_Text(1e20), "1E20");
}

// Key 38 adds one Increment and key 40 subtracts one, so 0.5 goes to 0.51 and then, after two key
// 40 presses, to 0.49.
TEST(FSpinEdit, ClicksKeysAndDrag) {
  TFSpinEdit E;
  E.Increment = 0.01;
  E.MaxValue = 1;
  E.SetValue(0.5);
  E.Key_Down(38);
  EXPECT_DOUBLE_EQ(E.Value(), 0.51);
  E.Key_Down(40);
  E.Key_Down(40);
  EXPECT_DOUBLE_EQ(E.Value(), 0.49);
  // Dragging 10 pixels up in one move adds ten increments; OnAfterChange only on release.
  int After = 0;
  E.OnAfterChange = [&] { ++After; };
  E.Mouse_Down(100);
  E.Mouse_Move(90);
  EXPECT_NEAR(E.Value(), 0.59, 1e-12);
  EXPECT_EQ(After, 0);
  // The move from 100 to -1000 would add 1100 increments, 11.0, but the value stops at MaxValue 1.
  E.Mouse_Move(-1000);  // clamped at MaxValue
  EXPECT_DOUBLE_EQ(E.Value(), 1.0);
  E.Mouse_Up();
  EXPECT_EQ(After, 1);
  // The drag must leave Increment as it was.
  EXPECT_DOUBLE_EQ(E.Increment, 0.01);
  // Read-only: clicks beep and change nothing.
  E.ReadOnly = true;
  E.UpClick();
  EXPECT_EQ(E.Beeps, 1);
  EXPECT_DOUBLE_EQ(E.Value(), 1.0);
}

// Digits, minus and comma are accepted; 'x' and Enter (13) are refused, and each refusal beeps,
// giving Beeps 2; backspace (8) drops the last character.
TEST(FSpinEdit, TypedCharacters) {
  TFSpinEdit E;
  E.Set_Text("");
  for (char C : std::string("-1,5")) EXPECT_TRUE(E.Key_Press(C));
  EXPECT_FALSE(E.Key_Press('x'));
  EXPECT_FALSE(E.Key_Press(13));
  EXPECT_EQ(E.Beeps, 2);
  EXPECT_EQ(E.Text, "-1,5");
  EXPECT_TRUE(E.Key_Press(8));
  EXPECT_EQ(E.Text, "-1,");
  // With the editor disabled, digits and backspace are refused but other control characters still
  // pass.
  E.EditorEnabled = false;
  EXPECT_FALSE(E.IsValidChar('5'));
  EXPECT_FALSE(E.IsValidChar(8));
  EXPECT_TRUE(E.IsValidChar(3));  // a control character other than Enter and backspace
  EXPECT_FALSE(E.Can_Cut_Paste());
}

// Types 0 to 3 take eight numbers each from 1, so type t, row r gives 8t + r + 1; for example,
// type 1 Water_Roll is 8 + 5 + 1 = 14. Type 4 adds separate bottom numbers, and type 5 starts at
// 55.
TEST(Sets, DefaultsAndLimits) {
  TSets S;
  S.FormCreate();
  struct Case {
    int32_t Type;
    TSets::TRow Row;
    bool Bottom;
    int32_t Edit;
    double Value;
  } Cases[] = {
      {0, TSets::Air_Gravity, false, 1, 1.0},     {0, TSets::Settle, false, 8, -0.3},
      {1, TSets::Water_Gravity, false, 12, -3.04}, {1, TSets::Water_Roll, false, 14, 0.00001},
      {2, TSets::Elasticity, false, 23, 0.0016},  {3, TSets::Air_Roll, false, 27, 0.1},
      {4, TSets::Air_Gravity, false, 33, 0.51},   {4, TSets::Air_Gravity, true, 36, 2.91},
      {4, TSets::Water_Gravity, false, 39, -0.97}, {4, TSets::Water_Gravity, true, 42, 0.2},
      {4, TSets::Elasticity, true, 45, 0.003},    {4, TSets::Settle, false, 46, -0.1},
      {5, TSets::Air_Gravity, false, 55, 1.0},    {5, TSets::Settle, false, 62, -0.3},
  };
  for (const Case& C : Cases) {
    EXPECT_EQ(TSets::Edit_Number(C.Type, C.Row, C.Bottom), C.Edit);
    EXPECT_DOUBLE_EQ(S.Material_Value(C.Type, C.Row, C.Bottom), C.Value) << C.Edit;
  }
  // Rest_Elasticity(5) is 0.0003, which is not type 5's elasticity edit value.
  EXPECT_DOUBLE_EQ(S.Rest_Elasticity(5), 0.0003);
  EXPECT_DOUBLE_EQ(S.Rest_Elasticity(2), 0.0016);
  EXPECT_DOUBLE_EQ(S.Edit(7).MinValue, 0.0003);
  EXPECT_DOUBLE_EQ(S.Edit(7).Increment, 0.0001);
  // Type 4's bottom elasticity steps by 0.01, while the Settle edit right after it steps by
  // 0.0001.
  EXPECT_DOUBLE_EQ(S.Edit(45).Increment, 0.01);
  EXPECT_DOUBLE_EQ(S.Edit(46).Increment, 0.0001);
  EXPECT_DOUBLE_EQ(S.Edit(2).MaxValue, 1);
  // Edit 7 is limited to 0.1, so 0.5 is clamped.
  S.Edit(7).SetValue(0.5);
  EXPECT_DOUBLE_EQ(S.Edit(7).Value(), 0.1);
}

// The figures' material constants come from the settings; at their start values they are these,
// bit for bit (air gravity, air drag, air roll, water gravity, water drag, water roll,
// elasticity, settle per type; the duck's bottom tenth apart).
TEST(Sets, FiguresReadTheStartValues) {
  // Row 6 is type 4 read with the bottom flag. Values are compared as bits so that a float that
  // differs only in its last place still fails.
  const float Expected[7][8] = {
      {1.0f, 1.0f, 0.2f, -0.2f, 0.994f, 0.02f, 0.003f, -0.3f},
      {0.06f, 0.997f, 0.03f, -3.04f, 0.94f, 0.00001f, 0.003f, -0.3f},
      {1.0f, 1.0f, 0.09f, 0.03f, 0.999f, 0.017f, 0.0016f, -0.16f},
      {1.0f, 1.0f, 0.1f, -0.01f, 0.994f, 0.02f, 0.003f, -0.3f},
      {0.51f, 0.998f, 0.1f, -0.97f, 0.99f, 0.02f, 0.003f, -0.1f},
      {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.002f, -0.3f},
      {2.91f, 0.998f, 0.1f, 0.2f, 0.99f, 0.02f, 0.003f, -0.1f},  // duck bottom
  };
  const float Rest[6] = {0.003f, 0.003f, 0.0016f, 0.003f, 0.003f, 0.0003f};
  for (int32_t Row = 0; Row < 7; ++Row) {
    const TMaterial_Constants C = Material_Column(Row == 6 ? 4 : Row, Row == 6);
    const float Got[8] = {C.Air_Gravity, C.Air_Drag, C.Air_Roll, C.Water_Gravity,
                          C.Water_Drag, C.Water_Roll, C.Elasticity, C.Settle};
    for (int K = 0; K < 8; ++K)
      EXPECT_EQ(std::bit_cast<uint32_t>(Got[K]), std::bit_cast<uint32_t>(Expected[Row][K]))
          << "row " << Row << " value " << K;
    // The bottom row has no type of its own, so the rest elasticity is checked for rows 0 to 5
    // only.
    if (Row < 6) {
      EXPECT_EQ(Material_Elasticity(Row), Rest[Row]) << Row;
    }
  }
  // After the Material_Column calls, the global Sets pointer is set.
  ASSERT_NE(Sets, nullptr) << "the figures made the settings they read";
}

}  // namespace
