/*
 * Each fake level call becomes a "Name:event" entry in the shared log, with its arguments
 * formatted into the text, and some calls also change the plain fields that are read back.
 * Capturing a transition frame moves the pending flags from old to new, and then sets the
 * countdown; starting or resetting a transition clears both flags. The slots object flips between
 * its two levels by index and loads into the current slot, so a load replaces the level that the
 * current index names.
 */
#include "tests/support/Frame_Fakes.h"

#include <cstdio>

#include "render/MDX_u.h"

void TFake_Frame_Level::Apply_Lights(const TFloatRect& B, int32_t Layer) {
  char S[96];
  // %g prints the bounds compactly: bounds (0, 0, 800, 600) on layer 2 log "lights 0 0 800 600 2".
  // Text longer than the 96-byte buffer is cut off.
  std::snprintf(S, sizeof S, "lights %g %g %g %g %d", B.X1, B.Y1, B.X2, B.Y2, Layer);
  Note(S);
}

bool TFake_Frame_Level::Get_Player_Centre(TFloatPoint& C) const {
  // Without a player, C is left untouched.
  if (!Has_Player) return false;
  C = Centre;
  return true;
}

void TFake_Frame_Level::Render() {
  Note("render");
  // With a device present, one white 10 x 10 fill leaves a draw on it for this render.
  if (MDX) MDX->Fill_Rect(TFloatRect{0, 0, 10, 10}, 0xFFFFFFFFu);
}

void TFake_Frame_Level::Capture_Transition_Frame() {
  Note("capture");
  // With Old_Pending set, a call moves to New_Pending; the next call clears that and sets
  // Countdown. With neither flag set, the call only logs.
  if (Old_Pending) {
    Old_Pending = false;
    New_Pending = true;
  } else if (New_Pending) {
    New_Pending = false;
    Countdown = 100;
  }
}

void TFake_Frame_Level::Start_Transition(int32_t K, const TFloatPoint& P, const std::string& N,
                                         int32_t D) {
  char S[160];
  std::snprintf(S, sizeof S, "start_transition %d %g %g '%s' %d", K, P.X, P.Y, N.c_str(), D);
  Note(S);
  Kind = K;
  Next_File = N;
  // The flags come back only through Set_Capture_Pending or the fields.
  Old_Pending = New_Pending = false;
}

void TFake_Frame_Level::Restart(bool Play_Replay, bool From_Checkpoint) {
  // Both flags log as two digits: a replay not from a checkpoint gives "restart 10".
  Note(std::string("restart ") + (Play_Replay ? "1" : "0") + (From_Checkpoint ? "1" : "0"));
}

void TFake_Frame_Level::Reset_Transition() {
  Note("reset_transition");
  Old_Pending = New_Pending = false;
  Countdown = 0;
}

void TFake_Frame_Slots::Swap_Levels() {
  // Current flips between 0 and 1, so Get_Current_Level and Get_Other_Slot_Level trade results.
  Current = 1 - Current;
  if (Log) Log->push_back("swap");
}

bool TFake_Frame_Slots::Load_Next_Level(const std::string& File) {
  if (Log) Log->push_back("load " + File);
  // A file named in Missing logs the attempt but leaves the slot as it was.
  if (Missing.count(File)) return false;
  // The new level takes the current slot, named by the bare file.
  Make(Current, File, "Levels\\" + File);
  return true;
}

TFake_Frame_Level* TFake_Frame_Slots::Make(int Index, const std::string& Name,
                                           const std::string& Path) {
  // make_unique destroys any level already in the slot, so pointers obtained to it earlier dangle.
  Slot[Index] = std::make_unique<TFake_Frame_Level>(Name, Log);
  Slot[Index]->Path = Path;
  return Slot[Index].get();
}
