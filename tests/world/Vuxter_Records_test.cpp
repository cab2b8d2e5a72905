// Figure records, figure shapes and figure files; springs, materials and the figure list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tests/support/Figure_Sandbox.h"
#include "tests/support/Figure_Writers.h"
#include "game/Level_World.h"
#include "render/TexLib_u.h"
#include "tests/support/Record_Writer.h"
#include "core/MassFile_u.h"
#include "world/ObjLib_u.h"
#include "world/Sets_u.h"

namespace {

// Serialises a fixture through the test writer into a fresh memory stream and returns its bytes,
// so each case reads exactly what the writer produced.
std::vector<uint8_t> Record_Bytes(const TFigure_Record_Fixture& F) {
  TMemoryStream S;
  Write_Figure_Record(S, F);
  return S.Data;
}

// One parameter set for the round trip: which optional blocks are written, the wind byte, the skid
// and stick written, the values the loader must end with, and the byte size the writer must
// produce.
struct TRecord_Case {
  const char* Name;
  bool Roll_Sounds, Material;
  uint8_t Wind_Byte;
  float Skid, Stick;
  float Want_Skid, Want_Stick;
  int64_t Size;
};
// Names each case in gtest output by its Name instead of a byte dump.
void PrintTo(const TRecord_Case& C, std::ostream* Os) { *Os << C.Name; }

class Figure_Record : public ::testing::TestWithParam<TRecord_Case> {};

TEST_P(Figure_Record, Reads_What_The_Writer_Wrote) {
  const TRecord_Case& C = GetParam();
  TFigure_Record_Fixture F;
  F.Start_Figure = 7;
  F.X = 12.5f, F.Y = -40;
  F.Color = 0x80112233;
  F.Is_Player = 1, F.Byte_B = 9, F.Byte_A = 8;
  F.Team = 3, F.Group = 4;
  F.Skid = C.Skid, F.Stick = C.Stick;
  F.Acid_Proof = 1, F.Respawn_Delay = 250, F.Respawn_Small = 1, F.Skin_Mode = 1;
  F.Wind_Byte = C.Wind_Byte;
  F.Has_Material = C.Material;
  F.Material = {768, 1, 260, 0, 0};  // an older record: the values are converted
  F.Has_Roll_Sounds = C.Roll_Sounds;
  F.Rolls[2].Sound_Id = 17;
  F.Rolls[2].Freq_Max = 150;
  F.Rolls[2].Interval_Slow = 90;
  TMemoryStream S(Record_Bytes(F));
  // The size check guards the case table itself: 87 bytes for a bare record, 112 more with roll
  // sounds and 24 more with a material, so "both" is 87 + 112 + 24 = 223.
  ASSERT_EQ(S.Size(), C.Size);
  TSandbox Box;
  TVuxter V(nullptr, &Box.Figures, 1, 0, 0, 0, 0, 0, 0);
  V.Load_From_Stream(S);
  // Reading must stop exactly at the end; a loader that skipped or over-read an optional block
  // would leave the position off the size.
  EXPECT_EQ(S.Position(), S.Size());
  EXPECT_EQ(V.Start_Figure, 7);
  EXPECT_EQ(V.Start_Pos.X, 12.5f);
  EXPECT_EQ(V.Start_Pos.Y, -40);
  EXPECT_EQ(V.Color, 0x80112233u);
  EXPECT_EQ(V.Is_Player, 1);
  EXPECT_EQ(V.Record_Byte_B, 9);
  EXPECT_EQ(V.Record_Byte_A, 8);
  EXPECT_EQ(V.Team, 3);
  EXPECT_EQ(V.Start_Group, 4);
  // Skid and stick come back clamped to 0..1: 1.5 gives 1, -0.5 gives 0, -3 gives 0, 7 gives 1,
  // and NaN gives 0.
  EXPECT_EQ(V.Base_Skid, C.Want_Skid);
  EXPECT_EQ(V.Base_Stick, C.Want_Stick);
  EXPECT_EQ(V.Acid_Proof, 1);
  EXPECT_EQ(V.Respawn_Delay, 250);
  // The stored byte means winds act, so 1 reads as Ignores_Winds 0 and 0 reads as 1.
  EXPECT_EQ(V.Ignores_Winds, C.Wind_Byte ^ 1);
  // Without a material block the figure keeps blends 5 and 6, colour op 4 and lighting on; with
  // one, the converted values of the written material replace them.
  EXPECT_EQ(V.Figure->Material.Src_Blend, C.Material ? 3 : 5);
  EXPECT_EQ(V.Figure->Material.Dest_Blend, C.Material ? 2 : 6);
  EXPECT_EQ(V.Figure->Material.Color_Op, C.Material ? 7 : 4);
  EXPECT_EQ(V.Figure->Material.Lighting, C.Material ? 0 : 1);
  // Only slot 2 was filled in. Without the block the loader's defaults stand, so Freq_Max is 120
  // and slot 1's Speed_Max is 40, against the 80 written when the block is present.
  EXPECT_EQ(V.Roll_Sounds[2].Sound_Id, C.Roll_Sounds ? 17 : 0);
  EXPECT_EQ(V.Roll_Sounds[2].Freq_Max, C.Roll_Sounds ? 150 : 120);
  EXPECT_EQ(V.Roll_Sounds[1].Speed_Max, C.Roll_Sounds ? 80 : 40);
}

// Used as a skid to check that a non-number ends as 0 rather than reaching the figure.
const float NaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, Figure_Record,
    ::testing::Values(TRecord_Case{"plain", false, false, 1, 0.5f, 0.25f, 0.5f, 0.25f, 87},
                      TRecord_Case{"roll_sounds", true, false, 0, 1.5f, -0.5f, 1, 0, 87 + 112},
                      TRecord_Case{"material", false, true, 1, -3, 7, 0, 1, 87 + 24},
                      TRecord_Case{"both", true, true, 0, NaN, 1, 0, 1, 87 + 112 + 24}),
    [](const auto& I) { return std::string(I.param.Name); });

