// The renderer's device: creation, reset and loss, release and restore of the device resources,
// and the batch buffers with the quad index buffer.
#include <cstring>

#include "render/MDX_u.h"

namespace {
// A hook the game filled at start (Install_Game_Services); none may be empty.
void Call(const std::function<void()>& Hook) { Hook(); }
}  // namespace

// Makes the system object, then a windowed device with a two-buffer swap chain of the given size
// (a negative size becomes 0), then reads its caps, makes the encoder and the batch and quad
// buffers, and runs the render-target hook. Returns 0 on success and MDX_E_Fail when the system or
// all four device attempts fail.
int32_t TMDX::Init_Device(int32_t Width, int32_t Height, gfx::TPanel* Focus_Window,
                          gfx::TPanel* DirectDraw_Window) {
  Set_Err_Site(209002);
  D3D = gfx::Create_System();
  if (!D3D) return MDX_E_Fail;

  Present_Params = gfx::TPresent_Params{};
  Present_Params.Back_Buffer_Width = static_cast<uint32_t>(Width < 0 ? 0 : Width);
  Present_Params.Back_Buffer_Height = static_cast<uint32_t>(Height < 0 ? 0 : Height);
  Present_Params.Back_Buffer_Format = gfx::TFormat::Unknown;
  Present_Params.Back_Buffer_Count = 2;
  Present_Params.Multi_Sample_Type = 0;
  Present_Params.Swap_Effect = gfx::TSwap_Effect::Discard;
  Present_Params.Device_Window = nullptr;
  Present_Params.Windowed = true;
  Present_Params.Enable_Auto_Depth_Stencil = true;
  Present_Params.Auto_Depth_Stencil_Format = gfx::TFormat::D16;
  Present_Params.Flags = 0;
  Present_Params.Presentation_Interval = gfx::Present_Interval_One;

  Device.reset();
  // Hardware, then software vertex processing; then both again with a single back buffer.
  static const uint32_t Attempts[4] = {
      gfx::Create_Hardware_Vertex_Processing, gfx::Create_Software_Vertex_Processing,
      gfx::Create_Hardware_Vertex_Processing, gfx::Create_Software_Vertex_Processing};
  for (int i = 0; i < 4 && !Device; ++i) {
    // From the third attempt on, the back buffer count stays 1 in Present_Params, which
    // Reset_Device copies later.
    if (i == 2) Present_Params.Back_Buffer_Count = 1;
    Device = D3D->Create_Device(0, gfx::TDevice_Type::Hal, Focus_Window, Attempts[i],
                                Present_Params);
  }
  if (!Device) return MDX_E_Fail;
  // Every successful creation in the process takes the next number, so the first device gets 1.
  static uint32_t Devices_Made = 0;  // over every renderer of the process
  Device_Serial = ++Devices_Made;

  Caps = Device->Get_Device_Caps();
  Init_DirectDraw(DirectDraw_Window);
  // Runs only after Device is set, because the quad index buffer is made on the device.
  Create_Dynamic_Buffers();
  Call(MDX_Hooks.Create_Render_Targets);
  return 0;
}

void TMDX::Init_DirectDraw(gfx::TPanel* Window) {
  Set_Err_Site(209003);
  DDraw.reset();
  // The old encoder is dropped first, so without a system object DDraw stays empty.
  if (D3D) DDraw = D3D->Create_Encoder(Window);
}

void TMDX::Free_Device() {
  Set_Err_Site(209004);
  // Resources are released while the device still exists; the device, system and encoder go after
  // them.
  Release_Default_Resources();
  Device.reset();
  D3D.reset();
  DDraw.reset();
}

void TMDX::Reset_Device(int32_t Width, int32_t Height, gfx::TPanel* Focus_Window,
                        gfx::TPanel* DirectDraw_Window) {
  Set_Err_Site(209005);
  if (!Device) return;
  gfx::TPresent_Params Params = Present_Params;
  Params.Back_Buffer_Width = static_cast<uint32_t>(Width < 0 ? 0 : Width);
  Params.Back_Buffer_Height = static_cast<uint32_t>(Height < 0 ? 0 : Height);
  // With an encoder window the whole device is made again from fresh parameters. Without one, the
  // device is reset in place at the new size, and Present_Params keeps its old size. Both ways end
  // by restoring the resources.
  if (DirectDraw_Window) {
    Free_Device();
    Init_Device(Width, Height, Focus_Window, DirectDraw_Window);
  } else {
    Release_Default_Resources();
    Device->Reset(Params);  // a failure shows again at the next Present
  }
  Restore_Default_Resources();
}

