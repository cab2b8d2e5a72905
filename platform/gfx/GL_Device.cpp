// The OpenGL device and its resources.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/gfx/Dxt.h"
#include "platform/gfx/GL_Internal.h"
#include "platform/gfx/Gfx_GL.h"

namespace gfx {

namespace {
// A one-shot flag set by Lose_Device_Once: the next Present reports Device_Lost instead of
// drawing, and clears it.
bool Lose_Next_Present = false;
}  // namespace

void Lose_Device_Once() { Lose_Next_Present = true; }

TGL_Texture::~TGL_Texture() {
  // The device's destructor clears Shared->Device, so a texture that outlives its device skips all
  // bookkeeping and GL deletes.
  if (!Shared->Device) return;
  // Forget drops the device's pointers to this texture. The Default-pool count falls, so Reset can
  // run once every such resource is gone.
  Shared->Device->Forget(this);
  if (Pl == TPool::Default) --Shared->Device->Default_Resources;
  // GL names are deleted only while the shared context is current.
  if (Shared->Current()) {
    if (Surface.Fbo) glDeleteFramebuffers(1, &Surface.Fbo);
    if (Name) glDeleteTextures(1, &Name);
  }
}

// Allocates level-0 storage with nothing uploaded. A8 is kept as GL_ALPHA8; every other format,
// DXT included, is kept as 8-bit RGBA filled from BGRA bytes.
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
  // A GL error here, such as a size the driver refuses, fails the creation.
  if (glGetError() != GL_NO_ERROR) return false;
  if (Use & Usage_Render_Target) {
    glGenFramebuffers(1, &Surface.Fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, Surface.Fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Name, 0);
    bool Ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    Surface.W = W;
    Surface.H = H;
    if (!Ok) return false;
    // A new render target starts as transparent black. The scissor is turned off so the clear
    // covers the whole texture. The framebuffer stays bound, which Create_Texture undoes.
    glClearColor(0, 0, 0, 0);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // DXT textures keep their compressed blocks in Staging for their whole life: Pitch() bytes for
  // each of the H / 4 rows of blocks.
  if (Is_DXT(Fmt)) Staging.assign(static_cast<size_t>(Pitch()) * (H / 4), 0);
  return true;
}

bool TGL_Texture::Lock_Rect(uint32_t Level, TLocked_Rect& Out, uint32_t Flags) {
  // Only level 0, one lock at a time, and never a render target.
  if (Level != 0 || Locked || (Use & Usage_Render_Target) || !Shared->Current()) return false;
  if (!Is_DXT(Fmt)) {
    // Plain formats get a fresh buffer for each lock, filled from the texture unless Lock_Discard
    // is set. DXT locks hand back the kept blocks.
    Staging.assign(static_cast<size_t>(Pitch()) * H, 0);
    if (!(Flags & Lock_Discard)) {
      glBindTexture(GL_TEXTURE_2D, Name);
      // Alignment 1 returns rows with no padding between them.
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glGetTexImage(GL_TEXTURE_2D, 0, Fmt == TFormat::A8 ? GL_ALPHA : GL_BGRA, GL_UNSIGNED_BYTE,
                    Staging.data());
    }
  }
  Locked = true;
  Read_Only = Flags & Lock_Read_Only;
  Out.Pitch = Pitch();
  Out.Bits = Staging.data();
  return true;
}

bool TGL_Texture::Unlock_Rect(uint32_t Level) {
  if (Level != 0 || !Locked) return false;
  Locked = false;
  // A read-only lock uploads nothing. Plain formats free their buffer here, as after any unlock.
  if (Read_Only) {
    if (!Is_DXT(Fmt)) {
      Staging.clear();
      Staging.shrink_to_fit();
    }
    return true;
  }
  if (!Shared->Current()) return false;
  glBindTexture(GL_TEXTURE_2D, Name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (Is_DXT(Fmt)) {
    // Decoded here, so every driver shows the same texels.
    std::vector<uint8_t> Texels(static_cast<size_t>(W) * H * 4);
    // The whole texture is decoded and uploaded on every unlock, whatever part was written.
    Decode_DXT(Fmt, Staging.data(), W, H, Texels.data());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, W, H, GL_BGRA, GL_UNSIGNED_BYTE, Texels.data());
  } else {
    // The GL texture is RGBA, so the unused X byte is forced to 255; otherwise it would act as
    // alpha.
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
  // Cleared first, so textures destroyed later skip GL calls through this device.
  Shared->Device = nullptr;
  // GL objects are deleted only if the context can be made current.
  if (Context && Context->Make_Current()) {
    Free_Back_Buffer();
    if (White) glDeleteTextures(1, &White);
    if (Program.Program) glDeleteProgram(Program.Program);
  }
}

bool TGL_Device::Make_Back_Buffer(uint32_t W, uint32_t H) {
  Free_Back_Buffer();
  // Free_Back_Buffer has already run, so a refused size (0, or above 16384) leaves no back buffer.
  if (W == 0 || H == 0 || W > 16384 || H > 16384) return false;
  glGenFramebuffers(1, &Back_Buffer.Fbo);
  glGenTextures(1, &Back_Color);
  glGenRenderbuffers(1, &Back_Depth);
  // No alpha channel: a back buffer whose alpha reads as 1, as the game's blend factors expect.
  // A texture, so that Present draws it onto the window with the drawing states the frame has
  // already made ready (a mirrored blit would have the driver build a program of its own).
  glBindTexture(GL_TEXTURE_2D, Back_Color);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, GLsizei(W), GLsizei(H), 0, GL_RGB, GL_UNSIGNED_BYTE,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, Back_Depth);
  // 16-bit depth; Has_Depth lets Clear clear it.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, W, H);
  glBindFramebuffer(GL_FRAMEBUFFER, Back_Buffer.Fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, Back_Color, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, Back_Depth);
  Back_Buffer.W = W;
  Back_Buffer.H = H;
  Back_Buffer.Has_Depth = true;
  // The result is framebuffer completeness. The framebuffer stays bound, and callers bind the
  // target afterwards.
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void TGL_Device::Free_Back_Buffer() {
  if (Back_Buffer.Fbo) glDeleteFramebuffers(1, &Back_Buffer.Fbo);
  if (Back_Color) glDeleteTextures(1, &Back_Color);
  if (Back_Depth) glDeleteRenderbuffers(1, &Back_Depth);
  // Names are zeroed so a second call deletes nothing.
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
  // Point_Size holds the bit pattern of the float 1.0 in its 32-bit slot.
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
  // The target returns to the back buffer with a viewport covering it, dropping any texture target
  // set before.
  Target = &Back_Buffer;
  Viewport = TViewport{0, 0, Back_Buffer.W, Back_Buffer.H, 0, 1};
}

bool TGL_Device::Init(const TPresent_Params& P, std::string& Error) {
  Params = P;
  // The back buffer must exist before Default_States, which sizes the viewport from it, and before
  // Bind_Target, which binds it.
  if (!Program.Build(Error)) return false;
  if (!Make_Back_Buffer(P.Back_Buffer_Width, P.Back_Buffer_Height)) {
    Error = "cannot make the back buffer";
    return false;
  }
  glGenTextures(1, &White);
  glBindTexture(GL_TEXTURE_2D, White);
  const uint32_t Texel = 0xFFFFFFFFu;
  // A 1 × 1 opaque white texture.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &Texel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glDisable(GL_DITHER);
  // Fixed-pipeline lighting and fog stay off because the vertex program computes the lighting
  // itself.
  glDisable(GL_LIGHTING);
  glDisable(GL_FOG);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  Default_States();
  Bind_Target();
  glClearColor(0, 0, 0, 1);
  // The back buffer starts opaque black with depth cleared.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return glGetError() == GL_NO_ERROR;
}

bool TGL_Device::Reset(TPresent_Params& P) {
  // Refused while Default_Resources counts any live Default-pool buffer or texture.
  if (Default_Resources > 0 || !Context->Make_Current()) return false;
  if (P.Back_Buffer_Format == TFormat::Unknown) P.Back_Buffer_Format = TFormat::X8R8G8B8;
  if (!Make_Back_Buffer(P.Back_Buffer_Width, P.Back_Buffer_Height)) return false;
  // P is copied into Params only after the new back buffer has been made.
  Params = P;
  Default_States();
  Bind_Target();
  return true;
}

void TGL_Device::Bind_Target() {
  // Framebuffer and viewport always move together, so a target change cannot leave the old
  // viewport in place.
  glBindFramebuffer(GL_FRAMEBUFFER, Target->Fbo);
  glViewport(Viewport.X, Viewport.Y, Viewport.Width, Viewport.Height);
}

TPresent_Result TGL_Device::Present() {
  if (!Context->Make_Current()) return TPresent_Result::Failed;
  // Checked after Make_Current, so a context that cannot be made current reports Failed even with
  // a loss pending.
  if (Lose_Next_Present) {
    Lose_Next_Present = false;
    return TPresent_Result::Device_Lost;
  }
  if (Context->Has_Window() && Panel) {
    int Win_W, Win_H;
    Context->Drawable_Size(Win_W, Win_H);
    // Framebuffer 0 is the window. It is cleared to black so any part outside the panel is black;
    // then the back buffer is drawn into the panel, swapped, and the game's target bound again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, Win_W, Win_H);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Draw_Back_Buffer(Win_H);
    Context->Swap();
    Bind_Target();
  } else {
    // Without a window nothing is shown; glFlush only submits the queued commands.
    glFlush();
  }
  return TPresent_Result::Ok;
}

// The back buffer onto the panel's part of the window, scaled when their sizes differ. It is
// drawn as the game draws a picture, through the vertex program with the texture times a white
// diffuse, so that llvmpipe reuses the set-up code it built for the game's pictures rather than
// compiling code of its own for the quad. Every state changed here is set again by the next
// draw (Prepare_Draw) or by Bind_Target.
void TGL_Device::Draw_Back_Buffer(int Win_H) {
  // OpenGL's viewport origin is bottom-left, so the panel's top edge is flipped: Win_H 600, Y 100
  // and height 400 give 600 − 500 = 100.
  glViewport(Panel->X, Win_H - (Panel->Y + Panel->Height), Panel->Width, Panel->Height);
  glUseProgram(Program.Program);
  const TMatrix Identity = TMatrix::Identity();
  // Identity matrices make the quad's ±1 corners clip coordinates, so the quad fills the viewport.
  glUniformMatrix4fv(Program.World_View, 1, GL_FALSE, &Identity._11);
  glUniformMatrix4fv(Program.Projection, 1, GL_FALSE, &Identity._11);
  glUniform1i(Program.Has_Normal, 0);
  // With no diffuse and no lighting the vertex colour is white, so modulating leaves the texture
  // unchanged.
  glUniform1i(Program.Has_Diffuse, 0);
  glUniform1i(Program.Has_Tex, 1);
  glUniform1i(Program.Lighting, 0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_ALPHA_TEST);
  glDisable(GL_CULL_FACE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, Back_Color);
  const bool Same = Panel->Width == int(Back_Buffer.W) && Panel->Height == int(Back_Buffer.H);
  // Nearest filtering when the panel matches the back buffer, so texels map one to one; linear
  // when the picture is scaled.
  const GLint Filter = Same ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, Filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, Filter);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  // The colour and alpha channels are both set to texture times diffuse.
  for (const bool Alpha : {false, true}) Setup_Channel(Alpha, Top_Modulate, TA_Texture, TA_Diffuse, true);
  // The back buffer's row 0 is its top; the window's row 0 is its bottom.
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2f(0, 1);
  glVertex2f(-1, -1);
  glTexCoord2f(1, 1);
  glVertex2f(1, -1);
  glTexCoord2f(0, 0);
  glVertex2f(-1, 1);
  glTexCoord2f(1, 0);
  glVertex2f(1, 1);
  glEnd();
  glBindTexture(GL_TEXTURE_2D, 0);  // never sampled while it is drawn into
}

bool TGL_Device::Clear(uint32_t Flags, uint32_t Color, float Z, uint32_t) {
  if (!Context->Make_Current()) return false;
  Bind_Target();
  glEnable(GL_SCISSOR_TEST);
  // glClear ignores the viewport, so the scissor limits the clear to it.
  glScissor(Viewport.X, Viewport.Y, Viewport.Width, Viewport.Height);
  GLbitfield Mask = 0;
  if (Flags & Clear_Target) {
    // The colour mask, and below the depth mask, are opened because an earlier draw may have
    // closed them, which would stop glClear from writing.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Color is packed alpha, red, green, blue from the high byte down: 0x80FF0000 clears to red
    // with alpha 128/255.
    glClearColor(((Color >> 16) & 255) / 255.0f, ((Color >> 8) & 255) / 255.0f,
                 (Color & 255) / 255.0f, (Color >> 24) / 255.0f);
    Mask |= GL_COLOR_BUFFER_BIT;
  }
  // Texture targets have no depth, so depth is cleared only where Has_Depth is set.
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
  // The sums are done in 64 bits so they cannot wrap past the check: X 0xFFFFFFFF with Width 2
  // would give 1 in 32 bits.
  if (!Target || uint64_t(V.X) + V.Width > Target->W || uint64_t(V.Y) + V.Height > Target->H)
    return false;
  // The depth range is always the whole 0..1: the game's depth values never leave it.
  Viewport = V;
  // The viewport is kept even when the context cannot be made current; Bind_Target applies it
  // later.
  if (Context->Make_Current()) glViewport(V.X, V.Y, V.Width, V.Height);
  return true;
}

bool TGL_Device::Set_Render_Target(uint32_t Index, TSurface* Surface) {
  auto* S = dynamic_cast<TGL_Surface*>(Surface);
  // Only this layer's own surfaces are accepted, in slot 0. The viewport resets to the whole new
  // surface.
  if (Index != 0 || !S || !Context->Make_Current()) return false;
  Target = S;
  Viewport = TViewport{0, 0, S->W, S->H, 0, 1};
  Bind_Target();
  return true;
}

void TGL_Device::Forget(TGL_Texture* T) {
  if (Texture == T) Texture = nullptr;
  // When a bound render target is destroyed, the device draws to the back buffer again.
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
  // Reached for a transform kind the switch does not handle.
  return false;
}

bool TGL_Device::Set_Render_State(TRender_State State, uint32_t Value) {
  uint32_t I = static_cast<uint32_t>(State);
  // RS has 256 slots; larger state numbers are refused.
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
  // Only sampler 0 is kept; the others are accepted and ignored.
  if (Sampler == 0) SS[I] = Value;
  return true;
}

bool TGL_Device::Set_Texture(uint32_t Stage, TTexture* T) {
  auto* G = dynamic_cast<TGL_Texture*>(T);
  // Null unbinds the texture, and a texture from another layer is refused. Only stage 0 is kept.
  if (Stage >= 8 || (T && !G)) return false;
  if (Stage == 0) Texture = G;
  return true;
}

std::unique_ptr<TVertex_Buffer> TGL_Device::Create_Vertex_Buffer(uint32_t Length, uint32_t,
                                                                 uint32_t, TPool Pool) {
  if (Length == 0) return nullptr;
  // Reset refuses to run while Default_Resources is above 0.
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
  // Only single-level textures up to 4096 texels on each side are allowed.
  if (!Known || Width == 0 || Height == 0 || Width > 4096 || Height > 4096 || Levels > 1)
    return nullptr;
  // DXT needs whole 4 × 4 blocks and cannot be a render target.
  if (Is_DXT(Format) && (Width % 4 || Height % 4 || (Usage & Usage_Render_Target)))
    return nullptr;
  if ((Usage & Usage_Render_Target) && (Pool != TPool::Default || Format == TFormat::A8))
    return nullptr;
  auto T = std::make_unique<TGL_Texture>(Shared, Width, Height, Usage, Format, Pool);
  // The count rises before Create, so when Create fails, the texture's destructor lowers it again
  // as T is dropped.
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
  // Only surfaces with a framebuffer can be read. Out receives W × H texels of four bytes each, in
  // blue, green, red, alpha order.
  if (!G || !G->Fbo || !Context->Make_Current()) return false;
  Out.assign(static_cast<size_t>(G->W) * G->H * 4, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, G->Fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, G->W, G->H, GL_BGRA, GL_UNSIGNED_BYTE, Out.data());
  // Binds the game's target again, which the read replaced.
  Bind_Target();
  return glGetError() == GL_NO_ERROR;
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
    // Only adapter 0 with TDevice_Type::Hal is offered.
    if (Adapter != 0 || Type != TDevice_Type::Hal) return nullptr;
    std::string Error;
    auto Context = TGL_Context::Create(Focus, Error);
    if (!Context) {
      std::fprintf(stderr, "graphics: %s\n", Error.c_str());
      return nullptr;
    }
    // An unknown back buffer format becomes X8R8G8B8, as in Reset. The caller's Params is changed
    // in place.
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
    // The encoder runs on the CPU, so it needs neither the panel nor a context.
    return std::make_unique<TGL_Encoder>();
  }
};

}  // namespace

std::unique_ptr<TSystem> Create_GL_System() { return std::make_unique<TGL_System>(); }

bool Read_Surface(TDevice* Device, TSurface* Surface, std::vector<uint8_t>& BGRA) {
  auto* D = dynamic_cast<TGL_Device*>(Device);
  // False for a device of another layer.
  return D && D->Read(Surface, BGRA);
}

std::string GL_Renderer_Name(TDevice* Device) {
  auto* D = dynamic_cast<TGL_Device*>(Device);
  // Empty when the device is not an OpenGL one or its context cannot be made current.
  if (!D || !D->Context->Make_Current()) return "";
  const char* R = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return R ? R : "";
}

}  // namespace gfx
