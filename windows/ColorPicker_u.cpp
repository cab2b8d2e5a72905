/*
 * Runs a colour picker window with seven bars (red, green, blue, alpha, hue, saturation,
 * lightness), a rainbow square, four spin boxes, a preview swatch and a 16 x 16 palette grid.
 * Every edit goes through Set_Current, which stores the four channels and calls Changed. Changed
 * recomputes the saturation and lightness base colours unless that bar made the change, refreshes
 * the spin values, redraws every bar and the preview, and then calls On_Color_Change. Dragging
 * flags 0..6 belong to the bars and flag 7 to the rainbow; they let mouse moves continue a drag
 * and hold back spin-box edits meanwhile. Palette entries are kept in blue, green, red, alpha
 * order.
 */
#include "windows/ColorPicker_u.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/MassFile_u.h"
#include "core/Numbers.h"
#include "platform/app/App.h"

std::unique_ptr<TColorPicker> ColorPicker;

namespace {

// The seven bar tops run in the order red, green, blue, alpha, hue, saturation, lightness. That
// index is also the Dragging slot and the Bar_Mouse case for each bar.
constexpr int32_t Bar_Width = 128, Bar_Height = 14;
constexpr int32_t Bar_Top[7] = {5, 23, 41, 59, 77, 96, 114};
// Load_Palette compares the start of a file with this tag; the 256 four-byte entries begin at byte
// 16.
constexpr const char* Palette_Tag = "RGBA Palette";

// Packed colours in this file are A<<24 | R<<16 | G<<8 | B; these helpers take out one byte each.
uint8_t R_Of(uint32_t C) { return static_cast<uint8_t>(C >> 16); }
uint8_t G_Of(uint32_t C) { return static_cast<uint8_t>(C >> 8); }
uint8_t B_Of(uint32_t C) { return static_cast<uint8_t>(C); }
uint8_t A_Of(uint32_t C) { return static_cast<uint8_t>(C >> 24); }
// Each channel is clamped before packing, so callers may pass out-of-range sums: Rgba(300, -5, 0)
// gives 0xFFFF0000.
uint32_t Rgba(int32_t R, int32_t G, int32_t B, int32_t A = 255) {
  Set_Err_Site(601001);
  auto K = [](int32_t V) { return static_cast<uint32_t>(std::clamp(V, 0, 255)); };
  return K(A) << 24 | K(R) << 16 | K(G) << 8 | K(B);
}
int32_t Clamp_Byte(int32_t V) { return std::clamp(V, 0, 255); }

// Interpolates each RGB channel by T/Span using integer division that truncates towards zero: red
// 255 to 0 at T=1, Span=2 gives 255 + (-255)/2 = 128. The result is always opaque. A Span of zero
// or less returns B unchanged, including B's alpha.
uint32_t Lerp(uint32_t A, uint32_t B, int32_t T, int32_t Span) {
  Set_Err_Site(601002);
  if (Span <= 0) return B;
  auto L = [&](uint8_t X, uint8_t Y) { return X + (Y - X) * T / Span; };
  return Rgba(L(R_Of(A), R_Of(B)), L(G_Of(A), G_Of(B)), L(B_Of(A), B_Of(B)));
}

void Error_Box(const std::string& Text) {
  Message_Box("Color picker", Text, TBox_Icon::Error, TBox_Buttons::Ok);
}

// Reads a little-endian 32-bit value; the caller must ensure that bytes At..At+3 exist.
uint32_t Read_U32(const std::vector<uint8_t>& D, size_t At) {
  return uint32_t(D[At]) | uint32_t(D[At + 1]) << 8 | uint32_t(D[At + 2]) << 16 |
         uint32_t(D[At + 3]) << 24;
}

}  // namespace

// --- conversions -----------------------------------------------------------------------------

TColor TColorPicker::Rgb_To_TColor(uint8_t R, uint8_t G, uint8_t B) {
  // TColor keeps red in the low byte and blue in bits 16..23, the reverse of the packed form that
  // Rgba builds.
  return static_cast<TColor>(R) | static_cast<TColor>(G) << 8 | static_cast<TColor>(B) << 16;
}

TColor TColorPicker::Float_Color_To_TColor(const TBgr_Floats& Colour) {
  Set_Err_Site(601003);
  // Each float channel is scaled by 255 (0.5 gives 127.5) and passed to Checked_Trunc with the
  // range 0..255.
  auto Byte = [](float X) {
    return static_cast<uint8_t>(Checked_Trunc(static_cast<long double>(X) * 255, 0, 255));
  };
  return Rgb_To_TColor(Byte(Colour.R), Byte(Colour.G), Byte(Colour.B));
}

uint8_t TColorPicker::Lightness(uint32_t C) {
  Set_Err_Site(601004);
  const int32_t Max = std::max({R_Of(C), G_Of(C), B_Of(C)});
  const int32_t Min = std::min({R_Of(C), G_Of(C), B_Of(C)});
  // Gives the HSL lightness as (max + min) / 2 with integer division: (255, 128, 0) gives 127.
  return static_cast<uint8_t>((Max + Min) / 2);
}