TEST(Figure_Record, Hand_Written_Bytes) {
  // Figure 2 at (1, 2), colour stored as red 0x33 green 0x22 blue 0x11 alpha 0xFF, no player,
  // team 0, group 5, skid 1, stick 0, winds act, no material, no roll sounds.
  std::vector<uint8_t> B = {2, 0, 0, 0,  0, 0, 0x80, 0x3F, 0, 0, 0, 0x40, 0x33, 0x22, 0x11, 0xFF,
                            0, 0, 0,     0, 0, 0, 0,    5, 0, 0, 0,    0, 0, 0x80, 0x3F,
                            0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 1, 0, 0xAD, 0x08};
  // The 46 listed bytes plus 41 zeros make the 87-byte plain record, and the position check below
  // requires all 87 to be consumed.
  B.resize(B.size() + 41, 0);
  TMemoryStream S(B);
  TSandbox Box;
  TVuxter V(nullptr, &Box.Figures, 1, 0, 0, 0, 0, 0, 0);
  V.Load_From_Stream(S);
  EXPECT_EQ(S.Position(), 87);  // the tag 2221 announces nothing
  EXPECT_EQ(V.Start_Figure, 2);
  EXPECT_EQ(V.Start_Pos.Y, 2.0f);
  // The alpha byte ends up on top of the 32-bit colour, followed by the red, green and blue bytes.
  EXPECT_EQ(V.Color, 0xFF332211u);
  EXPECT_EQ(V.Start_Group, 5);
  EXPECT_EQ(V.Base_Skid, 1.0f);
  EXPECT_EQ(V.Ignores_Winds, 0);
}

// Roll-sound intervals are ticks; a damaged record's are pulled into range, so the interval
// between them can be computed on every tick.
TEST(Figure_Record, Roll_Sound_Intervals_Stay_In_Range) {
  // Intervals are clamped into -Max..Max. Values already inside pass unchanged, negative ones
  // included, and either int32 extreme lands on the nearer bound.
  const int32_t Max = Max_Roll_Interval;
  struct {
    int32_t Fast, Slow, Want_Fast, Want_Slow;
  } Cases[] = {
      {10, 70, 10, 70},
      {-5, 0, -5, 0},
      {INT32_MIN, INT32_MAX, -Max, Max},
      {INT32_MAX, INT32_MIN, Max, -Max},
      {Max + 1, -Max - 1, Max, -Max},
  };
  TSandbox Box;
  for (auto& C : Cases) {
    TFigure_Record_Fixture F;
    F.Has_Roll_Sounds = true;
    // Every slot gets the same pair, so every slot the loader returns can be checked against one
    // expectation.
    for (Roll_Sound& R : F.Rolls) {
      R.Interval_Fast = C.Fast;
      R.Interval_Slow = C.Slow;
    }
    TMemoryStream S(Record_Bytes(F));
    TVuxter V(nullptr, &Box.Figures, 1, 0, 0, 0, 0, 0, 0);
    V.Load_From_Stream(S);
    for (const Roll_Sound& R : V.Roll_Sounds) {
      EXPECT_EQ(R.Interval_Fast, C.Want_Fast) << C.Fast;
      EXPECT_EQ(R.Interval_Slow, C.Want_Slow) << C.Slow;
    }
  }
}

