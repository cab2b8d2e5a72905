// The frame-animation files a level collects for preloading, and what its sound preload asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "game/Level_u.h"
#include "game/Play_Level.h"
#include "sound/LevelSound_u.h"
#include "tests/support/Record_Writer.h"
#include "tools/common/Library_Writers.h"
#include "world/Boosts_u.h"
#include "world/FrmAnim_u.h"
#include "world/Particles_u.h"
#include "world/Quests_u.h"
#include "world/Vuxter_u.h"

namespace {

using S = std::vector<std::string>;

S Upper(S Names) {
  for (std::string& N : Names)
    for (char& C : N) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return Names;
}

std::vector<uint8_t> Anim_With_Sound(const std::string& Sound) {
  TFrame_Anim_Fixture A;
  A.Sound = Sound;
  return Frame_Anim_File_Bytes(A);
}

class Animation_Files : public ::testing::Test {
 protected:
  void SetUp() override {
    Archive.Install({{"Objects\\Animations\\0076.vxs", Anim_With_Sound("")},
                     {"Objects\\Animations\\0100.vxs", Anim_With_Sound("xVuxter\\au.ogg")},
                     {"Objects\\Animations\\0101.vxs", Anim_With_Sound("Boosts\\Own.ogg")},
                     {"Objects\\Animations\\0102.vxs", Anim_With_Sound("xVuxter\\mmm.ogg")},
                     {"Objects\\Animations\\0103.vxs", Anim_With_Sound("xVuxter\\jam o.ogg")},
                     {"Objects\\Animations\\0200.vxs", Anim_With_Sound("Quest\\Talk.ogg")}});
    L = std::make_unique<TLevel>();
    L->Figures->Add_Original();
    TBoost& B = *L->Boosts->Add();
    B.Sound_Name = "Boosts\\Own.ogg";
    TBoost& Silent = *L->Boosts->Add();
    Silent.Sound_Name = "Boosts\\No animation.ogg";
    TQuest& Q = *L->Quests->Add("Talk");
    Q.Speeches.resize(3);
    Q.Speeches[0].Anim_Name = "Animations\\0200.vxs";
    Q.Speeches[1].Anim_Name = "Animations\\0052.vxs";  // listed already
    Q.Speeches[2].Anim_Name = "Animations\\0200.vxs";
  }
  TArchive_Fixture Archive;
  std::unique_ptr<TLevel> L;
};

// The fixed files, those of the voice lines (with the extra lines of a figure of material type
// 5), of the boosts' sounds and of the speeches, each once, in that order; the instances made to
// find them are gone again.
TEST_F(Animation_Files, Collected_Once_Each_In_Order) {
  const S Fixed = {"Animations\\0076.vxs", "Animations\\0052.vxs", "Animations\\0053.vxs"};
  struct TCase {
    int32_t Material_Type;
    S Then;
  } Cases[] = {
      {0, {"Animations\\0100.vxs", "Animations\\0103.vxs", "Animations\\0101.vxs", "Animations\\0200.vxs"}},
      {5,
       {"Animations\\0100.vxs", "Animations\\0103.vxs", "Animations\\0102.vxs", "Animations\\0101.vxs",
        "Animations\\0200.vxs"}},
  };
  for (const TCase& C : Cases) {
    L->Figures->Items[0]->Material_Type = C.Material_Type;
    L->Animation_Files = {"stale"};
    L->Collect_Animation_Files();
    S Want = Fixed;
    Want.insert(Want.end(), C.Then.begin(), C.Then.end());
    // The archive may give its file names in another case; the lookups ignore case.
    EXPECT_EQ(Upper(L->Animation_Files), Upper(Want)) << C.Material_Type;
    EXPECT_EQ(L->Frame_Animations->Count(), 0);
  }
}

// The sound preload of a level asks, in order, for its boosts' sounds, its particle systems' four
// sounds, its animations' sounds and its level sounds' samples.
TEST_F(Animation_Files, Sound_Needs_Include_The_Animations_Sounds) {
  L->File_Path = "C:\\Game\\Levels\\Zendrils.map";
  L->Boosts->Items.resize(1);
  L->Boosts->Items[0]->Boost_Type = 25;
  TParticleSystem& P = *L->Add_Particle_System();
  P.Edge_Sound = "FX\\Edge.ogg";
  P.Emit_Sound = "FX\\Emit.ogg";
  L->Level_Sounds.push_back(std::make_unique<TLevelSound>(L.get(), 1));
  L->Level_Sounds.back()->Sample_Name = "Ambient\\Wind.ogg";
  const TLevel_Sound_List N = Level_Sound_Needs(*L);
  EXPECT_EQ(N.File_Name, "Zendrils.map");
  auto Has = [&](const std::string& Name) {
    return std::find(N.Names.begin(), N.Names.end(), Name) != N.Names.end();
  };
  for (const char* Name : {"Boosts\\Own.ogg", "FX\\Edge.ogg", "FX\\Emit.ogg", "xVuxter\\au.ogg",
                           "Quest\\Talk.ogg", "Ambient\\Wind.ogg"})
    EXPECT_TRUE(Has(Name)) << Name;
  EXPECT_FALSE(Has("xVuxter\\mmm.ogg"));  // no figure of material type 5
  EXPECT_EQ(L->Frame_Animations->Count(), 0);
}

}  // namespace
