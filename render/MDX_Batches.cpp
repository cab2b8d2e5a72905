// Batches, the one way immediate geometry is drawn: lock one of the eight batch buffers, write
// vertices, flush with a texture, a material, an alpha reference and the lights of a rectangle.
// Also the two draw calls for whole buffers.
#include <cstring>

#include "render/MDX_Frame.h"
#include "render/MDX_u.h"
#include "render/Materials_u.h"

bool TMDX::Begin_Batch(bool Normals, bool Diffuse, bool Textured, uint8_t*& Cursor) {
  Cursor = nullptr;
  Batch_End = nullptr;
  Batch_Format = (Normals ? 1 : 0) + (Diffuse ? 2 : 0) + (Textured ? 4 : 0);
  int32_t Format = Batch_Format;
  Batch_Cursor[Format] = nullptr;
  TMDX_VertexBuffer* W = Batch_Buffers[Format].get();
  if (!W || !W->Buffer) {
    // First use after a reset: make the buffer with its fixed z and, for lit formats, normals.
    Prefill_Z(Normals, Diffuse, Batch_Vertex_Count, Textured);
    Prefill_Normals(Normals, Diffuse, Batch_Vertex_Count, Textured);
    Batch_Format = Format;
    W = Batch_Buffers[Format].get();
    if (!W || !W->Buffer) return false;
  }
  uint32_t Bytes = static_cast<uint32_t>(Batch_Vertex_Count * Batch_Stride[Format]);
  void* Data = nullptr;
  if (!W->Buffer->Lock(0, Bytes, &Data, 0) || !Data) return false;
  Cursor = static_cast<uint8_t*>(Data);
  Batch_Cursor[Format] = Cursor;
  Batch_End = Cursor + Bytes;
  return true;
}

namespace {
// Ends the batch: the buffer must exist and unlock. Returns it, or nil when nothing may be drawn.
gfx::TVertex_Buffer* End_Batch(TMDX& M) {
  int32_t Format = M.Batch_Format;
  M.Batch_Cursor[Format] = nullptr;
  M.Batch_End = nullptr;
  TMDX_VertexBuffer* W = M.Batch_Buffers[Format].get();
  if (!W || !W->Buffer || !W->Buffer->Unlock()) return nullptr;
  return W->Buffer.get();
}

// Texture, material, alpha reference and lights before a batch draw. False ends the flush.
bool Batch_States(TMDX& M, TMyTexture* Texture, TMaterial* Material, float Alpha_Ref,
                  const TFloatRect* Bounds, int32_t Layer) {
  if (!M.Set_Texture(Texture)) return false;
  if (Material) Material->Apply();
  if (Alpha_Ref != 0) M.Set_Alpha_Test(Alpha_Ref);
  TFrame_Level* Level = Frame_Current_Level();
  if (Level && Bounds && (!Material || Material->Is_Lit())) Level->Apply_Lights(*Bounds, Layer);
  return true;
}
}  // namespace

void TMDX::Flush_Batch(int32_t Prim_Count, gfx::TPrimitive Prim_Type, TMyTexture* Texture,
                       TMaterial* Material, float Alpha_Ref, const TFloatRect* Bounds,
                       int32_t Layer) {
  gfx::TVertex_Buffer* Buffer = End_Batch(*this);
  if (!Buffer || !Device) return;
  if (!Batch_States(*this, Texture, Material, Alpha_Ref, Bounds, Layer)) return;
  Device->Set_Stream_Source(0, Buffer, 0, static_cast<uint32_t>(Batch_Stride[Batch_Format]));
  Device->Set_FVF(Batch_FVF[Batch_Format]);
  // A count beyond what the buffer holds would read past it.
  uint32_t Reads = gfx::Vertex_Count_Of(Prim_Type, static_cast<uint32_t>(Prim_Count < 0 ? 0 : Prim_Count));
  if (Reads > 0 && Reads <= static_cast<uint32_t>(Batch_Vertex_Count))
    Device->Draw_Primitive(Prim_Type, 0, static_cast<uint32_t>(Prim_Count));
  if (Alpha_Ref != 0) Set_Alpha_Test(0);
}

