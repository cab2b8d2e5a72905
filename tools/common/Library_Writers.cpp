/*
 * Builds object-library file bytes with TRecord_Writer. The frame-animation file gives a zero
 * count for every section, then tag 1112 and the animation record. The library opening writes the
 * chosen counts and ends on the mesh tag, so the caller appends the mesh record.
 */
#include "tools/common/Library_Writers.h"

#include "tools/common/Record_Writer.h"

std::vector<uint8_t> Frame_Anim_File_Bytes(const TFrame_Anim_Fixture& A, const std::string& Group) {
  TRecord_Writer W;
  W.Int(3).Bytes({1, 2, 3});  // the leading block the game skips
  // A group header is marked by -1, then its name, then 32 zero bytes.
  if (!Group.empty()) W.Int(-1).String(Group).Zeros(32);
  W.Int(0);                      // figures
  W.Int(0).Int(0);               // ignored, spline objects
  W.Int(0).Int(0).Int(0).Int(0);  // winds, waters, sky, boosts
  W.Int(0);                      // no mesh
  W.Int(1112);
  W.Int(static_cast<int32_t>(A.Frames.size())).Single(A.Fps);
  // The loop flag takes one byte, padded to four.
  W.Bytes({static_cast<uint8_t>(A.Loop ? 1 : 0), 0, 0, 0}).Zeros(20);
  for (const std::string& F : A.Frames) W.String(F).Zeros(4);
  if (A.Sound.empty())
    W.Int(0);
  else
    W.Int(1881).String(A.Sound);
  W.Byte(0xE8).Int(0).Byte(0).Int(0).Zeros(22);
  return W.Data;
}

std::vector<uint8_t> Library_Opening_Bytes(const TLibrary_Counts& C) {
  TRecord_Writer W;
  W.Int(0).Int(C.Figures).Int(0).Int(C.Objects).Int(C.Winds).Int(C.Waters).Int(C.Sky);
  W.Int(C.Boosts).Int(C.Mesh_Tag);
  return W.Data;
}
