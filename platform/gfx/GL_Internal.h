// What the OpenGL implementation's sources share: the context, the vertex program, the
// resources and the device.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/gfx/Dxt.h"
#include "platform/gfx/Gfx.h"

namespace gfx {

// An OpenGL context: on the panel's SDL window, or EGL surfaceless without one.
class TGL_Context {
 public:
  static std::unique_ptr<TGL_Context> Create(TPanel* Panel, std::string& Error);
  ~TGL_Context();
  bool Make_Current();
  void Swap();                         // SDL window only
  void Drawable_Size(int& W, int& H);  // SDL window only; 0 x 0 off screen
  // Only Sdl_Window is tested; any context without it counts as off-screen.
  bool Has_Window() const { return Sdl_Window != nullptr; }

 private:
  // The constructor is private, so instances come only from Create.
  TGL_Context() = default;
  void* Sdl_Window = nullptr;
  void* Sdl_Context = nullptr;
  void* Egl_Display = nullptr;
  void* Egl_Context = nullptr;
};

// The vertex program: transforms with the game's matrices and computes the lighting equation.
struct TGL_Program {
  // Stays 0 until Build links a program.
  GLuint Program = 0;
  // Uniform locations written by Apply_Vertex_Program. The L_ entries are arrays of up to 8, and
  // only the first Light_Count are uploaded.
  GLint World_View, Projection, Normal_Matrix, Has_Normal, Has_Diffuse, Has_Tex, Lighting,
      Mat_Diffuse, Mat_Ambient, Mat_Emissive, Global_Ambient, Light_Count, L_Type, L_Diffuse,
      L_Ambient, L_Position, L_Direction, L_Cone, L_Atten;
  bool Build(std::string& Error);  // with a current context
};

class TGL_Device;

// What a resource needs of its device; the device clears Device when it goes.
struct TGL_Shared {
  TGL_Device* Device = nullptr;
  TGL_Context* Context = nullptr;
  // Resources call this before any OpenGL work. It is false once the device is gone, even though
  // the shared block itself lives on through the resources' shared pointers.
  bool Current() { return Device && Context && Context->Make_Current(); }
};

// --- Resources ---------------------------------------------------------------------------------

// Zeroed bytes from calloc: a large block comes as fresh zero pages, which nothing has to clear.
class TZeroed_Bytes {
 public:
  // A zero-byte request still allocates one byte, so a null result always means allocation
  // failure; size() still reports 0.
  explicit TZeroed_Bytes(size_t N) : Data(static_cast<uint8_t*>(std::calloc(N ? N : 1, 1))), N(N) {
    if (!Data) throw std::bad_alloc();
  }
  uint8_t* data() { return Data.get(); }
  const uint8_t* data() const { return Data.get(); }
  size_t size() const { return N; }

 private:
  // Pairs calloc with free.
  struct TFree {
    void operator()(uint8_t* P) const { std::free(P); }
  };
  std::unique_ptr<uint8_t, TFree> Data;
  size_t N;
};

// Buffers live in memory: draws read them as client arrays, so a lock returns the bytes as they
// were left, as the game's batch buffers need.
template <typename TBase>
class TGL_Buffer : public TBase {
 public:
  TGL_Buffer(std::shared_ptr<TGL_Shared> S, uint32_t Length, TPool P)
      : Shared(std::move(S)), Bytes(Length), Pool(P) {}
  ~TGL_Buffer() override;
  // The lock hands out a pointer straight into Bytes, with no copy, so writes are seen by the next
  // draw. The flags are ignored. It fails when the device is gone, when the buffer is already
  // locked, when the output pointer is null or when Offset is past the end.
  bool Lock(uint32_t Offset, uint32_t Size, void** Data, uint32_t) override {
    if (!Shared->Device || Locked || !Data || Offset > Bytes.size()) return false;
    // Size 0 means the rest of the buffer. For example, Length 100 and Offset 40 give 60 bytes.
    if (Size == 0) Size = static_cast<uint32_t>(Bytes.size()) - Offset;
    // The 64-bit sum keeps Offset + Size from wrapping past the check.
    if (uint64_t(Offset) + Size > Bytes.size()) return false;
    Locked = true;
    *Data = Bytes.data() + Offset;
    return true;
  }
  // Unlock only clears the flag; there is nothing to upload.
  bool Unlock() override {
    if (!Locked) return false;
    Locked = false;
    return true;
  }
  uint32_t Length() const override { return static_cast<uint32_t>(Bytes.size()); }
  std::shared_ptr<TGL_Shared> Shared;
  TZeroed_Bytes Bytes;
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
  // Apply_Fragment_State enables depth testing only on a target where this is true.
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
    // Only level 0 of a texture that owns a framebuffer has a surface.
    return (Level == 0 && Surface.Fbo) ? &Surface : nullptr;
  }
  uint32_t Width() const override { return W; }
  uint32_t Height() const override { return H; }
  TFormat Format() const override { return Fmt; }
  uint32_t Usage() const override { return Use; }
  TPool Pool() const override { return Pl; }
  // Bytes per row. DXT rows are rows of 4 x 4 blocks, so width 64 with 8-byte blocks gives 16 · 8
  // = 128; A8 uses 1 byte per pixel and every other format 4.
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
  bool Read_Only = false;  // the lock only reads: nothing to send back
  // Sampler values last applied to the GL texture.
  uint32_t Applied_Min = ~0u, Applied_Mag = ~0u, Applied_U = ~0u, Applied_V = ~0u;
};

