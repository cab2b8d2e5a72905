// The OpenGL device and its resources.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/gfx/Dxt.h"
#include "platform/gfx/GL_Internal.h"
#include "platform/gfx/Gfx_GL.h"

namespace gfx {

class TGL_Device;

namespace {
bool Lose_Next_Present = false;

// What a resource needs of its device; the device clears Device when it goes.
struct TGL_Shared {
  TGL_Device* Device = nullptr;
  TGL_Context* Context = nullptr;
  bool Current() { return Device && Context && Context->Make_Current(); }
};
}  // namespace

void Lose_Device_Once() { Lose_Next_Present = true; }

// --- Resources ---------------------------------------------------------------------------------

// Buffers live in memory: draws read them as client arrays, so a lock returns the bytes as they
// were left, as the game's batch buffers need.
template <typename TBase>
class TGL_Buffer : public TBase {
 public:
  TGL_Buffer(std::shared_ptr<TGL_Shared> S, uint32_t Length, TPool P)
      : Shared(std::move(S)), Bytes(Length), Pool(P) {}
  ~TGL_Buffer() override;
  bool Lock(uint32_t Offset, uint32_t Size, void** Data, uint32_t) override {
    if (!Shared->Device || Locked || !Data || Offset > Bytes.size()) return false;
    if (Size == 0) Size = static_cast<uint32_t>(Bytes.size()) - Offset;
    if (uint64_t(Offset) + Size > Bytes.size()) return false;
    Locked = true;
    *Data = Bytes.data() + Offset;
    return true;
  }
  bool Unlock() override {
    if (!Locked) return false;
    Locked = false;
    return true;
  }
  uint32_t Length() const override { return static_cast<uint32_t>(Bytes.size()); }
  std::shared_ptr<TGL_Shared> Shared;
  std::vector<uint8_t> Bytes;
  TPool Pool;
  bool Locked = false;
};
using TGL_Vertex_Buffer = TGL_Buffer<TVertex_Buffer>;
using TGL_Index_Buffer = TGL_Buffer<TIndex_Buffer>;

class TGL_Texture;

class TGL_Surface : public TSurface {
 public:
  uint32_t Width() const override { return W; }
  uint32_t Height() const override { return H; }
  GLuint Fbo = 0;
  uint32_t W = 0, H = 0;
  bool Has_Depth = false;
};

class TGL_Texture : public TTexture {
 public:
  TGL_Texture(std::shared_ptr<TGL_Shared> S, uint32_t W, uint32_t H, uint32_t U, TFormat F,
              TPool P)
      : Shared(std::move(S)), W(W), H(H), Use(U), Fmt(F), Pl(P) {}
  ~TGL_Texture() override;
  bool Create();
  bool Lock_Rect(uint32_t Level, TLocked_Rect& Locked_Rect, uint32_t Flags) override;
  bool Unlock_Rect(uint32_t Level) override;
  TSurface* Get_Surface_Level(uint32_t Level) override {
    return (Level == 0 && Surface.Fbo) ? &Surface : nullptr;
  }
  uint32_t Width() const override { return W; }
  uint32_t Height() const override { return H; }
  TFormat Format() const override { return Fmt; }
  uint32_t Usage() const override { return Use; }
  TPool Pool() const override { return Pl; }
  int32_t Pitch() const {
    if (Is_DXT(Fmt)) return static_cast<int32_t>(W / 4 * DXT_Block_Size(Fmt));
    return static_cast<int32_t>(Fmt == TFormat::A8 ? W : 4 * W);
  }

  std::shared_ptr<TGL_Shared> Shared;
  uint32_t W, H, Use;
  TFormat Fmt;
  TPool Pl;
  GLuint Name = 0;
  TGL_Surface Surface;          // render targets
  std::vector<uint8_t> Staging; // while locked; DXT blocks stay
  bool Locked = false;
  // Sampler values last applied to the GL texture.
  uint32_t Applied_Min = ~0u, Applied_Mag = ~0u, Applied_U = ~0u, Applied_V = ~0u;
};

// --- Device ------------------------------------------------------------------------------------

class TGL_Device : public TDevice {
 public:
  TGL_Device(std::unique_ptr<TGL_Context> C, TPanel* P) : Context(std::move(C)), Panel(P) {
    Shared = std::make_shared<TGL_Shared>();
    Shared->Device = this;
    Shared->Context = Context.get();
  }
  ~TGL_Device() override;
  bool Init(const TPresent_Params& Params, std::string& Error);

  TCaps Get_Device_Caps() override { return TCaps{}; }
  bool Reset(TPresent_Params& Params) override;
  TPresent_Result Present() override;
  bool Begin_Scene() override { return !In_Scene && (In_Scene = true); }
  bool End_Scene() override {
    if (!In_Scene) return false;
    In_Scene = false;
    return true;
  }
  bool Clear(uint32_t Flags, uint32_t Color, float Z, uint32_t Stencil) override;
  bool Set_Viewport(const TViewport& V) override;
  TSurface* Get_Render_Target(uint32_t Index) override { return Index == 0 ? Target : nullptr; }
  bool Set_Render_Target(uint32_t Index, TSurface* Surface) override;
  bool Set_Transform(TTransform Which, const TMatrix& M) override;
  bool Set_Render_State(TRender_State State, uint32_t Value) override;
  bool Set_Texture_Stage_State(uint32_t Stage, TStage_State State, uint32_t Value) override;
  bool Set_Sampler_State(uint32_t Sampler, TSampler_State State, uint32_t Value) override;
  bool Set_Texture(uint32_t Stage, TTexture* T) override;
  bool Set_Material(const TMaterial& M) override {
    Material = M;
    return true;
  }
  bool Set_Light(uint32_t Index, const TLight& L) override {
    if (Index >= 8) return false;
    Lights[Index] = L;
    return true;
  }
  bool Light_Enable(uint32_t Index, bool Enable) override {
    if (Index >= 8) return false;
    Light_On[Index] = Enable;
    return true;
  }
  std::unique_ptr<TVertex_Buffer> Create_Vertex_Buffer(uint32_t Length, uint32_t Usage,
                                                       uint32_t FVF, TPool Pool) override;
  std::unique_ptr<TIndex_Buffer> Create_Index_Buffer(uint32_t Length, uint32_t Usage,
                                                     TFormat Format, TPool Pool) override;
  std::unique_ptr<TTexture> Create_Texture(uint32_t Width, uint32_t Height, uint32_t Levels,
                                           uint32_t Usage, TFormat Format, TPool Pool) override;
  bool Set_Stream_Source(uint32_t Stream, TVertex_Buffer* Buffer, uint32_t Offset,
                         uint32_t Stride) override;
  bool Set_FVF(uint32_t F) override {
    if (!FVF_Stride(F)) return false;
    FVF = F;
    return true;
  }
  bool Set_Indices(TIndex_Buffer* Buffer) override {
    Indices = dynamic_cast<TGL_Index_Buffer*>(Buffer);
    return Buffer == nullptr || Indices != nullptr;
  }
  bool Draw_Primitive(TPrimitive Type, uint32_t Start_Vertex, uint32_t Count) override;
  bool Draw_Indexed_Primitive(TPrimitive Type, int32_t Base_Vertex, uint32_t Min_Index,
                              uint32_t Num_Vertices, uint32_t Start_Index,
                              uint32_t Count) override;

