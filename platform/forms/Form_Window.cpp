#include "platform/forms/Form_Window.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl2.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <tuple>

#include "platform/app/App_Sdl.h"
#include "platform/app/Clock.h"
#include "platform/gfx/Gfx.h"
#include "platform/text/Utf16.h"

namespace {

const ImWchar Glyph_Ranges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x0400, 0x04FF, 0x2010, 0x205E, 0};

std::vector<TForm_Window*>& Open_Windows() {
  static std::vector<TForm_Window*> List;
  return List;
}

// Makes a window's GL and ImGui contexts current for a scope and puts the previous ones back,
// so the game's own context is never left switched.
struct TContext_Scope {
  SDL_Window* Old_Window;
  SDL_GLContext Old_Gl;
  ImGuiContext* Old_Imgui;
  TContext_Scope(SDL_Window* W, void* Gl, ImGuiContext* Ctx)
      : Old_Window(SDL_GL_GetCurrentWindow()), Old_Gl(SDL_GL_GetCurrentContext()),
        Old_Imgui(ImGui::GetCurrentContext()) {
    SDL_GL_MakeCurrent(W, Gl);
    ImGui::SetCurrentContext(Ctx);
  }
  ~TContext_Scope() {
    ImGui::SetCurrentContext(Old_Imgui);
    SDL_GL_MakeCurrent(Old_Window, Old_Gl);
  }
};

std::string U8(const std::u16string& S) { return Wide_To_Utf8(S); }

// Room a label grown to its caption keeps before what stands right of it.
constexpr float Label_Gap = 8;

// The form's font, its glyphs built; the window's ImGui context must be current.
ImFont* Form_Font() {
  ImFontAtlas* Atlas = ImGui::GetIO().Fonts;
  if (!Atlas->IsBuilt()) Atlas->Build();
  return Atlas->Fonts[0];
}

float Line_Width(ImFont* Font, const std::u16string& S) {
  const std::string Text = U8(S);
  return Font->CalcTextSizeA(Font->FontSize, FLT_MAX, 0, Text.c_str(), Text.c_str() + Text.size()).x;
}

// A list (or another popup) is open over the form; the window's ImGui context current.
bool Popup_Open() { return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel); }

// The window is one of the forms' (not the game's).
bool Is_Form_Window(Uint32 Id) {
  for (const TForm_Window* W : Open_Windows())
    if (W->Window() && SDL_GetWindowID(W->Window()) == Id) return true;
  return false;
}

// States a window's on-top state anew: SDL passes on only a change of its own flag, so the flag
// goes off and on again (a hidden window's state is set on it, a shown one's is asked of the
// window manager).
void Assert_On_Top(SDL_Window* W) {
  SDL_SetWindowAlwaysOnTop(W, SDL_FALSE);
  SDL_SetWindowAlwaysOnTop(W, SDL_TRUE);
}

SDL_HitTestResult Hit_Test(SDL_Window*, const SDL_Point* P, void* Data) {
  return static_cast<TForm_Window*>(Data)->Drags_At(P->x, P->y) ? SDL_HITTEST_DRAGGABLE
                                                                : SDL_HITTEST_NORMAL;
}

// Frames drawn after input before the form rests: a press and its release read in one pump are
// seen over two frames, and a list that opens appears one frame after its click.
constexpr int32_t Settle_Frames = 3;
// While an edit field takes text its caret blinks (on 0.8 s, off 0.4 s): a frame this often.
constexpr uint32_t Caret_Frame_Ms = 100;

// FNV-1a, 64 bits.
struct TDigest {
  uint64_t H = 14695981039346656037ull;
  void Bytes(const void* P, size_t N) {
    for (size_t I = 0; I < N; ++I) {
      H ^= static_cast<const uint8_t*>(P)[I];
      H *= 1099511628211ull;
    }
  }
  void Int(int64_t V) { Bytes(&V, sizeof V); }
  void Text(const std::u16string& S) {
    Int(static_cast<int64_t>(S.size()));
    Bytes(S.data(), S.size() * sizeof(char16_t));
  }
  void Texts(const std::vector<std::u16string>& List) {
    Int(static_cast<int64_t>(List.size()));
    for (const std::u16string& S : List) Text(S);
  }
};

}  // namespace

TForm_Window::TForm_Window(TForm& F, TOpen When) : Form(F) {
  if (When == TOpen::Now) Create();
  Listener = Add_Event_Listener([this](const SDL_Event& E) { return Handle_Event(&E); });
  Open_Windows().push_back(this);
}