int32_t TColorPicker::Hue(uint32_t C) {
  Set_Err_Site(601005);
  const double R = R_Of(C), G = G_Of(C), B = B_Of(C);
  const double Max = std::max({R, G, B}), Min = std::min({R, G, B});
  // Greys have no hue and return 0, which also keeps D below nonzero.
  if (Max == Min) return 0;
  const double D = Max - Min;
  double H;
  if (Max == R)
    H = 60 * (G - B) / D;
  else if (Max == G)
    H = 120 + 60 * (B - R) / D;
  else
    H = 240 + 60 * (R - G) / D;
  // Only the red branch can go negative (when blue exceeds green), and adding 360 moves it into
  // 300..360. Example: (255, 128, 0) gives 60 * 128 / 255 = 30.1, which truncates to 30.
  if (H < 0) H += 360;
  return static_cast<int32_t>(Trunc(H)) % 360;
}

double TColorPicker::Saturation(uint32_t C) {
  Set_Err_Site(601006);
  const double L = Lightness(C);
  // Only white has lightness 255, and it would divide by zero below. Lightness 0 never reaches the
  // (L - X) / L branch, because every channel is then at least L.
  if (L == 255) return 0;
  double S = 0;
  for (double X : {double(R_Of(C)), double(G_Of(C)), double(B_Of(C))}) {
    // Measures each channel's distance from L as a share of the room above L or below L; the
    // largest share wins. Example: (255, 128, 0) has L=127, and red gives 128/128, so the result
    // is 1.0.
    const double V = X >= L ? (X - L) / (255 - L) : (L - X) / L;
    S = std::max(S, V);
  }
  return S;
}

// --- the window ------------------------------------------------------------------------------

TColorPicker::TColorPicker() : TForm("ColorPicker") {
  Set_Err_Site(601007);
  Caption = u"Color picker";
  Width = 451;
  Height = 177;
  Stay_On_Top = true;
  Add(imgRainbow, 5, 5, 128, 128);
  TImage_Box* Bars[7] = {&imgRed, &imgGreen, &imgBlue, &imgAlpha, &imgHue, &imgSaturation, &imgLightness};
  TLabel* Bar_Labels[7] = {&Label_R, &Label_G, &Label_B, &Label_A, &Label_H, &Label_S, &Label_L};
  const char16_t* Bar_Captions[7] = {u"R:", u"G:", u"B:", u"A:", u"H:", u"S:", u"L:"};
  for (int32_t I = 0; I < 7; ++I) {
    Bar_Labels[I]->Caption = Bar_Captions[I];
    Add(*Bar_Labels[I], 137, Bar_Top[I], 14, Bar_Height);
    Add(*Bars[I], 152, Bar_Top[I], Bar_Width, Bar_Height);
    Hook_Bar(*Bars[I], I);
  }
  TSpin_Edit_Box* Spins[4] = {&speRed, &speGreen, &speBlue, &speAlpha};
  TLabel* Spin_Labels[4] = {&Label_Red, &Label_Green, &Label_Blue, &Label_Alpha};
  const char16_t* Spin_Captions[4] = {u"Red:", u"Green:", u"Blue:", u"Alpha:"};
  for (int32_t I = 0; I < 4; ++I) {
    // The spins sit two per row: red at (5,136), green at (145,136), blue at (5,156), alpha at
    // (145,156).
    const int32_t X = 5 + (I % 2) * 140, Y = 136 + (I / 2) * 20;
    Spin_Labels[I]->Caption = Spin_Captions[I];
    Add(*Spin_Labels[I], X, Y, 45, 18);
    Add(*Spins[I], X + 48, Y, 88, 18);
    Spins[I]->Get_Text = [this, I] { return std::to_string(Spin_Value[I]); };
    Spins[I]->Set_Text = [this, I](const std::string& S) {
      char* End = nullptr;
      // Text that does not start with a number leaves End at the start and changes nothing. Other
      // text is clamped: "300" becomes 255, "-4" becomes 0, and "12px" becomes 12.
      const long V = std::strtol(S.c_str(), &End, 10);
      if (End != S.c_str()) Spin_Change(I, static_cast<int32_t>(std::clamp<long>(V, 0, 255)));
    };
    // Stepping stops at the ends of 0..255 instead of wrapping.
    Spins[I]->On_Up = [this, I] { Spin_Change(I, std::min(Spin_Value[I] + 1, 255)); };
    Spins[I]->On_Down = [this, I] { Spin_Change(I, std::max(Spin_Value[I] - 1, 0)); };
  }
  imgColor.Resize(39, 34);
  Add(imgColor, 241, 136, 39, 34);
  imgPalette.Resize(161, 161);
  Add(imgPalette, 285, 5, 161, 161);
  imgPalette.On_Mouse_Down = [this](int32_t B, int32_t X, int32_t Y) { Palette_Click(B, X, Y); };
  Panel10.Caption = u"palette menu";
  Add(Panel10, 285, 166, 161, 10);
  Panel10.On_Click = [this] { Panel10MouseDown(); };
  TButton* Items[5] = {&Menu_Save, &Menu_Load, &Menu_Bitmap, &Menu_Default, &Menu_Black_White};
  const char16_t* Item_Captions[5] = {u"Save palette as...", u"Load palette...",
                                      u"Load palette from bitmap...", u"Set default palette",
                                      u"Set black and white palette"};
  for (int32_t I = 0; I < 5; ++I) {
    Items[I]->Caption = Item_Captions[I];
    // The menu buttons start hidden and are stacked at y 40, 64, ..., 136 over the palette grid.
    // Panel10MouseDown shows them and hides the grid, and each item's click first calls Close_Menu
    // to undo that.
    Items[I]->Visible = false;
    Add(*Items[I], 285, 40 + I * 24, 161, 22);
  }
  Menu_Save.On_Click = [this] {
    Close_Menu();
    if (Save_Dialog) Save_Dialog("*.RGBApal");  // the program writes no palette file
  };
  Menu_Load.On_Click = [this] {
    Close_Menu();
    // An unset Open_Dialog yields an empty name, which loads nothing.
    const std::string Name = Open_Dialog ? Open_Dialog("*.RGBApal") : std::string();
    if (!Name.empty()) Load_Palette(Name);
  };
  Menu_Bitmap.On_Click = [this] {
    Close_Menu();
    const std::string Name = Open_Dialog ? Open_Dialog("Bitmaps|*.bmp") : std::string();
    if (!Name.empty()) Load_Palette_From_Bitmap(Name);
  };
  Menu_Default.On_Click = [this] {
    Close_Menu();
    Set_Default_Palette();
  };
  Menu_Black_White.On_Click = [this] {
    Close_Menu();
    Set_Black_White_Palette();
  };
  // FormCreate runs last because it draws into the controls added above and calls Set_Red, which
  // redraws every bar.
  FormCreate();
}