void TMDX::Flush_Batch_Quads(int32_t Prim_Count, int32_t Vertex_Count, gfx::TPrimitive Prim_Type,
                             TMyTexture* Texture, TMaterial* Material, float Alpha_Ref,
                             const TFloatRect* Bounds, int32_t Layer) {
  gfx::TVertex_Buffer* Buffer = End_Batch(*this);
  if (!Buffer || !Device || Prim_Count < 1) return;
  if (!Batch_States(*this, Texture, Material, Alpha_Ref, Bounds, Layer)) return;
  Device->Set_Stream_Source(0, Buffer, 0, static_cast<uint32_t>(Batch_Stride[Batch_Format]));
  Device->Set_FVF(Batch_FVF[Batch_Format]);
  Device->Set_Indices(Quad_Index_Buffer ? Quad_Index_Buffer->Buffer.get() : nullptr);
  if (Prim_Count > 2 * Quad_Count || Vertex_Count < 0 || Vertex_Count > Batch_Vertex_Count) return;
  Device->Draw_Indexed_Primitive(Prim_Type, 0, 0, static_cast<uint32_t>(Vertex_Count), 0,
                                 static_cast<uint32_t>(Prim_Count));
  if (Alpha_Ref != 0) Set_Alpha_Test(0);
}

void TMDX::Draw_Buffer(TMDX_VertexBuffer* Buffer, int32_t Stride, uint32_t FVF,
                       int32_t Prim_Count, gfx::TPrimitive Prim_Type) {
  if (!Device || !Buffer || !Buffer->Buffer || Stride < 0 || Prim_Count < 1) return;
  Device->Set_Stream_Source(0, Buffer->Buffer.get(), 0, static_cast<uint32_t>(Stride));
  Device->Set_FVF(FVF);
  Device->Draw_Primitive(Prim_Type, 0, static_cast<uint32_t>(Prim_Count));
}

bool TMDX::Draw_Indexed_Buffer(TMDX_VertexBuffer* Vertex_Buffer, TMDX_IndexBuffer* Index_Buffer,
                               uint32_t FVF, int32_t Prim_Count, int32_t Vertex_Count,
                               int32_t Start_Index, gfx::TPrimitive Prim_Type) {
  if (!Device || !Vertex_Buffer || !Vertex_Buffer->Buffer || !Index_Buffer ||
      !Index_Buffer->Buffer || Prim_Count < 0 || Vertex_Count < 0 || Start_Index < 0)
    return false;
  return Device->Set_Stream_Source(0, Vertex_Buffer->Buffer.get(), 0,
                                   static_cast<uint32_t>(Vertex_Size(FVF))) &&
         Device->Set_FVF(FVF) && Device->Set_Indices(Index_Buffer->Buffer.get()) &&
         Device->Draw_Indexed_Primitive(Prim_Type, 0, 0, static_cast<uint32_t>(Vertex_Count),
                                        static_cast<uint32_t>(Start_Index),
                                        static_cast<uint32_t>(Prim_Count));
}

// --- Vertex writers (format 2: x, y, z, colour; z stays as prefilled) --------------------------

namespace {
// Room for N more 16-byte vertices at the cursor; the writers clip to it.
int32_t Room(const TMDX& M, int32_t N) {
  uint8_t* Cursor = M.Batch_Cursor[M.Batch_Format];
  if (!Cursor || !M.Batch_End || N <= 0 || Cursor >= M.Batch_End) return 0;
  int64_t Left = (M.Batch_End - Cursor) / static_cast<int64_t>(sizeof(TBatch_Vertex));
  return N < Left ? N : static_cast<int32_t>(Left);
}

void Put(uint8_t*& Cursor, float X, float Y, uint32_t Colour) {
  std::memcpy(Cursor, &X, 4);
  std::memcpy(Cursor + 4, &Y, 4);
  std::memcpy(Cursor + 12, &Colour, 4);
  Cursor += sizeof(TBatch_Vertex);
}
}  // namespace

void TMDX::Add_Points(const float* Values, int32_t Count, TColor Colour) {
  if (!Values) return;
  int32_t N = Room(*this, Count / 2);  // an odd last value is ignored
  uint8_t*& Cursor = Batch_Cursor[Batch_Format];
  for (int32_t i = 0; i < N; ++i) Put(Cursor, Values[2 * i], Values[2 * i + 1], Colour);
}

void TMDX::Add_Vertices(const TFloatPoint* Points, int32_t Count, TColor Colour) {
  if (!Points) return;
  int32_t N = Room(*this, Count);
  uint8_t*& Cursor = Batch_Cursor[Batch_Format];
  for (int32_t i = 0; i < N; ++i) Put(Cursor, Points[i].X, Points[i].Y, Colour);
}

void TMDX::Add_Vertices_Colored(const TFloatPoint* Points, int32_t Count,
                                const uint32_t* Colours) {
  if (!Points || !Colours) return;
  int32_t N = Room(*this, Count);
  uint8_t*& Cursor = Batch_Cursor[Batch_Format];
  for (int32_t i = 0; i < N; ++i) Put(Cursor, Points[i].X, Points[i].Y, Colours[i]);
}