  void Forget(TGL_Texture* T);
  void Forget(TGL_Vertex_Buffer* B) {
    if (Stream == B) Stream = nullptr;
  }
  void Forget(TGL_Index_Buffer* B) {
    if (Indices == B) Indices = nullptr;
  }
  bool Read(TSurface* S, std::vector<uint8_t>& Out);
  int Default_Resources = 0;
  std::unique_ptr<TGL_Context> Context;

 private:
  void Default_States();
  bool Make_Back_Buffer(uint32_t W, uint32_t H);
  void Free_Back_Buffer();
  void Bind_Target();
  bool Prepare_Draw(int64_t Base_Vertex);
  void Setup_Channel(bool Alpha, uint32_t Op, uint32_t Arg1, uint32_t Arg2);
  void Apply_Fragment_State();
  void Apply_Combiner();
  void Apply_Vertex_Program();

  TPanel* Panel;
  std::shared_ptr<TGL_Shared> Shared;
  TGL_Program Program;
  TPresent_Params Params;
  TGL_Surface Back_Buffer;
  GLuint Back_Color = 0, Back_Depth = 0;
  GLuint White = 0;  // bound where a stage runs without a texture
  TGL_Surface* Target = nullptr;
  TViewport Viewport;
  uint32_t RS[256] = {};
  uint32_t TSS[8] = {};
  uint32_t SS[8] = {};
  TMatrix World, View, Projection;
  TLight Lights[8];
  bool Light_On[8] = {};
  TMaterial Material;
  TGL_Texture* Texture = nullptr;
  TGL_Vertex_Buffer* Stream = nullptr;
  uint32_t Stream_Offset = 0, Stream_Stride = 0;
  uint32_t FVF = 0;
  TGL_Index_Buffer* Indices = nullptr;
  bool In_Scene = false;
};

template <typename TBase>
TGL_Buffer<TBase>::~TGL_Buffer() {
  if (Shared->Device) {
    Shared->Device->Forget(this);
    if (Pool == TPool::Default) --Shared->Device->Default_Resources;
  }
}

TGL_Texture::~TGL_Texture() {
  if (!Shared->Device) return;
  Shared->Device->Forget(this);
  if (Pl == TPool::Default) --Shared->Device->Default_Resources;
  if (Shared->Current()) {
    if (Surface.Fbo) glDeleteFramebuffers(1, &Surface.Fbo);
    if (Name) glDeleteTextures(1, &Name);
  }
}

bool TGL_Texture::Create() {
  if (!Shared->Current()) return false;
  glGenTextures(1, &Name);
  glBindTexture(GL_TEXTURE_2D, Name);
  // One level: without this the texture would count as incomplete and sample black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  if (Fmt == TFormat::A8)
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, W, H, 0, GL_ALPHA, GL_UNSIGNED_BYTE, nullptr);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, W, H, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  if (glGetError() != GL_NO_ERROR) return false;
  if (Use & Usage_Render_Target) {
    glGenFramebuffers(1, &Surface.Fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, Surface.Fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Name, 0);
    bool Ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    Surface.W = W;
    Surface.H = H;
    if (!Ok) return false;
    glClearColor(0, 0, 0, 0);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  if (Is_DXT(Fmt)) Staging.assign(static_cast<size_t>(Pitch()) * (H / 4), 0);
  return true;
}

bool TGL_Texture::Lock_Rect(uint32_t Level, TLocked_Rect& Out, uint32_t Flags) {
  if (Level != 0 || Locked || (Use & Usage_Render_Target) || !Shared->Current()) return false;
  if (!Is_DXT(Fmt)) {
    Staging.assign(static_cast<size_t>(Pitch()) * H, 0);
    if (!(Flags & Lock_Discard)) {
      glBindTexture(GL_TEXTURE_2D, Name);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glGetTexImage(GL_TEXTURE_2D, 0, Fmt == TFormat::A8 ? GL_ALPHA : GL_BGRA, GL_UNSIGNED_BYTE,
                    Staging.data());
    }
  }
  Locked = true;
  Out.Pitch = Pitch();
  Out.Bits = Staging.data();
  return true;
}

bool TGL_Texture::Unlock_Rect(uint32_t Level) {
  if (Level != 0 || !Locked) return false;
  Locked = false;
  if (!Shared->Current()) return false;
  glBindTexture(GL_TEXTURE_2D, Name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (Is_DXT(Fmt)) {
    // Decoded here, so every driver shows the same texels.
    std::vector<uint8_t> Texels(static_cast<size_t>(W) * H * 4);
    Decode_DXT(Fmt, Staging.data(), W, H, Texels.data());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, W, H, GL_BGRA, GL_UNSIGNED_BYTE, Texels.data());
  } else {
    if (Fmt == TFormat::X8R8G8B8)
      for (size_t i = 3; i < Staging.size(); i += 4) Staging[i] = 255;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, W, H, Fmt == TFormat::A8 ? GL_ALPHA : GL_BGRA,
                    GL_UNSIGNED_BYTE, Staging.data());
    Staging.clear();
    Staging.shrink_to_fit();
  }
  return glGetError() == GL_NO_ERROR;
}

