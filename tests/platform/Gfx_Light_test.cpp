// Lit vertices drawn by the OpenGL device against a CPU evaluation of the lighting equation:
// emissive + ambient x (global ambient + light ambients) + diffuse x lights, with directional
// and spot lights, spot cones with falloff, attenuation and range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gfx/Gfx_GL.h"

namespace {

using namespace gfx;

// Size is the back buffer's width and height in pixels, and Step is the spacing of the point grid.
// With these values N = 128 / 4 = 32 points per side, placed at 1, 5, …, 125.
constexpr int Size = 128, Step = 4;

// Normal and Diffuse choose whether each vertex carries a normal and a colour, both in the vertex
// format and in Reference. Lit drives the Lighting render state. Color is ARGB, with red in bits
// 16 to 23.
struct TCase {
  const char* Name;
  std::vector<TLight> Lights;
  TMaterial Material;
  bool Normal = true, Diffuse = true, Lit = true;
  uint32_t Color = 0xFFFFFFFFu;  // vertex colour
};

TColor_Value Rgb(float R, float G, float B, float A = 1) { return {R, G, B, A}; }

// Only Direction and Diffuse are set; every other field keeps TLight's defaults, so the light has
// no ambient.
TLight Directional(TVector3 Dir, TColor_Value C) {
  TLight L;
  L.Type = TLight_Type::Directional;
  L.Direction = Dir;
  L.Diffuse = C;
  return L;
}

// Theta and Phi are full cone angles, and Reference halves them. The attenuation is 1 / (A0 + A1·d
// + A2·d²), and the light is skipped past Range.
TLight Spot(TVector3 Pos, TVector3 Dir, float Theta, float Phi, float Falloff, float A0, float A1,
            float A2, float Range, TColor_Value C) {
  TLight L;
  L.Type = TLight_Type::Spot;
  L.Position = Pos;
  L.Direction = Dir;
  L.Theta = Theta;
  L.Phi = Phi;
  L.Falloff = Falloff;
  L.Attenuation0 = A0;
  L.Attenuation1 = A1;
  L.Attenuation2 = A2;
  L.Range = Range;
  L.Diffuse = C;
  return L;
}

TMaterial White_Material() {
  TMaterial M;
  M.Diffuse = Rgb(1, 1, 1, 1);
  return M;
}

// Each grid point is counted by region, so the test can check that the grid covers every part of a
// cone.
enum TRegion { Inner, Between, Outside, Not_Spot };

// The equation on the CPU, in world space, in double precision. Region tells where the point
// lay in the last spot light's cone.
void Reference(const TCase& C, double X, double Y, double Out[3], TRegion& Region) {
  // The diffuse colour is the vertex colour when one is carried, otherwise the material's diffuse
  // when lit, otherwise white. For example, 0xFFC08040 gives R = 192/255 ≈ 0.753, G ≈ 0.502 and B
  // ≈ 0.251.
  double Cd[4];
  if (C.Diffuse) {
    Cd[0] = ((C.Color >> 16) & 255) / 255.0;
    Cd[1] = ((C.Color >> 8) & 255) / 255.0;
    Cd[2] = (C.Color & 255) / 255.0;
    Cd[3] = (C.Color >> 24) / 255.0;
  } else if (C.Lit) {
    Cd[0] = C.Material.Diffuse.R, Cd[1] = C.Material.Diffuse.G, Cd[2] = C.Material.Diffuse.B;
  } else {
    Cd[0] = Cd[1] = Cd[2] = 1;
  }
  // Region changes only in the spot branch, so a point that is out of range of every spot stays
  // Not_Spot.
  Region = Not_Spot;
  if (!C.Lit) {
    for (int k = 0; k < 3; ++k) Out[k] = Cd[k];
    return;
  }
  // Every vertex lies in the plane z = 0 with normal (0, 0, -1), facing the lights placed at
  // negative z. Without a normal, N is zero, so NL is 0 and only the emissive and ambient terms
  // remain.
  double N[3] = {0, 0, C.Normal ? -1.0 : 0.0};
  double Amb[3] = {0, 0, 0}, Dif[3] = {0, 0, 0};
  for (const TLight& L : C.Lights) {
    double Att = 1, Sp = 1, Ld[3];
    double Dir[3] = {L.Direction.X, L.Direction.Y, L.Direction.Z};
    double Dl = std::sqrt(Dir[0] * Dir[0] + Dir[1] * Dir[1] + Dir[2] * Dir[2]);
    // The direction is normalised. Directional (0.6, 0, 0.8) gives Ld = (-0.6, 0, -0.8) and N·Ld =
    // 0.8. The case 'from behind', (0, 0, -1), gives N·Ld = -1, which is clamped to 0.
    for (double& D : Dir) D /= Dl;
    if (L.Type == TLight_Type::Directional) {
      for (int k = 0; k < 3; ++k) Ld[k] = -Dir[k];
    } else {
      double D[3] = {L.Position.X - X, L.Position.Y - Y, L.Position.Z - 0.0};
      double Dist = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
      // Past Range the light adds neither ambient nor diffuse, and Region keeps its earlier value.
      if (Dist > L.Range) continue;
      for (int k = 0; k < 3; ++k) Ld[k] = D[k] / Dist;
      // In the first spot case, a point at about 60 units gives 1 + 0.004·60 + 0.00002·3600 =
      // 1.312, so Att ≈ 0.762.
      Att = 1 / (L.Attenuation0 + L.Attenuation1 * Dist + L.Attenuation2 * Dist * Dist);
      if (L.Type == TLight_Type::Spot) {
        // Rho is the cosine between the spot axis and the direction from the light to the point.
        double Rho = -(Ld[0] * Dir[0] + Ld[1] * Dir[1] + Ld[2] * Dir[2]);
        // Theta 0.6 gives Ct = cos 0.3 ≈ 0.955, and Phi 1.2 gives Cp = cos 0.6 ≈ 0.825.
        double Ct = std::cos(L.Theta / 2.0), Cp = std::cos(L.Phi / 2.0);
        if (Rho > Ct) {
          Region = Inner;
        } else if (Rho <= Cp) {
          Sp = 0;
          Region = Outside;
        } else {
          // With Rho = 0.9 and Falloff 2: (0.9 − 0.825) / (0.955 − 0.825) ≈ 0.577, and 0.577² ≈
          // 0.333.
          Sp = std::pow((Rho - Cp) / (Ct - Cp), L.Falloff);
          Region = Between;
        }
      }
    }
    double NL = std::max(0.0, N[0] * Ld[0] + N[1] * Ld[1] + N[2] * Ld[2]);
    // R, G and B are read as three consecutive floats starting at R.
    const float* La = &L.Ambient.R;
    const float* Lc = &L.Diffuse.R;
    for (int k = 0; k < 3; ++k) {
      // The light's ambient is scaled by the same attenuation and spot factor as its diffuse, but
      // not by NL.
      Amb[k] += La[k] * Att * Sp;
      Dif[k] += Lc[k] * NL * Att * Sp;
    }
  }
  const float* Me = &C.Material.Emissive.R;
  const float* Ma = &C.Material.Ambient.R;
  const double Ga = 1 / 255.0;  // the game's global ambient 0xFF010101
  // Each channel is clamped to 0..1. The 'two lights clamp' case drives the sum above 1.
  for (int k = 0; k < 3; ++k)
    Out[k] = std::min(1.0, std::max(0.0, Me[k] + Ma[k] * (Ga + Amb[k]) + Cd[k] * Dif[k]));
}

// gtest prints only the case name instead of dumping the struct.
void PrintTo(const TCase& C, std::ostream* Os) { *Os << C.Name; }

class GL_Lighting : public ::testing::TestWithParam<TCase> {};

TEST_P(GL_Lighting, MatchesTheEquation) {
  const TCase& C = GetParam();
  auto System = Create_GL_System();
  TPresent_Params P;
  P.Back_Buffer_Width = Size;
  P.Back_Buffer_Height = Size;
  // The device renders offscreen into a Size × Size back buffer, with no panel.
  auto Device = System->Create_Device(0, TDevice_Type::Hal, nullptr,
                                      Create_Hardware_Vertex_Processing, P);
  ASSERT_NE(Device, nullptr);

  // The game's camera over (0, 0)-(Size, Size): view depth Size / 2, y down.
  TMatrix V;
  // Row-vector view: x' = x − 64, y' = 64 − y, z' = 64 − z. The plane z = 0 sits at depth 64, and
  // y grows downward on screen.
  V._11 = 1, V._22 = -1, V._33 = -1;
  V._41 = -Size / 2.0f, V._42 = Size / 2.0f, V._43 = Size / 2.0f, V._44 = 1;
  TMatrix Pr;
  // w equals view depth, so x / w maps world x 0..128 onto NDC −1..1. For x = 1: −63/64 ≈ −0.984,
  // which lands on pixel column 1.
  Pr._11 = 1, Pr._22 = 1, Pr._33 = 1, Pr._34 = 1, Pr._43 = -1;
  Device->Set_Transform(TTransform::View, V);
  Device->Set_Transform(TTransform::Projection, Pr);
  // With culling and depth off, every point is drawn, and the disabled texture stage leaves the
  // lit vertex colour as the output. The ambient matches Ga in Reference.
  Device->Set_Render_State(TRender_State::Cull_Mode, Cull_None);
  Device->Set_Render_State(TRender_State::Z_Enable, ZB_False);
  Device->Set_Render_State(TRender_State::Lighting, C.Lit);
  Device->Set_Render_State(TRender_State::Ambient, 0xFF010101u);
  Device->Set_Texture_Stage_State(0, TStage_State::Color_Op, Top_Disable);
  Device->Set_Material(C.Material);
  // Lights take indices 0..n−1 in case order, and each is enabled.
  for (size_t i = 0; i < C.Lights.size(); ++i) {
    ASSERT_TRUE(Device->Set_Light(static_cast<uint32_t>(i), C.Lights[i]));
    ASSERT_TRUE(Device->Light_Enable(static_cast<uint32_t>(i), true));
  }
  Device->Clear(Clear_Target, 0xFF000000u, 0, 0);

  // The vertex layout is position (12 bytes), then an optional normal (12), then an optional
  // colour (4). The memcpy offsets below follow the same order.
  uint32_t FVF = FVF_XYZ | (C.Normal ? FVF_Normal : 0) | (C.Diffuse ? FVF_Diffuse : 0);
  uint32_t Stride = FVF_Stride(FVF);
  const int N = Size / Step;
  std::vector<uint8_t> Bytes(size_t(N) * N * Stride);
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i) {
      uint8_t* Q = &Bytes[(size_t(j) * N + i) * Stride];
      float Pos[3] = {float(i * Step + 1), float(j * Step + 1), 0};
      std::memcpy(Q, Pos, 12);
      size_t Off = 12;
      if (C.Normal) {
        const float Nm[3] = {0, 0, -1};
        std::memcpy(Q + Off, Nm, 12);
        Off += 12;
      }
      // The ARGB value is copied in memory order, as a 32-bit colour.
      if (C.Diffuse) std::memcpy(Q + Off, &C.Color, 4);
    }
  auto VB = Device->Create_Vertex_Buffer(static_cast<uint32_t>(Bytes.size()), 0, FVF,
                                         TPool::Managed);
  void* Data;
  ASSERT_TRUE(VB->Lock(0, 0, &Data, 0));
  std::memcpy(Data, Bytes.data(), Bytes.size());
  VB->Unlock();
  Device->Set_Stream_Source(0, VB.get(), 0, Stride);
  Device->Set_FVF(FVF);
  // One point per vertex: N·N = 1024 points.
  ASSERT_TRUE(Device->Draw_Primitive(TPrimitive::Point_List, 0, N * N));