// --- Device ------------------------------------------------------------------------------------

class TGL_Device : public TDevice {
 public:
  // Every resource the device creates shares this block, which points back to the device and its
  // context.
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
  // Succeeds and enters the scene only when not already in one; the assignment inside the &&
  // yields true.
  bool Begin_Scene() override { return !In_Scene && (In_Scene = true); }
  bool End_Scene() override {
    if (!In_Scene) return false;
    In_Scene = false;
    return true;
  }
  bool Clear(uint32_t Flags, uint32_t Color, float Z, uint32_t Stencil) override;
  bool Set_Viewport(const TViewport& V) override;
  // Only target 0 exists.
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
    // Eight light slots, matching Lights, Light_On and Apply_Vertex_Program's loop.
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
    // A format with no known stride is rejected, and the previous format stays in place.
    if (!FVF_Stride(F)) return false;
    FVF = F;
    return true;
  }
  bool Set_Indices(TIndex_Buffer* Buffer) override {
    // A null buffer clears the binding and succeeds. A buffer of another type also leaves Indices
    // null, but returns false.
    Indices = dynamic_cast<TGL_Index_Buffer*>(Buffer);
    return Buffer == nullptr || Indices != nullptr;
  }
  bool Draw_Primitive(TPrimitive Type, uint32_t Start_Vertex, uint32_t Count) override;
  bool Draw_Indexed_Primitive(TPrimitive Type, int32_t Base_Vertex, uint32_t Min_Index,
                              uint32_t Num_Vertices, uint32_t Start_Index,
                              uint32_t Count) override;

  // Called from resource destructors, so the device drops its pointers before they dangle.
  void Forget(TGL_Texture* T);
  void Forget(TGL_Vertex_Buffer* B) {
    if (Stream == B) Stream = nullptr;
  }
  void Forget(TGL_Index_Buffer* B) {
    if (Indices == B) Indices = nullptr;
  }
  bool Read(TSurface* S, std::vector<uint8_t>& Out);
  // The number of live Default-pool resources; each buffer destructor decrements it.
  int Default_Resources = 0;
  std::unique_ptr<TGL_Context> Context;

 private:
  void Default_States();
  bool Make_Back_Buffer(uint32_t W, uint32_t H);
  void Free_Back_Buffer();
  void Bind_Target();
  void Draw_Back_Buffer(int Win_H);
  bool Prepare_Draw(int64_t Base_Vertex);
  // One channel of the texture stage's combiner; a stage With_Texture false passes the diffuse
  // through where the operation would read the texture.
  void Setup_Channel(bool Alpha, uint32_t Op, uint32_t Arg1, uint32_t Arg2, bool With_Texture);
  void Apply_Fragment_State();
  void Apply_Combiner();
  void Apply_Vertex_Program();

  TPanel* Panel;
  std::shared_ptr<TGL_Shared> Shared;
  TGL_Program Program;
  TPresent_Params Params;
  TGL_Surface Back_Buffer;
  GLuint Back_Color = 0, Back_Depth = 0;  // a texture and a renderbuffer
  GLuint White = 0;  // bound where a stage runs without a texture
  TGL_Surface* Target = nullptr;
  TViewport Viewport;
  // RS is indexed by the render-state value and read on every draw; TSS and SS hold one stage's
  // and one sampler's states, which Apply_Combiner reads.
  uint32_t RS[256] = {};
  uint32_t TSS[8] = {};
  uint32_t SS[8] = {};
  TMatrix World, View, Projection;
  TLight Lights[8];
  bool Light_On[8] = {};
  TMaterial Material;
  TGL_Texture* Texture = nullptr;
  TGL_Vertex_Buffer* Stream = nullptr;
  // Prepare_Draw requires Stream_Stride to be at least the format's vertex size.
  uint32_t Stream_Offset = 0, Stream_Stride = 0;
  uint32_t FVF = 0;
  TGL_Index_Buffer* Indices = nullptr;
  bool In_Scene = false;
};

// Acts only while the device lives. Overload resolution picks the Forget matching this buffer
// type, and Default-pool buffers also drop out of the count.
template <typename TBase>
TGL_Buffer<TBase>::~TGL_Buffer() {
  if (Shared->Device) {
    Shared->Device->Forget(this);
    if (Pool == TPool::Default) --Shared->Device->Default_Resources;
  }
}


}  // namespace gfx
