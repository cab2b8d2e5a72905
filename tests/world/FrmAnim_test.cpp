#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/MassFile_u.h"
#include "game/Level_u.h"
#include "render/Mesh_u.h"
#include "tests/support/Figure_Writers.h"
#include "tests/support/Level_Builder.h"
#include "tests/support/Level_Writer.h"
#include "tools/common/Library_Writers.h"
#include "tests/support/Record_Writer.h"
#include "world/FrmAnim_u.h"
#include "world/ObjLib_u.h"
#include "world/SplineObj_u.h"
#include "world/Vuxter_u.h"

namespace {

// An animation of N frames at Fps, reset as a new one is.
std::unique_ptr<TFrmAnim> Anim_Of(int32_t N, int32_t Fps, bool Loop) {
  auto A = std::make_unique<TFrmAnim>(nullptr);
  A->Fps = Fps;
  A->Loop = Loop;
  A->Set_Frame_Count(N);
  return A;
}

}  // namespace

TEST(FrmAnim, Frames_Over_Time) {
  struct Case {
    const char* Name;
    bool Loop;
    std::vector<int32_t> Steps;  // ms per advance
    bool Playing;
    int32_t Frame, Elapsed, Ends;
  } Cases[] = {
      {"650 ms of 1200 show frame 6", false, {650}, true, 6, 650, 0},
      {"past the end stops at frame 0", false, {1000, 300}, false, 0, 0, 1},
      {"a loop wraps to 100 ms", true, {1300}, true, 1, 100, 0},
      {"a loop in steps of 10", true, std::vector<int32_t>(125, 10), true, 0, 50, 0},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto A = Anim_Of(12, 10, C.Loop);
    EXPECT_EQ(A->Duration, 1200);
    A->Start(false, true);
    int32_t Ends = 0;
    A->On_End = [&] { ++Ends; };
    for (int32_t Ms : C.Steps) A->Advance(Ms);
    EXPECT_EQ(A->Playing, C.Playing);
    EXPECT_EQ(A->Frame, C.Frame);
    EXPECT_EQ(A->Elapsed, C.Elapsed);
    EXPECT_EQ(Ends, C.Ends);
    if (!C.Playing) {
      A->Advance(500);  // a stopped animation stands still and ends only once
      EXPECT_EQ(A->Frame, 0);
      EXPECT_EQ(Ends, 1);
    }
  }
}

TEST(FrmAnim, Instances_Keep_Name_Order_And_Delete) {
  TFrmAnimMan M(nullptr);
  for (const char* N : {"B", "D", "C", "E", "A"}) M.New_Instance(N);
  std::string Order;
  for (auto& A : M.Instances) Order += A->Name;
  EXPECT_EQ(Order, "ABCDE");
  EXPECT_EQ(M.Selected->Name, "A");  // the newest is selected
  TFrmAnim* C = M.Instances[2].get();
  EXPECT_TRUE(M.Delete(C));
  EXPECT_EQ(C, nullptr);
  EXPECT_EQ(M.Count(), 4);
  TFrmAnim* Gone = nullptr;
  EXPECT_FALSE(M.Delete(Gone));
  EXPECT_EQ(M.Next_Id(), 10000000);
  EXPECT_EQ(M.Next_Id(), 10000001);
}

TEST(FrmAnim, Tick_Survives_End_Callbacks_That_Delete) {
  TFrmAnimMan M(nullptr);
  TFrmAnim* A = M.New_Instance("A");
  TFrmAnim* B = M.New_Instance("B");
  for (TFrmAnim* X : {A, B}) {
    X->Set_Frame_Count(2);
    X->Start(false, false);
  }
  int32_t Calls = 0;
  A->On_End = [&] {
    ++Calls;
    TFrmAnim* Self = M.Instances[0].get();
    M.Delete(Self);
  };
  M.Tick_All(1000);
  EXPECT_EQ(Calls, 1);
  ASSERT_EQ(M.Count(), 1);
  EXPECT_EQ(M.Instances[0]->Name, "B");
}

TEST(FrmAnim, Record_Reader_Table) {
  struct Case {
    const char* Name;
    TFrame_Anim_Fixture F;
    int32_t Fps, Frames;
    bool Loop;
    std::string Sound;
  } Cases[] = {
      {"9.9 frames per second play at 9", {{"a", "b", "c"}, 9.9f, true, "x.ogg"}, 9, 3, true, "x.ogg"},
      {"a rate below 1 plays at 1", {{"a"}, 0.5f, false, ""}, 1, 1, false, ""},
      {"no frames", {{}, 10, false, ""}, 10, 0, false, ""},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TArchive_Fixture Ar;
    Ar.Install({{"Objects\\Animations\\0001.vxs", Frame_Anim_File_Bytes(C.F, "Faces")}});
    TLevel L;
    int32_t Kind = 0;
    ASSERT_TRUE(L.Selection[1]->Insert_From_File("Animations\\0001.vxs", Kind, 0, 0));
    TFrmAnim* A = L.Selection[1]->Anim;
    ASSERT_NE(A, nullptr);
    EXPECT_EQ(L.Selection[1]->Name, "Faces");  // the header names the group
    EXPECT_EQ(A->Fps, C.Fps);
    EXPECT_EQ(A->Frame_Count(), C.Frames);
    EXPECT_EQ(A->Loop, C.Loop);
    EXPECT_EQ(A->Sound_Name, C.Sound);
    EXPECT_EQ(A->Owner_Id, -1);
    EXPECT_EQ(A->Group, "Faces");
  }
}