TGL_Device::~TGL_Device() {
  Shared->Device = nullptr;
  if (Context && Context->Make_Current()) {
    Free_Back_Buffer();
    if (White) glDeleteTextures(1, &White);
    if (Program.Program) glDeleteProgram(Program.Program);
  }
}

bool TGL_Device::Make_Back_Buffer(uint32_t W, uint32_t H) {
  Free_Back_Buffer();
  if (W == 0 || H == 0 || W > 16384 || H > 16384) return false;
  glGenFramebuffers(1, &Back_Buffer.Fbo);
  glGenRenderbuffers(1, &Back_Color);
  glGenRenderbuffers(1, &Back_Depth);
  // No alpha channel: a back buffer whose alpha reads as 1, as the game's blend factors expect.
  glBindRenderbuffer(GL_RENDERBUFFER, Back_Color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, W, H);
  glBindRenderbuffer(GL_RENDERBUFFER, Back_Depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, W, H);
  glBindFramebuffer(GL_FRAMEBUFFER, Back_Buffer.Fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, Back_Color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, Back_Depth);
  Back_Buffer.W = W;
  Back_Buffer.H = H;
  Back_Buffer.Has_Depth = true;
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void TGL_Device::Free_Back_Buffer() {
  if (Back_Buffer.Fbo) glDeleteFramebuffers(1, &Back_Buffer.Fbo);
  if (Back_Color) glDeleteRenderbuffers(1, &Back_Color);
  if (Back_Depth) glDeleteRenderbuffers(1, &Back_Depth);
  Back_Buffer.Fbo = Back_Color = Back_Depth = 0;
}

// The device's defaults, which a reset also restores.
void TGL_Device::Default_States() {
  std::memset(RS, 0, sizeof RS);
  RS[uint32_t(TRender_State::Z_Enable)] = ZB_True;
  RS[uint32_t(TRender_State::Z_Write_Enable)] = 1;
  RS[uint32_t(TRender_State::Src_Blend)] = Blend_One;
  RS[uint32_t(TRender_State::Dest_Blend)] = Blend_Zero;
  RS[uint32_t(TRender_State::Cull_Mode)] = Cull_CCW;
  RS[uint32_t(TRender_State::Z_Func)] = Cmp_Less_Equal;
  RS[uint32_t(TRender_State::Alpha_Func)] = Cmp_Always;
  RS[uint32_t(TRender_State::Texture_Factor)] = 0xFFFFFFFFu;
  RS[uint32_t(TRender_State::Lighting)] = 1;
  RS[uint32_t(TRender_State::Color_Vertex)] = 1;
  float One = 1.0f;
  std::memcpy(&RS[uint32_t(TRender_State::Point_Size)], &One, 4);
  RS[uint32_t(TRender_State::Blend_Op)] = Blend_Op_Add;
  RS[uint32_t(TRender_State::Src_Blend_Alpha)] = Blend_One;
  RS[uint32_t(TRender_State::Dest_Blend_Alpha)] = Blend_Zero;
  RS[uint32_t(TRender_State::Blend_Op_Alpha)] = Blend_Op_Add;
  std::memset(TSS, 0, sizeof TSS);
  TSS[uint32_t(TStage_State::Color_Op)] = Top_Modulate;
  TSS[uint32_t(TStage_State::Color_Arg1)] = TA_Texture;
  TSS[uint32_t(TStage_State::Color_Arg2)] = TA_Current;
  TSS[uint32_t(TStage_State::Alpha_Op)] = Top_Select_Arg1;
  TSS[uint32_t(TStage_State::Alpha_Arg1)] = TA_Texture;
  TSS[uint32_t(TStage_State::Alpha_Arg2)] = TA_Current;
  std::memset(SS, 0, sizeof SS);
  SS[uint32_t(TSampler_State::Address_U)] = Address_Wrap;
  SS[uint32_t(TSampler_State::Address_V)] = Address_Wrap;
  SS[uint32_t(TSampler_State::Mag_Filter)] = Filter_Point;
  SS[uint32_t(TSampler_State::Min_Filter)] = Filter_Point;
  World = View = Projection = TMatrix::Identity();
  for (auto& L : Lights) L = TLight{};
  for (bool& On : Light_On) On = false;
  Material = TMaterial{};
  Texture = nullptr;
  Stream = nullptr;
  Indices = nullptr;
  FVF = 0;
  Target = &Back_Buffer;
  Viewport = TViewport{0, 0, Back_Buffer.W, Back_Buffer.H, 0, 1};
}

bool TGL_Device::Init(const TPresent_Params& P, std::string& Error) {
  Params = P;
  if (!Program.Build(Error)) return false;
  if (!Make_Back_Buffer(P.Back_Buffer_Width, P.Back_Buffer_Height)) {
    Error = "cannot make the back buffer";
    return false;
  }
  glGenTextures(1, &White);
  glBindTexture(GL_TEXTURE_2D, White);
  const uint32_t Texel = 0xFFFFFFFFu;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &Texel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glDisable(GL_DITHER);
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  Default_States();
  Bind_Target();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return glGetError() == GL_NO_ERROR;
}

bool TGL_Device::Reset(TPresent_Params& P) {
  if (Default_Resources > 0 || !Context->Make_Current()) return false;
  if (P.Back_Buffer_Format == TFormat::Unknown) P.Back_Buffer_Format = TFormat::X8R8G8B8;
  if (!Make_Back_Buffer(P.Back_Buffer_Width, P.Back_Buffer_Height)) return false;
  Params = P;
  Default_States();
  Bind_Target();
  return true;
}

void TGL_Device::Bind_Target() {
  glBindFramebuffer(GL_FRAMEBUFFER, Target->Fbo);
  glViewport(Viewport.X, Viewport.Y, Viewport.Width, Viewport.Height);
}

TPresent_Result TGL_Device::Present() {
  if (!Context->Make_Current()) return TPresent_Result::Failed;
  if (Lose_Next_Present) {
    Lose_Next_Present = false;
    return TPresent_Result::Device_Lost;
  }
  if (Context->Has_Window() && Panel) {
    int Win_W, Win_H;
    Context->Drawable_Size(Win_W, Win_H);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, Back_Buffer.Fbo);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The back buffer's row 0 is its top; the window's row 0 is its bottom.
    int X0 = Panel->X, X1 = Panel->X + Panel->Width;
    int Y_Top = Win_H - Panel->Y, Y_Bottom = Win_H - (Panel->Y + Panel->Height);
    bool Same = Panel->Width == int(Back_Buffer.W) && Panel->Height == int(Back_Buffer.H);
    glBlitFramebuffer(0, 0, Back_Buffer.W, Back_Buffer.H, X0, Y_Top, X1, Y_Bottom,
                      GL_COLOR_BUFFER_BIT, Same ? GL_NEAREST : GL_LINEAR);
    Context->Swap();
    Bind_Target();
  } else {
    glFlush();
  }
  return TPresent_Result::Ok;
}