TEST(Figure_Record, Every_Truncation_Is_A_Data_Error) {
  TFigure_Record_Fixture F;
  F.Has_Material = F.Has_Roll_Sounds = true;
  const std::vector<uint8_t> Full = Record_Bytes(F);
  TSandbox Box;
  // Cuts the record, with both optional blocks, at every length from 0 to one byte short; each
  // prefix, the empty one included, must raise EDataError rather than load part of a figure.
  for (size_t Cut = 0; Cut < Full.size(); ++Cut) {
    TMemoryStream S(std::vector<uint8_t>(Full.begin(), Full.begin() + Cut));
    TVuxter V(nullptr, &Box.Figures, 1, 0, 0, 0, 0, 0, 0);
    EXPECT_THROW(V.Load_From_Stream(S), EDataError) << Cut;
  }
}

TEST(Figures_Section, Loads_Places_And_Refuses_Bad_Counts) {
  TSandbox Box;
  Box.Add_Shape(1, Ring_Shape(8, 20));
  Box.Add_Shape(4, Ring_Shape(12, 30, Material_Balloon));
  TFigure_Record_Fixture A, B;
  A.X = 100, A.Y = 50;
  B.Start_Figure = 4, B.X = -10, B.Y = 0, B.Group = 3;
  B.Has_Material = true;
  B.Material = {2, 2, 7, 0, 222};
  TMemoryStream S;
  // The section is a count followed by that many records.
  Write_Figures_Section(S, {A, B});
  // The writer leaves the position at the end, so the stream is rewound before loading; the same
  // holds for the bad streams below.
  S.Seek(0);
  Box.Figures.Load_From_Stream(S);
  ASSERT_EQ(Box.Figures.Count(), 2);
  EXPECT_EQ(Box.Figures[0]->Point_Count, 8);
  // A figure is placed at its record's position, so the centre of shape 1 lands on x 100.
  EXPECT_NEAR(Box.Figures[0]->Centre.X, 100, 1e-3);
  EXPECT_EQ(Box.Figures[1]->Point_Count, 12);
  // The material type comes from shape 4, while the colour op checked below comes from the record.
  EXPECT_EQ(Box.Figures[1]->Material_Type, Material_Balloon);
  EXPECT_EQ(Box.Figures[1]->Group, 3);
  EXPECT_EQ(Box.Figures[1]->Figure->Material.Color_Op, 7);  // the record's skin material stays
  // Ids follow load order, starting at 0.
  EXPECT_EQ(Box.Figures[1]->Id, 1);

  // A negative count, a count of 3 with only one record behind it, and a count far beyond the data
  // must each be refused.
  for (int32_t Count : {-1, 3, 1 << 30}) {
    TMemoryStream Bad;
    Write_Int(Bad, Count);
    Write_Figure_Record(Bad, A);
    Bad.Seek(0);
    EXPECT_THROW(Box.Figures.Load_From_Stream(Bad), EDataError) << Count;
  }
}

// ---------------------------------------------------------------------------------------------
// Figure shapes and files