void TColorPicker::Hook_Bar(TImage_Box& Bar, int32_t Index) {
  Set_Err_Site(601008);
  Bar.Resize(Bar_Width, Bar_Height);
  // Only button 0 starts a drag. Moves apply only while that bar's flag is set, and any button
  // release ends the drag.
  Bar.On_Mouse_Down = [this, Index](int32_t Button, int32_t X, int32_t) {
    if (Button != 0) return;
    Dragging[Index] = true;
    Bar_Mouse(Index, X);
  };
  Bar.On_Mouse_Move = [this, Index](int32_t X, int32_t) {
    if (Dragging[Index]) Bar_Mouse(Index, X);
  };
  Bar.On_Mouse_Up = [this, Index](int32_t, int32_t, int32_t) { Dragging[Index] = false; };
}

void TColorPicker::FormCreate() {
  Set_Err_Site(601009);
  imgRainbow.Resize(128, 128);
  imgRainbow.On_Mouse_Down = [this](int32_t Button, int32_t X, int32_t Y) {
    if (Button != 0) return;
    Dragging[7] = true;
    Pick_Rainbow(X, Y);
  };
  imgRainbow.On_Mouse_Move = [this](int32_t X, int32_t Y) {
    if (Dragging[7]) Pick_Rainbow(X, Y);
  };
  imgRainbow.On_Mouse_Up = [this](int32_t, int32_t, int32_t) { Dragging[7] = false; };
  // Row 0 of the rainbow must exist before the bars are drawn; Set_Default_Palette also draws the
  // grid.
  Build_Rainbow();
  Set_Default_Palette();
  // The channels are assigned directly and then Set_Red(0) runs one full Set_Current/Changed pass.
  // That pass computes both base colours and draws everything for the start colour (0, 0, 150,
  // 255).
  Red = 0;
  Green = 0;
  Blue = 150;
  Alpha = 255;
  Set_Red(0);
}

uint32_t TColorPicker::Current() const { return Rgba(Red, Green, Blue, Alpha); }