TEST(FrmAnim, Truncated_Records_Throw_And_Keep_The_Level) {
  const std::vector<uint8_t> Whole = Frame_Anim_File_Bytes({{"a", "b"}, 10, false, "s.ogg"});
  for (size_t Cut : {size_t(10), size_t(40), size_t(70), Whole.size() - 1}) {
    SCOPED_TRACE(Cut);
    TArchive_Fixture Ar;
    Ar.Install({{"Objects\\Animations\\0002.vxs",
                 std::vector<uint8_t>(Whole.begin(), Whole.begin() + long(Cut))}});
    TLevel L;
    int32_t Kind = 0;
    EXPECT_THROW(L.Selection[1]->Insert_From_File("Animations\\0002.vxs", Kind, 0, 0),
                 EDataError);
  }
}

TEST(FrmAnim, Library_Prototypes_Give_Instances_By_Name_And_Sound) {
  TArchive_Fixture Ar;
  Ar.Install({{"Objects\\Animations\\0001.vxs", Frame_Anim_File_Bytes({{"a", "b"}, 10, false, "Voice\\hi.ogg"})},
              {"Objects\\Animations\\0002.vxs", Frame_Anim_File_Bytes({{"a", "b", "c"}, 20, true, ""})}});
  TLevel L;
  TFrmAnimMan& M = *L.Frame_Animations;
  TFrmAnim* A = M.Find("animations\\0002.VXS", 7);
  ASSERT_NE(A, nullptr);
  EXPECT_EQ(M.Prototypes.size(), 2u);
  EXPECT_EQ(A->Frame_Count(), 3);
  EXPECT_EQ(A->Owner_Id, 7);
  EXPECT_EQ(M.Find("Animations\\0002.vxs", 7), A);  // the owner's instance again
  EXPECT_NE(M.Find("Animations\\0002.vxs", 8), A);
  TFrmAnim* S = M.Find_By_Sound(7, "Voice\\hi.ogg");
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(S->Frame_Count(), 2);
  EXPECT_EQ(M.Find_By_Sound(7, "voice\\HI.ogg"), nullptr);  // sounds compare exactly
  // A file the library lacks counts among the archives' missing names; a sound without an
  // animation is not a file name.
  Archives->Missing_Names.clear();
  EXPECT_EQ(M.Find("Animations\\0003.vxs", 7), nullptr);
  EXPECT_EQ(M.Find_By_Sound(7, "Voice\\none.ogg"), nullptr);
  EXPECT_EQ(Archives->Missing_Names, std::set<std::string>{"Objects\\Animations\\0003.vxs"});
}

// Each file of the library has its own entry, in the listing's order; a file that gives no
// animation keeps its entry, empty, so the library is not read again for every lookup.
TEST(FrmAnim, Library_Keeps_The_Place_Of_A_File_Without_An_Animation) {
  TRecord_Writer Other;  // a general file: no figure, object, wind, water, boost or animation
  Other.Raw(Library_Opening_Bytes({0, 0, 0, 0, 0, 0, 0}));
  for (int I = 0; I < 3; ++I) Other.Int(0);
  Other.Zeros(36);
  {
    TArchive_Fixture Ar;
    Ar.Install({{"Objects\\Animations\\0001.vxs", Other.Data},
                {"Objects\\Animations\\0002.vxs", Frame_Anim_File_Bytes({{"a", "b"}, 10, false, ""})}});
    TLevel L;
    TFrmAnimMan& M = *L.Frame_Animations;
    ASSERT_NE(M.Find("Animations\\0002.vxs", 7), nullptr);
    ASSERT_EQ(M.Prototypes.size(), 2u);
    EXPECT_EQ(M.Prototypes[0], nullptr);
    ASSERT_NE(M.Prototypes[1], nullptr);
    EXPECT_EQ(M.Prototypes[1]->Name, "Animations\\0002.VXS");  // as the archives list it
    EXPECT_EQ(M.Find("Animations\\0001.vxs", 7), nullptr);
    EXPECT_EQ(M.Prototypes.size(), 2u);
    M.Clear_Refs();  // the empty entry is passed over
  }
  // A library of which no file gives an animation still counts as read.
  TArchive_Fixture Ar;
  Ar.Install({{"Objects\\Animations\\0001.vxs", Other.Data}});
  TLevel L;
  EXPECT_EQ(L.Frame_Animations->Find("Animations\\0001.vxs", 7), nullptr);
  ASSERT_EQ(L.Frame_Animations->Prototypes.size(), 1u);
  EXPECT_EQ(L.Frame_Animations->Prototypes[0], nullptr);
}