TEST(Figure_Shape, Round_Trip_Centres_And_Builds_Springs) {
  TFigure_Shape_Fixture F;
  F.Material_Type = Material_Water;
  // A 20 by 20 square whose centre (20, 20) is subtracted on load, so point 0 becomes (-10, -10)
  // and point 2 becomes (10, 10).
  F.Points = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
  F.Tex_Coords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // An index of -1 names the shape's centre rather than a point; -2 is refused in the bad-shape
  // cases.
  F.Triangles = {{0, 1, 2}, {-1, 2, 3}};
  F.Texture_Index = 3;
  F.Texture_Name = "Vuxters\\Skin.png";
  F.Has_Face = true;
  F.Face_Texture = "Faces\\A.png";
  F.Face_Color = 0xFF0000FF;
  F.Face_Material = {5, 7, 4, 1, 222};
  TVuxFigure S = Shape_Of(F);
  EXPECT_EQ(S.Face_Material.Lighting, 1);
  EXPECT_EQ(S.Face_Material.Dest_Blend, 2);  // no destination alpha: normalised
  EXPECT_EQ(Shape_Of(Ring_Shape(4, 10)).Face_Material.Lighting, 0);  // faces are unlit
  EXPECT_EQ(S.Point_Count, 4);
  EXPECT_EQ(S.Points[0].X, -10);
  EXPECT_EQ(S.Points[2].Y, 10);
  EXPECT_EQ(S.Texture_Name, "Vuxters\\Skin.png");
  EXPECT_EQ(S.Face_Texture_Name, "Faces\\A.png");
  EXPECT_EQ(S.Face_Layer, 2);
  EXPECT_EQ(S.Face_Color, 0xFF0000FFu);
  ASSERT_EQ(S.Triangle_Count, 2);
  EXPECT_EQ(S.Triangles[1].A, -1);
  // Point 1's second spring is empty, with zero length and zero stiffness, while point 0's has
  // rest length 20, one side of the square.
  EXPECT_EQ(S.Points[1].Springs[1].Rest_Length, 0);
  EXPECT_EQ(S.Points[1].Springs[1].Stiffness, 0);
  EXPECT_EQ(S.Points[0].Springs[1].Rest_Length, 20);
  // Stiffness is elasticity × 40 / rest length: for water 0.0016 × 40 / 20 = 0.0032, written here
  // as 0.0016 × 2.
  EXPECT_FLOAT_EQ(S.Points[0].Springs[1].Stiffness, 0.0016f * 2);
  // Every point lies 10 from the centre in x, so the mean of |x| is 10.
  EXPECT_EQ(S.Mean_Abs_X, 10);
  EXPECT_NEAR(S.Points[1].Rest_Angle, 3.14159265f / 4, 1e-6);  // (10, -10) seen as (10, 10)
}

TEST(Figure_Shape, Hand_Written_Bytes) {
  // Balloon, 2 points, 1 triangle, texture 7, name "ab", face tag 1000 (no face block), 24
  // reserved bytes, points
  // (2, 0) and (4, 0), texture coordinates, triangle (-1, 0, 1).
  std::vector<uint8_t> B = {1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0,
                            2, 0, 0, 0, 'a', 'b', 0xE8, 0x03, 0, 0};
  // 24 reserved zero bytes follow the header.
  B.resize(B.size() + 24, 0);
  // The body follows in the order the comment above gives: points, then texture coordinates, then
  // the triangle.
  for (uint8_t V : {0x00, 0x00, 0x00, 0x40, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x40, 0, 0, 0, 0,
                    0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3F,
                    0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0})
    B.push_back(V);
  TMemoryStream S(B);
  TVuxFigure F;
  F.Load_From_Stream(S);
  EXPECT_EQ(S.Position(), S.Size());
  EXPECT_EQ(F.Material_Type, Material_Balloon);
  EXPECT_EQ(F.Texture_Index, 7);
  EXPECT_EQ(F.Texture_Name, "ab");
  EXPECT_EQ(F.Face_On, 0);
  // Points (2, 0) and (4, 0) are centred on x 3, giving -1 and 1.
  EXPECT_EQ(F.Points[0].X, -1);
  EXPECT_EQ(F.Points[1].X, 1);
  EXPECT_EQ(F.Tex_Coords[1].X, 1);
  EXPECT_EQ(F.Triangles[0].A, -1);
  EXPECT_EQ(F.Triangles[0].C, 1);
  // The same rule for a balloon with rest length 2: 0.003 × 40 / 2 = 0.06.
  EXPECT_FLOAT_EQ(F.Points[0].Springs[1].Stiffness, 0.003f * 40 / 2);
}