void TColorPicker::Build_Rainbow() {
  Set_Err_Site(601010);
  for (int32_t I = 0; I < 6; ++I) {
    // Integer division splits the 128 columns at 0, 21, 42, 64, 85, 106 and 128, so the six hue
    // segments are 21, 21, 22, 21, 21 and 22 pixels wide.
    const int32_t Start = I * 128 / 6, End = (I + 1) * 128 / 6, W = End - Start;
    for (int32_t J = 0; J < W; ++J) {
      const int32_t T = J * 255 / W;
      int32_t R = 0, G = 0, B = 0;
      switch (I) {
        case 0: R = 255, G = T; break;
        case 1: R = 255 - T, G = 255; break;
        case 2: G = 255, B = T; break;
        case 3: G = 255 - T, B = 255; break;
        case 4: R = T, B = 255; break;
        default: R = 255, B = 255 - T; break;
      }
      imgRainbow.Set_Pixel(Start + J, 0, Rgba(R, G, B));
    }
  }
  // Row 127-I mixes row 0's colour towards grey 128 by I/127: I=0 makes row 127 plain grey, and
  // row 0 is never overwritten. Reading row 0 inside the loop therefore always sees the pure hues.
  for (int32_t I = 0; I <= 126; ++I)
    for (int32_t X = 0; X < 128; ++X) {
      const uint32_t C = imgRainbow.Pixel(X, 0);
      auto F = [&](int32_t V) { return 128 + (V - 128) * I / 127; };
      imgRainbow.Set_Pixel(X, 127 - I, Rgba(F(R_Of(C)), F(G_Of(C)), F(B_Of(C))));
    }
  ++imgRainbow.Version;
}

void TColorPicker::Pick_Rainbow(int32_t X, int32_t Y) {
  Set_Err_Site(601011);
  // Clamping makes a drag outside the square pick the nearest edge pixel. The current alpha is
  // kept.
  const uint32_t C = imgRainbow.Pixel(std::clamp(X, 0, 127), std::clamp(Y, 0, 127));
  Set_Current(Rgba(R_Of(C), G_Of(C), B_Of(C), Alpha), 7);
}

// Source numbers 0..3 match the bar indices; Rgba clamps V.
void TColorPicker::Set_Red(int32_t V) { Set_Current(Rgba(V, Green, Blue, Alpha), 0); }
void TColorPicker::Set_Green(int32_t V) { Set_Current(Rgba(Red, V, Blue, Alpha), 1); }
void TColorPicker::Set_Blue(int32_t V) { Set_Current(Rgba(Red, Green, V, Alpha), 2); }
void TColorPicker::Set_Alpha(int32_t V) { Set_Current(Rgba(Red, Green, Blue, V), 3); }

uint32_t TColorPicker::Hue_Entry(int32_t I) const {
  Set_Err_Site(601012);
  // Keeps the current colour's largest and smallest channels, so the hue bar shows every hue at
  // the current brightness and spread. A grey gives the same colour in every column.
  const int32_t Max = std::max({Red, Green, Blue}), Min = std::min({Red, Green, Blue});
  const long double H = I * 360.0L / 127;
  int32_t K = static_cast<int32_t>(Trunc(H / 60));
  const long double F = H / 60 - K;
  // D is the part of the max-min span reached inside the 60-degree sextant K. Example: Max=200,
  // Min=50, I=32 gives H=90.7, K=1 and D=76, so the colour is (124, 200, 50).
  const int32_t D = static_cast<int32_t>(Trunc(F * (Max - Min)));
  if (K >= 6) K = 0;  // 360 degrees is red again
  switch (K) {
    case 0: return Rgba(Max, Min + D, Min, Alpha);
    case 1: return Rgba(Max - D, Max, Min, Alpha);
    case 2: return Rgba(Min, Max, Min + D, Alpha);
    case 3: return Rgba(Min, Max - D, Max, Alpha);
    case 4: return Rgba(Min + D, Min, Max, Alpha);
    default: return Rgba(Max, Min, Max - D, Alpha);
  }
}

// The hue bar passes a column 0..127, not a 0..255 value.
void TColorPicker::Set_Hue(int32_t X) { Set_Current(Hue_Entry(std::clamp(X, 0, 127)), 4); }

void TColorPicker::Set_Saturation(int32_t V) {
  Set_Err_Site(601013);
  V = Clamp_Byte(V);
  const uint32_t P = Saturation_Base;
  const int32_t E = (R_Of(P) + G_Of(P) + B_Of(P)) / 3;
  // Moves each channel of Saturation_Base away from its mean E by V/255: V=0 gives the grey E, and
  // V=255 gives the base itself. Example: base (255, 128, 0) with E=127 and V=128 gives (191, 127,
  // 64).
  auto Ch = [&](int32_t C) { return E + V * (C - E) / 255; };
  // The handle is set here, and source 5 stops Changed from recomputing the base or the handle.
  // Repeated drags therefore stay on one grey-to-base line.
  Saturation_Handle = static_cast<uint8_t>(V);
  Set_Current(Rgba(Ch(R_Of(P)), Ch(G_Of(P)), Ch(B_Of(P)), Alpha), 5);
}

void TColorPicker::Set_Lightness(int32_t V) {
  Set_Err_Site(601014);
  V = Clamp_Byte(V);
  Lightness_Handle = static_cast<uint8_t>(V);
  // Returning early for 255 also keeps 255 - M nonzero below, because V >= M with V < 255 implies
  // M < 255.
  if (V == 255) {
    Set_Current(Rgba(255, 255, 255, Alpha), 6);
    return;
  }
  const uint32_t B = Lightness_Base;
  const int32_t M = (R_Of(B) + G_Of(B) + B_Of(B)) / 3;
  auto Ch = [&](int32_t C) {
    // Below the mean M the base is scaled towards black; otherwise each channel moves towards 255.
    // Example: base (200, 100, 0) has M=100; V=50 gives (100, 50, 0), and V=177 gives (227, 177,
    // 126).
    if (V < M) return V * C / M;
    return (V - M) * (255 - C) / (255 - M) + C;
  };
  Set_Current(Rgba(Ch(R_Of(B)), Ch(G_Of(B)), Ch(B_Of(B)), Alpha), 6);
}

