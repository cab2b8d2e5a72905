// The renderer `MDX` (class TMDX): the device and its resources (device creation and reset, the
// registry of device buffers, textures with optional DXT3 compression, the batch buffers and the
// quad index buffer), and the drawing side (states and their caches, camera, matrix stack,
// batches, the frame routine). Every device call of the game goes through here or through the
// buffer wrappers below.
#pragma once

#include <cstring>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Declars.h"
#include "platform/gfx/Gfx.h"

class TMyTexture;
class TMaterial;

// -----------------------------------------------------------------------------------------------
// Buffer wrappers and their registry. A wrapper outlives device resets: a reset drops the device
// buffer inside it, and its owner fills it again later.

class TMDX_Resource {
 public:
  virtual ~TMDX_Resource() = default;
  virtual void Release_Buffer() = 0;
};

class TMDX_VertexBuffer : public TMDX_Resource {
 public:
  TMDX_VertexBuffer();   // registers itself in All_Resources
  ~TMDX_VertexBuffer() override;  // releases the buffer and leaves All_Resources
  TMDX_VertexBuffer(const TMDX_VertexBuffer&) = delete;
  TMDX_VertexBuffer& operator=(const TMDX_VertexBuffer&) = delete;
  void Release_Buffer() override;
  std::unique_ptr<gfx::TVertex_Buffer> Buffer;
};

class TMDX_IndexBuffer : public TMDX_Resource {
 public:
  TMDX_IndexBuffer();
  ~TMDX_IndexBuffer() override;
  TMDX_IndexBuffer(const TMDX_IndexBuffer&) = delete;
  TMDX_IndexBuffer& operator=(const TMDX_IndexBuffer&) = delete;
  void Release_Buffer() override;
  std::unique_ptr<gfx::TIndex_Buffer> Buffer;
};

// Every live wrapper, in no particular order. Set up before any other initialisation runs, so
// wrappers may be made anywhere.
class TMDX_All_Resources {
 public:
  constexpr TMDX_All_Resources() = default;
  ~TMDX_All_Resources() { Count = 0; }  // wrappers that outlive it at exit find it empty
  std::vector<TMDX_Resource*> Items;  // slots past Count are unused
  int32_t Count = 0;
  void Add(TMDX_Resource* Item);     // grows by 512 slots when full
  void Remove(TMDX_Resource* Item);  // the last item takes its slot; absent items are ignored
  void Release_All();                // every wrapper drops its device buffer, stays registered
};
extern TMDX_All_Resources All_Resources;

// -----------------------------------------------------------------------------------------------
// What the renderer asks of the texture library and the mesh registry when the device comes,
// goes and comes back. Their owners fill these in when the game starts; none may be empty.
struct TMDX_Hooks {
  std::function<void()> Create_Render_Targets;  // create or re-create "extra1" and "extra2"
  std::function<void()> Init_Render_Targets;    // re-create both under their library indexes
  std::function<void()> Mark_Loaded;            // record which textures have a device texture
  std::function<void()> Unload_All;             // drop every device texture
  std::function<void()> Load_Marked;            // load again what Mark_Loaded recorded
  std::function<void()> Invalidate_Meshes;      // every mesh re-creates and refills its buffers
};
extern TMDX_Hooks MDX_Hooks;

// True when video, OpenGL and audio can all start (tested in that order, stopping at the first
// failure). The start window calls it before play.
bool Check_DirectX();

inline constexpr int32_t MDX_E_Fail = static_cast<int32_t>(0x80004005u);
inline constexpr int32_t Batch_Vertex_Count = 32000;
inline constexpr int32_t Quad_Index_Count = 32000;  // 64000 bytes of 16-bit indices
inline constexpr int32_t Quad_Count = 5333;         // quads filled in the quad index buffer

// The 16-byte vertex of batch format 2 that the vertex writers write.
struct TBatch_Vertex {
  float X, Y, Z;
  uint32_t Color;
};

// Writes one 24-byte vertex of the textured batch format 6 (x, y, z left as prefilled, colour,
// u, v) at Cursor and moves Cursor past it.
inline void Put_Textured_Vertex(uint8_t*& Cursor, float X, float Y, uint32_t Colour, float U,
                                float V) {
  std::memcpy(Cursor, &X, 4);
  std::memcpy(Cursor + 4, &Y, 4);
  std::memcpy(Cursor + 12, &Colour, 4);
  std::memcpy(Cursor + 16, &U, 4);
  std::memcpy(Cursor + 20, &V, 4);
  Cursor += 24;
}

// The same vertex in the lit batch format too, whose z and normal (24 bytes after x and y) are
// left as prefilled.
inline void Put_Textured_Vertex(uint8_t*& Cursor, bool Lit, float X, float Y, uint32_t Colour,
                                float U, float V) {
  if (!Lit) return Put_Textured_Vertex(Cursor, X, Y, Colour, U, V);
  std::memcpy(Cursor, &X, 4);
  std::memcpy(Cursor + 4, &Y, 4);
  std::memcpy(Cursor + 24, &Colour, 4);
  std::memcpy(Cursor + 28, &U, 4);
  std::memcpy(Cursor + 32, &V, 4);
  Cursor += 36;
}

