// The renderer object, the buffer wrappers with their registry, and the owner lists of the
// buffers the renderer makes.
#include <algorithm>

#include "render/MDX_u.h"

// Because the registry is constant-initialised, wrappers built by other static constructors can
// register before any dynamic initialisation has run.
constinit TMDX_All_Resources All_Resources;
TMDX_Hooks MDX_Hooks;
TMDX* MDX = new TMDX;

// --- Registry ----------------------------------------------------------------------------------

void TMDX_All_Resources::Add(TMDX_Resource* Item) {
  // The array grows before it fills, keeping one spare slot. The first Add makes 512 slots, and an
  // Add at Count 511 grows it to 1023.
  if (Count + 1 >= static_cast<int32_t>(Items.size())) Items.resize(Count + 512);
  Items[Count] = Item;
  ++Count;
}

void TMDX_All_Resources::Remove(TMDX_Resource* Item) {
  for (int32_t i = Count - 1; i >= 0; --i)
    if (Items[i] == Item) {
      // The last entry fills the hole in constant time, so the order of Items changes. The search
      // runs from the end, where recently made wrappers sit.
      Items[i] = Items[Count - 1];
      Items[Count - 1] = nullptr;
      --Count;
      return;
    }
}

void TMDX_All_Resources::Release_All() {
  // Only the device buffers are dropped; each wrapper stays in the list so its owner can fill it
  // again after a reset.
  for (int32_t i = 0; i < Count; ++i) Items[i]->Release_Buffer();
}

TMDX_VertexBuffer::TMDX_VertexBuffer() { All_Resources.Add(this); }
TMDX_VertexBuffer::~TMDX_VertexBuffer() {
  // The buffer is dropped before the wrapper leaves the registry.
  Release_Buffer();
  All_Resources.Remove(this);
}
void TMDX_VertexBuffer::Release_Buffer() { Buffer.reset(); }

TMDX_IndexBuffer::TMDX_IndexBuffer() { All_Resources.Add(this); }
TMDX_IndexBuffer::~TMDX_IndexBuffer() {
  Release_Buffer();
  All_Resources.Remove(this);
}
void TMDX_IndexBuffer::Release_Buffer() { Buffer.reset(); }

// --- Renderer ----------------------------------------------------------------------------------

TMDX::TMDX()
    : World(gfx::TMatrix::Identity()),
      View(gfx::TMatrix::Identity()),
      Projection(gfx::TMatrix::Identity()) { Set_Err_Site(211001); }

TMDX::~TMDX() {
  Release_Default_Resources();
  Free_Device();
}

bool Check_DirectX() {
  Set_Err_Site(211002);
  return gfx::Video_Can_Start() && gfx::GL_Can_Start() && gfx::Audio_Can_Start();
}

int32_t TMDX::Vertex_Size(uint32_t FVF) {
  Set_Err_Site(211003);
  int32_t Size = 0;
  // The size adds 12 bytes for position, 12 for a normal, 4 for a diffuse colour and 8 for one
  // texture coordinate pair: position with diffuse gives 16, and adding texture coordinates gives
  // 24.
  if (FVF & gfx::FVF_XYZ) Size += 12;
  if (FVF & gfx::FVF_Normal) Size += 12;
  if (FVF & gfx::FVF_Diffuse) Size += 4;
  if (FVF & gfx::FVF_Tex1) Size += 8;
  return Size;
}

bool TMDX::Create_Vertex_Buffer(int32_t Count, uint32_t FVF, TMDX_VertexBuffer* Wrapper,
                                const void* Owner) {
  Set_Err_Site(211004);
  if (!Wrapper) return false;
  // The old buffer goes first, so a failed call leaves the wrapper empty rather than holding a
  // stale buffer.
  Wrapper->Release_Buffer();
  // The product is formed in 64 bits so the size check sees the true length: 200,000,000 vertices
  // of 16 bytes is 3.2e9 bytes, above the 0x7FFFFFFF limit, and is refused.
  int64_t Length = static_cast<int64_t>(Vertex_Size(FVF)) * Count;
  if (!Device || Count <= 0 || Length > 0x7FFFFFFF) return false;
  Wrapper->Buffer = Device->Create_Vertex_Buffer(static_cast<uint32_t>(Length), 0, FVF,
                                                 gfx::TPool::Default);
  if (!Wrapper->Buffer) return false;
  // A wrapper made again (after a reset, or grown) keeps its one entry: the lists stay bounded.
  if (std::none_of(VB_Owners.begin(), VB_Owners.end(),
                   [&](const TVB_Owner& P) { return P.Owner == Owner && P.Wrapper == Wrapper; }))
    VB_Owners.push_back({Owner, Wrapper});
  return true;
}

bool TMDX::Create_Index_Buffer(int32_t Count, TMDX_IndexBuffer* Wrapper, const void* Owner) {
  Set_Err_Site(211005);
  if (!Wrapper) return false;
  Wrapper->Release_Buffer();
  // Indices are 16-bit, so each one takes 2 bytes.
  int64_t Length = static_cast<int64_t>(Count) * 2;
  if (!Device || Count <= 0 || Length > 0x7FFFFFFF) return false;
  Wrapper->Buffer = Device->Create_Index_Buffer(static_cast<uint32_t>(Length),
                                                gfx::Usage_Write_Only, gfx::TFormat::Index16,
                                                gfx::TPool::Default);
  if (!Wrapper->Buffer) return false;
  if (std::none_of(IB_Owners.begin(), IB_Owners.end(),
                   [&](const TIB_Owner& P) { return P.Owner == Owner && P.Wrapper == Wrapper; }))
    IB_Owners.push_back({Owner, Wrapper});
  return true;
}

void TMDX::Unregister_Buffers(const void* Owner) {
  Set_Err_Site(211006);
  // Only the (owner, wrapper) records go; the wrappers and their device buffers are left
  // untouched.
  std::erase_if(VB_Owners, [Owner](const TVB_Owner& P) { return P.Owner == Owner; });
  std::erase_if(IB_Owners, [Owner](const TIB_Owner& P) { return P.Owner == Owner; });
}