void TColorPicker::Bar_Mouse(int32_t Bar, int32_t X) {
  Set_Err_Site(601015);
  X = std::clamp(X, 0, 127);
  // Scales the column 0..127 to 0..255: column 64 gives 128 and column 127 gives 255.
  const int32_t V = X * 255 / 127;
  switch (Bar) {
    case 0: Set_Red(V); break;
    case 1: Set_Green(V); break;
    case 2: Set_Blue(V); break;
    case 3: Set_Alpha(V); break;
    case 4: Set_Hue(X); break;
    case 5: Set_Saturation(V); break;
    default: Set_Lightness(V); break;
  }
}

void TColorPicker::Spin_Change(int32_t Channel, int32_t Value) {
  Set_Err_Site(601016);
  // The value is stored even during a drag, but it is not applied until no bar or rainbow drag is
  // active, so it cannot fight the drag.
  Spin_Value[Channel] = Clamp_Byte(Value);
  for (bool D : Dragging)
    if (D) return;
  switch (Channel) {
    case 0: Set_Red(Value); break;
    case 1: Set_Green(Value); break;
    case 2: Set_Blue(Value); break;
    default: Set_Alpha(Value); break;
  }
}

// Source names the control that made the change: 0..3 channels, 4 hue, 5 saturation, 6 lightness,
// 7 rainbow, -1 palette. Only 5 and 6 change how Changed behaves.
void TColorPicker::Set_Current(uint32_t C, int32_t Source) {
  Set_Err_Site(601017);
  Red = R_Of(C);
  Green = G_Of(C);
  Blue = B_Of(C);
  Alpha = A_Of(C);
  Changed(Source);
}

void TColorPicker::Changed(int32_t Source) {
  Set_Err_Site(601018);
  const uint32_t C = Current();
  // The lightness bar keeps its base while it is dragged; otherwise each step would scale an
  // already-scaled colour.
  if (Source != 6) {
    Lightness_Base = C;
    Lightness_Handle = Lightness(C);
  }
  if (Source != 5) {
    // The most saturated colour along the line from the grey mean through the current colour.
    const int32_t M = (Red + Green + Blue) / 3;
    double K = 0;
    bool First = true;
    for (int32_t Ch : {int32_t(Red), int32_t(Green), int32_t(Blue)}) {
      // For each channel, F is the factor that would push it from the mean to 255 (above the mean)
      // or to 0 (below the mean, where F is negative). A channel equal to the mean gives M. The
      // smallest magnitude wins so that no channel leaves 0..255. Example: (150, 100, 50) gives
      // factors 3.1, 100 and -2; scaling by 2 gives (200, 100, 0). A grey gives back the grey
      // itself.
      double F = Ch > M ? double(255 - M) / (Ch - M) : Ch < M ? double(M) / (Ch - M) : double(M);
      if (First || std::fabs(F) < std::fabs(K)) K = F;
      First = false;
    }
    auto P = [&](int32_t Ch) { return Clamp_Byte(static_cast<int32_t>(Trunc(M + (Ch - M) * std::fabs(K)))); };
    // The base is replaced only when its RGB differs from the current colour's.
    if ((Saturation_Base & 0xFFFFFFu) != (C & 0xFFFFFFu)) Saturation_Base = Rgba(P(Red), P(Green), P(Blue));
    Saturation_Handle = static_cast<uint8_t>(Trunc(Saturation(C) * 255));
  }
  Spin_Value[0] = Red;
  Spin_Value[1] = Green;
  Spin_Value[2] = Blue;
  Spin_Value[3] = Alpha;
  // The panel value uses TColor byte order (red lowest) and carries no alpha.
  pnlColorPanel = Red + Green * 256u + Blue * 65536u;
  Draw_Bars();
  Draw_Preview();
  // The callback runs last, after every redraw, so a listener sees the finished state.
  if (On_Color_Change) On_Color_Change(*this);
}

int32_t TColorPicker::Handle_Of(const TImage_Box& Bar) const {
  Set_Err_Site(601019);
  // Each handle sits at value/2, so 0..255 maps to columns 0..127. Hue 0..359 is scaled by
  // 0.35277, so hue 180 maps to column 63.
  if (&Bar == &imgRed) return Red / 2;
  if (&Bar == &imgGreen) return Green / 2;
  if (&Bar == &imgBlue) return Blue / 2;
  if (&Bar == &imgAlpha) return Alpha / 2;
  if (&Bar == &imgHue) return static_cast<int32_t>(Trunc(Hue(Current()) * 0.35277L));
  if (&Bar == &imgSaturation) return Saturation_Handle / 2;
  return Lightness_Handle / 2;
}