TEST(Figure_Shape, Textures_From_The_Library) {
  TTexLib Lib;
  Lib.Register("Vuxters\\A.png");
  Lib.Register("Vuxters\\B.png");
  Lib.Register("Faces\\F.png");
  // Shape_Of resolves textures through the global library, so it points at the local Lib here and
  // is cleared at the end, before Lib goes out of scope.
  TexLib = &Lib;
  struct TCase {
    int32_t Index;
    const char* Name;
    int32_t Want;
  };
  // A name found in the library wins over the index, an empty or unknown name falls back to the
  // index, and an index past the three entries gives entry 0.
  const TCase Cases[] = {{1, "", 1}, {1, "Vuxters\\A.png", 0}, {1, "Missing.png", 1}, {9, "", 0}};
  for (const auto& C : Cases) {
    TFigure_Shape_Fixture F = Ring_Shape(4, 10);
    F.Texture_Index = C.Index;
    F.Texture_Name = C.Name;
    F.Has_Face = true;
    F.Face_Texture = "Faces\\F.png";
    TVuxFigure Shape = Shape_Of(F);
    EXPECT_EQ(Shape.Texture, Lib.Get(C.Want)) << C.Index << " " << C.Name;
    // The face texture is looked up by its name alone.
    EXPECT_EQ(Shape.Face_Texture, Lib.Find("Faces\\F.png"));
    EXPECT_NE(Shape.Face_Texture, nullptr);
  }
  TSandbox Box;
  TFigure_Shape_Fixture F = Ring_Shape(4, 10);
  F.Texture_Index = 1;
  Box.Add_Shape(1, F);
  // A figure added by shape number carries the shape's texture over.
  EXPECT_EQ(Box.Add_Figure(1, 0, 0)->Texture, Lib.Get(1));
  TexLib = nullptr;
}

TEST(Figure_Shape, Bubble_Shapes_Take_The_Shape_Elasticity) {
  TVuxFigure S = Shape_Of(Ring_Shape(6, 10, Material_Bubble));
  // Bubbles use elasticity 0.0003 in the same rule, divided by the spring's own rest length.
  EXPECT_FLOAT_EQ(S.Points[0].Springs[1].Stiffness, 0.0003f * 40 / S.Points[0].Springs[1].Rest_Length);
}

TEST(Figure_Shape, Bad_Shapes_Are_Refused) {
  struct TCase {
    const char* Name;
    std::function<void(TFigure_Shape_Fixture&)> Spoil;
  };
  // Each case spoils an 8-point ring in one way, and Shape_Of must refuse every one with
  // EDataError.
  const TCase Cases[] = {
      {"no points", [](auto& F) { F.Points.clear(), F.Triangles.clear(); }},
      {"index past the end", [](auto& F) { F.Triangles[0][2] = 8; }},
      {"index below the centre", [](auto& F) { F.Triangles[0][0] = -2; }},
      {"too many points", [](auto& F) {
         // One point over the limit; the triangles are cleared so only the count is at fault.
         F.Points.assign(Max_Figure_Points + 1, {1, 2});
         F.Triangles.clear();
       }},
      {"point no number", [](auto& F) { F.Points[3].Y = std::nanf(""); }},
      {"point at infinity", [](auto& F) { F.Points[0].X = -INFINITY; }},
      {"point beyond the world", [](auto& F) { F.Points[5].X = 2 * Max_World_Coordinate; }},
      // Read from a figure file whose burst pieces once took minutes to cut.
      {"points near 1e15", [](auto& F) { F.Points[1] = {-1.36e15f, 25.98f}; }},
  };
  for (const auto& C : Cases) {
    TFigure_Shape_Fixture F = Ring_Shape(8, 10);
    C.Spoil(F);
    EXPECT_THROW(Shape_Of(F), EDataError) << C.Name;
  }
  // Counts larger than the data that follows.
  for (int32_t N : {1000, -5}) {
    // A header claiming 4 points and N triangles, followed by zeros: 24 reserved bytes plus 64 for
    // the 4 points and their texture coordinates, leaving nothing for the triangles.
    TMemoryStream S;
    for (int32_t V : {0, 4, N}) Write_Int(S, V);
    Write_Int(S, 0);
    Write_Ansi_String(S, "");
    Write_Int(S, 0);
    Write_Zeros(S, 24 + 64);
    S.Seek(0);
    TVuxFigure Shape;
    EXPECT_THROW(Shape.Load_From_Stream(S), EDataError) << N;
    // A refused load leaves the shape empty rather than holding the points already read.
    EXPECT_EQ(Shape.Point_Count, 0);
  }
}

TEST(Figure_File, Every_Truncation_Keeps_The_Old_Shape) {
  const std::vector<uint8_t> Full = Figure_File_Bytes({Ring_Shape(5, 10)}, true, 3);
  const TVuxFigure Old = Shape_Of(Ring_Shape(3, 50));
  // Every prefix of a valid file must throw and leave F's 3-point shape as it was; only the whole
  // file replaces it with the 5-point one.
  for (size_t Cut = 0; Cut < Full.size(); ++Cut) {
    TMassFileStream S("F.vxs", std::vector<uint8_t>(Full.begin(), Full.begin() + Cut));
    TVuxFigure F = Old;
    EXPECT_THROW(TMultiSelection::Read_Figure(S, F), EDataError) << Cut;
    EXPECT_EQ(F.Point_Count, 3);
  }
  TMassFileStream S("F.vxs", Full);
  TVuxFigure F = Old;
  EXPECT_TRUE(TMultiSelection::Read_Figure(S, F));
  EXPECT_EQ(F.Point_Count, 5);
}