bool TGL_Device::Clear(uint32_t Flags, uint32_t Color, float Z, uint32_t) {
  if (!Context->Make_Current()) return false;
  Bind_Target();
  glEnable(GL_SCISSOR_TEST);
  glScissor(Viewport.X, Viewport.Y, Viewport.Width, Viewport.Height);
  GLbitfield Mask = 0;
  if (Flags & Clear_Target) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(((Color >> 16) & 255) / 255.0f, ((Color >> 8) & 255) / 255.0f,
                 (Color & 255) / 255.0f, (Color >> 24) / 255.0f);
    Mask |= GL_COLOR_BUFFER_BIT;
  }
  if ((Flags & Clear_ZBuffer) && Target->Has_Depth) {
    glDepthMask(GL_TRUE);
    glClearDepth(Z);
    Mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (Mask) glClear(Mask);
  glDisable(GL_SCISSOR_TEST);
  return true;
}

bool TGL_Device::Set_Viewport(const TViewport& V) {
  if (!Target || uint64_t(V.X) + V.Width > Target->W || uint64_t(V.Y) + V.Height > Target->H)
    return false;
  // The depth range is always the whole 0..1: the game's depth values never leave it.
  Viewport = V;
  if (Context->Make_Current()) glViewport(V.X, V.Y, V.Width, V.Height);
  return true;
}

bool TGL_Device::Set_Render_Target(uint32_t Index, TSurface* Surface) {
  auto* S = dynamic_cast<TGL_Surface*>(Surface);
  if (Index != 0 || !S || !Context->Make_Current()) return false;
  Target = S;
  Viewport = TViewport{0, 0, S->W, S->H, 0, 1};
  Bind_Target();
  return true;
}

void TGL_Device::Forget(TGL_Texture* T) {
  if (Texture == T) Texture = nullptr;
  if (Target == &T->Surface) {
    Target = &Back_Buffer;
    Viewport = TViewport{0, 0, Back_Buffer.W, Back_Buffer.H, 0, 1};
    if (Context->Make_Current()) Bind_Target();
  }
}

bool TGL_Device::Set_Transform(TTransform Which, const TMatrix& M) {
  switch (Which) {
    case TTransform::World: World = M; return true;
    case TTransform::View: View = M; return true;
    case TTransform::Projection: Projection = M; return true;
  }
  return false;
}

bool TGL_Device::Set_Render_State(TRender_State State, uint32_t Value) {
  uint32_t I = static_cast<uint32_t>(State);
  if (I >= 256) return false;
  RS[I] = Value;
  return true;
}

bool TGL_Device::Set_Texture_Stage_State(uint32_t Stage, TStage_State State, uint32_t Value) {
  uint32_t I = static_cast<uint32_t>(State);
  if (I >= 8 || Stage >= 8) return false;
  if (Stage == 0) TSS[I] = Value;  // later stages stay disabled
  return true;
}

bool TGL_Device::Set_Sampler_State(uint32_t Sampler, TSampler_State State, uint32_t Value) {
  uint32_t I = static_cast<uint32_t>(State);
  if (I >= 8 || Sampler >= 8) return false;
  if (Sampler == 0) SS[I] = Value;
  return true;
}

bool TGL_Device::Set_Texture(uint32_t Stage, TTexture* T) {
  auto* G = dynamic_cast<TGL_Texture*>(T);
  if (Stage >= 8 || (T && !G)) return false;
  if (Stage == 0) Texture = G;
  return true;
}

std::unique_ptr<TVertex_Buffer> TGL_Device::Create_Vertex_Buffer(uint32_t Length, uint32_t,
                                                                 uint32_t, TPool Pool) {
  if (Length == 0) return nullptr;
  if (Pool == TPool::Default) ++Default_Resources;
  return std::make_unique<TGL_Vertex_Buffer>(Shared, Length, Pool);
}

std::unique_ptr<TIndex_Buffer> TGL_Device::Create_Index_Buffer(uint32_t Length, uint32_t,
                                                               TFormat Format, TPool Pool) {
  if (Length == 0 || Format != TFormat::Index16) return nullptr;
  if (Pool == TPool::Default) ++Default_Resources;
  return std::make_unique<TGL_Index_Buffer>(Shared, Length, Pool);
}

std::unique_ptr<TTexture> TGL_Device::Create_Texture(uint32_t Width, uint32_t Height,
                                                     uint32_t Levels, uint32_t Usage,
                                                     TFormat Format, TPool Pool) {
  bool Known = Format == TFormat::A8R8G8B8 || Format == TFormat::X8R8G8B8 ||
               Format == TFormat::A8 || Is_DXT(Format);
  if (!Known || Width == 0 || Height == 0 || Width > 4096 || Height > 4096 || Levels > 1)
    return nullptr;
  if (Is_DXT(Format) && (Width % 4 || Height % 4 || (Usage & Usage_Render_Target)))
    return nullptr;
  if ((Usage & Usage_Render_Target) && (Pool != TPool::Default || Format == TFormat::A8))
    return nullptr;
  auto T = std::make_unique<TGL_Texture>(Shared, Width, Height, Usage, Format, Pool);
  if (Pool == TPool::Default) ++Default_Resources;
  if (!T->Create()) return nullptr;
  if (Target) Bind_Target();  // a render target's creation bound its own framebuffer
  return T;
}

bool TGL_Device::Set_Stream_Source(uint32_t Index, TVertex_Buffer* Buffer, uint32_t Offset,
                                   uint32_t Stride) {
  auto* B = dynamic_cast<TGL_Vertex_Buffer*>(Buffer);
  if (Index != 0 || (Buffer && !B)) return false;
  Stream = B;
  Stream_Offset = Offset;
  Stream_Stride = Stride;
  return true;
}

