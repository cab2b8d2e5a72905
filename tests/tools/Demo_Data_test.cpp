// The demo data's level sources: what a level file says reaches the level record, and every
// mistake stops with its file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <fstream>

#include "core/MassFile_u.h"
#include "editions/Edition.h"
#include "game/GameMan_u.h"
#include "game/Level_u.h"
#include "tests/support/Record_Writer.h"
#include "tools/common/Demo_Data.h"
#include "tools/common/Demo_Pictures.h"
#include "tools/common/Demo_Sounds.h"
#include "world/Boosts_u.h"

namespace {

// Every test parses under the same file name, so errors can be checked for naming it.
TDemo_Level Level_From(const std::string& Text) {
  return Parse_Demo_Level(Parse_Source("data/levels/test.txt", Text));
}

// Covers each command at least once: two grounds, one water, one wind, two boosts, a quest naming
// a boost id, a light, a sound and a player figure.
const char* const Good_Level =
    "# a small level\n"
    "file \"Test.map\"\n"
    "level \"Test\" second \"two\" colour 102030\n"
    "header help 14 19\n"
    "layer -1 depth 2\n"
    "layer 0 depth 1\n"
    "layer 1 depth 1 hidden\n"
    "ground \"Floor\" texture \"Ground\\soil.png\" friction 0.5\n"
    "  0,600 800,600 800,700 0,700\n"
    "ground \"Far\" layer -1 passable texture \"Ground\\hills.png\"\n"
    "  0,500 800,500 400,300\n"
    "water acid\n"
    "  100,620 300,620 300,700 100,700\n"
    "wind from 10,20 to 30,40 power 5\n"
    "boost diamond at 200,550 id first\n"
    "boost gate at 700,520 open target \"Next.map\" id goal\n"
    "quest \"Go\" goal first\n"
    "light at 400,300 radius 250\n"
    "sound \"FX\\Pad 4.ogg\" at 5,6 loop\n"
    "figure 4 at 100,500 player\n";

}  // namespace