void TColorPicker::Draw_Gradient(TImage_Box& Bar, uint32_t Start, uint32_t Middle, uint32_t End,
                                 int32_t Split, int32_t Value) {
  Set_Err_Site(601020);
  // Split is a 0..255 position whose column Split/2 shows Middle. Columns up to Mid blend Start to
  // Middle; the rest blend Middle to End over 127 - Mid columns. When Mid is 0, Lerp's zero span
  // puts Middle in column 0.
  const int32_t Mid = Split / 2;
  for (int32_t X = 0; X < Bar_Width; ++X) {
    const uint32_t C = X <= Mid ? Lerp(Start, Middle, X, Mid) : Lerp(Middle, End, X - Mid, 127 - Mid);
    for (int32_t Y = 0; Y < Bar_Height; ++Y) Bar.Set_Pixel(X, Y, C);
  }
  const int32_t H = Value / 2;
  // The handle is drawn as black lines at H±3 and white lines at H±2, framing the handle column.
  for (int32_t Y = 0; Y < Bar_Height; ++Y) {
    Bar.Set_Pixel(H - 3, Y, Color_Black);
    Bar.Set_Pixel(H + 3, Y, Color_Black);
    Bar.Set_Pixel(H - 2, Y, Color_White);
    Bar.Set_Pixel(H + 2, Y, Color_White);
  }
  ++Bar.Version;
}

void TColorPicker::Draw_Alpha_Bar() {
  Set_Err_Site(601021);
  for (int32_t Y = 0; Y < Bar_Height; ++Y)
    for (int32_t X = 0; X < Bar_Width; ++X) {
      // A checkerboard of 4 x 4 squares in greys 200 and 55 is blended with the current colour by
      // X/128. Column 0 is pure checkerboard and column 127 is almost the colour.
      const int32_t Grey = ((X / 4 + Y / 4) % 2 == 0) ? 200 : 55;
      auto Ch = [&](int32_t C) { return (C * X + Grey * (128 - X)) / 128; };
      imgAlpha.Set_Pixel(X, Y, Rgba(Ch(Red), Ch(Green), Ch(Blue)));
    }
  // The five handle columns start at Alpha/2 - 2: black, white, light grey, white, light grey.
  static const int32_t Handle_Greys[5] = {0, 255, 200, 255, 200};
  for (int32_t I = 0; I < 5; ++I)
    for (int32_t Y = 0; Y < Bar_Height; ++Y) {
      const int32_t G = Handle_Greys[I];
      imgAlpha.Set_Pixel(Alpha / 2 - 2 + I, Y, Rgba(G, G, G));
    }
  ++imgAlpha.Version;
}

void TColorPicker::Draw_Hue_Bar() {
  Set_Err_Site(601022);
  for (int32_t X = 0; X < Bar_Width; ++X) {
    // Hue_Entry puts the current alpha in the top byte; the OR makes the bar opaque.
    const uint32_t C = Hue_Entry(X) | 0xFF000000u;
    for (int32_t Y = 0; Y < Bar_Height; ++Y) imgHue.Set_Pixel(X, Y, C);
  }
  const int32_t H = Handle_Of(imgHue);
  for (int32_t Y = 0; Y < Bar_Height; ++Y) {
    imgHue.Set_Pixel(H - 3, Y, Color_Black);
    imgHue.Set_Pixel(H + 3, Y, Color_Black);
    imgHue.Set_Pixel(H - 2, Y, Color_White);
    imgHue.Set_Pixel(H + 2, Y, Color_White);
  }
  ++imgHue.Version;
}

void TColorPicker::Draw_Bars() {
  Set_Err_Site(601023);
  const uint32_t C = Current() | 0xFF000000u;
  // Each channel bar runs from 0 to 255 in that channel with the other channels fixed. The current
  // colour is placed at the channel's own value, so the gradient passes through it exactly.
  Draw_Gradient(imgRed, Rgba(0, Green, Blue), C, Rgba(255, Green, Blue), Red, Red);
  Draw_Gradient(imgGreen, Rgba(Red, 0, Blue), C, Rgba(Red, 255, Blue), Green, Green);
  Draw_Gradient(imgBlue, Rgba(Red, Green, 0), C, Rgba(Red, Green, 255), Blue, Blue);
  Draw_Alpha_Bar();
  Draw_Hue_Bar();
  const uint32_t P = Saturation_Base | 0xFF000000u;
  const int32_t E = (R_Of(P) + G_Of(P) + B_Of(P)) / 3;
  Draw_Gradient(imgSaturation, Rgba(E, E, E), Lerp(Rgba(E, E, E), P, 1, 2), P, 255, Saturation_Handle);
  const uint32_t B = Lightness_Base | 0xFF000000u;
  // The lightness bar runs black, base, white, with the base placed at its own lightness.
  Draw_Gradient(imgLightness, Color_Black, B, Color_White, Lightness(B), Lightness_Handle);
}

