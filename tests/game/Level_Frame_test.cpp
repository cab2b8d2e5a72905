// A level from a level file, loaded by the game manager into its slot and drawn by the
// renderer's frame routine on the OpenGL layer, headless; the picture is read back and each
// kind of object is looked for where it should be. The frame is also written as a PNG to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "game/GameMan_u.h"
#include "game/Play_Level.h"
#include "platform/gfx/Gfx_GL.h"
#include "render/Layers_u.h"
#include "render/Lights_u.h"
#include "render/MDX_u.h"
#include "render/Mesh_u.h"
#include "render/Sky_u.h"
#include "render/TexLib_u.h"
#include "render/VuxFont_u.h"
#include "tests/support/Level_Writer.h"
#include "tests/support/Picture_Writers.h"
#include "tests/support/Record_Writer.h"
#include "tests/support/Test_Dirs.h"
#include "world/Particles_u.h"
#include "world/Vuxter_u.h"
#include "world/Water_u.h"

namespace {

constexpr int Frame_W = 320, Frame_H = 240;

using TRgb = std::array<int, 3>;

// A picture of one colour (R, G, B, A), 8 x 8.
TBytes Plain_Png(TRgb C, uint8_t Alpha = 255) {
  TBytes Px;
  for (int I = 0; I < 64; ++I)
    Px.insert(Px.end(), {uint8_t(C[0]), uint8_t(C[1]), uint8_t(C[2]), Alpha});
  return Make_PNG(8, 8, 6, Px);
}

// An 8 x 8 picture, clear but for a square of the colour in its middle 4 x 4.
TBytes Centre_Png(TRgb C) {
  TBytes Px;
  for (int Y = 0; Y < 8; ++Y)
    for (int X = 0; X < 8; ++X) {
      const bool In = X >= 2 && X < 6 && Y >= 2 && Y < 6;
      Px.insert(Px.end(), {uint8_t(C[0]), uint8_t(C[1]), uint8_t(C[2]), uint8_t(In ? 255 : 0)});
    }
  return Make_PNG(8, 8, 6, Px);
}

// A white opaque picture of W x H.
TBytes Block_Png(int W, int H) {
  return Make_PNG(W, H, 6, TBytes(static_cast<size_t>(W) * H * 4, 255));
}

// The texture list: entry I is "TI.png"; the sky's pictures (moon 107, glow 108, clouds 109,
// stars 110) are see-through, so the sky's gradient shows.
std::vector<std::pair<std::string, std::vector<uint8_t>>> Texture_Files(
    const std::vector<std::pair<int, TBytes>>& Given) {
  std::vector<TTexLib_Entry> List;
  for (int I = 0; I <= 110; ++I)
    List.push_back({std::string("T").append(std::to_string(I)).append(".png")});
  std::vector<std::pair<std::string, std::vector<uint8_t>>> Files{
      {"Textures\\Vuxter.TexLib", Make_TexLib(List)}};
  for (int I : {107, 108, 109, 110})
    Files.push_back({"Textures\\T" + std::to_string(I) + ".png", Plain_Png({255, 255, 255}, 0)});
  for (const auto& [I, Png] : Given) Files.push_back({"Textures\\T" + std::to_string(I) + ".png", Png});
  return Files;
}

// Named pictures after the numbered ones: the list gets them appended.
void Add_Named(std::vector<std::pair<std::string, std::vector<uint8_t>>>& Files,
               const std::vector<std::pair<std::string, TBytes>>& Named) {
  std::vector<TTexLib_Entry> List;
  for (int I = 0; I <= 110; ++I)
    List.push_back({std::string("T").append(std::to_string(I)).append(".png")});
  for (const auto& [Name, Png] : Named) {
    List.push_back({Name});
    Files.push_back({"Textures\\" + Name, Png});
  }
  Files[0].second = Make_TexLib(List);
}

class Level_Frame : public ::testing::Test {
 protected:
  TArchive_Fixture Archive;
  TTemp_Dir Dir;
  std::vector<uint8_t> Pixels;

  void SetUp() override { ASSERT_TRUE(gfx::GL_Can_Start()); }