TEST(Figure_File, Files_Without_Figures) {
  TVuxFigure F = Shape_Of(Ring_Shape(3, 50));
  // A file with no figure entries reads as false, not as an error.
  TMassFileStream Empty("F.vxs", Figure_File_Bytes({}));
  EXPECT_FALSE(TMultiSelection::Read_Figure(Empty, F));
  // A file whose only entry carries a name and no figure data also reads as false, and F keeps its
  // shape.
  TMemoryStream Sound;
  Write_Int(Sound, 0);
  Write_Int(Sound, -1);
  Write_Ansi_String(Sound, "Group");
  Write_Zeros(Sound, 32);
  Write_Int(Sound, -1);
  TMassFileStream Sound_File("F.vxs", Sound.Data);
  EXPECT_FALSE(TMultiSelection::Read_Figure(Sound_File, F));
  EXPECT_EQ(F.Point_Count, 3);
}

// The level's figures take their shapes from the figure files in the archives, each file read
// once; a damaged or missing file leaves the shape a figure has.
TEST(Figure_Shapes, Read_From_The_Archives) {
  TArchive_Fixture A;
  std::vector<uint8_t> Damaged = Figure_File_Bytes({Ring_Shape(6, 10)});
  // Cutting 5 bytes off the end makes the file for shape 8 unreadable.
  Damaged.resize(Damaged.size() - 5);
  A.Install({{"Objects\\Figures\\0007.vxs", Figure_File_Bytes({Ring_Shape(9, 20, Material_Water)}, true)},
             {"Objects\\Figures\\0008.vxs", Damaged}});
  TFigure_Shapes Shapes;
  TSandbox Box;
  Box.Figures.Shapes = &Shapes;
  TVuxter* F = Box.Figures.Add_Original();
  // Three passes over numbers 7, 8 and 9; the later passes must be answered without new reads, so
  // Reads stays at one per number, failures included.
  for (int i = 0; i < 3; ++i) {
    F->Set_Figure(7);
    F->Apply_Figure(true, true, 1);
    F->Place_At(true, 0, 0);
    EXPECT_EQ(F->Point_Count, 9);
    EXPECT_EQ(F->Material_Type, Material_Water);
    F->Set_Figure(8);  // damaged: the shape stays
    F->Set_Figure(9);  // missing: the shape stays
    EXPECT_EQ(F->Figure->Point_Count, 9);
  }
  EXPECT_EQ(Shapes.Reads, 3);
  // File names carry the number zero-padded to four digits.
  EXPECT_EQ(Figure_File_Name(0), "Objects\\Figures\\0000.vxs");
}

// A shape taken by number is as if its record were read into the figure's shape: a record
// without face fields keeps the face the figure had; one with them brings its own.
TEST(Figure_Shapes, A_Record_Without_A_Face_Keeps_The_Face) {
  TSandbox Box;
  TFigure_Shape_Fixture Faced = Ring_Shape(8, 20);
  Faced.Has_Face = true;
  Faced.Face_Size = 321;
  Box.Add_Shape(1, Faced);
  Box.Add_Shape(2, Ring_Shape(10, 30));
  TFigure_Shape_Fixture Other = Ring_Shape(12, 30);
  Other.Has_Face = true;
  Other.Face_Size = 99;
  Box.Add_Shape(3, Other);
  TVuxter* F = Box.Add_Figure(1, 0, 0);
  ASSERT_EQ(F->Figure->Face_Size, 321);
  // Shape 2 has no face fields, so switching to it keeps Face_Size 321, while shape 3 brings its
  // own 99.
  F->Set_Figure(2);
  EXPECT_EQ(F->Figure->Point_Count, 10);
  EXPECT_EQ(F->Figure->Face_Size, 321);
  F->Set_Figure(3);
  EXPECT_EQ(F->Figure->Face_Size, 99);
}

// ---------------------------------------------------------------------------------------------
// The model

