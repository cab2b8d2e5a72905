/*
 * Reads boost records from a mass-file stream into a boost list. The list reader takes a header
 * word whose low 27 bits give the record count and whose bit 27 flags a trailing table of
 * sound-name overrides. It then loads each record through TBoost::Load_From_Stream, which reads
 * its fields in a fixed order and attaches an optional light, linked spline objects and a
 * parameter block along the way. Any change to the reading order shifts every later field. Spline
 * objects must already exist, because records link to them by index into the passed vector.
 */
#include <cstring>
#include <algorithm>
#include <utility>

#include "core/MassFile_u.h"
#include "core/Record_Count.h"
#include "render/Lights_u.h"
#include "world/Boosts_u.h"
#include "world/SplineObj_u.h"
#include "world/World_Level.h"

namespace {

// Smallest boost record: every field present, every string, list and block empty.
constexpr int64_t Min_Boost_Record = 96;

}  // namespace

void TBoost::Load_From_Stream(TMassFileStream& S, const std::vector<TSplineObj*>& Objects) {
  Set_Err_Site(402001);
  // The kind is clamped into range, so a stored -5 becomes 0 instead of indexing outside the name
  // table. The name sits two entries further on, so kind 0 takes entry 2, the same one a new boost
  // starts with.
  Boost_Type = std::clamp(S.Read_Int(), 0, Boost_Type_Count - 1);
  Type_Name = Boost_Type_Names[Boost_Type + 2];
  Respawn_Time = S.Read_Int();
  Duration = S.Read_Int();
  Respawn_Clock = S.Read_Int();
  Remaining = S.Read_Int();
  Score = S.Read_Int();
  Show_Mode = S.Read_Int();
  S.Read_String(Voice_Line);
  Carried = S.Read_Byte();
  S.Read_Color(Carry_Light_Color);
  // A non-zero flag means a serialized light follows. It is consumed even with no level or light
  // list to own it, using a throwaway TLight, so the stream stays aligned.
  if (S.Read_Int() != 0) {
    TWorld_Level* L = Owner ? Owner->Level : nullptr;
    if (L && L->Get_Lights()) {
      Light = L->Get_Lights()->Add_Light(nullptr);
      Light->Load_From_Stream(S, false);
      Light->Attach_To_Boost(this, false);
    } else {
      TLight Scratch(nullptr, nullptr);
      Scratch.Load_From_Stream(S, false);
    }
  }
  Uses = S.Read_Int();
  Uses_Left = Uses;
  S.Read_String(Sound_Name);
  // Takes_Left is counted down by each TBoosts::Take, and the quest event fires when it is zero.
  Takes_Needed = Takes_Left = S.Read_Int();
  Starts_Invisible = S.Read_Byte();
  S.Read_Color(Tint_Color);
  Tint_Amount = S.Read_Single();
  S.Read_String(Appear_Sound);
  Required_Carried = S.Read_Int();
  S.Read_String(Gate_Target);
  Auto_Carry = S.Read_Byte();
  Min_Score = S.Read_Int();
  // A small int of 999 marks that two sound trigger ids follow; with any other value both ids keep
  // what they held.
  if (S.Read_Small_Int() == 999) {
    Take_Sound_Id = S.Read_Int();
    Appear_Sound_Id = S.Read_Int();
  }
  // Links are indices of other boosts in the owning list. TBoost::Take shows hidden ones, and
  // Remove_Links_To renumbers them.
  const int32_t Link_Count = Checked_Count(S, S.Read_Small_Int(), 4, "boost link");
  Links.resize(static_cast<size_t>(Link_Count));
  for (int32_t& L : Links) L = S.Read_Int();
  S.Skip(4);
  // The block is reset first, so bytes the stream does not cover stay zero.
  Params = TBoostParams{};
  const uint8_t Format = S.Read_Byte();
  const int32_t N = S.Read_Int();
  if (Format != 0) {
    // Up to 68 bytes fill the block; any beyond are passed over.
    Checked_Count(S, N, 1, "boost parameter byte");
    const int32_t Keep = std::min(N, 68);
    if (Keep > 0) S.Read(Params.Bytes, Keep);
    S.Skip(N - Keep);
  } else {
    // In format 0 the earlier count is ignored and a second count follows. Data lands four bytes
    // in, so with M = 70, bytes 4 to 67 are filled, 6 are skipped, and byte 0 then gets the kind.
    const int32_t M = Checked_Count(S, S.Read_Int(), 1, "boost parameter byte");
    const int32_t Keep = std::min(M, 64);
    if (Keep > 0) S.Read(Params.Bytes + 4, Keep);
    S.Skip(M - Keep);
    Params.Bytes[0] = static_cast<uint8_t>(Boost_Type);
  }
  // Indices that are out of range, null or already owned by a boost are read and dropped, so an
  // object never gets a second boost.
  const int32_t K = Checked_Count(S, S.Read_Int(), 4, "boost object");
  for (int32_t I = 0; I < K; ++I) {
    const int32_t Index = S.Read_Int();
    if (Index >= 0 && Index < static_cast<int32_t>(Objects.size()) && Objects[Index] &&
        !Objects[Index]->Boost)
      Link_Spline_Obj(Objects[Index]);
  }
  uint8_t* P = Params.Bytes;
  // For kind 15, a zero int at offset 8 becomes 100; Take_Effect copies it into the figure's
  // Hold_Frames.
  if (Boost_Type == 15) {
    int32_t Hold;
    std::memcpy(&Hold, P + 8, 4);
    if (Hold == 0) {
      Hold = 100;
      std::memcpy(P + 8, &Hold, 4);
    }
  }
  // Colours in the block are stored red first; ours keep blue first.
  if (Boost_Type == 4) std::swap(P[1], P[3]);
  if (Boost_Type == 13) {
    std::swap(P[4], P[6]);
    std::swap(P[8], P[10]);
  }
}

// Clear comes first, so a load replaces the list rather than appending to it.
void TBoosts::Load_From_Stream(TMassFileStream& S, const std::vector<TSplineObj*>& Objects) {
  Set_Err_Site(402002);
  Clear();
  // For example, 0x08000003 means three boosts followed by the sound table.
  const uint32_t Word = static_cast<uint32_t>(S.Read_Int());
  const int32_t Count = Checked_Count(S, static_cast<int32_t>(Word & 0x07FFFFFFu),
                                      Min_Boost_Record, "boost");
  for (int32_t I = 0; I < Count; ++I) Add()->Load_From_Stream(S, Objects);
  if (Word & 0x08000000u) {
    const int32_t N = Checked_Count(S, S.Read_Int(), 4, "boost sound name");
    for (int32_t I = 0; I < N; ++I) {
      std::string Name;
      S.Read_String(Name);
      // Only names 0 to 25 are kept, the range Resolve_Sound_File looks up by kind; later names
      // are still read to keep the stream aligned.
      if (I < 26) Sound_Overrides[I] = Name;
    }
    S.Skip(32);
  }
}