void TForm_Window::Create() {
  Uint32 Flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if (Form.Borderless) Flags |= SDL_WINDOW_BORDERLESS;
  if (Form.Stay_On_Top) Flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  SDL_Window* Old_Window = SDL_GL_GetCurrentWindow();
  SDL_GLContext Old_Gl = SDL_GL_GetCurrentContext();
  Win = SDL_CreateWindow(U8(Form.Caption).c_str(), Form.Left, Form.Top, std::max(Form.Width, 1),
                         std::max(Form.Height, 1), Flags);
  if (!Win) throw std::runtime_error(std::string("form window: ") + SDL_GetError());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  Gl = SDL_GL_CreateContext(Win);
  if (!Gl) {
    std::string E = SDL_GetError();
    SDL_DestroyWindow(Win);
    Win = nullptr;
    SDL_GL_MakeCurrent(Old_Window, Old_Gl);
    throw std::runtime_error("form window context: " + E);
  }
  gfx::Note_Current_Context();  // spares the start-up check a test context of its own
  if (Form.Borderless) SDL_SetWindowHitTest(Win, Hit_Test, this);

  ImGuiContext* Old_Imgui = ImGui::GetCurrentContext();
  IMGUI_CHECKVERSION();
  Ctx = ImGui::CreateContext();
  ImGui::SetCurrentContext(Ctx);
  ImGuiIO& Io = ImGui::GetIO();
  Io.IniFilename = nullptr;  // the forms keep no layout file
  Io.LogFilename = nullptr;
  if (!Io.Fonts->AddFontFromFileTTF(Form_Font_File, 15.0f, nullptr, Glyph_Ranges))
    Io.Fonts->AddFontDefault();
  ImGui::StyleColorsLight();
  ImGui_ImplSDL2_InitForOpenGL(Win, Gl);
  ImGui_ImplOpenGL2_Init();
  ImGui::SetCurrentContext(Old_Imgui);
  SDL_GL_MakeCurrent(Old_Window, Old_Gl);
}

bool TForm_Window::Opened() {
  if (Win) return true;
  if (Failed) return false;
  try {
    Create();
    return true;
  } catch (const std::exception& E) {
    // Said once; the form goes on without a window, as one whose window never opened.
    Failed = true;
    std::fprintf(stderr, "%s: %s\n", Form.Name.c_str(), E.what());
    return false;
  }
}

TForm_Window::~TForm_Window() {
  auto& L = Open_Windows();
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
  Remove_Event_Listener(Listener);
  if (!Win) return;
  {
    TContext_Scope S(Win, Gl, Ctx);
    for (auto& [Control, T] : Textures) glDeleteTextures(1, &T.Name);
    ImGui_ImplOpenGL2_Shutdown();
    ImGui_ImplSDL2_Shutdown();
  }
  ImGui::DestroyContext(Ctx);
  SDL_GL_DeleteContext(Gl);
  SDL_DestroyWindow(Win);
}

bool TForm_Window::Handle_Event(const void* Event) {
  if (!Win) return false;  // no window yet: no event is its
  const SDL_Event& E = *static_cast<const SDL_Event*>(Event);
  Uint32 Id = SDL_GetWindowID(Win);
  Uint32 Event_Window = 0;
  switch (E.type) {
    case SDL_WINDOWEVENT: Event_Window = E.window.windowID; break;
    case SDL_MOUSEMOTION: Event_Window = E.motion.windowID; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: Event_Window = E.button.windowID; break;
    case SDL_MOUSEWHEEL: Event_Window = E.wheel.windowID; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: Event_Window = E.key.windowID; break;
    case SDL_TEXTINPUT: Event_Window = E.text.windowID; break;
    default: return false;
  }
  if (Event_Window != Id) {
    // A window manager lifts a focused full-screen window over those that stay on top: the
    // full-screen game taking the focus (a click on it) would hide this one, still shown, behind
    // it, so this one takes the focus back. A game in a window keeps the focus it took.
    if (E.type == SDL_WINDOWEVENT && E.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && Form.Stay_On_Top &&
        Form.Visible() && !Is_Form_Window(Event_Window)) {
      SDL_Window* Other = SDL_GetWindowFromID(Event_Window);
      Restack = std::max(Restack, Other && (SDL_GetWindowFlags(Other) & SDL_WINDOW_FULLSCREEN) ? TRestack::To_Front
                                                                                                : TRestack::On_Top);
    }
    return false;
  }
  if (E.type == SDL_WINDOWEVENT && E.window.event == SDL_WINDOWEVENT_CLOSE) {
    Form.Close();
    return true;
  }
  if (E.type == SDL_WINDOWEVENT && E.window.event == SDL_WINDOWEVENT_MOVED) {
    Form.Left = E.window.data1;
    Form.Top = E.window.data2;
  }
  Settle = Settle_Frames;
  if (E.type == SDL_KEYDOWN && Form.On_Key_Down && Form.Enabled)
    Form.On_Key_Down(Sdl_Key_To_Vk(E.key.keysym.sym, E.key.keysym.scancode));
  // The controls read a key as held in some frame: a release read in the same pump as its press
  // waits for the frame that sees the press, or a quick tap of Escape would never reach them.
  if (E.type == SDL_KEYUP && std::find(Unseen_Keys.begin(), Unseen_Keys.end(),
                                       E.key.keysym.scancode) != Unseen_Keys.end()) {
    Late_Key_Ups.push_back(E.key.keysym.scancode);
    return true;
  }
  if (E.type == SDL_KEYDOWN) Unseen_Keys.push_back(E.key.keysym.scancode);
  ImGuiContext* Old = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(Ctx);
  ImGui_ImplSDL2_ProcessEvent(&E);
  ImGui::SetCurrentContext(Old);
  return true;
}

