// A shown form in a window of its own: an SDL window with an OpenGL context and a Dear ImGui
// context with its font, drawn from the form's controls each frame. User actions reach the controls through
// their user-side calls, so the form's events fire as they would on a click. A hidden form's
// window is hidden and nothing of it is drawn.
#pragma once

#include <cfloat>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/forms/Forms.h"

struct SDL_Window;
struct ImGuiContext;

class TForm_Window {
 public:
  // When the window and its contexts are made: now (hidden until the form is shown), or on the
  // first frame that finds the form shown (or the first question about its font), so that a form
  // the player may never open costs nothing at start.
  enum class TOpen { Now, When_Shown };
  // Throws std::runtime_error when the system gives no window or context now; one made when shown
  // says so on stderr once, and the form stays without a window.
  explicit TForm_Window(TForm& Form, TOpen When = TOpen::Now);
  ~TForm_Window();
  TForm_Window(const TForm_Window&) = delete;
  TForm_Window& operator=(const TForm_Window&) = delete;

  // One pass of the loop: nothing but hiding the window when the form is hidden. A shown form is
  // drawn only when something calls for it: the form's state changed (texts, entries,
  // selections, places, pictures), its window had events or mouse input was injected (and then a
  // few frames more, which the controls take to settle), a control is held down (a repeating
  // spin button), or an edit field's caret blinks. An idle form costs no drawing. The window's
  // title follows the form's caption, shown or not.
  void Frame();
  int32_t Frames_Drawn() const { return Drawn; }
  // The window wants its next frames at once rather than after the loop's wait for events.
  bool Settling() const { return Settle > 0 && Form.Visible(); }

  // True when a left press at X, Y (client pixels) moves the window, as on the bare face of a
  // form without a border: never on a shown control, and never while a list (or another popup)
  // is open over the form or a control is held, since such a press belongs to them.
  bool Drags_At(int32_t X, int32_t Y);

  // Mouse state for the following frames in client pixels, in place of the system's (tests, and
  // systems whose windows get no pointer focus); Release_Mouse returns to the system's.
  void Inject_Mouse(float X, float Y, bool Down);
  void Release_Mouse() { Injected = false; }

  // True when the window's font has a glyph of its own for the code point.
  bool Has_Glyph(char16_t C);
  // Width in pixels of a one-line text in the window's font (0 without a window).
  float Text_Width(const std::u16string& Text);
  // The last frame's pixels, RGBA rows from the bottom (Width x Height of the form).
  const std::vector<uint8_t>& Last_Pixels() const { return Pixels; }
  bool Keep_Pixels = false;

  // Nil until the window is made.
  SDL_Window* Window() const { return Win; }
  TForm& Form;

 private:
  void Create();
  // Makes the window and its contexts if they are not made yet; false when they cannot be.
  bool Opened();
  void Draw_Controls();
  // Lays the form out for its texts: from the places and sizes its code gave it (the form's
  // and its controls'), never from those an earlier layout made, so that a form grown for long
  // texts (another language) shrinks again with shorter ones. Answers how much wider it got.
  int32_t Lay_Out();
  // Grows the form for wrapped labels that need more height (Grow_Form); true when it grew.
  bool Fit_Labels();
  // Widens each control whose text would be cut, a list box narrower than its longest entry or a
  // one-line label narrower than its caption, with the others of its column; moves what lies
  // right of it on its rows (and what is aligned with that) by as much, and widens the form by
  // what its rightmost control grew; answers that growth.
  int32_t Fit_Widths();
  void Place_Centred();
  // Raises the window and gives it the keys; one that stays on top states that again first.
  void To_Front();
  bool Handle_Event(const void* Event);
  // A digest of everything the form shows, to tell whether it changed since the last frame.
  uint64_t State_Digest() const;
  // Passes on the key releases held back (the window's ImGui context current).
  void Release_Late_Keys();
  void Draw();

  SDL_Window* Win = nullptr;
  void* Gl = nullptr;
  ImGuiContext* Ctx = nullptr;
  int32_t Listener = -1;
  bool Failed = false;  // the window could not be made
  int32_t Drawn = 0;
  // Redrawing: the digest of the state last drawn, frames still owed after input, and whether
  // the last frame left a control held or an edit field taking text.
  uint64_t Drawn_Digest = 0, Fitted_Digest = 0;
  // Places and sizes as the form's code set them and as the last layout left them, the form's
  // first, then its controls' in order: a value the code has changed since is its new design.
  std::vector<int32_t> Designed, Laid_Out;
  int32_t Settle = 0;
  bool Held = false, Editing = false;
  uint32_t Last_Draw_Ms = 0;
  // Keys (scan codes) pressed since the last frame, and releases held back until a frame has
  // seen their press.
  std::vector<int> Unseen_Keys, Late_Key_Ups;
  // A list that closes still covers the form for the frame after (the controls under it see no
  // mouse), and a key read with a press in one frame may close the list the press was meant to
  // miss. Such frames keep new presses to themselves; the frame after them gets the press.
  int32_t Quiet_Frames = 0;
  bool Owed_Press[3] = {false, false, false};
  // Holds back the presses a quiet frame would lose, or hands them over (ImGui's io current).
  void Pass_Presses(bool Quiet);
  // Where the pointer stands in the window, from the window's own events (ImGui's io current).
  void Read_Pointer();
  // A list closed over the controls below it: none of them lights up under a pointer that has
  // neither moved nor pressed since, as none had it come onto them.
  bool Hover_Held_Back = false;
  float Held_Back_X = 0, Held_Back_Y = 0;
  // A window goes to the front again with the keys when the form was shown again while shown
  // (a second start of the program brings its windows back over the others); one that stays on
  // top also when the full-screen game took the focus, and it states its on-top state again
  // when a windowed game took it.
  uint32_t Seen_Show_Calls = 0;
  enum class TRestack { None, On_Top, To_Front } Restack = TRestack::None;
  bool Injected = false;
  float Mouse_X = 0, Mouse_Y = 0;
  // The pointer in the last frame drawn (-FLT_MAX: off the window), and whether it moved since.
  float Pointer_X = -FLT_MAX, Pointer_Y = -FLT_MAX;
  bool Pointer_Moved = false;
  bool Mouse_Down = false;
  std::vector<uint8_t> Pixels;
  struct TTexture {
    unsigned int Name = 0;
    uint32_t Version = 0;
  };
  std::map<const TControl*, TTexture> Textures;  // pictures of the form's image controls
  unsigned int Texture_Of(const TImage_Box& Image);
};

// Runs a frame of every open form window (the main loop calls it once per pass), in the order
// the windows were made: those that come to the front in one pass stack in that order, and the
// last of them has the keys.
void Draw_Form_Windows();
// Some shown form window still owes frames after input: the loop should not wait for events.
bool Form_Windows_Settling();

// The font every form window draws with, and the code point ranges it is built with (Latin-1,
// Latin Extended-A, Cyrillic, general punctuation).
inline constexpr const char* Form_Font_File = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
