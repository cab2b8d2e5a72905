// A shown form in a window of its own: an SDL window with an OpenGL context and a Dear ImGui
// context, drawn from the form's controls each frame. User actions reach the controls through
// their user-side calls, so the form's events fire as they would on a click. A hidden form's
// window is hidden and nothing of it is drawn.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/forms/Forms.h"

struct SDL_Window;
struct ImGuiContext;

class TForm_Window {
 public:
  // Opens the window (hidden until the form is shown). Throws std::runtime_error when the system
  // gives no window or context.
  explicit TForm_Window(TForm& Form);
  ~TForm_Window();
  TForm_Window(const TForm_Window&) = delete;
  TForm_Window& operator=(const TForm_Window&) = delete;

  // One frame: nothing but hiding the window when the form is hidden.
  void Frame();
  int32_t Frames_Drawn() const { return Drawn; }

  // Mouse state for the following frames in client pixels, in place of the system's (tests, and
  // systems whose windows get no pointer focus); Release_Mouse returns to the system's.
  void Inject_Mouse(float X, float Y, bool Down);
  void Release_Mouse() { Injected = false; }

  // True when the window's font has a glyph of its own for the code point.
  bool Has_Glyph(char16_t C) const;
  // The last frame's pixels, RGBA rows from the bottom (Width x Height of the form).
  const std::vector<uint8_t>& Last_Pixels() const { return Pixels; }
  bool Keep_Pixels = false;

  SDL_Window* Window() const { return Win; }
  TForm& Form;

 private:
  void Draw_Controls();
  // Grows the form for wrapped labels that need more height (Grow_Form); true when it grew.
  bool Fit_Labels();
  // Widens each list box (and the others of its column) whose longest entry would be cut, moves
  // what lies right of it on its rows by as much, and widens the form by what its rightmost
  // control grew; answers that growth.
  int32_t Fit_Lists();
  void Place_Centred();
  bool Handle_Event(const void* Event);

  SDL_Window* Win = nullptr;
  void* Gl = nullptr;
  ImGuiContext* Ctx = nullptr;
  int32_t Listener = -1;
  int32_t Drawn = 0;
  bool Injected = false;
  float Mouse_X = 0, Mouse_Y = 0;
  bool Mouse_Down = false;
  std::vector<uint8_t> Pixels;
  struct TTexture {
    unsigned int Name = 0;
    uint32_t Version = 0;
  };
  std::map<const TControl*, TTexture> Textures;  // pictures of the form's image controls
  unsigned int Texture_Of(const TImage_Box& Image);
};

// Draws a frame of every open form window (the main loop calls it once per pass).
void Draw_Form_Windows();

// The font every form window draws with, and the code point ranges it is built with (Latin-1,
// Latin Extended-A, Cyrillic, general punctuation).
inline constexpr const char* Form_Font_File = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