void TForm_Window::Pass_Presses(bool Quiet) {
  ImGuiIO& Io = ImGui::GetIO();
  // Frames follow until a press held back has been given and let go.
  if (Quiet || std::find(std::begin(Owed_Press), std::end(Owed_Press), true) != std::end(Owed_Press))
    Settle = std::max(Settle, 2);
  for (int32_t B = 0; B < 3; ++B) {
    if (Quiet) {
      // Only a press new in this frame waits; a button held from before stays held.
      if (Io.MouseDown[B] && Io.MouseDownDuration[B] < 0.0f) Owed_Press[B] = true;
      if (Owed_Press[B]) Io.MouseDown[B] = false;
    } else if (Owed_Press[B]) {
      Io.MouseDown[B] = true;  // released since or not, it is a press, and a release follows
      Owed_Press[B] = false;
    }
  }
}

void TForm_Window::Read_Pointer() {
  // The backend takes the pointer's place on the screen less the window's, but SDL refreshes
  // that place under X only on raw device motion: a pointer moved while a button holds it (a
  // list's scroll thumb dragged) or moved on by a warp stays where it was for the backend. The
  // window's own motion events place it, also outside while a held button captures the mouse.
  ImGuiIO& Io = ImGui::GetIO();
  if (SDL_GetMouseFocus() == Win) {
    int X = 0, Y = 0;
    SDL_GetMouseState(&X, &Y);
    Io.MousePos = ImVec2(static_cast<float>(X), static_cast<float>(Y));
  } else if (!ImGui::IsAnyMouseDown()) {
    Io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);  // the pointer is over another window
  }
}

void TForm_Window::Release_Late_Keys() {
  ImGuiIO& Io = ImGui::GetIO();
  for (const int Key : Late_Key_Ups)
    if (Key >= 0 && Key < IM_ARRAYSIZE(Io.KeysDown)) Io.KeysDown[Key] = false;
  Late_Key_Ups.clear();
  Unseen_Keys.clear();
}

void TForm_Window::Inject_Mouse(float X, float Y, bool Down) {
  Injected = true;
  Mouse_X = X;
  Mouse_Y = Y;
  Mouse_Down = Down;
  Settle = Settle_Frames;
}

bool TForm_Window::Drags_At(int32_t X, int32_t Y) {
  if (!Win || !Form.Borderless) return false;
  // An open list lies over the controls below it and the gaps between them: a press anywhere
  // then picks an entry or closes the list. A held control keeps the mouse until its release.
  ImGuiContext* Old = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(Ctx);
  const bool Busy = Popup_Open() || ImGui::IsAnyItemActive();
  ImGui::SetCurrentContext(Old);
  if (Busy) return false;
  for (const TControl* C : Form.Controls())
    if (C->Visible && C->Contains(X - C->Left, Y - C->Top)) return false;
  return true;
}

uint64_t TForm_Window::State_Digest() const {
  TDigest D;
  D.Int(Form.Left);
  D.Int(Form.Top);
  D.Int(Form.Width);
  D.Int(Form.Height);
  D.Int(Form.Enabled);
  for (const TControl* C : Form.Controls()) {
    D.Text(C->Caption);
    D.Int(C->Left);
    D.Int(C->Top);
    D.Int(C->Width);
    D.Int(C->Height);
    D.Int(C->Visible * 2 + C->Enabled);
    switch (C->Kind) {
      case TControl_Kind::Label: break;
      case TControl_Kind::Combo_Box: {
        const auto* B = static_cast<const TCombo_Box*>(C);
        D.Texts(B->Items);
        D.Int(B->Item_Index());
        break;
      }
      case TControl_Kind::Check_Box: D.Int(static_cast<const TCheck_Box*>(C)->Checked()); break;
      case TControl_Kind::Panel_Button: D.Int(static_cast<const TPanel_Button*>(C)->Lowered); break;
      case TControl_Kind::Button: break;
      case TControl_Kind::Spin_Edit: {
        const std::string T = static_cast<const TSpin_Edit_Box*>(C)->Text();
        D.Int(static_cast<int64_t>(T.size()));
        D.Bytes(T.data(), T.size());
        break;
      }
      case TControl_Kind::Track_Bar: {
        const auto* T = static_cast<const TTrack_Bar*>(C);
        D.Int(T->Min);
        D.Int(T->Max);
        D.Int(T->Position());
        break;
      }
      case TControl_Kind::Image: D.Int(static_cast<const TImage_Box*>(C)->Version); break;
      case TControl_Kind::Check_List: {
        const auto* L = static_cast<const TCheck_List_Box*>(C);
        D.Texts(L->Items);
        for (bool B : L->Checked) D.Int(B);
        D.Int(L->Item_Index);
        break;
      }
    }
  }
  return D.H;
}

