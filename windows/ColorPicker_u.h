// The colour picker tool window of the level editor: one current colour (red, green, blue,
// alpha bytes) changed through a hue-and-brightness square, seven slider bars, four spin edits
// and a palette of 256 colours that can be read from a palette file or a bitmap. The game never
// shows it; the rest of the program uses its two colour conversions.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Declars.h"
#include "platform/forms/Forms.h"

// Three singles in the order blue, green, red, each 0..1.
struct TBgr_Floats {
  float B = 0, G = 0, R = 0;
};

class TColorPicker : public TForm {
 public:
  TColorPicker();  // builds the controls and runs FormCreate

  // A window colour (red in the low byte, then green, then blue).
  static TColor Rgb_To_TColor(uint8_t R, uint8_t G, uint8_t B);
  // Each channel Trunc(x * 255); values outside 0..1 are held to 0..255.
  static TColor Float_Color_To_TColor(const TBgr_Floats& Colour);

  // Colour dwords here hold alpha in bits 24..31, red 16..23, green 8..15, blue 0..7.
  static uint8_t Lightness(uint32_t C);   // (max + min) / 2 of the channels
  static int32_t Hue(uint32_t C);         // degrees 0..359, 0 for greys
  static double Saturation(uint32_t C);   // 0..1

  // The current colour.
  uint8_t Red = 0, Green = 0, Blue = 0, Alpha = 255;
  uint32_t Current() const;
  // The channel setters: each clamps, changes the colour and refreshes every view.
  void Set_Red(int32_t V);
  void Set_Green(int32_t V);
  void Set_Blue(int32_t V);
  void Set_Alpha(int32_t V);
  void Set_Hue(int32_t X);         // X: the hue bar's entry 0..127
  void Set_Saturation(int32_t V);  // 0..255 along the saturation bar
  void Set_Lightness(int32_t V);   // 0..255 along the lightness bar
  void Pick_Rainbow(int32_t X, int32_t Y);  // clamped to the square

  // The palette, entries of blue, green, red, alpha bytes.
  std::array<std::array<uint8_t, 4>, 256> Palette{};
  void Set_Default_Palette();
  void Set_Black_White_Palette();
  // "&Load palette...": a palette file from the archives; a missing or damaged one is
  // reported in an error box and the palette stays as it was.
  bool Load_Palette(const std::string& Name);
  // "Load palette from &bitmap...": the 256 colours of a BMP file's colour table.
  bool Load_Palette_From_Bitmap(const std::string& File_Name);
  // A click on the palette picture: left picks the cell's colour, right stores the current one.
  void Palette_Click(int32_t Button, int32_t X, int32_t Y);

  // Called with the picker after every change of the current colour, when set.
  std::function<void(TColorPicker&)> On_Color_Change;
  // The file dialogs: return the chosen name, or "" when cancelled. Unset: no choice.
  std::function<std::string(const std::string& Filter)> Open_Dialog, Save_Dialog;

  // The bars' handle positions along their 128 pixels.
  int32_t Handle_Of(const TImage_Box& Bar) const;
  uint8_t Saturation_Handle = 0, Lightness_Handle = 0;
  uint32_t Lightness_Base = 0, Saturation_Base = 0;
  // Drag flags: the seven bars in the order red, green, blue, alpha, hue, saturation,
  // lightness, then the square.
  std::array<bool, 8> Dragging{};

  // Controls.
  TImage_Box imgRainbow{"imgRainbow"};
  TImage_Box imgRed{"imgRed"}, imgGreen{"imgGreen"}, imgBlue{"imgBlue"}, imgAlpha{"imgAlpha"},
      imgHue{"imgHue"}, imgSaturation{"imgSaturation"}, imgLightness{"imgLightness"};
  TLabel Label_R{"LabelR"}, Label_G{"LabelG"}, Label_B{"LabelB"}, Label_A{"LabelA"},
      Label_H{"LabelH"}, Label_S{"LabelS"}, Label_L{"LabelL"};
  TLabel Label_Red{"LabelRed"}, Label_Green{"LabelGreen"}, Label_Blue{"LabelBlue"},
      Label_Alpha{"LabelAlpha"};
  TSpin_Edit_Box speRed{"speRed"}, speGreen{"speGreen"}, speBlue{"speBlue"}, speAlpha{"speAlpha"};
  int32_t Spin_Value[4] = {0, 0, 0, 255};  // the spin edits' values, red to alpha
  // A spin edit's change: ignored while a drag runs, else sets its channel.
  void Spin_Change(int32_t Channel, int32_t Value);
  TColor pnlColorPanel = 0;  // the panel's colour: red + green * 256 + blue * 65536
  TImage_Box imgColor{"imgColor"};
  TImage_Box imgPalette{"imgPalette"};
  TPanel_Button Panel10{"Panel10"};
  // The popup menu's entries, shown while the menu is open.
  TButton Menu_Save{"SavePaletteAs"}, Menu_Load{"LoadPalette"}, Menu_Bitmap{"LoadPaletteFromBitmap"},
      Menu_Default{"SetDefaultPalette"}, Menu_Black_White{"SetBlackAndWhitePalette"};
  void Panel10MouseDown();
  void Close_Menu();

  void FormCreate();

 private:
  void Build_Rainbow();
  void Changed(int32_t Source);  // Source: the bar that made the change (-1 none)
  void Draw_Bars();
  void Draw_Gradient(TImage_Box& Bar, uint32_t Start, uint32_t Middle, uint32_t End, int32_t Split,
                     int32_t Value);
  void Draw_Alpha_Bar();
  void Draw_Hue_Bar();
  void Draw_Preview();
  void Draw_Palette();
  void Bar_Mouse(int32_t Bar, int32_t X);
  uint32_t Hue_Entry(int32_t I) const;
  void Set_Current(uint32_t C, int32_t Source);
  void Hook_Bar(TImage_Box& Bar, int32_t Index);
};

extern std::unique_ptr<TColorPicker> ColorPicker;