  TRgb At(float X, float Y) const {
    const uint8_t* P = &Pixels[(static_cast<size_t>(Y) * Frame_W + static_cast<size_t>(X)) * 4];
    return {P[2], P[1], P[0]};
  }
  void Save(const char* Name) const {
    std::vector<uint8_t> Rgb;
    for (size_t I = 0; I < Pixels.size(); I += 4)
      Rgb.insert(Rgb.end(), {Pixels[I + 2], Pixels[I + 1], Pixels[I]});
    const TBytes Png = Make_PNG(Frame_W, Frame_H, 2, Rgb);
    std::ofstream(Name, std::ios::binary)
        .write(reinterpret_cast<const char*>(Png.data()), static_cast<std::streamsize>(Png.size()));
  }
  // Starts the level as the game starts one (device, texture library, game manager), lets
  // Prepare run it, draws one frame into Pixels and hands the level to Check.
  void Draw_Level_Frame(const std::string& Map, const std::function<void(TLevel&)>& Prepare,
                        const std::function<void(TLevel&)>& Check) {
    TMDX* Old = MDX;
    {
      TMDX Mdx;
      MDX = &Mdx;
      ASSERT_EQ(Mdx.Init_Device(Frame_W, Frame_H, nullptr, nullptr), 0);
      TTexLib Lib;
      Lib.Form_Create();
      TexLib = &Lib;
      {
        TGameMan Man(Dir.Path());
        Frame_Slots = &Man;
        Game_Man = &Man;
        Man.Load_Level(Exe_Dir + "Levels\\" + Map, false);  // as the start of play does
        if (!Man.Current_Level) {
          ADD_FAILURE() << Map << " did not load";
        } else {
          TLevel& L = Play_Level_Of(Man.Current_Level)->Level;
          L.View_Width = Frame_W;
          L.View_Height = Frame_H;
          Prepare(L);
          L.Update_View();
          Mdx.Render_Frame();
          if (gfx::Read_Surface(Mdx.Device.get(), Mdx.Device->Get_Render_Target(0), Pixels))
            Check(L);
          else
            ADD_FAILURE() << "the frame could not be read back";
        }
        Frame_Slots = nullptr;
        Game_Man = nullptr;
      }
      TexLib = nullptr;
      MDX->Set_Texture_Raw(nullptr);
      Mdx.Free_Device();
    }
    MDX = Old;
  }
};

TEST_F(Level_Frame, EveryKindDrawnWhereItIs) {
  TLevel_Fixture F;
  F.Sky.Top = 0xFF0000FFu;     // blue at the top
  F.Sky.Bottom = 0xFFFF0000u;  // red at the bottom
  F.Sky.Cloud_Material.Lighting = 0;
  F.Builtins = {TMaterial_Fixture{5, 6, 4, 0}};  // the level's default material unlit
  // The base layer, where the player light shines, and a layer in front for the face.
  F.Layers = {TLayer_Fixture{1, {1, 1, 1, 1}, {1, 1, 1, 1}, 1}, TLayer_Fixture{}};
  F.Extended = true;
  F.Required_Count = 3;  // the display counts "0 / 3"
  // A rock (texture 5, green) left of the figure, a water right of it, rain over all.
  TSpline_Object_Fixture Rock;
  Rock.Mesh.Points = Square_Outline(250, 300, 80);
  Rock.Mesh.Triangles = {{0, 1, 2}, {0, 2, 3}};
  F.Objects = {Rock};
  TWater_Fixture Pool;
  Pool.Seed_X = 540;
  Pool.Surface_Y = 300;
  Pool.Outline = Square_Outline(480, 300, 120);
  Pool.Columns = 2;
  F.Waters = {Pool};
  TFigure_Record_Fixture Player;
  Player.X = 420;
  Player.Y = 320;
  Player.Is_Player = 1;
  F.Figures = {Player};
  F.Weather_Emit = 200;

  TFigure_Shape_Fixture Ring = Ring_Shape(16, 30);
  Ring.Texture_Index = 6;  // red
  // The face, on the layer in front: a blue square in the middle of a clear picture.
  Ring.Has_Face = true;
  Ring.Face_Texture = "Faces\\Blue.png";
  Ring.Face_Layer = 1;
  Ring.Face_Material.Lighting = 0;
  auto Files = Texture_Files({{5, Plain_Png({0, 255, 0})}, {6, Plain_Png({255, 0, 0})}});
  std::vector<std::pair<std::string, TBytes>> Named{
      {"Effects\\RainDrop.png", Plain_Png({255, 255, 255})},
      {"Levels\\WaterBubble3.png", Plain_Png({0, 255, 0})},  // green: tints the bubbles' grey
      {"Faces\\Blue.png", Centre_Png({0, 0, 255})}};
  // Every glyph of the font a white block, so the display's texts show as blocks of their colour.
  for (int I = 1; I <= 252; ++I) {
    char Name[32];
    std::snprintf(Name, sizeof Name, "Font\\fnt%03d.png", I);
    Named.push_back({Name, Block_Png(24, 32)});
  }
  Add_Named(Files, Named);
  Files.push_back({"Levels\\Frame.map", Level_File_Bytes(F)});
  Files.push_back({"Objects\\Figures\\0001.vxs", Figure_File_Bytes({Ring})});
  TArchive_Builder B;
  for (auto& [Name, Bytes] : Files) B.Add(Name, Bytes);
  Archive.Install(B);
  Draw_Level_Frame("Frame.map", [](TLevel& L) {
    for (int I = 0; I < 60; ++I) L.Tick();  // the rain falls
    // A bubble in the water's lower right, large enough to cover whole pixels.
    for (const auto& W : L.Waters)
      if (W->Surface_Y == 300) {
        ASSERT_TRUE(W->Add_Bubble(0, 575, 395, 0, 0, 0));
        W->Bubbles[size_t(W->Bubble_Count - 1)].Size = 12;
      }
  }, [&](TLevel& L) {
    Save("level_frame_all.png");

    // Where a world point of the base layer lands on the screen.
    const TFloatRect V = L.Layers->Get_Layer(0)->Layer_View;
    auto Screen = [&](float X, float Y) {
      return TFloatPoint{(X - V.X1) / (V.X2 - V.X1) * Frame_W, (Y - V.Y1) / (V.Y2 - V.Y1) * Frame_H};
    };
    auto Pixel = [&](float X, float Y) {
      const TFloatPoint P = Screen(X, Y);
      EXPECT_TRUE(P.X >= 0 && P.X < Frame_W && P.Y >= 0 && P.Y < Frame_H) << X << "," << Y << " off screen";
      return At(std::clamp(P.X, 0.0f, Frame_W - 1.0f), std::clamp(P.Y, 0.0f, Frame_H - 1.0f));
    };
    // The cloud sheet moves over the gradient, so the rows are taken as a whole.
    auto Row_Mean = [&](int Y) {
      std::array<int, 3> Sum{};
      for (int X = 0; X < Frame_W; ++X)
        for (int C = 0; C < 3; ++C) Sum[C] += At(X, Y)[C];
      for (int& V : Sum) V /= Frame_W;
      return Sum;
    };
    const auto Top = Row_Mean(2), Bottom = Row_Mean(Frame_H - 3);
    EXPECT_GT(Top[2], 120) << "the sky's top is blue";
    EXPECT_LT(Top[0], 100);
    EXPECT_GT(Bottom[0], 120) << "the sky's bottom is red";
    EXPECT_LT(Bottom[2], 100);

    // Rock and figure are lit by the level's sun light, so their colours are shaded.
    const TRgb Rock_Px = Pixel(290, 340);
    EXPECT_GT(Rock_Px[1], 120) << "the rock shows its green texture";
    EXPECT_LT(Rock_Px[0] + Rock_Px[2], 60);

    TVuxter* P = L.Player();
    ASSERT_NE(P, nullptr);
    ASSERT_GT(P->Point_Count, 0);
    // The player light stands over the player, and shines on the base layer.
    ASSERT_NE(L.Lights, nullptr);
    EXPECT_FLOAT_EQ(L.Lights->Defaults[0]->X, P->Centre.X);
    EXPECT_FLOAT_EQ(L.Lights->Defaults[0]->Y, P->Centre.Y);
    // The skin, lit, round the rim; the face, on the layer in front, in the middle.
    float Radius = 0;
    for (int32_t I = 0; I < P->Point_Count; ++I)
      Radius += std::hypot(P->Points[I].X - P->Centre.X, P->Points[I].Y - P->Centre.Y);
    Radius /= static_cast<float>(P->Point_Count);
    for (const float Side : {-0.8f, 0.8f}) {
      const TRgb Skin = Pixel(P->Centre.X + Side * Radius, P->Centre.Y);
      EXPECT_GT(Skin[0], 80) << "the figure's skin is red at " << Side;
      EXPECT_LT(Skin[1] + Skin[2], 40);
    }
    const TRgb Face = Pixel(P->Centre.X, P->Centre.Y);
    EXPECT_GT(Face[2], 200) << "the face is blue in the middle of the figure";
    EXPECT_LT(Face[0] + Face[1], 40);
    EXPECT_GT(P->Triangles_Drawn, P->Point_Count) << "skin and face";

    // The water body: its gradient from (55, 55, 130, 150) at the surface to (15, 15, 80, 220)
    // over a sky without green; the middle of nine pixels, so that a rain drop does not count.
    std::vector<int> Greens;
    for (int DY = -1; DY <= 1; ++DY)
      for (int DX = -1; DX <= 1; ++DX) {
        const TFloatPoint C = Screen(540, 360);
        Greens.push_back(At(C.X + DX, C.Y + DY)[1]);
      }
    std::nth_element(Greens.begin(), Greens.begin() + 4, Greens.end());
    EXPECT_GE(Greens[4], 10) << "the water body is drawn over the sky";
    EXPECT_LT(Greens[4], 100);
    EXPECT_LT(Pixel(540, 250)[1], 10) << "above the water the sky";
    // The bubble: its grey (100, 100, 100, 75) times its green picture raises the water's green
    // and lowers its red (the median of nine pixels against the water beside it).
    auto Median = [&](float X, float Y) {
      TRgb M;
      for (int Ch = 0; Ch < 3; ++Ch) {
        std::vector<int> V;
        for (int DY = -1; DY <= 1; ++DY)
          for (int DX = -1; DX <= 1; ++DX) {
            const TFloatPoint C = Screen(X, Y);
            V.push_back(At(C.X + DX, C.Y + DY)[Ch]);
          }
        std::nth_element(V.begin(), V.begin() + 4, V.end());
        M[Ch] = V[4];
      }
      return M;
    };
    const TRgb Bubble = Median(575, 395), Water = Median(500, 395);
    const std::string Seen = "bubble (" + std::to_string(Bubble[0]) + ", " +
                             std::to_string(Bubble[1]) + ", " + std::to_string(Bubble[2]) +
                             "), water (" + std::to_string(Water[0]) + ", " +
                             std::to_string(Water[1]) + ", " + std::to_string(Water[2]) + ")";
    EXPECT_GT(Bubble[1] - Water[1], 8) << "the bubble is drawn over the water: " << Seen;
    EXPECT_LT(Bubble[0], Water[0]) << "in its picture's colour: " << Seen;

    // Rain: white drops somewhere in the view, nowhere else white.
    ASSERT_NE(L.Weather_System, nullptr);
    EXPECT_GT(L.Weather_System->Live_Count, 0);
    int White = 0;
    for (int Y = 0; Y < Frame_H; ++Y)
      for (int X = 0; X < Frame_W; ++X) {
        const TRgb C = At(X, Y);
        if (C[0] > 200 && C[1] > 200 && C[2] > 200) ++White;
      }
    EXPECT_GT(White, 0) << "rain drops are drawn";

    // The display, on a virtual screen 1024 wide: the collected count "0 / 3" in red at the
    // top middle, the clock and the bonus in blue-grey at the bottom middle. The glyphs are
    // blocks, so each text is a block of its colour blended over the sky.
    // Pixels inside solid areas of a text's colour (the pixel and its eight neighbours; thin
    // rain streaks drop out): how many, and their mean place.
    struct TBlob {
      int Count = 0;
      float X = 0, Y = 0;
    };
    auto Find = [&](auto Is_Text) {
      auto Solid = [&](int X, int Y) {
        for (int DY = -1; DY <= 1; ++DY)
          for (int DX = -1; DX <= 1; ++DX)
            if (!Is_Text(At(X + DX, Y + DY))) return false;
        return true;
      };
      TBlob B;
      for (int Y = 1; Y < Frame_H - 1; ++Y)
        for (int X = 1; X < Frame_W - 1; ++X)
          if (Solid(X, Y)) {
            ++B.Count;
            B.X += X;
            B.Y += Y;
          }
      if (B.Count > 0) B.X /= B.Count, B.Y /= B.Count;
      return B;
    };
    const float Unit = Frame_W / 1024.0f, Hud_H = 1024.0f * Frame_H / Frame_W;
    // (255, 88, 88) at alpha 170 over the dark blue top; rain is grey (red = green), the sky
    // has no green.
    const TBlob Count = Find([](TRgb C) {
      return C[0] > 120 && C[1] > 30 && C[1] < 100 && C[0] - C[1] > 60 && C[0] - C[2] > 30;
    });
    ASSERT_GT(Count.Count, 20) << "the collected count is drawn";
    EXPECT_NEAR(Count.X, 512 * Unit, 4) << "the count is centred";
    EXPECT_LT(Count.Y, 60 * Unit) << "the count is at the top";
    // (200, 200, 255) at alpha 170 over the dark red bottom: blue and red above green; rain
    // over red has blue no higher than green.
    const TBlob Clock = Find([](TRgb C) {
      return C[1] > 90 && C[1] < 180 && C[2] - C[1] > 25 && C[0] - C[1] > 15;
    });
    ASSERT_GT(Clock.Count, 20) << "the clock and the bonus are drawn";
    EXPECT_NEAR(Clock.X, 512 * Unit, 4) << "the clock is centred";
    EXPECT_GT(Clock.Y, (Hud_H - 80) * Unit) << "the clock is at the bottom";
    EXPECT_LT(Clock.Y, (Hud_H - 20) * Unit);
  });
}

// A placed drops emitter of the level file: its particles are drawn where they are, each in its
// own colour (between red and blue, no green) over a black sky.
TEST_F(Level_Frame, DropsDrawnWhereTheyAre) {
  TLevel_Fixture F;
  F.Sky.Top = F.Sky.Bottom = 0xFF000000u;
  F.Sky.Cloud_Material.Lighting = 0;
  F.Builtins = {TMaterial_Fixture{5, 6, 4, 0}};
  F.Weather_Emit = 0;
  TFigure_Record_Fixture Player;
  Player.X = 420;
  Player.Y = 320;
  Player.Is_Player = 1;
  F.Figures = {Player};
  TEmitter_Fixture Drops;
  Drops.Position = {360, 260};
  F.Emitters = {Drops};

  TFigure_Shape_Fixture Ring = Ring_Shape(16, 30);
  Ring.Texture_Index = 6;  // see-through, so that only drops show
  auto Files = Texture_Files({{6, Plain_Png({0, 0, 0}, 0)}});
  Add_Named(Files, {{"Levels\\kvapka.png", Plain_Png({255, 255, 255})},
                    {"Effects\\RainDrop.png", Plain_Png({255, 255, 255})}});
  Files.push_back({"Levels\\Drops.map", Level_File_Bytes(F)});
  Files.push_back({"Objects\\Figures\\0001.vxs", Figure_File_Bytes({Ring})});
  TArchive_Builder B;
  for (auto& [Name, Bytes] : Files) B.Add(Name, Bytes);
  Archive.Install(B);
  Draw_Level_Frame("Drops.map", [](TLevel& L) {
    for (int I = 0; I < 20; ++I) L.Tick();
    // Large enough to cover whole pixels at the view's scale.
    ASSERT_EQ(L.Particle_Systems.size(), 1u);
    for (TParticle* P = L.Particle_Systems[0]->Live_List; P; P = P->Next) P->Size = 12;
  }, [&](TLevel& L) {
    Save("level_frame_drops.png");

    const TFloatRect V = L.Layers->Get_Layer(0)->Layer_View;
    const TParticleSystem& S = *L.Particle_Systems[0];
    EXPECT_GT(S.Live_Count, 3);
    int32_t Checked = 0;
    for (const TParticle* P = S.Live_List; P; P = P->Next) {
      const float X = (P->X - V.X1) / (V.X2 - V.X1) * Frame_W, Y = (P->Y - V.Y1) / (V.Y2 - V.Y1) * Frame_H;
      if (X < 2 || X >= Frame_W - 2 || Y < 2 || Y >= Frame_H - 2) continue;
      const TRgb C = At(X, Y);
      EXPECT_GT(C[0] + C[2], 40) << "a drop at " << P->X << "," << P->Y;
      EXPECT_LT(C[1], 30) << "a drop at " << P->X << "," << P->Y;
      ++Checked;
    }
    EXPECT_GT(Checked, 3);
    // Away from every drop the sky stays black.
    const TRgb Corner = At(Frame_W - 3, 2);
    EXPECT_LT(Corner[0] + Corner[1] + Corner[2], 20);
  });
}

// A figure that bursts leaves pieces in its skin, drawn where they are.
TEST_F(Level_Frame, BurstPiecesDrawnInTheFiguresSkin) {
  TLevel_Fixture F;
  F.Sky.Top = F.Sky.Bottom = 0xFF000000u;
  F.Sky.Cloud_Material.Lighting = 0;
  F.Builtins = {TMaterial_Fixture{5, 6, 4, 0}};
  F.Layers = {TLayer_Fixture{1, {1, 1, 1, 1}, {1, 1, 1, 1}, 1}};
  F.Extended = true;
  F.Weather_Emit = 0;
  TFigure_Record_Fixture Player;
  Player.X = 420;
  Player.Y = 320;
  Player.Is_Player = 1;
  F.Figures = {Player};

  TFigure_Shape_Fixture Ring = Ring_Shape(24, 60, Material_Balloon);
  Ring.Texture_Index = 6;  // red
  auto Files = Texture_Files({{6, Plain_Png({255, 0, 0})}});
  Files.push_back({"Levels\\Burst.map", Level_File_Bytes(F)});
  Files.push_back({"Objects\\Figures\\0001.vxs", Figure_File_Bytes({Ring})});
  TArchive_Builder B;
  for (auto& [Name, Bytes] : Files) B.Add(Name, Bytes);
  Archive.Install(B);
  Draw_Level_Frame("Burst.map", [](TLevel& L) {
    TVuxter& P = *L.Player();
    L.Figures->Burst(P, 3, P.Material_Type);
    L.Figures->Kill(P, "");
    for (int I = 0; I < 3; ++I) L.Tick();
  }, [&](TLevel& L) {
    Save("level_frame_burst.png");
    ASSERT_EQ(L.Figures->Count(), 4);
    EXPECT_EQ(L.Player()->Triangles_Drawn, 0) << "the burst figure is gone";
    const TFloatRect V = L.Layers->Get_Layer(0)->Layer_View;
    for (int32_t K = 1; K <= 3; ++K) {
      const TVuxter& Piece = *(*L.Figures)[K];
      EXPECT_GT(Piece.Triangles_Drawn, 0) << "piece " << K;
      // A point halfway between the piece's centre and the middle of its rim.
      const TVuxterVertex& Rim = Piece.Points[Piece.Point_Count > 2 ? 1 : 0];
      const float X = (Piece.Centre.X + Rim.X) / 2, Y = (Piece.Centre.Y + Rim.Y) / 2;
      const TRgb C = At((X - V.X1) / (V.X2 - V.X1) * Frame_W, (Y - V.Y1) / (V.Y2 - V.Y1) * Frame_H);
      EXPECT_GT(C[0], 80) << "piece " << K << " shows the red skin";
      EXPECT_LT(C[1] + C[2], 40) << "piece " << K;
    }
  });
}

}  // namespace