bool TForm_Window::Has_Glyph(char16_t C) {
  if (!Opened()) return false;
  ImGuiContext* Old = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(Ctx);
  bool Found = Form_Font()->FindGlyphNoFallback(static_cast<ImWchar>(C)) != nullptr;
  ImGui::SetCurrentContext(Old);
  return Found;
}

bool TForm_Window::Fit_Labels() {
  ImGuiContext* Old = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(Ctx);
  ImFont* Font = Form_Font();
  bool Grew = false;
  for (TControl* C : Form.Controls()) {
    if (C->Kind != TControl_Kind::Label || !C->Visible) continue;
    auto* L = static_cast<TLabel*>(C);
    if (!L->Word_Wrap || !L->Grow_Form || L->Width <= 0) continue;
    const std::string Text = U8(L->Caption);
    const ImVec2 Size = Font->CalcTextSizeA(Font->FontSize, FLT_MAX, static_cast<float>(L->Width),
                                            Text.c_str(), Text.c_str() + Text.size());
    const int32_t Need = static_cast<int32_t>(std::ceil(Size.y));
    if (Need <= L->Height) continue;
    const int32_t Grow = Need - L->Height;
    const int32_t Bottom = L->Top + L->Height;
    for (TControl* Below : Form.Controls())
      if (Below != L && Below->Top >= Bottom) Below->Top += Grow;
    L->Height = Need;
    Form.Height += Grow;
    Grew = true;
  }
  ImGui::SetCurrentContext(Old);
  return Grew;
}

int32_t TForm_Window::Fit_Widths() {
  ImGuiContext* Old = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(Ctx);
  ImFont* Font = Form_Font();
  const ImGuiStyle& Style = ImGui::GetStyle();
  // A closed list shows its entry after the frame's padding, left of an arrow button as wide as
  // the box is high.
  const float Arrow = Font->FontSize + Style.FramePadding.y * 2;
  const float Room = Style.FramePadding.x * 2 + Arrow;

  std::vector<TControl*> Shown;
  for (TControl* C : Form.Controls())
    if (C->Visible && C->Width > 0 && C->Height > 0) Shown.push_back(C);
  int32_t Old_Right = 0;
  for (const TControl* C : Shown) Old_Right = std::max(Old_Right, C->Left + C->Width);

  // Controls of one kind that start at the same place with the same width make a column and
  // stay alike: the column takes the width its widest text needs.
  struct TColumn {
    int32_t Need = 0;
    std::vector<TControl*> Members;
  };
  std::map<std::tuple<int32_t, int32_t, int32_t>, TColumn> Columns;  // by left, width, kind
  for (TControl* C : Shown) {
    float Need = 0;
    if (C->Kind == TControl_Kind::Combo_Box) {
      for (const std::u16string& Item : static_cast<TCombo_Box*>(C)->Items) Need = std::max(Need, Line_Width(Font, Item));
      Need += Room;
    } else if (C->Kind == TControl_Kind::Label && !static_cast<TLabel*>(C)->Word_Wrap) {
      Need = Line_Width(Font, C->Caption) + Label_Gap;
    } else {
      continue;
    }
    TColumn& Col = Columns[{C->Left, C->Width, static_cast<int32_t>(C->Kind)}];
    Col.Need = std::max(Col.Need, static_cast<int32_t>(std::ceil(Need)));
    Col.Members.push_back(C);
  }
  ImGui::SetCurrentContext(Old);

  auto Same_Row = [](const TControl* A, const TControl* B) {
    return A->Top < B->Top + B->Height && B->Top < A->Top + A->Height;
  };
  // From the left, so that a column moved by one before it grows from where it now stands.
  for (auto& [Key, Col] : Columns) {
    const int32_t Grow = Col.Need - std::get<1>(Key);
    if (Grow <= 0) continue;
    // What lies right of a member on its row moves, and with it what is aligned with a moved
    // control or lies right of one on its row, each once: the form's columns stay columns.
    std::vector<TControl*> Moved;
    auto Is_Moved = [&Moved](const TControl* C) { return std::find(Moved.begin(), Moved.end(), C) != Moved.end(); };
    auto Is_Member = [&Members = Col.Members](const TControl* C) {
      return std::find(Members.begin(), Members.end(), C) != Members.end();
    };
    for (const TControl* M : Col.Members)
      for (TControl* D : Shown)
        if (!Is_Member(D) && !Is_Moved(D) && D->Left >= M->Left + M->Width && Same_Row(M, D)) Moved.push_back(D);
    for (size_t I = 0; I < Moved.size(); ++I)
      for (TControl* D : Shown)
        if (!Is_Member(D) && !Is_Moved(D) &&
            (D->Left == Moved[I]->Left || (D->Left >= Moved[I]->Left + Moved[I]->Width && Same_Row(Moved[I], D))))
          Moved.push_back(D);
    for (TControl* D : Moved) D->Left += Grow;
    for (TControl* M : Col.Members) M->Width += Grow;
  }
  int32_t New_Right = 0;
  for (const TControl* C : Shown) New_Right = std::max(New_Right, C->Left + C->Width);
  const int32_t Growth = std::max(0, New_Right - Old_Right);
  Form.Width += Growth;
  return Growth;
}