  std::vector<uint8_t> Px;
  // The surface has 4 bytes per pixel with rows Size wide, and bytes 2, 1, 0 hold R, G, B.
  ASSERT_TRUE(Read_Surface(Device.get(), Device->Get_Render_Target(0), Px));
  int Regions[4] = {};
  int Bad = 0;
  for (int j = 0; j < N; ++j)
    for (int i = 0; i < N; ++i) {
      int X = i * Step + 1, Y = j * Step + 1;
      double E[3];
      TRegion R;
      Reference(C, X, Y, E, R);
      ++Regions[R];
      const uint8_t* Q = &Px[(size_t(Y) * Size + X) * 4];
      int Got[3] = {Q[2], Q[1], Q[0]};
      for (int k = 0; k < 3; ++k)
        if (std::fabs(Got[k] - E[k] * 255) > 1.01) {
          // Only the first five mismatches are reported, while all of them are counted.
          if (++Bad <= 5)
            ADD_FAILURE() << C.Name << " at " << X << "," << Y << " channel " << k << ": got "
                          << Got[k] << ", expected " << E[k] * 255;
        }
    }
  EXPECT_EQ(Bad, 0);
  // Only cases with 'spot' in their name check coverage. 'two lights clamp' has a spot but is not
  // checked.
  if (std::string(C.Name).find("spot") != std::string::npos) {
    // The grid reaches every part of the cone.
    EXPECT_GT(Regions[Inner], 4) << C.Name;
    EXPECT_GT(Regions[Between], 4) << C.Name;
    EXPECT_GT(Regions[Outside], 4) << C.Name;
  }
}