// -----------------------------------------------------------------------------------------------
// The renderer

class TMDX {
 public:
  TMDX();
  ~TMDX();  // Release_Default_Resources, then Free_Device
  TMDX(const TMDX&) = delete;
  TMDX& operator=(const TMDX&) = delete;

  std::unique_ptr<gfx::TSystem> D3D;
  std::unique_ptr<gfx::TDevice> Device;
  std::unique_ptr<gfx::TDXT_Encoder> DDraw;  // our DXT3 encoder; nullptr disables compression
  gfx::TCaps Caps;
  gfx::TSurface* Saved_Target = nullptr;  // the target saved while drawing into a texture
  std::vector<gfx::TMatrix> World_Stack;
  gfx::TMatrix World, View, Projection;
  std::unique_ptr<TMDX_VertexBuffer> Batch_Buffers[8];
  uint32_t Batch_FVF[8] = {};
  int32_t Batch_Stride[8] = {};
  uint8_t* Batch_Cursor[8] = {};
  int32_t Batch_Format = 0;
  uint8_t Lighting_Cache = 0;
  int32_t Src_Blend_Cache = 0, Dest_Blend_Cache = 0;
  int32_t Color_Op_Cache = 0;
  struct TVB_Owner {
    const void* Owner;
    TMDX_VertexBuffer* Wrapper;
  };
  struct TIB_Owner {
    const void* Owner;
    TMDX_IndexBuffer* Wrapper;
  };
  std::vector<TVB_Owner> VB_Owners;
  std::vector<TIB_Owner> IB_Owners;
  gfx::TPresent_Params Present_Params;
  std::unique_ptr<TMDX_IndexBuffer> Quad_Index_Buffer;

  // --- Device and resources ---------------------------------------------------------------
  // Focus_Window: the render panel the device presents into (nullptr: off screen). A non-null
  // DirectDraw_Window makes Reset_Device re-create the device; it is otherwise unused.
  int32_t Init_Device(int32_t Width, int32_t Height, gfx::TPanel* Focus_Window,
                      gfx::TPanel* DirectDraw_Window);  // 0, or MDX_E_Fail
  void Free_Device();
  // The device's number among all made in the process (0: none yet): what a cache of device
  // resources compares to know its device.
  uint32_t Device_Serial = 0;
  void Reset_Device(int32_t Width, int32_t Height, gfx::TPanel* Focus_Window,
                    gfx::TPanel* DirectDraw_Window);
  void Handle_Lost_Device();
  void Release_Default_Resources();
  void Restore_Default_Resources();
  void Init_DirectDraw(gfx::TPanel* Window);
  bool Has_W_Buffer() const;
  bool Check_Texture_Format(gfx::TFormat Format);
  static int32_t Vertex_Size(uint32_t FVF);
  bool Create_Dynamic_Buffers();
  bool Prefill_Z(bool Normals, bool Diffuse, int32_t Count, bool Textured);
  bool Prefill_Normals(bool Normals, bool Diffuse, int32_t Count, bool Textured);

  // Creates a device buffer of Count vertices of the format into Wrapper (dropping its old one)
  // and records (Owner, Wrapper). False for a nil wrapper or when the device refuses.
  bool Create_Vertex_Buffer(int32_t Count, uint32_t FVF, TMDX_VertexBuffer* Wrapper,
                            const void* Owner);
  bool Create_Index_Buffer(int32_t Count, TMDX_IndexBuffer* Wrapper, const void* Owner);
  void Unregister_Buffers(const void* Owner);

  // Texture creation: render targets (Usage gfx::Usage_Render_Target) go to the default pool and
  // are never compressed; others go to the managed pool and, when Compress is set and the
  // settings and the device allow it, become DXT3 with Compressed := True. Compressed is False
  // whenever compression was not chosen.
  bool Create_Texture(uint32_t Width, uint32_t Height, gfx::TFormat Format,
                      std::unique_ptr<gfx::TTexture>& Texture, uint32_t Usage, bool Compress,
                      bool& Compressed);
  bool Create_Managed_Texture(uint32_t Width, uint32_t Height, gfx::TFormat Format,
                              std::unique_ptr<gfx::TTexture>& Texture, bool Compress,
                              bool& Compressed);
  // Fills the texture from Height rows of Width pixels in the byte order red, green, blue
  // (, alpha); Format says the source's bytes per pixel (R8G8B8 3, A8R8G8B8 4, A8 1, others 3).
  bool Upload_Pixels(std::unique_ptr<gfx::TTexture>& Texture, int32_t Width, int32_t Height,
                     gfx::TFormat Format, const uint8_t* Pixels, bool& Compressed);
  // Writes Width x Height bytes of DXT3 blocks to Dest; with 4 bytes per pixel the alpha comes
  // from the source, with 3 every texel is opaque.
  bool Compress_DXT3(const uint8_t* Pixels, int32_t Width, int32_t Height, uint8_t* Dest,
                     int32_t Bytes_Per_Pixel);