bool TGL_Device::Read(TSurface* S, std::vector<uint8_t>& Out) {
  auto* G = dynamic_cast<TGL_Surface*>(S);
  if (!G || !G->Fbo || !Context->Make_Current()) return false;
  Out.assign(static_cast<size_t>(G->W) * G->H * 4, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, G->Fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, G->W, G->H, GL_BGRA, GL_UNSIGNED_BYTE, Out.data());
  Bind_Target();
  return glGetError() == GL_NO_ERROR;
}


// --- Drawing -----------------------------------------------------------------------------------

namespace {

GLenum GL_Mode(TPrimitive Type) {
  switch (Type) {
    case TPrimitive::Point_List: return GL_POINTS;
    case TPrimitive::Line_List: return GL_LINES;
    case TPrimitive::Line_Strip: return GL_LINE_STRIP;
    case TPrimitive::Triangle_List: return GL_TRIANGLES;
    case TPrimitive::Triangle_Strip: return GL_TRIANGLE_STRIP;
    case TPrimitive::Triangle_Fan: return GL_TRIANGLE_FAN;
  }
  return GL_POINTS;
}

GLenum GL_Compare(uint32_t Cmp) {
  switch (Cmp) {
    case Cmp_Never: return GL_NEVER;
    case Cmp_Less: return GL_LESS;
    case Cmp_Equal: return GL_EQUAL;
    case Cmp_Less_Equal: return GL_LEQUAL;
    case Cmp_Greater: return GL_GREATER;
    case Cmp_Not_Equal: return GL_NOTEQUAL;
    case Cmp_Greater_Equal: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

// Unknown factors, and the saturated source alpha as a destination factor, count as one.
GLenum GL_Blend(uint32_t F, bool Dest) {
  switch (F) {
    case Blend_Zero: return GL_ZERO;
    case Blend_One: return GL_ONE;
    case Blend_Src_Color: return GL_SRC_COLOR;
    case Blend_Inv_Src_Color: return GL_ONE_MINUS_SRC_COLOR;
    case Blend_Src_Alpha: return GL_SRC_ALPHA;
    case Blend_Inv_Src_Alpha: return GL_ONE_MINUS_SRC_ALPHA;
    case Blend_Dest_Alpha: return GL_DST_ALPHA;
    case Blend_Inv_Dest_Alpha: return GL_ONE_MINUS_DST_ALPHA;
    case Blend_Dest_Color: return GL_DST_COLOR;
    case Blend_Inv_Dest_Color: return GL_ONE_MINUS_DST_COLOR;
    case Blend_Src_Alpha_Sat: return Dest ? GL_ONE : GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
  }
}

GLenum GL_Blend_Op(uint32_t Op) {
  switch (Op) {
    case Blend_Op_Subtract: return GL_FUNC_SUBTRACT;
    case Blend_Op_Rev_Subtract: return GL_FUNC_REVERSE_SUBTRACT;
    case Blend_Op_Min: return GL_MIN;
    case Blend_Op_Max: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

// The two blend factors of a pair, with the two legacy "both" source factors that set the
// destination too.
void Blend_Pair(uint32_t Src, uint32_t Dst, GLenum& S, GLenum& D) {
  if (Src == Blend_Both_Src_Alpha) {
    S = GL_SRC_ALPHA;
    D = GL_ONE_MINUS_SRC_ALPHA;
  } else if (Src == Blend_Both_Inv_Src_Alpha) {
    S = GL_ONE_MINUS_SRC_ALPHA;
    D = GL_SRC_ALPHA;
  } else {
    S = GL_Blend(Src, false);
    D = GL_Blend(Dst, true);
  }
}

void Color_Floats(uint32_t C, float Out[4]) {
  Out[0] = ((C >> 16) & 255) / 255.0f;
  Out[1] = ((C >> 8) & 255) / 255.0f;
  Out[2] = (C & 255) / 255.0f;
  Out[3] = (C >> 24) / 255.0f;
}

// Inverse of the upper 3 x 3 of M (row-major), zero when singular.
void Inverse3(const TMatrix& M, float Out[9]) {
  float a = M._11, b = M._12, c = M._13, d = M._21, e = M._22, f = M._23, g = M._31, h = M._32,
        i = M._33;
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float Det = a * A + b * B + c * C;
  if (Det == 0) {
    std::memset(Out, 0, 9 * sizeof(float));
    return;
  }
  float R = 1.0f / Det;
  Out[0] = A * R;
  Out[1] = -(b * i - c * h) * R;
  Out[2] = (b * f - c * e) * R;
  Out[3] = B * R;
  Out[4] = (a * i - c * g) * R;
  Out[5] = -(a * f - c * d) * R;
  Out[6] = C * R;
  Out[7] = -(a * h - b * g) * R;
  Out[8] = (a * e - b * d) * R;
}

}  // namespace

void TGL_Device::Apply_Vertex_Program() {
  const TGL_Program& P = Program;
  glUseProgram(P.Program);
  TMatrix WV = Multiply(World, View);
  glUniformMatrix4fv(P.World_View, 1, GL_FALSE, &WV._11);
  // Maps the device's clip space onto OpenGL's: depth 0..w becomes -w..w, y is mirrored so that
  // memory row 0 is the top, and everything moves by half a pixel so that pixel centres lie on
  // integer screen coordinates.
  TMatrix C = TMatrix::Identity();
  C._22 = -1;
  C._33 = 2;
  C._41 = Viewport.Width ? 1.0f / Viewport.Width : 0;
  C._42 = Viewport.Height ? 1.0f / Viewport.Height : 0;
  C._43 = -1;
  TMatrix PC = Multiply(Projection, C);
  glUniformMatrix4fv(P.Projection, 1, GL_FALSE, &PC._11);
  float N[9];
  Inverse3(WV, N);
  // Normals go through the inverse transpose (row-vector form), left unnormalised.
  glUniformMatrix3fv(P.Normal_Matrix, 1, GL_TRUE, N);
  glUniform1i(P.Has_Normal, (FVF & FVF_Normal) != 0);
  glUniform1i(P.Has_Diffuse, (FVF & FVF_Diffuse) != 0);
  glUniform1i(P.Has_Tex, (FVF & FVF_Tex1) != 0);
  bool Lit = RS[uint32_t(TRender_State::Lighting)] != 0;
  glUniform1i(P.Lighting, Lit);
  if (!Lit) return;
  glUniform4fv(P.Mat_Diffuse, 1, &Material.Diffuse.R);
  glUniform4fv(P.Mat_Ambient, 1, &Material.Ambient.R);
  glUniform4fv(P.Mat_Emissive, 1, &Material.Emissive.R);
  float Ambient[4];
  Color_Floats(RS[uint32_t(TRender_State::Ambient)], Ambient);
  glUniform4fv(P.Global_Ambient, 1, Ambient);
  GLint Type[8];
  float Dif[8][4], Amb[8][4], Pos[8][3], Dir[8][3], Cone[8][4], Att[8][3];
  int Count = 0;
  for (int i = 0; i < 8; ++i) {
    if (!Light_On[i]) continue;
    const TLight& L = Lights[i];
    int k = Count++;
    Type[k] = static_cast<GLint>(L.Type);
    std::memcpy(Dif[k], &L.Diffuse.R, 16);
    std::memcpy(Amb[k], &L.Ambient.R, 16);
    // Lights are given in world space and follow the view of each draw.
    const TVector3& p = L.Position;
    for (int c = 0; c < 3; ++c)
      Pos[k][c] = p.X * View.At(0, c) + p.Y * View.At(1, c) + p.Z * View.At(2, c) + View.At(3, c);
    const TVector3& d = L.Direction;
    float D[3], Len = 0;
    for (int c = 0; c < 3; ++c) {
      D[c] = d.X * View.At(0, c) + d.Y * View.At(1, c) + d.Z * View.At(2, c);
      Len += D[c] * D[c];
    }
    Len = std::sqrt(Len);
    for (int c = 0; c < 3; ++c) Dir[k][c] = Len > 0 ? D[c] / Len : 0;
    Cone[k][0] = L.Range;
    Cone[k][1] = L.Falloff;
    Cone[k][2] = std::cos(L.Theta / 2);
    Cone[k][3] = std::cos(L.Phi / 2);
    Att[k][0] = L.Attenuation0;
    Att[k][1] = L.Attenuation1;
    Att[k][2] = L.Attenuation2;
  }
  glUniform1i(P.Light_Count, Count);
  if (Count) {
    glUniform1iv(P.L_Type, Count, Type);
    glUniform4fv(P.L_Diffuse, Count, &Dif[0][0]);
    glUniform4fv(P.L_Ambient, Count, &Amb[0][0]);
    glUniform3fv(P.L_Position, Count, &Pos[0][0]);
    glUniform3fv(P.L_Direction, Count, &Dir[0][0]);
    glUniform4fv(P.L_Cone, Count, &Cone[0][0]);
    glUniform3fv(P.L_Atten, Count, &Att[0][0]);
  }
}

void TGL_Device::Apply_Fragment_State() {
  auto S = [this](TRender_State R) { return RS[uint32_t(R)]; };
  if (S(TRender_State::Alpha_Blend_Enable)) {
    glEnable(GL_BLEND);
    GLenum Src, Dst, Src_A, Dst_A;
    Blend_Pair(S(TRender_State::Src_Blend), S(TRender_State::Dest_Blend), Src, Dst);
    GLenum Op = GL_Blend_Op(S(TRender_State::Blend_Op)), Op_A = Op;
    if (S(TRender_State::Separate_Alpha_Blend_Enable)) {
      Blend_Pair(S(TRender_State::Src_Blend_Alpha), S(TRender_State::Dest_Blend_Alpha), Src_A,
                 Dst_A);
      Op_A = GL_Blend_Op(S(TRender_State::Blend_Op_Alpha));
    } else {
      Src_A = Src;
      Dst_A = Dst;
    }
    glBlendFuncSeparate(Src, Dst, Src_A, Dst_A);
    glBlendEquationSeparate(Op, Op_A);
  } else {
    glDisable(GL_BLEND);
  }
  if (S(TRender_State::Alpha_Test_Enable)) {
    glEnable(GL_ALPHA_TEST);
    uint32_t Ref = S(TRender_State::Alpha_Ref);
    glAlphaFunc(GL_Compare(S(TRender_State::Alpha_Func)), (Ref > 255 ? 255 : Ref) / 255.0f);
  } else {
    glDisable(GL_ALPHA_TEST);
  }
  if (S(TRender_State::Z_Enable) != ZB_False && Target->Has_Depth) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_Compare(S(TRender_State::Z_Func)));
    glDepthMask(S(TRender_State::Z_Write_Enable) ? GL_TRUE : GL_FALSE);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  // The screen's y runs down in both conventions here, so a face clockwise on the screen is
  // counter-clockwise to OpenGL.
  switch (S(TRender_State::Cull_Mode)) {
    case Cull_CW:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
      break;
    case Cull_CCW:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      break;
    default:
      glDisable(GL_CULL_FACE);
  }
  float Size;
  uint32_t Bits = S(TRender_State::Point_Size);
  std::memcpy(&Size, &Bits, 4);
  glPointSize(Size >= 1 && Size < 256 ? Size : 1);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void TGL_Device::Setup_Channel(bool Alpha, uint32_t Op, uint32_t Arg1, uint32_t Arg2) {
  auto Reads_Texture = [](uint32_t A) { return (A & 0xF) == TA_Texture; };
  if (Op == Top_Disable) {
    Op = Top_Select_Arg1;
    Arg1 = TA_Diffuse;
  }
  // An operation that reads a texture on a stage without one passes the diffuse colour through.
  if (!Texture) {
    bool Uses1 = Op != Top_Select_Arg2, Uses2 = Op != Top_Select_Arg1;
    if ((Uses1 && Reads_Texture(Arg1)) || (Uses2 && Reads_Texture(Arg2)) ||
        Op == Top_Blend_Texture_Alpha) {
      Op = Top_Select_Arg1;
      Arg1 = TA_Diffuse;
    }
  }
  const GLenum Combine = Alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
  const GLenum Src[3] = {Alpha ? GLenum(GL_SRC0_ALPHA) : GLenum(GL_SRC0_RGB),
                         Alpha ? GLenum(GL_SRC1_ALPHA) : GLenum(GL_SRC1_RGB),
                         Alpha ? GLenum(GL_SRC2_ALPHA) : GLenum(GL_SRC2_RGB)};
  const GLenum Operand[3] = {Alpha ? GLenum(GL_OPERAND0_ALPHA) : GLenum(GL_OPERAND0_RGB),
                             Alpha ? GLenum(GL_OPERAND1_ALPHA) : GLenum(GL_OPERAND1_RGB),
                             Alpha ? GLenum(GL_OPERAND2_ALPHA) : GLenum(GL_OPERAND2_RGB)};
  auto Set_Arg = [&](int K, uint32_t A) {
    GLenum Source = GL_PRIMARY_COLOR;  // diffuse, and the current colour on the first stage
    if ((A & 0xF) == TA_Texture) Source = GL_TEXTURE;
    if ((A & 0xF) == TA_TFactor) Source = GL_CONSTANT;
    glTexEnvi(GL_TEXTURE_ENV, Src[K], Source);
    bool Comp = A & TA_Complement;
    GLenum O;
    if (Alpha || (A & TA_Alpha_Replicate))
      O = Comp ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    else
      O = Comp ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
    glTexEnvi(GL_TEXTURE_ENV, Operand[K], O);
  };
  auto Set_Raw = [&](int K, GLenum Source, bool Use_Alpha) {
    glTexEnvi(GL_TEXTURE_ENV, Src[K], Source);
    glTexEnvi(GL_TEXTURE_ENV, Operand[K],
              (Alpha || Use_Alpha) ? GL_SRC_ALPHA : GL_SRC_COLOR);
  };
  float Scale = 1;
  GLenum Mode = GL_MODULATE;
  switch (Op) {
    case Top_Select_Arg1: Mode = GL_REPLACE; Set_Arg(0, Arg1); break;
    case Top_Select_Arg2: Mode = GL_REPLACE; Set_Arg(0, Arg2); break;
    case Top_Modulate_4X: Scale = 4; [[fallthrough]];
    case Top_Modulate_2X: if (Scale == 1) Scale = 2; [[fallthrough]];
    case Top_Modulate: Mode = GL_MODULATE; Set_Arg(0, Arg1); Set_Arg(1, Arg2); break;
    case Top_Add: Mode = GL_ADD; Set_Arg(0, Arg1); Set_Arg(1, Arg2); break;
    case Top_Add_Signed_2X: Scale = 2; [[fallthrough]];
    case Top_Add_Signed: Mode = GL_ADD_SIGNED; Set_Arg(0, Arg1); Set_Arg(1, Arg2); break;
    case Top_Subtract: Mode = GL_SUBTRACT; Set_Arg(0, Arg1); Set_Arg(1, Arg2); break;
    case Top_Add_Smooth:  // arg1 + arg2 (1 - arg1), with a white constant
      Mode = GL_INTERPOLATE;
      Set_Raw(0, GL_CONSTANT, false);
      Set_Arg(1, Arg2);
      Set_Arg(2, Arg1);
      break;
    case Top_Blend_Diffuse_Alpha:
    case Top_Blend_Current_Alpha:
      Mode = GL_INTERPOLATE; Set_Arg(0, Arg1); Set_Arg(1, Arg2); Set_Raw(2, GL_PRIMARY_COLOR, true);
      break;
    case Top_Blend_Texture_Alpha:
      Mode = GL_INTERPOLATE; Set_Arg(0, Arg1); Set_Arg(1, Arg2); Set_Raw(2, GL_TEXTURE, true);
      break;
    case Top_Blend_Factor_Alpha:
      Mode = GL_INTERPOLATE; Set_Arg(0, Arg1); Set_Arg(1, Arg2); Set_Raw(2, GL_CONSTANT, true);
      break;
    case Top_Dot_Product3:
      Mode = Alpha ? GL_MODULATE : GL_DOT3_RGB; Set_Arg(0, Arg1); Set_Arg(1, Arg2);
      break;
    default:  // operations the game never uses
      Mode = GL_MODULATE; Set_Arg(0, Arg1); Set_Arg(1, Arg2);
  }
  glTexEnvi(GL_TEXTURE_ENV, Combine, Mode);
  glTexEnvf(GL_TEXTURE_ENV, Alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, Scale);
}

void TGL_Device::Apply_Combiner() {
  glActiveTexture(GL_TEXTURE0);
  uint32_t Op = TSS[uint32_t(TStage_State::Color_Op)];
  if (Op == Top_Disable) {  // the stage is off: the diffuse colour and alpha pass unchanged
    glDisable(GL_TEXTURE_2D);
    return;
  }
  glEnable(GL_TEXTURE_2D);
  if (Texture) {
    glBindTexture(GL_TEXTURE_2D, Texture->Name);
    auto Filter = [](uint32_t F) { return F == Filter_Linear ? GL_LINEAR : GL_NEAREST; };
    auto Wrap = [](uint32_t A) {
      switch (A) {
        case Address_Mirror: return GL_MIRRORED_REPEAT;
        case Address_Clamp: return GL_CLAMP_TO_EDGE;
        case Address_Border: return GL_CLAMP_TO_BORDER;
        default: return GL_REPEAT;
      }
    };
    uint32_t Min = SS[uint32_t(TSampler_State::Min_Filter)],
             Mag = SS[uint32_t(TSampler_State::Mag_Filter)],
             U = SS[uint32_t(TSampler_State::Address_U)],
             V = SS[uint32_t(TSampler_State::Address_V)];
    if (Texture->Applied_Min != Min) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, Filter(Min));
    if (Texture->Applied_Mag != Mag) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, Filter(Mag));
    if (Texture->Applied_U != U) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, Wrap(U));
    if (Texture->Applied_V != V) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, Wrap(V));
    Texture->Applied_Min = Min;
    Texture->Applied_Mag = Mag;
    Texture->Applied_U = U;
    Texture->Applied_V = V;
  } else {
    glBindTexture(GL_TEXTURE_2D, White);  // the combiner runs only on a unit with a texture
  }
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  uint32_t A_Op = TSS[uint32_t(TStage_State::Alpha_Op)];
  float Env[4];
  if (Op == Top_Add_Smooth || A_Op == Top_Add_Smooth) {
    Env[0] = Env[1] = Env[2] = Env[3] = 1;
  } else {
    Color_Floats(RS[uint32_t(TRender_State::Texture_Factor)], Env);
  }
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, Env);
  Setup_Channel(false, Op, TSS[uint32_t(TStage_State::Color_Arg1)],
                TSS[uint32_t(TStage_State::Color_Arg2)]);
  Setup_Channel(true, A_Op, TSS[uint32_t(TStage_State::Alpha_Arg1)],
                TSS[uint32_t(TStage_State::Alpha_Arg2)]);
}