int32_t TForm_Window::Lay_Out() {
  std::vector<int32_t*> Fields{&Form.Width, &Form.Height};
  for (TControl* C : Form.Controls())
    for (int32_t* F : {&C->Left, &C->Top, &C->Width, &C->Height}) Fields.push_back(F);
  if (Designed.size() != Fields.size()) {
    Designed.clear();
    for (const int32_t* F : Fields) Designed.push_back(*F);
    Laid_Out = Designed;
  }
  const int32_t Was = Form.Width;
  for (size_t I = 0; I < Fields.size(); ++I) {
    if (*Fields[I] == Laid_Out[I])
      *Fields[I] = Designed[I];
    else
      Designed[I] = *Fields[I];
  }
  Fit_Labels();
  Fit_Widths();
  for (size_t I = 0; I < Fields.size(); ++I) Laid_Out[I] = *Fields[I];
  return Form.Width - Was;
}

float TForm_Window::Text_Width(const std::u16string& Text) {
  if (!Opened()) return 0;
  ImGuiContext* Old = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(Ctx);
  const float W = Line_Width(Form_Font(), Text);
  ImGui::SetCurrentContext(Old);
  return W;
}

void TForm_Window::Place_Centred() {
  int Display = SDL_GetWindowDisplayIndex(Win);
  SDL_Rect B{0, 0, 0, 0};
  if (Display < 0 || SDL_GetDisplayBounds(Display, &B) != 0) return;
  Form.Left = B.x + (B.w - Form.Width) / 2;
  Form.Top = B.y + (B.h - Form.Height) / 2;
  SDL_SetWindowPosition(Win, Form.Left, Form.Top);
}

void TForm_Window::Frame() {
  // The window's title follows the form's caption (a borderless window shows it only where the
  // desktop lists its windows).
  const std::string Title = U8(Form.Caption);
  if (Title != SDL_GetWindowTitle(Win)) SDL_SetWindowTitle(Win, Title.c_str());
  if (!Form.Visible()) {
    if (Win && (SDL_GetWindowFlags(Win) & SDL_WINDOW_SHOWN)) SDL_HideWindow(Win);
    // Nor does a press held back go to the next showing.
    Quiet_Frames = 0;
    Pointer_X = Pointer_Y = -FLT_MAX;  // shown again under the pointer, it comes onto the window
    std::fill(std::begin(Owed_Press), std::end(Owed_Press), false);
    if (!Late_Key_Ups.empty()) {  // no key stays down for the next showing
      ImGuiContext* Old = ImGui::GetCurrentContext();
      ImGui::SetCurrentContext(Ctx);
      Release_Late_Keys();
      ImGui::SetCurrentContext(Old);
    }
    return;
  }
  if (!Opened()) return;
  // Texts are measured again only when the form changed since they last were.
  int32_t Wider = 0;
  if (State_Digest() != Fitted_Digest) {
    Wider = Lay_Out();
    Fitted_Digest = State_Digest();
  }
  if (!(SDL_GetWindowFlags(Win) & SDL_WINDOW_SHOWN)) {
    // A form widened before it shows grows on both sides of where it was to stand.
    Form.Left -= Wider / 2;
    SDL_SetWindowSize(Win, std::max(Form.Width, 1), std::max(Form.Height, 1));
    if (Form.Centred)
      Place_Centred();
    else
      SDL_SetWindowPosition(Win, Form.Left, Form.Top);
    // A window manager drops a window's on-top state when the window is hidden, and SDL only
    // states it when the window is made: every showing states it again, for the manager to read
    // as it maps the window.
    if (Form.Stay_On_Top) Assert_On_Top(Win);
    SDL_ShowWindow(Win);
    // Placed once more now that it is shown: a window manager that frames a window moved while
    // hidden can leave SDL believing it stands twice as far from the corner as it does, and
    // the mouse's place in the window (and where the other forms go) is worked out from that.
    SDL_SetWindowPosition(Win, Form.Left, Form.Top);
    // A window that stays on top comes up above the others and takes the keys: without a
    // window manager nothing else lifts it over a (full-screen) game window raised after it
    // was made. A manager still dropping the state of the last hiding is asked once more now
    // that it manages the window.
    if (Form.Stay_On_Top) To_Front();
    Settle = Settle_Frames;
  } else {
    if (Form.Show_Calls() != Seen_Show_Calls ||
        (Form.Stay_On_Top && Restack == TRestack::To_Front)) {
      To_Front();
      Settle = Settle_Frames;
    } else if (Form.Stay_On_Top && Restack == TRestack::On_Top) {
      Assert_On_Top(Win);
    }
    // The form changed its size while shown (a longer or shorter text).
    int W = 0, H = 0;
    SDL_GetWindowSize(Win, &W, &H);
    if (W != std::max(Form.Width, 1) || H != std::max(Form.Height, 1)) {
      SDL_SetWindowSize(Win, std::max(Form.Width, 1), std::max(Form.Height, 1));
      if (Form.Centred) Place_Centred();
    }
  }
  Seen_Show_Calls = Form.Show_Calls();
  Restack = TRestack::None;
  // What a handler changes while a frame runs is drawn by the next, so the state is read first.
  const uint64_t Digest = State_Digest();
  if (Digest != Drawn_Digest) Settle = std::max(Settle, 1);
  const uint32_t Now = App_Tick_Count();
  if (Settle == 0 && !Held && !(Editing && Now - Last_Draw_Ms >= Caret_Frame_Ms)) return;
  if (Settle > 0) --Settle;
  Drawn_Digest = Digest;
  Last_Draw_Ms = Now;
  Draw();
  // Closed by its own controls (the start window on Play): off the screen now, before whatever
  // the close set going (play starting, levels loading) keeps the loop busy.
  if (!Form.Visible()) SDL_HideWindow(Win);
}