// The device is reset to the size it was made with: that is the render panel's size, which is
// smaller than the display when the panel is letterboxed.
void TMDX::Handle_Lost_Device() {
  Set_Err_Site(209006);
  // Null windows choose the in-place reset rather than a rebuild.
  Reset_Device(static_cast<int32_t>(Present_Params.Back_Buffer_Width),
               static_cast<int32_t>(Present_Params.Back_Buffer_Height), nullptr, nullptr);
}

void TMDX::Release_Default_Resources() {
  Set_Err_Site(209007);
  // Mark_Loaded runs before the release and Unload_All, and its counterpart Load_Marked runs only
  // after Restore has made new buffers.
  Call(MDX_Hooks.Mark_Loaded);
  All_Resources.Release_All();
  Call(MDX_Hooks.Unload_All);
  // Drops any render target kept from an earlier Render_To_Texture, since it belonged to the
  // released state.
  Saved_Target = nullptr;
}

void TMDX::Restore_Default_Resources() {
  Set_Err_Site(209008);
  Create_Dynamic_Buffers();
  Call(MDX_Hooks.Init_Render_Targets);
  Call(MDX_Hooks.Load_Marked);
  Call(MDX_Hooks.Invalidate_Meshes);
}

// Reads the caps saved by the last Init_Device.
bool TMDX::Has_W_Buffer() const { return (Caps.Raster_Caps & gfx::Raster_Caps_W_Buffer) != 0; }

bool TMDX::Check_Texture_Format(gfx::TFormat Format) {
  Set_Err_Site(209009);
  // False without a system object. The check is against the back-buffer format, which Init_Device
  // sets to Unknown.
  return D3D && D3D->Check_Device_Format(Caps.Adapter_Ordinal, Caps.Device_Type,
                                         Present_Params.Back_Buffer_Format, 0,
                                         gfx::TResource_Type::Texture, Format);
}

bool TMDX::Create_Dynamic_Buffers() {
  Set_Err_Site(209010);
  for (int i = 0; i < 8; ++i) {
    if (!Batch_Buffers[i]) Batch_Buffers[i] = std::make_unique<TMDX_VertexBuffer>();
    // Bit 0 of the index adds normals, bit 1 colour and bit 2 one texture set, so index 6 is
    // position, colour and texture.
    Batch_FVF[i] = gfx::FVF_XYZ | ((i & 1) ? gfx::FVF_Normal : 0) |
                   ((i & 2) ? gfx::FVF_Diffuse : 0) | ((i & 4) ? gfx::FVF_Tex1 : 0);
    Batch_Stride[i] = Vertex_Size(Batch_FVF[i]);
  }
  for (int i = 0; i < 8; ++i) {
    // Prefill creates any missing vertex buffer and fills all of it. Since Prefill_Z runs last,
    // Batch_Format is 7 when this loop ends.
    Prefill_Normals(i & 1, i & 2, Batch_Vertex_Count, i & 4);
    Prefill_Z(i & 1, i & 2, Batch_Vertex_Count, i & 4);
  }

  if (!Quad_Index_Buffer) Quad_Index_Buffer = std::make_unique<TMDX_IndexBuffer>();
  // Any earlier index buffer is released first, so each call replaces it; without a device the
  // wrapper stays empty and the call returns false.
  Quad_Index_Buffer->Release_Buffer();
  if (!Device) return false;
  // Made on the device directly: the renderer owns it, so it is not in the owner lists.
  Quad_Index_Buffer->Buffer = Device->Create_Index_Buffer(
      Quad_Index_Count * 2, gfx::Usage_Write_Only, gfx::TFormat::Index16, gfx::TPool::Default);
  if (!Quad_Index_Buffer->Buffer) return false;
  void* Data = nullptr;
  if (!Quad_Index_Buffer->Buffer->Lock(0, 0, &Data, 0) || !Data) return false;
  auto* Index = static_cast<uint16_t*>(Data);
  // Quad K uses vertices 4K to 4K+3 as two triangles. For example, K = 1 gives indices 4, 5, 6 and
  // 4, 6, 7.
  for (int K = 0; K < Quad_Count; ++K) {
    uint16_t Base = static_cast<uint16_t>(4 * K);
    uint16_t* Q = Index + 6 * K;
    Q[0] = Base;
    Q[1] = Base + 1;
    Q[2] = Base + 2;
    Q[3] = Base;
    Q[4] = Base + 2;
    Q[5] = Base + 3;
  }
  return Quad_Index_Buffer->Buffer->Unlock();
}