bool TGL_Device::Prepare_Draw(int64_t Base_Vertex) {
  if (!Stream || !FVF || Stream_Stride < FVF_Stride(FVF) || !Context->Make_Current())
    return false;
  glBindFramebuffer(GL_FRAMEBUFFER, Target->Fbo);
  Apply_Vertex_Program();
  Apply_Fragment_State();
  Apply_Combiner();
  const uint8_t* Base = Stream->Bytes.data() + Stream_Offset + Base_Vertex * Stream_Stride;
  GLsizei Stride = static_cast<GLsizei>(Stream_Stride);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, Stride, Base);
  size_t Off = 12;
  if (FVF & FVF_Normal) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, Stride, Base + Off);
    Off += 12;
  } else {
    glDisableClientState(GL_NORMAL_ARRAY);
  }
  if (FVF & FVF_Diffuse) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, Stride, Base + Off);
    Off += 4;
  } else {
    glDisableClientState(GL_COLOR_ARRAY);
  }
  glClientActiveTexture(GL_TEXTURE0);
  if (FVF & FVF_Tex1) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, Stride, Base + Off);
  } else {
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  return true;
}

bool TGL_Device::Draw_Primitive(TPrimitive Type, uint32_t Start_Vertex, uint32_t Count) {
  uint32_t N = Vertex_Count_Of(Type, Count);
  if (!N || !Stream) return false;
  uint64_t End = Stream_Offset + (uint64_t(Start_Vertex) + N - 1) * Stream_Stride + FVF_Stride(FVF);
  if (End > Stream->Bytes.size() || !Prepare_Draw(0)) return false;
  glDrawArrays(GL_Mode(Type), static_cast<GLint>(Start_Vertex), static_cast<GLsizei>(N));
  return true;
}