void TForm_Window::To_Front() {
  if (Form.Stay_On_Top) Assert_On_Top(Win);
  SDL_RaiseWindow(Win);
  SDL_SetWindowInputFocus(Win);
}

void TForm_Window::Draw() {
  TContext_Scope S(Win, Gl, Ctx);
  ImGui_ImplOpenGL2_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& Io = ImGui::GetIO();
  Io.DisplaySize = ImVec2(static_cast<float>(Form.Width), static_cast<float>(Form.Height));
  if (Injected) {
    Io.MousePos = ImVec2(Mouse_X, Mouse_Y);
    Io.MouseDown[0] = Mouse_Down;
  } else {
    Read_Pointer();
  }
  // The pointer moved since the last frame, or came onto the window: only that marks a button
  // it is over. A pointer at rest leaves the mark where the keys put it.
  Pointer_Moved = ImGui::IsMousePosValid(&Io.MousePos) &&
                  (Io.MousePos.x != Pointer_X || Io.MousePos.y != Pointer_Y);
  Pointer_X = Io.MousePos.x;
  Pointer_Y = Io.MousePos.y;
  const bool List_Was_Open = Popup_Open();
  const bool Quiet = Quiet_Frames > 0 || (List_Was_Open && !Unseen_Keys.empty());
  if (Quiet_Frames > 0) --Quiet_Frames;
  Pass_Presses(Quiet);
  const ImVec2 Pointer = Io.MousePos;
  if (Hover_Held_Back) {
    if (Pointer.x != Held_Back_X || Pointer.y != Held_Back_Y || ImGui::IsAnyMouseDown())
      Hover_Held_Back = false;
    else
      Io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  }
  ImGui::NewFrame();
  Draw_Controls();
  if (List_Was_Open && !Popup_Open()) {
    Quiet_Frames = 1;
    Settle = std::max(Settle, 1);
    Hover_Held_Back = true;
    Held_Back_X = Pointer.x;
    Held_Back_Y = Pointer.y;
  }
  Held = ImGui::IsAnyItemActive() && ImGui::IsAnyMouseDown();
  Editing = Io.WantTextInput;
  // This frame saw the keys pressed: the releases that waited for it count from the next.
  Release_Late_Keys();
  ImGui::Render();
  glViewport(0, 0, Form.Width, Form.Height);
  glClearColor(0.92f, 0.92f, 0.92f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
  if (Keep_Pixels) {
    Pixels.resize(static_cast<size_t>(Form.Width) * Form.Height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, Form.Width, Form.Height, GL_RGBA, GL_UNSIGNED_BYTE, Pixels.data());
  }
  SDL_GL_SwapWindow(Win);
  ++Drawn;
}

unsigned int TForm_Window::Texture_Of(const TImage_Box& Image) {
  TTexture& T = Textures[&Image];
  if (T.Name != 0 && T.Version == Image.Version) return T.Name;
  if (T.Name == 0) glGenTextures(1, &T.Name);
  glBindTexture(GL_TEXTURE_2D, T.Name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // 0xAARRGGBB words are B, G, R, A bytes in memory.
  std::vector<uint8_t> Rgba(Image.Pixels.size() * 4);
  for (size_t I = 0; I < Image.Pixels.size(); ++I) {
    const uint32_t C = Image.Pixels[I];
    Rgba[I * 4] = static_cast<uint8_t>(C >> 16);
    Rgba[I * 4 + 1] = static_cast<uint8_t>(C >> 8);
    Rgba[I * 4 + 2] = static_cast<uint8_t>(C);
    Rgba[I * 4 + 3] = static_cast<uint8_t>(C >> 24);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, std::max(Image.Width, 1), std::max(Image.Height, 1), 0,
               GL_RGBA, GL_UNSIGNED_BYTE, Rgba.empty() ? nullptr : Rgba.data());
  T.Version = Image.Version;
  return T.Name;
}

void TForm_Window::Draw_Controls() {
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(static_cast<float>(Form.Width), static_cast<float>(Form.Height)));
  ImGui::Begin("##form", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
  // The controls list is fixed; a handler may rebuild a list's items or hide the form, so each
  // control reads its state afresh and stops at the first action.
  for (TControl* C : Form.Controls()) {
    if (!C->Visible || C->Width <= 0 || C->Height <= 0) continue;
    ImGui::PushID(C);
    ImGui::SetCursorPos(ImVec2(static_cast<float>(C->Left), static_cast<float>(C->Top)));
    if (!C->Enabled) ImGui::BeginDisabled();
    const ImVec2 Size(static_cast<float>(C->Width), static_cast<float>(C->Height));
    switch (C->Kind) {
      case TControl_Kind::Label: {
        auto* L = static_cast<TLabel*>(C);
        const std::string Text = U8(L->Caption);
        if (!L->Word_Wrap) {
          ImGui::TextUnformatted(Text.c_str());
        } else {
          // Line by line at the label's width, each line centred when asked.
          ImFont* F = ImGui::GetFont();
          const float Wrap = Size.x;
          const char* P = Text.c_str();
          const char* End = P + Text.size();
          float Y = static_cast<float>(C->Top);
          while (P < End) {
            const char* Line_End = F->CalcWordWrapPositionA(1.0f, P, End, Wrap);
            if (Line_End == P) ++Line_End;  // a word wider than the label still moves on
            const char* Cut = Line_End;
            while (Cut > P && (Cut[-1] == ' ' || Cut[-1] == '\n')) --Cut;
            const char* Nl = static_cast<const char*>(std::memchr(P, '\n', size_t(Cut - P)));
            if (Nl) Cut = Line_End = Nl;
            const float W = ImGui::CalcTextSize(P, Cut).x;
            const float X = C->Left + (L->Centred ? std::max(0.0f, (Wrap - W) / 2) : 0.0f);
            ImGui::SetCursorPos(ImVec2(X, Y));
            ImGui::TextUnformatted(P, Cut);
            Y += ImGui::GetTextLineHeight();
            P = Line_End;
            while (P < End && (*P == ' ' || *P == '\n')) {
              if (*P == '\n') {
                ++P;
                break;
              }
              ++P;
            }
          }
        }
        if (ImGui::IsItemClicked(ImGuiMouseButton_Left)) L->Click();
        break;
      }
      case TControl_Kind::Combo_Box: {
        auto* B = static_cast<TCombo_Box*>(C);
        ImGui::SetNextItemWidth(Size.x);
        if (ImGui::BeginCombo("##combo", U8(B->Text()).c_str())) {
          // Escape closes the open list and keeps the entry it had.
          if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) ImGui::CloseCurrentPopup();
          for (int32_t I = 0; I < B->Count(); ++I) {
            ImGui::PushID(I);
            bool Picked = ImGui::Selectable(U8(B->Items[I]).c_str(), I == B->Item_Index());
            ImGui::PopID();
            if (Picked) {
              B->Choose(I);
              break;
            }
          }
          ImGui::EndCombo();
        }
        break;
      }
      case TControl_Kind::Check_Box: {
        auto* B = static_cast<TCheck_Box*>(C);
        bool V = B->Checked();
        if (ImGui::Checkbox("##check", &V)) B->Click();
        break;
      }
      case TControl_Kind::Panel_Button: {
        auto* P = static_cast<TPanel_Button*>(C);
        ImVec2 Origin = ImGui::GetCursorScreenPos();
        ImGui::InvisibleButton("##panel", Size);
        ImVec2 Mouse = ImGui::GetIO().MousePos;
        int32_t X = static_cast<int32_t>(Mouse.x - Origin.x), Y = static_cast<int32_t>(Mouse.y - Origin.y);
        if (ImGui::IsItemActivated()) P->Mouse_Down(X, Y);
        if (ImGui::IsItemDeactivated()) P->Mouse_Up(X, Y);
        ImDrawList* D = ImGui::GetWindowDrawList();
        ImVec2 End(Origin.x + Size.x, Origin.y + Size.y);
        D->AddRectFilled(Origin, End, IM_COL32(212, 208, 200, 255));
        ImU32 Light = IM_COL32(255, 255, 255, 255), Dark = IM_COL32(128, 128, 128, 255);
        if (P->Lowered) std::swap(Light, Dark);
        D->AddLine(Origin, ImVec2(End.x, Origin.y), Light);
        D->AddLine(Origin, ImVec2(Origin.x, End.y), Light);
        D->AddLine(ImVec2(Origin.x, End.y - 1), ImVec2(End.x, End.y - 1), Dark);
        D->AddLine(ImVec2(End.x - 1, Origin.y), ImVec2(End.x - 1, End.y), Dark);
        std::string Text = U8(P->Caption);
        ImVec2 T = ImGui::CalcTextSize(Text.c_str());
        float Shift = P->Lowered ? 1.0f : 0.0f;
        D->AddText(ImVec2(Origin.x + (Size.x - T.x) / 2 + Shift, Origin.y + (Size.y - T.y) / 2 + Shift),
                   ImGui::GetColorU32(ImGuiCol_Text), Text.c_str());
        break;
      }
      case TControl_Kind::Button: {
        auto* B = static_cast<TButton*>(C);
        // The id stays the button's while its caption changes (a button marked as the pointer
        // comes onto it): a press and its release must meet the same button.
        // A button the form marks itself (the pointer moving onto it marks it, the keys move the
        // mark) shows no hover colour: under a resting pointer that would mark a second one.
        const bool Own_Mark = static_cast<bool>(B->On_Mouse_Move);
        if (Own_Mark) ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImGui::GetStyleColorVec4(ImGuiCol_Button));
        if (ImGui::Button((U8(B->Caption) + "###button").c_str(), Size)) B->Click();
        if (Own_Mark) ImGui::PopStyleColor();
        if (Pointer_Moved && ImGui::IsItemHovered() && Own_Mark) B->On_Mouse_Move();
        break;
      }
      case TControl_Kind::Spin_Edit: {
        auto* E = static_cast<TSpin_Edit_Box*>(C);
        const float Button = std::min(Size.y, 18.0f);
        char Buf[64];
        std::snprintf(Buf, sizeof Buf, "%s", E->Text().c_str());
        ImGui::SetNextItemWidth(std::max(Size.x - 2 * Button - 4, 8.0f));
        if (ImGui::InputText("##spin", Buf, sizeof Buf)) E->Type(Buf);
        TSpinButton* Spin = E->Spin_Button && E->Enabled ? E->Spin_Button() : nullptr;
        for (const bool Up : {true, false}) {
          ImGui::SameLine(0, 2);
          const bool Clicked = ImGui::ArrowButton(Up ? "##up" : "##down", Up ? ImGuiDir_Up : ImGuiDir_Down);
          if (!Spin) {
            if (Clicked) Up ? E->Up() : E->Down();
            continue;
          }
          // The spin button's own press, hold (repeat and drag) and release.
          const int32_t Y = static_cast<int32_t>(ImGui::GetIO().MousePos.y);
          if (ImGui::IsItemActivated())
            Spin->Mouse_Down(Up ? TSpinButton::Up_Part : TSpinButton::Down_Part,
                             ImGui::IsMouseDown(ImGuiMouseButton_Left), Y);
          else if (ImGui::IsItemActive() && ImGui::GetIO().MouseDelta.y != 0)
            Spin->Mouse_Move(Y);
          if (ImGui::IsItemDeactivated()) Spin->Mouse_Up(ImGui::IsItemHovered());
        }
        if (Spin) Spin->Poll();
        break;
      }
      case TControl_Kind::Track_Bar: {
        auto* T = static_cast<TTrack_Bar*>(C);
        int V = T->Position();
        ImGui::SetNextItemWidth(Size.x);
        if (ImGui::SliderInt("##track", &V, T->Min, T->Max)) T->Slide(V);
        break;
      }
      case TControl_Kind::Image: {
        auto* I = static_cast<TImage_Box*>(C);
        ImVec2 Origin = ImGui::GetCursorScreenPos();
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(Texture_Of(*I))), Size);
        ImVec2 M = ImGui::GetIO().MousePos;
        const int32_t X = static_cast<int32_t>(M.x - Origin.x), Y = static_cast<int32_t>(M.y - Origin.y);
        for (int32_t B = 0; B < 2; ++B) {
          if (ImGui::IsItemHovered() && ImGui::IsMouseClicked(B) && I->On_Mouse_Down)
            I->On_Mouse_Down(B, X, Y);
          if (ImGui::IsMouseReleased(B) && I->On_Mouse_Up) I->On_Mouse_Up(B, X, Y);
        }
        if (I->On_Mouse_Move && (ImGui::IsItemHovered() || ImGui::IsMouseDown(0)) &&
            (ImGui::GetIO().MouseDelta.x != 0 || ImGui::GetIO().MouseDelta.y != 0))
          I->On_Mouse_Move(X, Y);
        break;
      }
      case TControl_Kind::Check_List: {
        auto* L = static_cast<TCheck_List_Box*>(C);
        if (ImGui::BeginListBox("##list", Size)) {
          for (int32_t I = 0; I < static_cast<int32_t>(L->Items.size()); ++I) {
            ImGui::PushID(I);
            bool V = L->Checked[I];
            if (ImGui::Checkbox("##c", &V)) L->Toggle(I);
            ImGui::SameLine();
            if (ImGui::Selectable(U8(L->Items[I]).c_str(), I == L->Item_Index)) L->Item_Index = I;
            ImGui::PopID();
          }
          ImGui::EndListBox();
        }
        break;
      }
    }
    if (!C->Enabled) ImGui::EndDisabled();
    ImGui::PopID();
  }
  ImGui::End();
}

void Draw_Form_Windows() {
  // A form's handler may close another form's window while this runs.
  std::vector<TForm_Window*> List = Open_Windows();
  for (TForm_Window* W : List) {
    const auto& Now = Open_Windows();
    if (std::find(Now.begin(), Now.end(), W) != Now.end()) W->Frame();
  }
}

bool Form_Windows_Settling() {
  const auto& List = Open_Windows();
  return std::any_of(List.begin(), List.end(), [](const TForm_Window* W) { return W->Settling(); });
}
