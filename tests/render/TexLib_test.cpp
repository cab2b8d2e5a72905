#include "render/TexLib_u.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/MassFile_u.h"
#include "platform/gfx/Gfx_Fake.h"
#include "render/MDX_u.h"
#include "tests/support/Picture_Writers.h"
#include "tests/support/Record_Writer.h"

namespace {

// A PNG whose pixel (x, y) has colour (x, y, 7) and the alpha Alpha(x, y).
TBytes Png(int32_t W, int32_t H, std::function<uint8_t(int, int)> Alpha = nullptr) {
  TBytes Px;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      Px.insert(Px.end(), {uint8_t(X), uint8_t(Y), 7, Alpha ? Alpha(X, Y) : uint8_t(255)});
  return Make_PNG(W, H, 6, Px);
}

// A program folder whose archive holds the texture list and the given pictures under
// "Textures\", and a library read from it.
struct TLib_Fixture {
  TArchive_Fixture Archive;
  TTexLib Lib;
  TLib_Fixture(const std::vector<TTexLib_Entry>& List,
               const std::vector<std::pair<std::string, TBytes>>& Pictures) {
    TArchive_Builder B;
    B.Add("Textures\\Vuxter.TexLib", Make_TexLib(List));
    for (auto& [Name, Bytes] : Pictures) B.Add("Textures\\" + Name, Bytes);
    Archive.Write_Archive(1, B);
    Archive.Install();
    Lib.Form_Create();
  }
  int32_t Index_Of(TMyTexture* T) const { return T ? T->Index : -1; }
};

// The renderer on the recording fake device.
struct TDevice_Fixture {
  std::shared_ptr<gfx::TFake_Log> Log = gfx::Install_Fake_System();
  TMDX* Old = MDX;
  TMDX Mdx;
  TDevice_Fixture() {
    MDX = &Mdx;
    EXPECT_EQ(Mdx.Init_Device(640, 480, nullptr, nullptr), 0);
  }
  ~TDevice_Fixture() {
    Mdx.Release_Default_Resources();
    Mdx.Free_Device();
    MDX = Old;
    gfx::Remove_Fake_System();
  }
  static const gfx::TFake_Texture* Fake(const TMyTexture* T) {
    return dynamic_cast<const gfx::TFake_Texture*>(T->Texture.get());
  }
};

TEST(TexLib, NextPowerOfTwo) {
  const std::pair<int32_t, int32_t> Cases[] = {{-5, 1}, {0, 1},      {1, 1},      {3, 4},
                                               {513, 1024}, {1024, 1024}, {1025, 0}, {1 << 30, 0}};
  for (auto [N, Want] : Cases) EXPECT_EQ(NextPowerOfTwo(N), Want) << N;
}

TEST(TexLib, LookupAndFallbacks) {
  TLib_Fixture F({{"Default.png"},
                  {"Levels\\water.png"},
                  {"Old\\moved.png"},
                  {"New\\moved.png"},
                  {"Other\\moved.png"},
                  {"Absent\\only.png"},
                  {"Shapes\\ring.tga"}},
                 {{"Default.png", Png(2, 2)},
                  {"Levels\\water.png", Png(2, 2)},
                  {"New\\moved.png", Png(2, 2)},
                  {"Other\\moved.png", Png(2, 2)},
                  {"Shapes\\ring.tga", Png(2, 2)}});
  TTexLib& L = F.Lib;
  ASSERT_EQ(L.Count(), 7);
  struct {
    const char* Name;
    int32_t Want;
  } Cases[] = {
      {"LEVELS\\WATER.PNG", 1},  // case is ignored
      {"Old\\moved.png", 4},     // listed but missing: the last present entry of that file name
      {"Gone\\moved.png", 4},    // moved to another folder
      {"Levels\\water.jpg", 1},  // another extension
      {"Shapes\\ring.png", 6},
      {"X\\only.png", 5},        // only a missing entry has that name: still found
      {"nothing.png", 0},        // item 0 is the last resort
  };
  for (auto& C : Cases) EXPECT_EQ(F.Index_Of(L.Find(C.Name)), C.Want) << C.Name;
  EXPECT_EQ(F.Index_Of(L.Find_Exact("levels\\WATER.png")), 1);
  EXPECT_EQ(L.Find_Exact("Gone\\moved.png"), nullptr);
  EXPECT_EQ(L.Get(-1), L.Items[0].get());
  EXPECT_EQ(L.Get(L.Count()), L.Items[0].get());
  EXPECT_EQ(L.Get(3), L.Items[3].get());
  EXPECT_EQ(L.Water_Texture, L.Items[1].get());
  EXPECT_EQ(L.Bubble_Texture, L.Items[0].get());
  EXPECT_EQ(L.Register("Levels\\water.png"), 1);
  EXPECT_EQ(L.Register("levels\\water.png"), 7);  // registering is case-sensitive
  EXPECT_EQ(L.Items[7]->Upper_File_Name, "WATER.PNG");
  EXPECT_EQ(L.Items[7]->Folder, "levels");
  EXPECT_EQ(L.Items[7]->In_Archive, 1);
  EXPECT_EQ(L.Items[2]->In_Archive, 0);

  TTexLib Empty;
  EXPECT_EQ(Empty.Get(0), nullptr);
  EXPECT_EQ(Empty.Find("Levels\\water.png"), nullptr);
}

// The archives' missing names count every name a lookup asked for and the list does not hold;
// a listed entry whose file is missing counted when the list was read; a probe for an optional
// picture counts nothing.
TEST(TexLib, LookupsTellTheMissingNames) {
  TLib_Fixture F({{"Default.png"}, {"Here.png"}, {"Listed\\gone.png"}}, {{"Default.png", Png(2, 2)},
                                                                        {"Here.png", Png(2, 2)}});
  std::vector<std::string> Heard;
  // The names counted since the last look, from "Textures\\" on.
  auto Newly_Missing = [&] {
    std::vector<std::string> New;
    for (const std::string& Path : Archives->Missing_Names)
      New.push_back(Path.substr(Path.rfind("Textures\\")));
    Archives->Missing_Names.clear();
    return New;
  };
  Archives->Missing_Names.clear();
  struct {
    const char* How;
    const char* Name;
    const char* Heard;  // empty: nothing
  } Cases[] = {
      {"find", "here.PNG", ""},
      {"find", "Not\\listed.png", "Textures\\Not\\listed.png"},
      {"find", "Listed\\gone.png", ""},
      {"exact", "Here.png", ""},
      {"exact", "Nowhere.png", "Textures\\Nowhere.png"},
      {"probe", "Nowhere.png", ""},
  };
  for (auto& C : Cases) {
    const std::string How = C.How;
    if (How == "find") F.Lib.Find(C.Name);
    else if (How == "exact") F.Lib.Find_Exact(C.Name);
    else EXPECT_EQ(F.Lib.Probe(C.Name), nullptr);
    Heard = Newly_Missing();
    EXPECT_EQ(Heard, std::string(C.Heard).empty() ? std::vector<std::string>{}
                                                   : std::vector<std::string>{C.Heard})
        << C.How << " " << C.Name;
  }
  // A render target is drawn into: neither making it nor asking for its transparent areas and
  // outline looks for a picture file.
  TMyTexture Target("", &F.Lib, 0);
  Target.Init_Render_Target("extra1", 0, &F.Lib);
  F.Lib.Add_Render_Target("extra2");
  EXPECT_EQ(Target.Clear_Cells(4, 4), nullptr);
  std::vector<TFloatPoint> Points;
  int32_t Count = 0;
  EXPECT_FALSE(Target.Trace_Outline(Points, 0, Count, 16, 1, 128));
  EXPECT_EQ(Newly_Missing(), std::vector<std::string>{});
}

TEST(TexLib, TextureListReadsWhatItHolds) {
  const std::vector<TTexLib_Entry> List = {{"a.png", 0, 1}, {"b.png", 1, 0}, {"c.png", 1, 1}};
  const TBytes Whole = Make_TexLib(List);
  {
    TLib_Fixture F(List, {});
    ASSERT_EQ(F.Lib.Count(), 3);
    EXPECT_EQ(F.Lib.Items[0]->Performance, 0);
    EXPECT_EQ(F.Lib.Items[0]->No_Compress, 1);
    EXPECT_EQ(F.Lib.Items[1]->No_Compress, 0);
    EXPECT_EQ(F.Lib.Loading, 0);
  }
  // Cut anywhere, the list keeps every entry read before the cut and reports the damage.
  const size_t Entry = 2 + 5 + 32;
  for (size_t Cut = 0; Cut < Whole.size(); Cut += 3) {
    TArchive_Fixture A;
    A.Install({{"Textures\\Vuxter.TexLib", TBytes(Whole.begin(), Whole.begin() + Cut)}});
    Reset_Trace_For_Tests();
    const int32_t Errors = Error_Count;
    TTexLib L;
    L.Form_Create();
    const size_t Whole_Entries = Cut < 4 ? 0 : (Cut - 4) / Entry;
    EXPECT_GE(L.Count(), int32_t(Whole_Entries)) << Cut;
    EXPECT_LE(L.Count(), int32_t(Whole_Entries) + 1) << Cut;
    EXPECT_EQ(Error_Count, Errors + 1) << Cut;
  }
  Reset_Trace_For_Tests();
  TArchive_Fixture A;
  A.Install({{"Textures\\Vuxter.TexLib", TBytes{0xFF, 0xFF, 0xFF, 0xFF}}});  // count -1
  TTexLib L;
  L.Form_Create();
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(L.Water_Texture, nullptr);
}

TEST(TexLib, LoadPlacesThePictureInAPowerOfTwoTexture) {
  TLib_Fixture F({{"Big.png"}, {"Rgb.bmp"}, {"Huge.png"}, {"Missing.png"}},
                 {{"Big.png", Png(300, 200)},
                  {"Rgb.bmp", Make_BMP(2, 1, 24, {1, 2, 3, 4, 5, 6})},
                  {"Huge.png", Png(1030, 2)}});
  TDevice_Fixture D;
  TMyTexture* T = F.Lib.Get(0);
  ASSERT_TRUE(T->Load());
  EXPECT_EQ(T->Tex_Width, 512);
  EXPECT_EQ(T->Tex_Height, 256);
  EXPECT_FLOAT_EQ(T->U1, 300.0f / 512);
  EXPECT_FLOAT_EQ(T->V1, 200.0f / 256);
  EXPECT_FLOAT_EQ(T->Centre_U, 150.0f / 512);
  EXPECT_FLOAT_EQ(T->Inv_UV_Width, 512.0f / 300);
  EXPECT_FLOAT_EQ(T->Corners[2].Y, 200.0f / 256);
  const gfx::TFake_Texture* Tex = D.Fake(T);
  ASSERT_NE(Tex, nullptr);
  EXPECT_EQ(Tex->Width(), 512u);
  // Pixel (299, 199) of the picture lands at the same place of the texture; beyond it zero.
  auto Texel = [&](int X, int Y) { return &Tex->Bytes[size_t(Y) * Tex->Pitch() + X * 4]; };
  EXPECT_EQ(Texel(299, 199)[2], 299 & 0xFF);  // red
  EXPECT_EQ(Texel(299, 199)[1], 199);          // green
  EXPECT_EQ(Texel(300, 0)[3], 0);
  EXPECT_TRUE(T->Load());  // already there: no second texture
  EXPECT_EQ(D.Fake(T), Tex);

  TMyTexture* Rgb = F.Lib.Get(1);
  ASSERT_TRUE(Rgb->Load());
  EXPECT_EQ(Rgb->Pixel_Format(), gfx::TFormat::R8G8B8);
  EXPECT_EQ(D.Fake(Rgb)->Bytes[3], 255);  // colour pictures are opaque

  EXPECT_FALSE(F.Lib.Get(2)->Load());  // wider than 1024
  EXPECT_EQ(F.Lib.Get(2)->Texture, nullptr);
  const size_t Calls = D.Log->Calls.size();
  EXPECT_FALSE(F.Lib.Get(3)->Load());  // no picture: the device is not asked
  EXPECT_EQ(D.Log->Calls.size(), Calls);
}

// A picture of a kind the readers do not convert reaches the error handler once: the entry is
// not read again, so drawing it every frame does not count an error every frame.
TEST(TexLib, AnUnconvertedPictureIsReportedOnce) {
  TTGA_Spec Map;  // a colour map of 16-bit entries
  Map.Width = 2;
  Map.Height = 1;
  Map.Image_Type = 1;
  Map.Color_Map_Type = 1;
  Map.Map_Length = 1;
  Map.Entry_Size = 16;
  Map.Palette = {1, 2};
  Map.Depth = 8;
  Map.Body = {0, 0};
  TLib_Fixture F({{"Map.tga"}, {"Good.png"}}, {{"Map.tga", Make_TGA(Map)}, {"Good.png", Png(4, 4)}});
  TDevice_Fixture D;
  Reset_Trace_For_Tests();
  for (int I = 0; I < 3; ++I) EXPECT_FALSE(F.Lib.Get(0)->Load());
  EXPECT_EQ(Error_Count, 1);
  EXPECT_EQ(F.Lib.Get(0)->Picture(), nullptr);
  EXPECT_TRUE(F.Lib.Get(1)->Load());  // the others load as before
  Reset_Trace_For_Tests();
}

TEST(TexLib, VariantsAndMarksAcrossALostDevice) {
  TLib_Fixture F({{"A.png"}, {"B.png"}, {"Set@\\f1.png"}, {"C.png"}},
                 {{"A.png", Png(300, 40)}, {"B.png", Png(8, 8)}, {"Set@\\f1.png", Png(4, 4)},
                  {"C.png", Png(8, 8)}});
  TDevice_Fixture D;
  TTexLib& L = F.Lib;
  TexLib = &L;
  Install_TexLib_Hooks();
  TMyTexture* A = L.Get(0);
  ASSERT_TRUE(A->Load());
  EXPECT_EQ(A->Variant(0), A->Variant(1));
  EXPECT_EQ(A->Variant(8), A);
  EXPECT_EQ(A->Variant(99), A);
  TMyTexture* V3 = A->Variant(3);
  ASSERT_TRUE(V3->Is_Loaded());  // made and loaded at once
  EXPECT_EQ(V3->Used_Width, 112);  // 300 * 3/8 = 112.5, halves to even
  EXPECT_EQ(V3->Used_Height, 15);
  EXPECT_EQ(V3->Tex_Width, 128);
  EXPECT_EQ(V3->Base_Texture(), A);
  EXPECT_EQ(V3->Picture(), A->Picture());
  EXPECT_EQ(L.Get(2)->Variant(3), L.Get(2));  // grouped textures have no variants

  // A mark on one variant marks the base and every sibling.
  TMyTexture* V1 = A->Variant(1);
  L.Unmark_All();
  V1->Set_Needed(true);
  EXPECT_TRUE(A->Needed && V1->Needed && V3->Needed);
  EXPECT_FALSE(L.Get(1)->Needed);

  // Device lost: what was loaded comes back, what was not stays away.
  L.Create_Render_Targets();
  ASSERT_NE(L.Render_Target_1, nullptr);
  EXPECT_EQ(L.Render_Target_1->Name, "extra1");
  EXPECT_EQ(L.Find_Exact("extra2"), L.Render_Target_2);
  ASSERT_TRUE(L.Get(1)->Load());
  L.Get(1)->Unload();
  D.Mdx.Handle_Lost_Device();  // what Present does when it finds the device lost
  EXPECT_TRUE(A->Is_Loaded());
  EXPECT_TRUE(V1->Is_Loaded());
  EXPECT_TRUE(V3->Is_Loaded());
  EXPECT_FALSE(L.Get(1)->Is_Loaded());
  EXPECT_TRUE(L.Render_Target_1->Is_Loaded());
  EXPECT_EQ(L.Render_Target_1->Index, 4);

  // A preload keeps what the slots need and releases the rest.
  struct TNeeds : TLevel_Texture_Needs {
    TMyTexture* T;
    void Object_Textures(std::vector<TMyTexture*>& Out) override { Out = {nullptr, T}; }
    std::vector<std::string> Figure_Skin_Names() override { return {}; }
    void Animation_Frames(std::vector<TMyTexture*>&) override {}
  } Level;
  Level.T = L.Get(3);
  TLevel_Texture_Needs* Slots[2] = {&Level, nullptr};
  L.Preload_Levels(Slots);
  EXPECT_TRUE(L.Get(3)->Is_Loaded());
  EXPECT_FALSE(A->Is_Loaded());
  EXPECT_FALSE(V3->Is_Loaded());
  EXPECT_TRUE(L.Render_Target_2->Is_Loaded());
  TexLib = nullptr;
}

TEST(TexLib, PreloadMarksSkinsBallFramesAndBeans) {
  const std::string B = "Vuxters\\Fazulky\\skritek_fazole";
  std::vector<TTexLib_Entry> List = {{"Default.png"},
                                     {"Vuxters\\VuxAnims\\VuxBall 07.png"},
                                     {"Vuxters\\VuxAnims\\Red 07.png"},
                                     {"Vuxters\\VuxAnims\\Red 01.png"},
                                     {"Vuxters\\Coat Red.png"},
                                     {"Font\\fnt017.png"},
                                     {"Menu\\BoostBar2.png"},
                                     {B + "1.png"},
                                     {B + "2.png"},
                                     {B + "_2_4.png"},
                                     {"Unused.png"},
                                     {"Font\\fnt252.png"},
                                     {"Font\\fnt253.png"},
                                     {"Font\\fnt000.png"},
                                     {"BoostIcons\\BoostIcon100.png"},
                                     {"BoostIcons\\BoostIcon101.png"},
                                     {"BoostIcons\\BoostIcon00.png"}};
  std::vector<std::pair<std::string, TBytes>> Pics;
  for (auto& E : List) Pics.push_back({E.Name, Png(2, 2)});
  TLib_Fixture F(List, Pics);
  TDevice_Fixture D;
  TTexLib& L = F.Lib;
  struct TNeeds : TLevel_Texture_Needs {
    TTexLib* L;
    void Object_Textures(std::vector<TMyTexture*>& Out) override { Out = {L->Get(8)}; }
    std::vector<std::string> Figure_Skin_Names() override { return {"Red"}; }
    void Animation_Frames(std::vector<TMyTexture*>& Out) override { Out = {L->Get(1)}; }
  } Level;
  Level.L = &L;
  TLevel_Texture_Needs* Slots[1] = {&Level};
  L.Get(10)->Load();
  L.Preload_Levels(Slots);
  // The first bean sprite that is needed (the second) brings its frames; the first is not.
  // The glyphs run from 1 to 252 and the boost icons from 0 to 100: those just past either end
  // are not the font's or the icons'.
  for (int32_t I : {1, 2, 3, 4, 5, 6, 8, 9, 11, 14, 16})
    EXPECT_TRUE(L.Get(I)->Is_Loaded()) << L.Get(I)->Name;
  for (int32_t I : {0, 7, 10, 12, 13, 15}) EXPECT_FALSE(L.Get(I)->Is_Loaded()) << L.Get(I)->Name;
}

TEST(TexLib, GroupedFramesShareOneRectangle) {
  // Two frames of one folder, opaque at different places: both textures get the union's size
  // and each picture sits where it lay.
  auto Dot = [](int Px, int Py) {
    return Png(10, 10, [=](int X, int Y) { return uint8_t(X == Px && Y == Py ? 255 : 0); });
  };
  TLib_Fixture F({{"Anim@\\a.png"}, {"Anim@\\b.png"}, {"Other\\c.png"}},
                 {{"Anim@\\a.png", Dot(2, 2)}, {"Anim@\\b.png", Dot(6, 5)},
                  {"Other\\c.png", Dot(0, 0)}});
  TDevice_Fixture D;
  TMyTexture* A = F.Lib.Get(0);
  TMyTexture* B = F.Lib.Get(1);
  ASSERT_TRUE(A->Load());
  EXPECT_EQ(A->Group_Rect, (TPicture_Rect{1, 1, 7, 6}));
  EXPECT_EQ(B->Group_Rect, A->Group_Rect);
  EXPECT_EQ(B->Group_Offset_X, 4);
  EXPECT_EQ(B->Group_Offset_Y, 3);
  EXPECT_EQ(A->Used_Width, 7);
  EXPECT_EQ(A->Used_Height, 6);
  EXPECT_EQ(F.Lib.Get(2)->Grouped, 0);
  ASSERT_TRUE(B->Load());
  const gfx::TFake_Texture* T = D.Fake(B);
  // The dot of b (6, 5) lies at (5, 4) of the union rectangle starting at (1, 1).
  EXPECT_EQ(T->Bytes[size_t(4) * T->Pitch() + 5 * 4 + 3], 255);
}

TEST(TexLib, ClearCells) {
  // An 8 x 8 picture opaque where x + y >= 13.
  TLib_Fixture F({{"D.png"}, {"Rgb.bmp"}},
                 {{"D.png", Png(8, 8, [](int X, int Y) { return uint8_t(X + Y >= 13 ? 255 : 0); })},
                  {"Rgb.bmp", Make_BMP(1, 1, 24, {1, 2, 3})}});
  TMyTexture* T = F.Lib.Get(0);
  // Cropped to (5, 5)-(7, 7) on loading: a 3 x 3 picture opaque where x + y >= 3, that is
  // only below the diagonal from its top-right to its bottom-left corner.
  TClear_Tex_Fragments* G = T->Clear_Cells(1, 1);
  ASSERT_NE(G, nullptr);
  EXPECT_EQ(G->Cells, (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(T->Clear_Cells(1, 1), G);  // cached
  TClear_Tex_Fragments* G2 = T->Clear_Cells(2, 2);
  ASSERT_NE(G2, nullptr);
  EXPECT_EQ(G2->Cells.size(), 8u);
  EXPECT_EQ(G->Cols, 1);  // an earlier grid is still valid
  EXPECT_TRUE(T->Cell_Is_Clear(2, 2, 0));  // top-left cell, upper-left half
  EXPECT_FALSE(T->Cell_Is_Clear(2, 2, 7));  // bottom-right cell, lower-right half
  EXPECT_FALSE(T->Cell_Is_Clear(2, 2, 8));  // out of range
  EXPECT_EQ(F.Lib.Get(1)->Clear_Cells(1, 1), nullptr);  // no alpha
  EXPECT_EQ(T->Clear_Cells(0, 1), nullptr);
}

TEST(TexLib, TraceOutline) {
  // A plus-shaped blob of five pixels around (2, 2) in a 5 x 5 picture (kept whole: its
  // opaque area plus the margin fills it), and a single pixel.
  auto Plus = [](int X, int Y) {
    return uint8_t((X == 2 && Y >= 1 && Y <= 3) || (Y == 2 && X >= 1 && X <= 3) ? 200 : 0);
  };
  TLib_Fixture F({{"Plus.png"}, {"Dot.png"}, {"Faint.png"}},
                 {{"Plus.png", Png(5, 5, Plus)},
                  {"Dot.png", Png(3, 3, [](int X, int Y) { return uint8_t(X == 1 && Y == 1 ? 255 : 0); })},
                  {"Faint.png", Png(3, 3, [](int, int) { return uint8_t(50); })}});
  std::vector<TFloatPoint> P;
  int32_t N = 0;
  TMyTexture* Plus_T = F.Lib.Get(0);
  ASSERT_TRUE(Plus_T->Trace_Outline(P, 1000, N, 20000, 1, 0));
  const std::vector<std::pair<float, float>> Want = {
      {2, 1}, {3, 1}, {3, 2}, {4, 2}, {4, 3}, {3, 3}, {3, 4}, {2, 4}, {2, 3}, {1, 3}, {1, 2}, {2, 2}};
  ASSERT_EQ(N, int32_t(Want.size()));
  for (size_t I = 0; I < Want.size(); ++I) {
    EXPECT_EQ(P[I].X, Want[I].first) << I;
    EXPECT_EQ(P[I].Y, Want[I].second) << I;
  }
  ASSERT_TRUE(Plus_T->Trace_Outline(P, 1000, N, 20000, 4, 0));  // every 4th corner
  EXPECT_EQ(N, 3);
  EXPECT_EQ(P[1].X, 4);
  EXPECT_EQ(P[1].Y, 3);
  EXPECT_FALSE(Plus_T->Trace_Outline(P, 1000, N, 20000, 10, 0));  // too short for the step
  EXPECT_TRUE(Plus_T->Trace_Outline(P, 1000, N, 5, 1, 0));  // at most Max_Points
  EXPECT_EQ(N, 5);
  EXPECT_TRUE(Plus_T->Trace_Outline(P, 3, N, 20000, 1, 0));
  EXPECT_EQ(N, 4);  // at most Max_Index + 1

  TMyTexture* Dot = F.Lib.Get(1);
  ASSERT_TRUE(Dot->Trace_Outline(P, 100, N, 100, 1, 0));
  ASSERT_EQ(N, 4);  // the dot's corners: top-left, top-right, bottom-right, bottom-left
  EXPECT_EQ(std::vector<float>({P[0].X, P[0].Y, P[1].X, P[1].Y, P[2].X, P[2].Y, P[3].X, P[3].Y}),
            std::vector<float>({1, 1, 2, 1, 2, 2, 1, 2}));

  TMyTexture* Faint = F.Lib.Get(2);
  EXPECT_FALSE(Faint->Trace_Outline(P, 100, N, 100, 1, 50));  // nothing above the threshold
  EXPECT_EQ(Faint->Outline_Count, -1);
  EXPECT_FALSE(Faint->Trace_Outline(P, 100, N, 12, 1, 49));  // its 12 corners reach the limit
  EXPECT_EQ(Faint->Outline_Count, -1);
  EXPECT_TRUE(Faint->Trace_Outline(P, 100, N, 100, 1, 49));   // traced anew for another one
  EXPECT_EQ(N, 12);  // around the whole 3 x 3 picture
  TMyTexture* Fresh = F.Lib.Get(0);
  Fresh->Outline_Count = 0;
  EXPECT_FALSE(Fresh->Trace_Outline(P, 1000, N, 5, 1, 0));  // a walk longer than Max_Points fails
  EXPECT_EQ(Fresh->Outline_Count, -1);
}

}  // namespace