bool TGL_Device::Draw_Indexed_Primitive(TPrimitive Type, int32_t Base_Vertex, uint32_t,
                                        uint32_t, uint32_t Start_Index, uint32_t Count) {
  uint32_t N = Vertex_Count_Of(Type, Count);
  if (!N || !Stream || !Indices || (uint64_t(Start_Index) + N) * 2 > Indices->Bytes.size())
    return false;
  const uint16_t* I = reinterpret_cast<const uint16_t*>(Indices->Bytes.data()) + Start_Index;
  uint16_t Lo = 0xFFFF, Hi = 0;
  for (uint32_t k = 0; k < N; ++k) {
    if (I[k] < Lo) Lo = I[k];
    if (I[k] > Hi) Hi = I[k];
  }
  // Every index must name a vertex inside the stream.
  int64_t First = int64_t(Base_Vertex) + Lo, Last = int64_t(Base_Vertex) + Hi;
  if (First < 0 ||
      Stream_Offset + uint64_t(Last) * Stream_Stride + FVF_Stride(FVF) > Stream->Bytes.size() ||
      !Prepare_Draw(Base_Vertex))
    return false;
  glDrawRangeElements(GL_Mode(Type), Lo, Hi, static_cast<GLsizei>(N), GL_UNSIGNED_SHORT, I);
  return true;
}

