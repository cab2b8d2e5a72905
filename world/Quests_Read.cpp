/*
 * Reads the quest list from a level stream. TQuests::Load_From_Stream clears the list, reads the
 * quest count, then adds one quest per record and has it read its own fields.
 * TQuest::Load_From_Stream reads each field in a fixed order, so the reads must stay in file
 * order. Read_Boost_List fills the show and hide lists with boost indexes. Checked_Count bounds
 * every count against a minimum byte size per entry.
 */
#include <algorithm>
#include <cstring>

#include "core/MassFile_u.h"
#include "core/Numbers.h"
#include "core/Record_Count.h"
#include "world/Boosts_u.h"
#include "world/Quests_u.h"
#include "world/World_Level.h"

namespace {

// Indexes of level boosts: those outside the list are ignored, each is listed once.
void Read_Boost_List(TMassFileStream& S, TWorld_Level* Level, std::vector<int32_t>& List) {
  Set_Err_Site(418001);
  // Without the 10101 marker only the marker is read, and the list is left as it was.
  if (S.Read_Small_Int() != 10101) return;
  const int32_t K = Checked_Count(S, S.Read_Int(), 4, "quest boost");
  const int32_t Boosts = Level && Level->Get_Boosts() ? Level->Get_Boosts()->Count() : 0;
  for (int32_t I = 0; I < K; ++I) {
    const int32_t B = S.Read_Int();
    // Indexes outside the level's boost list are dropped, and so are repeats. With no level, every
    // index is dropped, because Boosts is then 0.
    if (B >= 0 && B < Boosts && std::find(List.begin(), List.end(), B) == List.end())
      List.push_back(B);
  }
}

}  // namespace

void TQuest::Load_From_Stream(TMassFileStream& S, TWorld_Level* Level) {
  Set_Err_Site(418002);
  S.Read_String(Name);
  Figure_Number = S.Read_Int();
  const int32_t N = Checked_Count(S, S.Read_Int(), 1, "quest kind byte");
  std::memset(Kind_Block, 0, sizeof Kind_Block);
  // Only the first sizeof Kind_Block bytes are kept and the rest is skipped. A shorter block
  // leaves the remaining bytes zero from the memset.
  const int32_t Keep = std::min<int32_t>(N, sizeof Kind_Block);
  if (Keep > 0) S.Read(Kind_Block, Keep);
  S.Skip(N - Keep);
  Start_With_Level = S.Read_Byte();
  Start_After_Others = S.Read_Byte();
  const int32_t M = Checked_Count(S, S.Read_Int(), 4, "quest prerequisite");
  Prerequisites.resize(static_cast<size_t>(M));
  for (std::string& P : Prerequisites) S.Read_String(P);
  // The 0x9B byte marks that a speech list follows. Any other value means the quest has no
  // speeches.
  if (S.Read_Byte() == 0x9B) {
    const int32_t Count = Checked_Count(S, S.Read_Int(), 24, "speech");
    S.Skip(16);
    Speeches.resize(static_cast<size_t>(Count));
    for (TSpeech& Sp : Speeches) {
      S.Read_String(Sp.Anim_Name);
      // A target index follows only after a 0x9B byte. A negative index leaves the speech's
      // default target.
      if (S.Read_Byte() == 0x9B) {
        const int32_t I = S.Read_Int();
        if (I >= 0) Sp.Target_Object = I;
      }
      Sp.On_Start = S.Read_Byte();
      Sp.On_Finish = S.Read_Byte();
      Sp.On_Fail = S.Read_Byte();
      Sp.After_Previous = S.Read_Byte();
      if (S.Read_Byte() == 0x9B) {
        const int32_t I = S.Read_Int();
        if (I >= 0) Sp.Target_Figure = I;
      }
      S.Read_String(Sp.Then_Start);
      S.Skip(10);
    }
  }
  Still = S.Read_Byte();
  Read_Boost_List(S, Level, Boosts_To_Show);
  Arrow_Always = S.Read_Byte();
  Need_Not_Be_Done = S.Read_Byte();
  Arrow_Hidden = S.Read_Byte();
  // Stored one up; any value below one names no system.
  System_Index = Held_Int32(int64_t(S.Read_Int()) - 1);
  Score_Notice = S.Read_Byte();
  Read_Boost_List(S, Level, Boosts_To_Hide);
  Score = S.Read_Int();
  Acid_Proof = S.Read_Byte();
  Extra_Reset = S.Read_Byte();
  Start_On_Death = S.Read_Byte();
  S.Skip(5);
}

void TQuests::Load_From_Stream(TMassFileStream& S) {
  Set_Err_Site(418003);
  Clear();
  // Smallest quest record: every field present, every list empty.
  const int32_t Count = Checked_Count(S, S.Read_Int(), 44, "quest");
  // This int is read and discarded, and the 32 bytes after it are skipped.
  S.Read_Int();
  S.Skip(32);
  for (int32_t I = 0; I < Count; ++I) {
    // Each new quest first takes a placeholder name; its own Load_From_Stream then reads the real
    // one.
    TQuest* Q = Add("just loading now, ok? so don't ask me about new quest name");
    if (!Q) {
      // A record named like the placeholder already took it.
      Items.push_back(std::make_unique<TQuest>());
      Q = Selected = Items.back().get();
      Q->Level = Level;
      Q->Quests = this;
      Q->Make_Sparkles();
    }
    Q->Load_From_Stream(S, Level);
  }
}