void TColorPicker::Draw_Preview() {
  Set_Err_Site(601024);
  for (int32_t Y = 0; Y < imgColor.Height; ++Y)
    for (int32_t X = 0; X < imgColor.Width; ++X) {
      // The checkerboard greys are swapped relative to the alpha bar; the colour is mixed in by
      // Alpha/255.
      const int32_t Grey = ((X / 4 + Y / 4) % 2 == 0) ? 55 : 200;
      auto Ch = [&](int32_t C) { return (Alpha * C + (255 - Alpha) * Grey) / 255; };
      imgColor.Set_Pixel(X, Y, Rgba(Ch(Red), Ch(Green), Ch(Blue)));
    }
  ++imgColor.Version;
}

// --- the palette -----------------------------------------------------------------------------

void TColorPicker::Draw_Palette() {
  Set_Err_Site(601025);
  // The background fill is written in the same packed ARGB form that Set_Pixel receives elsewhere.
  std::fill(imgPalette.Pixels.begin(), imgPalette.Pixels.end(), 0xFFD4D0C8u);
  for (int32_t I = 0; I < 256; ++I) {
    // The cells have a 10-pixel pitch but are 11 pixels wide, so neighbours share border lines.
    // The last cell ends at pixel 160, the grid's final column. E[2] is red because entries are
    // stored B, G, R, A, and the entry's alpha is not shown.
    const int32_t X0 = (I % 16) * 10, Y0 = (I / 16) * 10;
    const auto& E = Palette[I];
    const uint32_t C = Rgba(E[2], E[1], E[0]);
    for (int32_t Y = 0; Y < 11; ++Y)
      for (int32_t X = 0; X < 11; ++X) {
        const bool Border = X == 0 || Y == 0 || X == 10 || Y == 10;
        imgPalette.Set_Pixel(X0 + X, Y0 + Y, Border ? Color_Black : C);
      }
  }
  ++imgPalette.Version;
}

void TColorPicker::Set_Default_Palette() {
  Set_Err_Site(601026);
  // V(J) = J*255/16, so V(8) = 127 and V(16) = 255. The ramps using V(J+1) run 15..255, while
  // those using V(J) run 0..239.
  auto V = [](int32_t I) { return I * 255 / 16; };
  auto Put = [this](int32_t I, int32_t R, int32_t G, int32_t B) {
    Palette[I] = {static_cast<uint8_t>(B), static_cast<uint8_t>(G), static_cast<uint8_t>(R), 255};
  };
  // Entries 0..31 form a grey ramp from 0 to 255; each later group of 16 is one colour ramp.
  for (int32_t I = 0; I < 32; ++I) Put(I, I * 255 / 31, I * 255 / 31, I * 255 / 31);
  for (int32_t J = 0; J < 16; ++J) {
    Put(32 + J, V(J + 1), 0, 0);
    Put(48 + J, 0, V(J + 1), 0);
    Put(64 + J, 0, 0, V(J + 1));
    Put(80 + J, 255, V(J), V(J));
    Put(96 + J, V(J), 255, V(J));
    Put(112 + J, V(J), V(J), 255);
    Put(128 + J, V(J + 1), V(J + 1), 0);
    Put(144 + J, 0, V(J + 1), V(J + 1));
    Put(160 + J, V(J + 1), 0, V(J + 1));
    Put(176 + J, 255, 255, V(J));
    Put(192 + J, V(J), 255, 255);
    Put(208 + J, 255, V(J), 255);
    Put(224 + J, (J * 511 / 16) % 256, 255 - 8 * J, 4 * J);
    Put(240 + J, 255 - 8 * J, V(J), (J * 511 / 16) % 256);
  }
  Draw_Palette();
}

void TColorPicker::Set_Black_White_Palette() {
  Set_Err_Site(601027);
  for (int32_t I = 0; I < 256; ++I) {
    // The lower half is black and the upper half white, all opaque.
    const uint8_t V = I < 128 ? 0 : 255;
    Palette[I] = {V, V, V, 255};
  }
  Draw_Palette();
}

void TColorPicker::Palette_Click(int32_t Button, int32_t X, int32_t Y) {
  Set_Err_Site(601028);
  // Pixel 160 falls in column 16 and is ignored, like negative coordinates.
  if (X < 0 || Y < 0) return;
  const int32_t Col = X / 10, Row = Y / 10;
  if (Col >= 16 || Row >= 16) return;
  auto& E = Palette[Row * 16 + Col];
  // Button 0 takes the entry, including its alpha, as the current colour. Button 1 stores the
  // current colour into the entry in B, G, R, A order. Other buttons do nothing.
  if (Button == 0) {
    Set_Current(Rgba(E[2], E[1], E[0], E[3]), -1);
  } else if (Button == 1) {
    E = {Blue, Green, Red, Alpha};
    Draw_Palette();
  }
}