// --- System ------------------------------------------------------------------------------------

namespace {

class TGL_Encoder : public TDXT_Encoder {
 public:
  bool Encode_DXT3(const uint8_t* Pixels, int32_t Width, int32_t Height, uint8_t* Dest) override {
    return gfx::Encode_DXT3(Pixels, Width, Height, Dest);
  }
};

class TGL_System : public TSystem {
 public:
  std::unique_ptr<TDevice> Create_Device(uint32_t Adapter, TDevice_Type Type, TPanel* Focus,
                                         uint32_t, TPresent_Params& Params) override {
    if (Adapter != 0 || Type != TDevice_Type::Hal) return nullptr;
    std::string Error;
    auto Context = TGL_Context::Create(Focus, Error);
    if (!Context) {
      std::fprintf(stderr, "graphics: %s\n", Error.c_str());
      return nullptr;
    }
    if (Params.Back_Buffer_Format == TFormat::Unknown) Params.Back_Buffer_Format = TFormat::X8R8G8B8;
    auto D = std::make_unique<TGL_Device>(std::move(Context), Focus);
    if (!D->Init(Params, Error)) {
      std::fprintf(stderr, "graphics: %s\n", Error.c_str());
      return nullptr;
    }
    return D;
  }
  bool Check_Device_Format(uint32_t Adapter, TDevice_Type, TFormat, uint32_t,
                           TResource_Type Resource_Type, TFormat Format) override {
    // DXT blocks are decoded by the layer itself, so every DXT format works everywhere.
    return Adapter == 0 && Resource_Type == TResource_Type::Texture &&
           (Format == TFormat::A8R8G8B8 || Format == TFormat::X8R8G8B8 ||
            Format == TFormat::A8 || Is_DXT(Format));
  }
  std::unique_ptr<TDXT_Encoder> Create_Encoder(TPanel*) override {
    return std::make_unique<TGL_Encoder>();
  }
};

}  // namespace

std::unique_ptr<TSystem> Create_GL_System() { return std::make_unique<TGL_System>(); }

bool Read_Surface(TDevice* Device, TSurface* Surface, std::vector<uint8_t>& BGRA) {
  auto* D = dynamic_cast<TGL_Device*>(Device);
  return D && D->Read(Surface, BGRA);
}

std::string GL_Renderer_Name(TDevice* Device) {
  auto* D = dynamic_cast<TGL_Device*>(Device);
  if (!D || !D->Context->Make_Current()) return "";
  const char* R = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return R ? R : "";
}

}  // namespace gfx