namespace {
// Locks the first Count vertices of a batch buffer, creating its device buffer when it has
// none, and writes Value (Size bytes) at Offset of every vertex.
bool Prefill(TMDX& M, int32_t Format, int32_t Count, int32_t Offset, const void* Value,
             int32_t Size) {
  Set_Err_Site(209011);
  if (!M.Batch_Buffers[Format]) M.Batch_Buffers[Format] = std::make_unique<TMDX_VertexBuffer>();
  TMDX_VertexBuffer* W = M.Batch_Buffers[Format].get();
  // A newly created buffer is filled over all Batch_Vertex_Count vertices, whatever Count was
  // given.
  if (!W->Buffer) {
    M.Create_Vertex_Buffer(Batch_Vertex_Count, M.Batch_FVF[Format], W, &M);
    Count = Batch_Vertex_Count;
  }
  // A Count of 0 locks zero bytes and writes nothing; a Count outside 0 to Batch_Vertex_Count
  // fails.
  if (!W->Buffer || Count < 0 || Count > Batch_Vertex_Count) return false;
  int32_t Stride = M.Batch_Stride[Format];
  void* Data = nullptr;
  if (!W->Buffer->Lock(0, static_cast<uint32_t>(Count * Stride), &Data, 0) || !Data) return false;
  auto* P = static_cast<uint8_t*>(Data);
  // Offset is in bytes within each vertex: 8 is z after the x and y floats, and 12 is the normal
  // after x, y and z.
  for (int32_t i = 0; i < Count; ++i) std::memcpy(P + i * Stride + Offset, Value, Size);
  return W->Buffer->Unlock();
}
}  // namespace

bool TMDX::Prefill_Z(bool Normals, bool Diffuse, int32_t Count, bool Textured) {
  Set_Err_Site(209012);
  // Leaves Batch_Format set to this format, for example 5 for normals with a texture. The FVF and
  // stride are computed only if they are still unknown, which is when the stride is 0.
  Batch_Format = (Normals ? 1 : 0) + (Diffuse ? 2 : 0) + (Textured ? 4 : 0);
  if (Batch_Stride[Batch_Format] == 0) {
    Batch_FVF[Batch_Format] = gfx::FVF_XYZ | (Normals ? gfx::FVF_Normal : 0) |
                              (Diffuse ? gfx::FVF_Diffuse : 0) | (Textured ? gfx::FVF_Tex1 : 0);
    Batch_Stride[Batch_Format] = Vertex_Size(Batch_FVF[Batch_Format]);
  }
  const float Zero = 0.0f;
  return Prefill(*this, Batch_Format, Count, 8, &Zero, 4);
}

bool TMDX::Prefill_Normals(bool Normals, bool Diffuse, int32_t Count, bool Textured) {
  Set_Err_Site(209013);
  Batch_Format = (Normals ? 1 : 0) + (Diffuse ? 2 : 0) + (Textured ? 4 : 0);
  // A format without normals has nothing to fill, so the call succeeds without creating or
  // touching its buffer.
  if (!Normals) return true;
  if (Batch_Stride[Batch_Format] == 0) {
    Batch_FVF[Batch_Format] = gfx::FVF_XYZ | gfx::FVF_Normal | (Diffuse ? gfx::FVF_Diffuse : 0) |
                              (Textured ? gfx::FVF_Tex1 : 0);
    Batch_Stride[Batch_Format] = Vertex_Size(Batch_FVF[Batch_Format]);
  }
  const float Normal[3] = {0.0f, 0.0f, -1.0f};
  return Prefill(*this, Batch_Format, Count, 12, Normal, 12);
}