TEST(DemoLevelSource, WhatTheFileSaysReachesTheRecord) {
  const TDemo_Level D = Level_From(Good_Level);
  // The file name lands in the archive's Levels folder with a backslash, as archive paths are
  // written.
  EXPECT_EQ(D.Archive_Name, "Levels\\Test.map");
  const TLevel_Fixture& L = D.Level;
  EXPECT_EQ(L.Name, "Test");
  // Six hex digits gain an opaque FF alpha in front: 102030 becomes 0xFF102030.
  EXPECT_EQ(L.Sky_Colour, 0xFF102030u);
  EXPECT_TRUE(L.Extended);
  EXPECT_EQ(L.Help_Kinds, (std::vector<int32_t>{14, 19}));
  EXPECT_EQ(L.Min_Layer, -1);
  ASSERT_EQ(L.Layers.size(), 3u);
  EXPECT_EQ(L.Layers[0].Depth, 2);
  // Layers are stored from the lowest number up, so indexes 0, 1 and 2 hold layers -1, 0 and 1.
  EXPECT_EQ(L.Layers[1].Hidden, 0);
  EXPECT_EQ(L.Layers[2].Hidden, 1) << "a menu page's layer waits for its page";
  // Two grounds and one object per boost; each ground is triangulated over its own points.
  ASSERT_EQ(L.Objects.size(), 4u);
  // Four corner points give two triangles.
  EXPECT_EQ(L.Objects[0].Mesh.Points.size(), 4u);
  EXPECT_EQ(L.Objects[0].Mesh.Triangles.size(), 2u);
  EXPECT_EQ(L.Objects[0].Solid, 1);
  // The "passable" ground is not solid and sits on layer -1 as asked.
  EXPECT_EQ(L.Objects[1].Solid, 0);
  EXPECT_EQ(L.Objects[1].Layer, -1);
  EXPECT_EQ(D.Caches.size(), 4u);
  ASSERT_EQ(L.Waters.size(), 1u);
  EXPECT_EQ(L.Waters[0].Acid, 1);
  EXPECT_EQ(L.Waters[0].Surface_Y, 620);
  // The surface leads the outline, a point every 16 units or so, each a wave column.
  ASSERT_EQ(L.Waters[0].Outline.size(), 15u);
  // Surface points 0 to 12 run from x 100 to x 300, 13 points 200/12 ≈ 16.7 apart, and each is a
  // column. Points 13 and 14 are the bottom corners.
  EXPECT_EQ(L.Waters[0].Columns, 13);
  EXPECT_EQ(L.Waters[0].Outline[0].X, 100);
  EXPECT_EQ(L.Waters[0].Outline[0].Y, 620);
  EXPECT_EQ(L.Waters[0].Outline[12].X, 300);
  EXPECT_EQ(L.Waters[0].Outline[12].Y, 620);
  EXPECT_EQ(L.Waters[0].Outline[13].X, 300);
  EXPECT_EQ(L.Waters[0].Outline[13].Y, 700);
  ASSERT_EQ(L.Winds.size(), 1u);
  EXPECT_EQ(L.Winds[0].Power, 5);
  ASSERT_EQ(L.Boosts.size(), 2u);
  EXPECT_EQ(L.Boosts[0].Kind, 14);
  // Object 2: the two grounds hold 0 and 1, so the diamond's object comes next.
  EXPECT_EQ(L.Boosts[0].Objects, (std::vector<int32_t>{2}));
  EXPECT_EQ(L.Boosts[1].Kind, 19);
  EXPECT_EQ(L.Boosts[1].Gate_Target, "Next.map");
  EXPECT_EQ(L.Boosts[1].Params[1], 1);  // open
  ASSERT_EQ(L.Quests.size(), 1u);
  EXPECT_EQ(L.Quests[0].Show, (std::vector<int32_t>{1, 0}));
  // It leads to the gate: the quest of taking that boost (kind 1, boost 1).
  EXPECT_EQ(L.Quests[0].Kind_Block, (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0}));
  ASSERT_EQ(L.Figures.size(), 1u);
  EXPECT_EQ(L.Figures[0].Start_Figure, 4);
  EXPECT_EQ(L.Figures[0].Is_Player, 1);
  ASSERT_EQ(L.Sounds.size(), 1u);
  EXPECT_EQ(L.Sounds[0].Params.Looping, 1);
}