bool TColorPicker::Load_Palette(const std::string& Name) {
  Set_Err_Site(601029);
  // The name is looked up through the global Archives rather than on disk, so Archives must exist
  // before a load.
  if (!File_In_Archive(Name)) {
    Error_Box("File not found!");
    return false;
  }
  std::vector<uint8_t> Data;
  int32_t Size = 0;
  if (!Archives->Read_File(Name, Data, Size)) {
    Error_Box("File not found!");
    return false;
  }
  const size_t Tag = std::strlen(Palette_Tag);
  // A file is accepted only if it starts with the tag and holds a 16-byte header plus at least
  // 1024 bytes (256 entries x 4). Extra bytes are ignored, and the entries are copied unchanged,
  // alpha included.
  if (Data.size() < 16 || std::memcmp(Data.data(), Palette_Tag, Tag) != 0 ||
      Data.size() - 16 < 1024) {
    Error_Box("Incorrect file!");
    return false;
  }
  for (int32_t I = 0; I < 256; ++I)
    for (int32_t K = 0; K < 4; ++K) Palette[I][K] = Data[16 + I * 4 + K];
  Draw_Palette();
  return true;
}

bool TColorPicker::Load_Palette_From_Bitmap(const std::string& File_Name) {
  Set_Err_Site(601030);
  FILE* F = std::fopen(File_Name.c_str(), "rb");
  if (!F) {
    Error_Box("File not found!");
    return false;
  }
  std::vector<uint8_t> D;
  uint8_t Buf[4096];
  size_t N;
  // A colour table lies within the first few kilobytes; the pixels are not needed.
  while (D.size() < 65536 && (N = std::fread(Buf, 1, sizeof Buf, F)) > 0) D.insert(D.end(), Buf, Buf + N);
  std::fclose(F);
  // 54 bytes is the BMP file header (14) plus the smallest info header (40).
  if (D.size() < 54 || D[0] != 'B' || D[1] != 'M') {
    Error_Box("Incorrect file!");
    return false;
  }
  // The info header's size is at offset 14 and the bit count at offset 28, both little-endian.
  const uint32_t Header = Read_U32(D, 14);
  const uint16_t Bits = static_cast<uint16_t>(D[28] | D[29] << 8);
  if (Header < 40 || Header > D.size()) {
    Error_Box("Incorrect file!");
    return false;
  }
  std::array<std::array<uint8_t, 4>, 256> Table{};
  // Any bit depth other than 8 offers the generated table. Answering no returns false and leaves
  // the palette unchanged.
  if (Bits != 8) {
    if (Message_Box("Color picker", "This picture has no palette. Do you wish to create system - default one?",
                    TBox_Icon::Warning, TBox_Buttons::Yes_No) == Box_No)
      return false;
    // The system's default 256 colours: a 6 x 6 x 6 cube, then 40 greys.
    for (int32_t I = 0; I < 216; ++I)
      Table[I] = {static_cast<uint8_t>(I % 6 * 51), static_cast<uint8_t>(I / 6 % 6 * 51),
                  static_cast<uint8_t>(I / 36 * 51), 0};
    for (int32_t I = 216; I < 256; ++I) {
      const uint8_t G = static_cast<uint8_t>((I - 216) * 255 / 39);
      Table[I] = {G, G, G, 0};
    }
  } else {
    // The colours-used count is at offset 46; 0 or anything over 256 means 256.
    uint32_t Used = Read_U32(D, 46);
    if (Used == 0 || Used > 256) Used = 256;
    // The colour table follows the file header and the info header.
    const size_t At = 14 + Header;
    if (At + Used * 4 > D.size()) {
      Error_Box("Incorrect file!");
      return false;
    }
    // Entries are stored blue, green, red, reserved: the palette's own order.
    for (uint32_t I = 0; I < Used; ++I)
      for (int32_t K = 0; K < 4; ++K) Table[I][K] = D[At + I * 4 + K];
  }
  // Entries beyond Used keep Table's zero start and become black. Alpha is forced to 255 because a
  // BMP's fourth byte is reserved.
  for (int32_t I = 0; I < 256; ++I) {
    Palette[I] = Table[I];
    Palette[I][3] = 255;
  }
  Draw_Palette();
  return true;
}

void TColorPicker::Panel10MouseDown() {
  Set_Err_Site(601031);
  // The menu and the palette grid share one area, so only one of them is visible at a time.
  for (TButton* B : {&Menu_Save, &Menu_Load, &Menu_Bitmap, &Menu_Default, &Menu_Black_White})
    B->Visible = true;
  imgPalette.Visible = false;
}

void TColorPicker::Close_Menu() {
  Set_Err_Site(601032);
  for (TButton* B : {&Menu_Save, &Menu_Load, &Menu_Bitmap, &Menu_Default, &Menu_Black_White})
    B->Visible = false;
  imgPalette.Visible = true;
}