TEST(Figure_Model, Constants_Come_From_The_Physics_Settings) {
  std::vector<TMaterial_Constants> Built_In;
  // Columns taken before any settings exist; after FormCreate the same columns must match them
  // byte for byte.
  for (int32_t T = 0; T < 7; ++T) Built_In.push_back(Material_Column(T % 6, T == 6));
  Sets = std::make_unique<TSets>();
  Sets->FormCreate();
  for (int32_t T = 0; T < 7; ++T) {
    const TMaterial_Constants A = Built_In[T], B = Material_Column(T % 6, T == 6);
    EXPECT_EQ(0, std::memcmp(&A, &B, sizeof A)) << T;
  }
  EXPECT_EQ(Material_Elasticity(Material_Bubble), 0.0003f);
  // The changed setting is seen by the very next Material_Column call.
  Sets->Edit(1).SetValue(0.5);  // the vux's air gravity
  EXPECT_EQ(Material_Column(Material_Vux).Air_Gravity, 0.5f);
  // Reset so later tests read the built-in constants again.
  Sets.reset();
}

TEST(Figure_Model, One_Point_Figure_Has_One_Empty_Spring) {
  TSandbox Box;
  TFigure_Shape_Fixture F;
  F.Points = {{5, 5}};
  F.Tex_Coords = {{0, 0}};
  Box.Add_Shape(1, F);
  TVuxter* V = Box.Add_Figure(1, 0, 0);
  ASSERT_EQ(V->Point_Count, 1);
  // A lone point still gets exactly one spring, with zero length and zero stiffness; the ten steps
  // check that a tick runs with it.
  ASSERT_EQ(V->Points[0].Springs.size(), 1u);
  EXPECT_EQ(V->Points[0].Springs[0].Rest_Length, 0);
  EXPECT_EQ(V->Points[0].Springs[0].Stiffness, 0);
  Box.Step(10);  // and it ticks
}

TEST(Figure_Model, Duck_Takes_The_Bottom_Set_Below_Ninety_Percent) {
  TSandbox Box;
  TFigure_Shape_Fixture F;
  F.Material_Type = Material_Duck;
  // The points span y 0 to 100, so the ninety-percent line is y 90: points at 95 and 100 take
  // 2.91, and those at 0 and 50 take 0.51.
  F.Points = {{0, 0}, {10, 50}, {0, 95}, {-10, 100}};
  Box.Add_Shape(1, F);
  TVuxter* V = Box.Add_Figure(1, 0, 0);
  EXPECT_EQ(V->Points[0].Air_Gravity, 0.51f);
  EXPECT_EQ(V->Points[1].Air_Gravity, 0.51f);
  EXPECT_EQ(V->Points[2].Air_Gravity, 2.91f);
  EXPECT_EQ(V->Points[3].Air_Gravity, 2.91f);
  EXPECT_EQ(V->Settle, -0.1f);

  // A flat duck keeps what it had.
  TFigure_Shape_Fixture Flat;
  Flat.Material_Type = Material_Duck;
  // All points share y 0, leaving no span to split.
  Flat.Points = {{0, 0}, {10, 0}, {20, 0}};
  Box.Add_Shape(2, Flat);
  TVuxter* W = Box.Add_Figure(1, 0, 0);
  W->Set_Figure(2);
  // Applied as a balloon, then set back to duck; with nothing to split, the balloon's air gravity
  // of 0.06 stays.
  W->Set_Material_Type(Material_Balloon);
  W->Apply_Figure(true, true, 1);
  W->Set_Material_Type(Material_Duck);
  EXPECT_EQ(W->Material_Type, Material_Duck);
  EXPECT_EQ(W->Points[0].Air_Gravity, 0.06f);
}

TEST(Figure_Model, Apply_Figure_Blends_Rest_Lengths) {
  TSandbox Box;
  Box.Add_Shape(1, Ring_Shape(6, 10));
  Box.Add_Shape(2, Ring_Shape(6, 30));
  TVuxter* V = Box.Add_Figure(1, 0, 0);
  // The rest length before the switch, taken from the first shape.
  const float From = V->Points[0].Springs[3].Rest_Length;
  V->Set_Figure(2);
  // A weight of 0.5 moves each rest length halfway to the new shape's, here 60; a weight of 1
  // takes the new length outright.
  V->Apply_Figure(true, true, 0.5f);
  EXPECT_NEAR(V->Points[0].Springs[3].Rest_Length, (From + 60) / 2, 1e-4);
  V->Apply_Figure(true, true, 1.0f);
  EXPECT_EQ(V->Points[0].Springs[3].Rest_Length, V->Figure->Points[0].Springs[3].Rest_Length);
}