// A damaged file of the library is said once and has no animation; the other files serve, no
// half-read instance stays, and no lookup throws or reads the library again.
TEST(FrmAnim, A_Damaged_Library_File_Is_Left_Out) {
  const std::vector<uint8_t> Whole = Frame_Anim_File_Bytes({{"a", "b"}, 10, false, "Voice\\hi.ogg"});
  TArchive_Fixture Ar;
  Ar.Install({{"Objects\\Animations\\0451.vxs", std::vector<uint8_t>(Whole.begin(), Whole.end() - 30)},
              {"Objects\\Animations\\0002.vxs", Frame_Anim_File_Bytes({{"a", "b", "c"}, 20, true, ""})}});
  const int32_t Errors = Error_Count;
  for (int Level = 0; Level < 2; ++Level) {
    SCOPED_TRACE(Level);
    TLevel L;
    TFrmAnimMan& M = *L.Frame_Animations;
    testing::internal::CaptureStderr();
    for (int I = 0; I < 3; ++I) {
      EXPECT_EQ(M.Find("Animations\\0451.vxs", 7), nullptr);
      EXPECT_EQ(M.Find_By_Sound(7, "Voice\\hi.ogg"), nullptr);
    }
    const std::string Said = testing::internal::GetCapturedStderr();
    // Said by the first level only: once per run.
    EXPECT_EQ(Said.find("0451.VXS") != std::string::npos, Level == 0) << Said;
    ASSERT_EQ(M.Prototypes.size(), 2u);  // the damaged file's entry is empty
    EXPECT_EQ((M.Prototypes[0] == nullptr) + (M.Prototypes[1] == nullptr), 1);
    EXPECT_EQ(M.Count(), 0);  // nothing half-read left behind
    TFrmAnim* A = M.Find("Animations\\0002.vxs", 7);
    ASSERT_NE(A, nullptr);
    EXPECT_EQ(A->Frame_Count(), 3);
  }
  EXPECT_EQ(Error_Count, Errors);
}

TEST(FrmAnim, Spline_Object_Link_Is_Two_Way) {
  TLevel L;
  TSplineObj* O = Add_Outline_Object(L, Square_Outline(0, 0, 50));
  TSplineObj* P = Add_Outline_Object(L, Square_Outline(100, 0, 50));
  TFrmAnim* A = L.Frame_Animations->New_Instance("A");
  A->Attach_To_Spline_Obj(O);
  EXPECT_EQ(O->Frame_Anim, A);
  EXPECT_EQ(A->Spline_Obj, O);
  O->Set_Frame_Anim(A);  // already linked: nothing changes
  P->Set_Frame_Anim(A);  // moves over
  EXPECT_EQ(O->Frame_Anim, nullptr);
  EXPECT_EQ(P->Frame_Anim, A);
  EXPECT_EQ(A->Spline_Obj, P);
  L.Frame_Animations->Delete(A);  // destroying detaches
  EXPECT_EQ(P->Frame_Anim, nullptr);
}

TEST(FrmAnim, A_Voice_Line_Plays_Its_Face_Animation) {
  TArchive_Fixture Ar;
  Ar.Install({{"Objects\\Animations\\0001.vxs",
               Frame_Anim_File_Bytes({{"a", "b", "c", "d"}, 10, false, "xVuxter\\au.ogg"})}});
  TLevel L;
  Build_Layers(L, 0, {1.0f});
  L.Figure_Shapes->Put(1, Shape_Of(Ring_Shape(16, 30)));
  TVuxter* P = L.Figures->Add_Original();
  P->Start_Figure = 1;
  P->Set_Figure(1);
  P->Apply_Figure(true, true, 1.0f);
  P->Place_At(true, 200, 150);
  P->Is_Player = 1;
  EXPECT_TRUE(P->Say("xVuxter\\au.ogg", true));
  TFrmAnim* Face = Frame_Anim_Of(P->Face);
  ASSERT_NE(Face, nullptr);
  EXPECT_TRUE(Face->Playing);
  EXPECT_EQ(Face->Owner_Id, P->Id);
  std::vector<int32_t> Frames;
  for (int32_t T = 0; T < 40; ++T) {
    L.Frame_Animations->Tick_All(10);
    if (Frames.empty() || Frames.back() != Face->Frame) Frames.push_back(Face->Frame);
  }
  EXPECT_EQ(Frames, (std::vector<int32_t>{0, 1, 2, 3, 0}));  // then it stops
  EXPECT_FALSE(Face->Playing);
}