  // --- Drawing side -----------------------------------------------------------------------
  void Begin_Frame();
  void End_Scene();
  void Present_Frame();
  void Render_Frame();
  void Render_To_Texture(TMyTexture* Target);

  void Set_Default_States();
  void Set_Lighting(bool On);
  void Set_Alpha_Test(float Ref);
  bool Set_Color_Op(int32_t Op);
  bool Set_Blend(int32_t Src, int32_t Dest);
  void Normal_Blend_Textured();
  void Normal_Blend_Untextured();
  void Set_Depth(bool Enable, uint32_t Z_Func);
  bool Set_Texture(TMyTexture* Texture);
  bool Set_Texture_Raw(gfx::TTexture* Texture);
  bool Set_Light(int32_t Index, const gfx::TLight& Light);
  bool Disable_Light(int32_t Index);

  void Set_Camera(float X1, float Y1, float X2, float Y2, float Angle);
  void Set_Viewport(int32_t X, int32_t Y, int32_t Width, int32_t Height);
  void Set_View(bool Use_Level_Angle, float X1, float Y1, float X2, float Y2);
  void Push_Matrix();
  void Pop_Matrix();
  void Translate(float X, float Y, float Z);
  void Scale(float X, float Y, float Z);
  void Rotate(float Angle);
  void Rotate_About(const TFloatPoint& Point, float Angle);

  bool Begin_Batch(bool Normals, bool Diffuse, bool Textured, uint8_t*& Cursor);
  void Flush_Batch(int32_t Prim_Count, gfx::TPrimitive Prim_Type, TMyTexture* Texture,
                   TMaterial* Material, float Alpha_Ref, const TFloatRect* Bounds,
                   int32_t Layer);
  void Flush_Batch_Quads(int32_t Prim_Count, int32_t Vertex_Count, gfx::TPrimitive Prim_Type,
                         TMyTexture* Texture, TMaterial* Material, float Alpha_Ref,
                         const TFloatRect* Bounds, int32_t Layer);
  void Draw_Buffer(TMDX_VertexBuffer* Buffer, int32_t Stride, uint32_t FVF, int32_t Prim_Count,
                   gfx::TPrimitive Prim_Type);
  bool Draw_Indexed_Buffer(TMDX_VertexBuffer* Vertex_Buffer, TMDX_IndexBuffer* Index_Buffer,
                           uint32_t FVF, int32_t Prim_Count, int32_t Vertex_Count,
                           int32_t Start_Index, gfx::TPrimitive Prim_Type);

  // Vertex writers for batch format 2 (TBatch_Vertex), at the current format's cursor, which
  // they move on. They do nothing without a cursor and never write past the locked buffer.
  void Add_Points(const float* Values, int32_t Count, TColor Colour);  // x, y pairs
  void Add_Vertices(const TFloatPoint* Points, int32_t Count, TColor Colour);
  void Add_Vertices_Colored(const TFloatPoint* Points, int32_t Count, const uint32_t* Colours);

  // Ready-made primitives: untextured, blend 5/6, through one batch of format 2. Value arrays
  // hold x, y pairs.
  void Draw_Lines(const std::vector<float>& Values, TColor Colour);
  void Draw_Lines_Colored(const std::vector<float>& Values, const std::vector<uint32_t>& Colours);
  void Draw_Point_Lines_Colored(const std::vector<TFloatPoint>& Points,
                                const std::vector<uint32_t>& Colours);
  void Draw_Triangles(const std::vector<float>& Values, TColor Colour);
  void Draw_Fan(const std::vector<float>& Values, TColor Colour);
  void Draw_Fan_Center(const TFloatPoint* Points, int32_t Count, TColor Centre_Colour,
                       TColor Colour);
  void Draw_Rect(const TFloatRect& Rect, TColor Colour);
  void Fill_Rect(const TFloatRect& Rect, TColor Colour);
  void Draw_Cross(const TFloatPoint& Point, TColor Colour, float Size);
  void Draw_Circle(const TFloatPoint& Centre, TColor Colour, float Radius, int32_t Segments);
  void Draw_Polyline(const TFloatPoint* Points, int32_t Count, TColor Colour, bool Closed);
  void Draw_Points(const TFloatPoint* Points, int32_t Count, TColor Colour, float Size);
  void Draw_Points_Colored(const TFloatPoint* Points, const uint32_t* Colours, int32_t Count,
                           float Size);

  uint8_t* Batch_End = nullptr;  // end of the locked batch buffer; the writers stop there
};

// Matrix helpers (row vectors: A x B applies A first).
void Matrix_Translation(gfx::TMatrix& M, float X, float Y, float Z);
void Matrix_Scaling(gfx::TMatrix& M, float X, float Y, float Z);
void Matrix_Rotation_Z(gfx::TMatrix& M, float Angle);  // radians
void Matrix_Multiply(gfx::TMatrix& Result, const gfx::TMatrix& A, const gfx::TMatrix& B);
void Vector3_Set(gfx::TVector3& V, float X, float Y, float Z);

// The renderer of the program, made before anything else and never freed.
extern TMDX* MDX;