TEST(Figure_List, Originals_Before_Pieces) {
  TSandbox Box;
  Box.Add_Shape(1, Ring_Shape(6, 10));
  TVuxter* A = Box.Add_Figure(1, 0, 0);
  // Pieces are appended and originals are inserted ahead of them, so B lands at 1, before P1 and
  // P2.
  TVuxter* P1 = Box.Figures.Add_Piece();
  TVuxter* P2 = Box.Figures.Add_Piece();
  TVuxter* B = Box.Figures.Add_Original();
  ASSERT_EQ(Box.Figures.Count(), 4);
  EXPECT_EQ(Box.Figures[1], B);
  EXPECT_EQ(Box.Figures[2], P1);
  EXPECT_EQ(Box.Figures[3], P2);
  EXPECT_EQ(Box.Figures.Original_Count(), 2);
  EXPECT_EQ(Box.Figures.Original_At(1), B);
  // Original_At counts only originals and gives nullptr outside 0..Original_Count() - 1.
  EXPECT_EQ(Box.Figures.Original_At(2), nullptr);
  EXPECT_EQ(Box.Figures.Original_At(-1), nullptr);
  EXPECT_EQ(Box.Figures.Selected, A);
  Box.Figures.Delete(0);
  EXPECT_EQ(Box.Figures[0], A);
  // Restarting drops every piece and keeps the originals in their order.
  Box.Figures.Restart_All();
  EXPECT_EQ(Box.Figures.Count(), 2);
  EXPECT_EQ(Box.Figures[1], B);
}

// A level restarted after play runs as one freshly loaded: nothing the figures did before the
// restart changes their motion or the random values drawn after it, so a replay recorded after
// any restart plays back the same.
TEST(Figure_Model, Restart_After_Play_Equals_A_Fresh_Start) {
  struct Case {
    const char* Name;
    void (*Build)(TSandbox&);
    std::vector<int32_t> Before;  // ticks played before the restart
  } Cases[] = {
      {"glue on sticky and slippery ground",
       [](TSandbox& Box) { Build_Scene(Box, TScene::Sticky_Slippery); }, {150, 700}},
      {"figures against each other",
       [](TSandbox& Box) { Build_Scene(Box, TScene::Group_Overlap); }, {37, 400}},
      {"falling into acid",
       [](TSandbox& Box) {
         // Scene building draws random values, so the seed is fixed for each build.
         RandSeed = 5;
         Add_Floor(Box, -800, 800);
         Box.Add_Shape(1, Ring_Shape(16, 40, Material_Balloon));
         Box.Add_Pool({-800, -200, 800, 0}, 1);
         Box.Add_Figure(1, 0, -400);
       },
       {131, 134, 400}},
      // Held under a ceiling, the player gurgles 180 to 229 ticks after going under and lets out
      // 50 to 99 breath bubbles, one a tick: on tick 231 some are still to come.
      {"breathing under water",
       [](TSandbox& Box) {
         RandSeed = 5;
         Add_Floor(Box, -800, 800);
         Box.Add_Outline({{-800, -400}, {800, -400}, {800, -200}, {-800, -200}});
         Box.Add_Shape(1, Ring_Shape(16, 40));
         Box.Add_Pool({-800, -600, 800, 0});
         Box.Add_Figure(1, 0, -100);
       },
       {231, 400}},
  };
  for (const Case& C : Cases) {
    // Builds a fresh scene, plays Before ticks and restarts; then every global random source and
    // the tick are reset, so the 300 traced ticks start from the same state as a fresh load.
    auto Run = [&](int32_t Before) {
      TSandbox Box;
      C.Build(Box);
      Box.Step(Before);
      Box.Figures.Restart_All();
      RandSeed = 99;
      Reset_Random_Table();
      Box.Tick = 0;
      std::vector<uint64_t> Trace;
      for (int32_t T = 0; T < 300; ++T) {
        Box.Step();
        // The random table position is folded into each tick's hash, so a stray or missing draw
        // fails the comparison even when all positions agree.
        Trace.push_back(Box.Hash() ^ (uint64_t(uint32_t(Random_Table_Index)) << 40));
      }
      return Trace;
    };
    const std::vector<uint64_t> Fresh = Run(0);
    // Each restart point must give the same trace as the run that played nothing before its
    // restart.
    for (int32_t Before : C.Before) EXPECT_EQ(Fresh, Run(Before)) << C.Name << " after " << Before;
  }
}

}  // namespace