// A quest is the quest of taking its first boost, of whatever kind; "after" starts it once the
// quest it names is done instead of with the level.
TEST(DemoLevelSource, QuestsTakeTheirFirstBoostAndMayFollowAnother) {
  // The quest names its boost by id; the second quest's "after" refers to the first by title.
  const TDemo_Level D = Level_From(
      "file \"Q.map\"\n"
      "boost hiccup at 100,500 id hic\n"
      "boost gate at 700,500 open id goal\n"
      "quest \"Take the hiccup\" hic\n"
      "quest \"To the gate\" goal after \"Take the hiccup\"\n");
  ASSERT_EQ(D.Level.Quests.size(), 2u);
  const TQuest_Fixture& Hiccup = D.Level.Quests[0];
  // Kind 1 with boost 0, the hiccup, which is the first boost.
  EXPECT_EQ(Hiccup.Kind_Block, (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Hiccup.Start_With_Level, 1);
  EXPECT_EQ(Hiccup.Figure_Number, 0) << "the player's quest: its arrows start at the player";
  EXPECT_TRUE(Hiccup.Prerequisites.empty());
  const TQuest_Fixture& Gate = D.Level.Quests[1];
  EXPECT_EQ(Gate.Kind_Block, (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(Gate.Start_With_Level, 0);
  EXPECT_EQ(Gate.Prerequisites, (std::vector<std::string>{"Take the hiccup"}));
  // An "after" naming no quest above is a mistake in the source.
  EXPECT_THROW(Level_From("file \"Q.map\"\nboost gate at 1,2 id g\nquest \"Q\" g after \"Nobody\"\n"),
               EDemo_Source);
}

// A magnet that the carried magnetizer switches on, the dust it draws, a sieve the dust passes,
// and the quest that counts the dust in the emitter's area.
TEST(DemoLevelSource, MagnetDustSieveAndTheDustQuest) {
  // The sieve ground, then the diamond and the magnetizer, give objects 0, 1 and 2; the wind is
  // tied by "carried" to the magnetizer's id.
  const TDemo_Level D = Level_From(
      "file \"M.map\"\n"
      "ground \"Sieve\" sieve\n  0,0 10,0 10,10 0,10\n"
      "boost diamond at 100,500 id first\n"
      "boost magnetizer at 300,500 id magnet\n"
      "wind from 0,0 to 280,0 power -150 radial spread 90 near 10 follow dust_only carried magnet\n"
      "emitter at 5,6 across 240,0 name \"Dust\" texture \"Effects\\spark.png\" speed 0,-1 angle 1.5 "
      "sizes 6 10 colour ffffe080 colour2 40a0ffff burst 40 interval 0 gravity 0.0005 damping 0.92 "
      "bounces 255 fade 0 swirl 3 no_hits wind 0.2 area 1880 420 2120 600 count 20\n"
      "quest \"Find\" magnet\n"
      "quest \"Bring\" particles \"Dust\" first after \"Find\"\n");
  const TLevel_Fixture& L = D.Level;
  ASSERT_EQ(L.Objects.size(), 3u);
  EXPECT_EQ(L.Objects[0].Particles_Fly_Through, 1);
  EXPECT_EQ(L.Objects[0].Solid, 1);
  ASSERT_EQ(L.Winds.size(), 1u);
  const TWind_Fixture& W = L.Winds[0];
  EXPECT_EQ(W.Radial, 1);
  EXPECT_EQ(W.Power, -150);
  // The spread is written in degrees and stored in radians: 90 becomes π/2.
  EXPECT_FLOAT_EQ(W.Spread, 3.14159265f / 2);
  EXPECT_EQ(W.Min_Distance, 10);
  EXPECT_EQ(W.Follows_Player, 1);
  EXPECT_EQ(W.Ignores_Figures, 1);
  EXPECT_EQ(W.Carry_Switch, 1);
  EXPECT_EQ(W.Link, 2) << "the magnetizer's object";
  EXPECT_EQ(TWind_Fixture{}.Carry_Switch, 0);
  ASSERT_EQ(L.Emitters.size(), 1u);
  const TEmitter_Fixture& E = L.Emitters[0];
  EXPECT_EQ(E.Texture, "Effects\\spark.png");
  EXPECT_EQ(E.Size.X, 240);
  EXPECT_EQ(E.Direction.Y, -1);
  EXPECT_EQ(E.Angle_Spread, 1.5f);
  EXPECT_EQ(E.Size_Min, 6);
  EXPECT_EQ(E.Size_Max, 10);
  // Eight hex digits are kept whole, alpha first, unlike the six-digit sky colour.
  EXPECT_EQ(E.Start_Colour, 0xFFFFE080u);
  EXPECT_EQ(E.End_Colour, 0x40A0FFFFu);
  EXPECT_EQ(E.Burst_Count, 40);
  EXPECT_EQ(E.Interval, 0);
  EXPECT_EQ(E.Gravity, 0.0005f);
  EXPECT_EQ(E.Damping, 0.92f);
  EXPECT_EQ(E.Bounces, 255);
  EXPECT_EQ(E.Fade_Out, 0);
  // One "swirl 3" sets both the trajectory number and a random start.
  EXPECT_EQ(E.Tracker, 3);
  EXPECT_EQ(E.Tracker_Random_Start, 1);
  // "no_hits" clears Impact.
  EXPECT_EQ(E.Impact, 0);
  EXPECT_EQ(E.Wind_Factor, 0.2f);
  EXPECT_TRUE(E.Has_Area);
  EXPECT_EQ(E.Area[2], 2120);
  EXPECT_EQ(E.Threshold, 20);
  // The emitter's texture is required under the Textures folder.
  EXPECT_TRUE(std::count(D.Needs.begin(), D.Needs.end(), std::make_pair(std::string("Textures\\Effects\\spark.png"), 7)));
  ASSERT_EQ(L.Quests.size(), 2u);
  EXPECT_EQ(L.Quests[0].Kind_Block, (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0}));
  // A particle quest is a single four-byte kind, 4; the emitter it counts is given in System
  // instead.
  EXPECT_EQ(L.Quests[1].Kind_Block, (std::vector<uint8_t>{4, 0, 0, 0}));
  EXPECT_EQ(L.Quests[1].System, 1) << "the first emitter, counted from 1";
  EXPECT_EQ(L.Quests[1].Show, std::vector<int32_t>{0}) << "boosts still shown at its end";
  EXPECT_EQ(L.Quests[1].Prerequisites, std::vector<std::string>{"Find"});
}

// A boost with a width reaches as far as its object, its picture keeping the scale of its height.
TEST(DemoLevelSource, AWideBoostKeepsItsPicturesScale) {
  // The gate is 96 high and 384 wide at x 1000, y 500.
  const TDemo_Level D = Level_From("file \"W.map\"\nboost gate at 1000,500 size 96 width 384 open\n");
  ASSERT_EQ(D.Level.Objects.size(), 1u);
  const TSpline_Object_Fixture& O = D.Level.Objects[0];
  float X1 = 1e9f, X2 = -1e9f, Y1 = 1e9f, Y2 = -1e9f;
  for (const TFloatPoint& P : O.Mesh.Points)
    X1 = std::min(X1, P.X), X2 = std::max(X2, P.X), Y1 = std::min(Y1, P.Y), Y2 = std::max(Y2, P.Y);
  // The object spans 1000 ± 384/2 across and 500 ± 96/2 down, giving 808 to 1192 and 452 to 548.
  EXPECT_EQ(X1, 808);
  EXPECT_EQ(X2, 1192);
  EXPECT_EQ(Y1, 452);
  EXPECT_EQ(Y2, 548);
  // UV[0] and UV[1] are the half width and half height. UV[2] and UV[3] are equal because the
  // picture's scale follows the height on both axes rather than stretching to the width.
  EXPECT_EQ(O.UV[0], 192);
  EXPECT_EQ(O.UV[1], 48);
  EXPECT_FLOAT_EQ(O.UV[2], -64.0f / 96);
  EXPECT_FLOAT_EQ(O.UV[3], -64.0f / 96);
  // A width of 0 is rejected.
  EXPECT_THROW(Level_From("file \"W.map\"\nboost gate at 1,2 width 0\n"), EDemo_Source);
}

TEST(DemoLevelSource, MistakesNameTheirLine) {
  struct TCase {
    const char* Text;
    int32_t Line;
    const char* Says;
  };
  const TCase Cases[] = {
      {"file \"A.map\"\nflour \"x\"\n", 2, "unknown command 'flour'"},
      {"file \"A.map\"\nwind from 1,2 to 3,4 strenght 5\n", 2, "does not know 'strenght'"},
      {"file \"A.map\"\nlight at 1,2 radius lots\n", 2, "'lots' is not a number"},
      {"file \"A.map\"\nlight at 12 radius 5\n", 2, "not a point"},
      {"file \"A.map\n", 1, "quote is not closed"},
      {"  1,2 3,4\nfile \"A.map\"\n", 1, "no command above"},
      {"file \"A.map\"\nground \"G\"\n  0,0 1,1\n", 2, "at least three points"},
      {"file \"A.map\"\nground \"G\"\n  0,0 10,10 10,0 0,10\n", 2, "cannot be cut into triangles"},
      {"file \"A.map\"\nboost rocket at 1,2\n", 2, "unknown boost kind 'rocket'"},
      {"file \"A.map\"\nboost diamond at 1,2\nquest \"Q\" nobody\n", 3, "no boost above has the id"},
      {"file \"A.map\"\nlayer 0\nlayer 0\n", 3, "given twice"},
      {"file \"A.map\"\nlayer -2\nlayer 0\n", 1, "without gaps"},
      {"level \"No file\"\n", 1, "names no file"},
      {"file \"A.map\"\nlight at 1,2\n  3,4\n", 2, "takes no point lines"},
      {"file \"A.map\"\nfigure 0 at 1,2\n", 2, "figure numbers"},
      {"file \"A.map\"\nlight at 1,2 radius 1e99\n", 2, "not a number"},
      {"file \"A.map\"\nsky top 12345\n", 2, "not a colour"},
      {"file \"A.map\"\nlight at\n", 2, "value is missing"},
      {"file \"A.map\"\nwater surface 650\n  0,600 90,600 90,700 0,700\n", 2, "surface must be an edge"},
      {"file \"A.map\"\nheader help 14 50\n", 2, "numbered 1 to 49"},
      {"file \"A.map\"\nheader help 0\n", 2, "numbered 1 to 49"},
      {"file \"A.map\"\nwind from 1,2 to 3,4 carried nobody\n", 2, "no boost above has the id 'nobody'"},
      {"file \"A.map\"\nquest \"Q\" particles \"Dust\"\n", 2, "no emitter above is named 'Dust'"},
      {"file \"A.map\"\nemitter name \"D\"\nquest \"Q\" particles \"D\"\n", 3, "needs an area and a count"},
      {"file \"A.map\"\nemitter name \"D\" area 0 0 100 100\nquest \"Q\" particles \"D\"\n", 3, "needs an area and a count"},
      {"file \"A.map\"\nemitter area 10 10 5 20\n", 2, "area takes left, top, right and bottom"},
      {"file \"A.map\"\nemitter area 10 10 50\n", 2, "area takes left, top, right and bottom"},
      {"file \"A.map\"\nemitter sizes 5\n", 2, "sizes takes the smallest and the largest"},
      {"file \"A.map\"\nemitter sizes 9 4\n", 2, "sizes takes the smallest and the largest"},
      {"file \"A.map\"\nemitter wind -1\n", 2, "a wind factor is 0 or more"},
      {"file \"A.map\"\nemitter count -3\n", 2, "count is 0 or more"},
      {"file \"A.map\"\nemitter swirl 11\n", 2, "swirl takes a trajectory from 1 to 10"},
      {"file \"A.map\"\nemitter swirl 0\n", 2, "swirl takes a trajectory from 1 to 10"},
      {"file \"A.map\"\nemitter bounces 256\n", 2, "bounces and fade are 0 to 255"},
      {"file \"A.map\"\nemitter fade -1\n", 2, "bounces and fade are 0 to 255"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    // A case that parses without throwing fails; a throw is checked for line, file and message
    // text.
    try {
      Level_From(C.Text);
      ADD_FAILURE() << "no error";
    } catch (const EDemo_Source& E) {
      EXPECT_EQ(E.Line, C.Line) << E.what();
      EXPECT_EQ(E.File, "data/levels/test.txt");
      EXPECT_NE(std::string(E.what()).find(C.Says), std::string::npos) << E.what();
    }
  }
}

// Good lines must draw RGBA pixels, four bytes each; bad ones must throw, whether from the size,
// the count, the kind or an option left over.
TEST(DemoPictures, KindsAndMistakes) {
  struct TCase {
    const char* Line;
    bool Good;
  };
  const TCase Cases[] = {
      {"texture \"a.png\" noise 16 8 colour 102030 colour2 ff405060 cells 2", true},
      {"texture \"a.png\" disc 32 32 face", true},
      {"texture \"a.png\" tiles 16 16 rows 2 cols 2", true},
      {"texture \"a.png\" gradient 0 16", false},
      {"texture \"a.png\" gradient 16 99999", false},
      {"texture \"a.png\" noise 16 16 cells 0", false},
      {"texture \"a.png\" plasma 16 16", false},
      {"texture \"a.png\" gradient 16 16 cells 2", false},  // an option the kind does not take
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Line);
    TSource_Line L = Parse_Source("data/textures.txt", C.Line)[0];
    // The first word after the command is the quoted file name; the next one is the kind.
    L.Next_Text();
    const std::string Kind = L.Next_Text();
    if (C.Good) {
      const TRgba_Image I = Draw_Demo_Picture(L, Kind);
      L.Finish();
      EXPECT_EQ(I.Pixels.size(), size_t(I.Width) * I.Height * 4);
    } else {
      // Finish is inside the throw check, since an option the kind never read is found only when
      // the line is finished.
      EXPECT_THROW({ Draw_Demo_Picture(L, Kind); L.Finish(); }, EDemo_Source);
    }
  }
}

// An arrow points right, or up with "up": opaque at its tip, clear across from it.
TEST(DemoPictures, ArrowPointsRightOrUp) {
  // A 20×20 arrow: to the right its tip is at (17,10) and (10,3) is clear; "up" swaps the two
  // points.
  struct TCase {
    const char* Line;
    int32_t Tip_X, Tip_Y, Clear_X, Clear_Y;
  } Cases[] = {{"texture \"a.png\" arrow 20 20", 17, 10, 10, 3},
               {"texture \"a.png\" arrow 20 20 up", 10, 3, 17, 10}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Line);
    TSource_Line L = Parse_Source("data/textures.txt", C.Line)[0];
    L.Next_Text();
    const std::string Kind = L.Next_Text();
    const TRgba_Image I = Draw_Demo_Picture(L, Kind);
    L.Finish();
    EXPECT_GT(I.At(C.Tip_X, C.Tip_Y)[3], 200);
    EXPECT_EQ(I.At(C.Clear_X, C.Clear_Y)[3], 0);
  }
}

// What a drawing leaves clear takes the background, so the game does not crop the picture.
TEST(DemoPictures, ClearPartsTakeTheBackground) {
  for (const char* Line : {"texture \"a.png\" star 64 16", "texture \"a.png\" star 64 16 background 01000000"}) {
    SCOPED_TRACE(Line);
    TSource_Line L = Parse_Source("data/textures.txt", Line)[0];
    L.Next_Text();
    const std::string Kind = L.Next_Text();
    // Read before drawing, since the test needs to know which of the two lines it has.
    const bool Background = L.Has("background");
    const TRgba_Image I = Draw_Demo_Picture(L, Kind);
    L.Finish();
    // Background 01000000 has alpha 1 in its leading byte, so the edge pixel's alpha is 1 with it
    // and 0 without.
    EXPECT_EQ(I.At(1, 8)[3], Background ? 1 : 0);
    EXPECT_EQ(I.At(32, 8)[3], 255) << "the star in the middle";
  }
}

// Each good sample must reach above 0.05 and stay at or under 0.9 in absolute value, and it must
// encode. The bad ones have a length of 0 or 9, an amp of 2, or an unknown kind.
TEST(DemoSounds, QuietAndUnclipped) {
  for (const char* Text : {"sample \"a.ogg\" tone 440 0.2", "sample \"a.ogg\" noise 0.3 low 900 amp 0.5",
                           "sample \"a.ogg\" chirp 200 900 0.3 repeat 2", "sample \"a.ogg\" bubble 300 900 0.1"}) {
    SCOPED_TRACE(Text);
    TSource_Line L = Parse_Source("data/samples.txt", Text)[0];
    L.Next_Text();
    const std::string Kind = L.Next_Text();
    const std::vector<float> S = Synthesise_Demo_Sound(L, Kind);
    L.Finish();
    ASSERT_FALSE(S.empty());
    float Peak = 0;
    for (float V : S) Peak = std::max(Peak, std::abs(V));
    EXPECT_GT(Peak, 0.05f);
    EXPECT_LE(Peak, 0.9f);
    EXPECT_FALSE(Encode_Demo_Sound(S).empty());
  }
  for (const char* Text : {"sample \"a.ogg\" tone 440 0", "sample \"a.ogg\" tone 440 9",
                           "sample \"a.ogg\" tone 440 0.2 amp 2", "sample \"a.ogg\" hum 1"}) {
    SCOPED_TRACE(Text);
    TSource_Line L = Parse_Source("data/samples.txt", Text)[0];
    L.Next_Text();
    const std::string Kind = L.Next_Text();
    EXPECT_THROW(Synthesise_Demo_Sound(L, Kind), EDemo_Source);
  }
}

#ifdef VUXTER_DATA_DIR
// The whole demo data: the same bytes on every build, and every name a level or figure gives
// for a picture or a sound is one the data makes.
TEST(DemoData, SameBytesEveryRunAndNoDanglingNames) {
  // Built twice from the same sources, the archives must match byte for byte.
  const std::vector<TMassFileEntry> A = Build_Demo_Data(VUXTER_DATA_DIR);
  const std::vector<TMassFileEntry> B = Build_Demo_Data(VUXTER_DATA_DIR);
  EXPECT_EQ(Build_Mass_File(A), Build_Mass_File(B));
  auto Has = [&](const std::string& Name) {
    for (const TMassFileEntry& E : A)
      if (E.Path == Name) return true;
    return false;
  };
  for (const char* Name : {"Textures\\Vuxter.TexLib", "Sounds\\Vuxter.SoundLib", "Languages\\VuxterEN.txt",
                           "Textures\\Font\\fnt001.png", "Textures\\Font\\fnt252.png",
                           "Objects\\Figures\\0004.vxs", "Levels\\Tremora 1.map", "Levels\\Zendrils.map",
                           "Levels\\_Menu_.map", "Levels\\_MainMenu_.map", "Levels\\testing.map",
                           "Levels\\Tutorial 01.map", "Levels\\Tutorial 02.map", "Levels\\MagicDust 01.map",
                           "Levels\\MagicDust 02.map", "Textures\\Levels\\water.png",
                           "Objects\\Animations\\0052.vxs", "Objects\\Animations\\0053.vxs",
                           "Objects\\Animations\\0076.vxs"})
    EXPECT_TRUE(Has(Name)) << Name;
}

// The help texts (700 + number) that describe a boost of a level: a morpher by the figure it
// makes, a diamond by its name, a hiccup by how it hiccups, a scaler by the way it scales.
std::set<int32_t> Help_Texts_Of(const TLevel_Fixture& L, const TBoost_Fixture& B) {
  // A boost without objects gets an empty name, which matches no name checked below.
  const std::string Name = B.Objects.empty() ? "" : L.Objects[size_t(B.Objects[0])].Name;
  float Scale = 0;
  // The same four bytes of Params[4] are read both as a float and as an integer; the boost's kind
  // decides which reading is used.
  std::memcpy(&Scale, &B.Params[4], 4);
  int32_t Figure = 0;
  std::memcpy(&Figure, &B.Params[4], 4);
  switch (B.Kind) {
    case 1: {
      // Figures 1-3 are stars, 4-6 balls and 7-9 cubes of vux, air and water; the texts go
      // vux ball, cube, star, then air, then water.
      const int32_t Shape = Figure <= 3 ? 2 : Figure <= 6 ? 0 : 1;
      const int32_t Material = (Figure - 1) % 3;
      return {1 + 3 * Material + Shape};
    }
    case 2: return {25};
    // A scaler brings text 17 only when it makes smaller; otherwise it needs no help text.
    case 3: return Scale < 1 ? std::set<int32_t>{17} : std::set<int32_t>{};
    case 6: return {43};
    case 8: return {26};
    case 9: return {19, 49};
    case 11: return {27};
    case 13: return {20, 21, 22, 23};
    case 14: return Name == "luciferoid" ? std::set<int32_t>{10} : std::set<int32_t>{12, 13, 14, 15, 18, 44};
    case 15: return {32};
    case 16: return {41};
    case 18: return {11};
    case 19: return {31};
    case 20: return {40};
    case 21: return {24};
    // Params[1] picks between the two texts.
    case 23: return {B.Params[1] ? 28 : 29};
    case 24: return {35};
    default: return {};
  }
}

// A level's help screen lists each boost the level holds, and no boost it does not hold.
TEST(DemoData, HelpScreensListTheBoostsTheLevelsHold) {
  int32_t Levels = 0;
  for (const auto& F : std::filesystem::directory_iterator(std::string(VUXTER_DATA_DIR) + "/levels")) {
    const TDemo_Level D = Parse_Demo_Level(Read_Source(F.path().string(), F.path().filename().string()));
    const TLevel_Fixture& L = D.Level;
    if (L.Help_Kinds.empty()) continue;  // the logo, menu and test levels have no help screen
    SCOPED_TRACE(D.Archive_Name);
    ++Levels;
    std::set<int32_t> Held;
    for (const TBoost_Fixture& B : L.Boosts) {
      const std::set<int32_t> Texts = Help_Texts_Of(L, B);
      // A boost with texts passes when at least one of them is on the screen; a boost with none is
      // not checked.
      EXPECT_TRUE(Texts.empty() || std::any_of(Texts.begin(), Texts.end(), [&](int32_t T) {
        return std::count(L.Help_Kinds.begin(), L.Help_Kinds.end(), T) > 0;
      })) << "a boost of kind " << B.Kind << " is not on the help screen";
      Held.insert(Texts.begin(), Texts.end());
    }
    // The other direction: each text on the screen must come from some boost of the level.
    for (int32_t K : L.Help_Kinds) EXPECT_TRUE(Held.count(K)) << "help text " << 700 + K << " names no boost of the level";
  }
  EXPECT_EQ(Levels, 5) << "the course, two tutorials and two MagicDust levels";
}

// Every gate of every demo level, read by the game's loader from the demo archive, leads to a
// level the archive holds, as each edition resolves the gate's target: no gate leads off the end
// of the data.
TEST(DemoData, GatesLeadToLevelsTheDataHolds) {
  TArchive_Fixture Data;
  Data.Install_Demo(VUXTER_DATA_DIR);
  // The edition is global, so it is saved here and set back after both editions have run.
  const TEdition Old_Edition = Edition;
  for (TEdition E : {TEdition::Zendrils, TEdition::Quandels}) {
    Set_Edition(E);
    SCOPED_TRACE(Edition_Title());
    // List_Files returns the count and leaves the names in Archives->List, which Files then
    // copies.
    ASSERT_EQ(Archives->List_Files("Levels\\", ".map"), 9);
    const std::vector<std::string> Files = Archives->List;
    int32_t Gates = 0;
    for (const std::string& File : Files) {
      TLevel L;
      L.Load_From_File(Map_Name_Of(File));
      ASSERT_FALSE(L.File_Path.empty()) << File;
      for (const auto& B : L.Boosts->Items) {
        // Only boosts of type 19 with Param_Int(12) equal to 0 are counted as gates.
        if (B->Boost_Type != 19 || B->Param_Int(12) != 0) continue;  // a menu page's gate
        ++Gates;
        // The target is resolved as this edition does, from the gate's text and the current
        // level's name.
        const std::string Next = Gate_Next_Level(B->Gate_Target, L.Get_Level_Name());
        EXPECT_TRUE(TGameMan::Level_File_Held(Next)) << File << ": a gate leads to " << Next;
      }
    }
    // The same seven gates are found in each edition.
    EXPECT_EQ(Gates, 7) << "the course's, the two menus' play gates, two tutorials', two MagicDust";
  }
  Set_Edition(Old_Edition);
}
#endif