// Down points along +z, from lights at negative z toward the plane.
const TVector3 Down = {0, 0, 1};

// Non-zero ambient and emissive make every term of the equation contribute.
TMaterial Full_Material() {
  TMaterial M;
  M.Diffuse = Rgb(0.5f, 0.6f, 1, 0.7f);
  M.Ambient = Rgb(1, 0.5f, 0.25f);
  M.Emissive = Rgb(0.2f, 0.1f, 0);
  return M;
}

TLight With_Ambient(TLight L, TColor_Value A) {
  L.Ambient = A;
  return L;
}

// 'material diffuse' carries no vertex colour, so the material's diffuse is used. 'unlit without
// colour' has no lights and no lighting, so Reference expects white.
INSTANTIATE_TEST_SUITE_P(
    Cases, GL_Lighting,
    ::testing::Values(
        TCase{"directional", {Directional({0.6f, 0, 0.8f}, Rgb(1, 0.8f, 0.5f))}, White_Material(),
              true, true, true, 0xFFC08040u},
        TCase{"directional from behind", {Directional({0, 0, -1}, Rgb(1, 1, 1))},
              White_Material(), true, true, true, 0xFFFFFFFFu},
        TCase{"spot with falloff and attenuation",
              {Spot({64, 64, -60}, Down, 0.6f, 1.2f, 2, 1, 0.004f, 0.00002f, 1e6f, Rgb(1, 1, 1))},
              White_Material(), true, true, true, 0xFFFFFFFFu},
        TCase{"tilted spot",
              {Spot({40, 50, -50}, {0.3f, 0.2f, 1}, 0.5f, 1.0f, 1, 0.8f, 0, 0, 1e6f,
                    Rgb(0.9f, 0.7f, 1))},
              White_Material(), true, true, true, 0xFFE0F0FFu},
        TCase{"spot as the lights set it",
              {Spot({70, 60, -90}, Down, 0.15f, 0.6f, 4, 1.28f, 0, 0, 1e6f, Rgb(1, 1, 1))},
              White_Material(), true, true, true, 0xFFFFFFFFu},
        TCase{"spot range and ambient",
              {With_Ambient(Spot({32, 96, -20}, Down, 0.8f, 1.6f, 1, 0.5f, 0.01f, 0.0005f, 70,
                                 Rgb(1, 0.5f, 0.2f)),
                            Rgb(0.1f, 0.2f, 0.3f))},
              Full_Material(), true, true, true, 0xFF808080u},
        TCase{"two lights clamp",
              {Directional({0, 0, 1}, Rgb(0.7f, 0.7f, 0.7f)),
               Spot({64, 64, -40}, Down, 0.6f, 1.4f, 1, 0.5f, 0, 0, 1e6f, Rgb(1, 0.3f, 0.3f))},
              White_Material(), true, true, true, 0xFFFFFFFFu},
        TCase{"no normal", {Directional({0, 0, 1}, Rgb(1, 1, 1))}, Full_Material(), false, true,
              true, 0xFFFFFFFFu},
        TCase{"material diffuse", {Directional({0.6f, 0, 0.8f}, Rgb(1, 1, 1))}, Full_Material(),
              true, false, true},
        TCase{"unlit without colour", {}, White_Material(), true, false, false}),
    [](const ::testing::TestParamInfo<TCase>& I) {
      // Test names replace each non-alphanumeric character with '_', e.g. 'two lights clamp'
      // becomes two_lights_clamp.
      std::string S = I.param.Name;
      for (char& Ch : S)
        if (!isalnum(static_cast<unsigned char>(Ch))) Ch = '_';
      return S;
    });

}  // namespace
