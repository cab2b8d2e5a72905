// The recording fake of the graphics layer.
#include "platform/gfx/Gfx_Fake.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/gfx/Dxt.h"

namespace gfx {

namespace {

// Upper-case hex with no padding, e.g. 0x2000 gives "0x2000". Used for flag and usage words in log
// lines.
std::string Hex(uint32_t V) {
  char B[16];
  std::snprintf(B, sizeof B, "0x%X", V);
  return B;
}

std::string Num(int64_t V) { return std::to_string(V); }

// Gives the log name of a fake vertex buffer, and "?" for a buffer of another implementation.
std::string Id_Of(TVertex_Buffer* P) {
  if (!P) return "null";
  if (auto* V = dynamic_cast<TFake_Vertex_Buffer*>(P)) return V->Name;
  return "?";
}

}  // namespace

// Times is how many matching calls fail. Call decrements only positive counts and skips rules at
// 0, so a negative Times fails every match for good.
void TFake_Log::Fail(const std::string& Prefix, int Times) { Rules.push_back({Prefix, Times}); }

std::vector<std::string> TFake_Log::Matching(const std::string& Prefix) const {
  std::vector<std::string> Out;
  for (auto& C : Calls)
    if (C.compare(0, Prefix.size(), Prefix) == 0) Out.push_back(C);
  return Out;
}

// Each line is stored before the rules are checked, so a call made to fail still shows in Calls.
// Rules are tried in the order added, and the first with a matching prefix and Times not 0
// decides. For example, after Fail("Present", 1), the first Present returns true and spends the
// rule, and the next passes. True means the caller must fail.
bool TFake_Log::Call(const std::string& Line) {
  Calls.push_back(Line);
  for (auto& R : Rules) {
    if (R.Times == 0 || Line.compare(0, R.Prefix.size(), R.Prefix) != 0) continue;
    if (R.Times > 0) --R.Times;
    return true;
  }
  return false;
}

// The maker captures the shared log, so each Create_System builds a new fake system writing to the
// same log the test holds.
std::shared_ptr<TFake_Log> Install_Fake_System() {
  auto Log = std::make_shared<TFake_Log>();
  Set_System_Maker([Log] { return std::make_unique<TFake_System>(Log); });
  return Log;
}

void Remove_Fake_System() { Set_System_Maker(nullptr); }

// --- Buffers -----------------------------------------------------------------------------------

template <class TBase>
TFake_Buffer<TBase>::TFake_Buffer(std::shared_ptr<TFake_Log> L, const char* Prefix,
                                  uint32_t Length, TPool P)
    : Name(Prefix + Num(L->Next_Id++)), Pool(P), Bytes(Length), Log(std::move(L)) {
  // Default-pool objects are counted so that Reset can refuse while any is alive. Names take the
  // next id of the shared log, so they stay distinct across devices.
  if (Pool == TPool::Default) ++Log->Live_Default_Resources;
}

template <class TBase>
TFake_Buffer<TBase>::~TFake_Buffer() {
  // Written straight into Calls rather than through Call, so no rule can make a release fail.
  Log->Calls.push_back("Release " + Name);
  if (Pool == TPool::Default) --Log->Live_Default_Resources;
}

template <class TBase>
bool TFake_Buffer<TBase>::Lock(uint32_t Offset, uint32_t Size, void** Data, uint32_t Flags) {
  // The line is logged even when the lock then fails for being locked already or for a null Data.
  // Flags are only logged.
  if (Log->Call("Lock " + Name + " " + Num(Offset) + " " + Num(Size) + " " + Hex(Flags)) ||
      Locked || !Data)
    return false;
  // Size 0 runs to the end, with Offset clamped to avoid unsigned wrap. For example, Length 64 and
  // Offset 16 give 48; Offset 80 gives 0, and the check below then fails because 80 > 64.
  if (Size == 0) Size = Length() - (Offset < Length() ? Offset : Length());
  // The sum is taken in 64 bits so an Offset and Size near 2^32 cannot wrap past the check.
  if (uint64_t(Offset) + Size > Length()) return false;
  Locked = true;
  *Data = Bytes.data() + Offset;
  return true;
}

template <class TBase>
bool TFake_Buffer<TBase>::Unlock() {
  if (Log->Call("Unlock " + Name) || !Locked) return false;
  Locked = false;
  return true;
}

// The member templates are defined only in this file, so both buffer kinds are instantiated here.
template class TFake_Buffer<TVertex_Buffer>;
template class TFake_Buffer<TIndex_Buffer>;

// --- Textures ----------------------------------------------------------------------------------

TFake_Texture::TFake_Texture(std::shared_ptr<TFake_Log> L, uint32_t Width, uint32_t Height,
                             uint32_t Usage, TFormat Format, TPool Pool)
    : Name("tex" + Num(L->Next_Id++)), Log(std::move(L)), W(Width), H(Height), Use(Usage),
      Fmt(Format), Pl(Pool) {
  // Block formats keep one memory row per 4 texel rows. For example, a 64 x 64 DXT3 texture has
  // pitch 16 blocks x 16 bytes = 256 and 16 rows, giving 4096 bytes.
  uint32_t Rows = Is_DXT(Fmt) ? H / 4 : H;
  Bytes.assign(static_cast<size_t>(Pitch()) * Rows, 0);
  if (Pl == TPool::Default) ++Log->Live_Default_Resources;
  // Only render targets own a surface, named after the texture with ".0" and sized like it.
  // Get_Surface_Level hands it out, and other textures return nullptr there.
  if (Use & Usage_Render_Target) Surface = std::make_unique<TFake_Surface>(Name + ".0", W, H);
}

TFake_Texture::~TFake_Texture() {
  Log->Calls.push_back("Release " + Name);
  if (Pl == TPool::Default) --Log->Live_Default_Resources;
}

int32_t TFake_Texture::Pitch() const {
  // Block formats use the block size from Dxt.h per 4 texels. For the rest, A8 is 1 byte per
  // texel, R5G6B5 is 2, R8G8B8 is 3, and every other format is 4.
  if (Is_DXT(Fmt)) return static_cast<int32_t>(W / 4 * DXT_Block_Size(Fmt));
  switch (Fmt) {
    case TFormat::A8: return static_cast<int32_t>(W);
    case TFormat::R5G6B5: return static_cast<int32_t>(2 * W);
    case TFormat::R8G8B8: return static_cast<int32_t>(3 * W);
    default: return static_cast<int32_t>(4 * W);
  }
}

bool TFake_Texture::Lock_Rect(uint32_t Level, TLocked_Rect& Locked_Rect, uint32_t Flags) {
  // Only level 0 locks, only once at a time, and never for a render target.
  if (Log->Call("Lock_Rect " + Name + " " + Num(Level) + " " + Hex(Flags)) || Level != 0 ||
      Locked || (Use & Usage_Render_Target))
    return false;
  Locked = true;
  Locked_Rect.Pitch = Pitch();
  Locked_Rect.Bits = Bytes.data();
  return true;
}

bool TFake_Texture::Unlock_Rect(uint32_t Level) {
  if (Log->Call("Unlock_Rect " + Name + " " + Num(Level)) || !Locked) return false;
  Locked = false;
  return true;
}

TSurface* TFake_Texture::Get_Surface_Level(uint32_t Level) {
  if (Log->Call("Get_Surface_Level " + Name + " " + Num(Level)) || Level != 0) return nullptr;
  return Surface.get();
}

// --- Device ------------------------------------------------------------------------------------

TFake_Device::TFake_Device(std::shared_ptr<TFake_Log> L, const TPresent_Params& P)
    : Params(P), Back_Buffer("back", P.Back_Buffer_Width, P.Back_Buffer_Height), Log(std::move(L)) {
  // The device starts drawing into its own back buffer, with the viewport covering all of it.
  Target = &Back_Buffer;
  Viewport.Width = P.Back_Buffer_Width;
  Viewport.Height = P.Back_Buffer_Height;
}

TFake_Device::~TFake_Device() { Log->Calls.push_back("Release device"); }

TCaps TFake_Device::Get_Device_Caps() {
  // The rule result is ignored here; default caps come back either way.
  Log->Call("Get_Device_Caps");
  return TCaps{};
}

bool TFake_Device::Reset(TPresent_Params& P) {
  std::string Line = "Reset " + Num(P.Back_Buffer_Width) + "x" + Num(P.Back_Buffer_Height);
  // Fails while any default-pool buffer or texture is still alive.
  if (Log->Call(Line) || Log->Live_Default_Resources > 0) return false;
  // An Unknown format becomes X8R8G8B8, as in Create_Device, and is written back into the caller's
  // parameters.
  if (P.Back_Buffer_Format == TFormat::Unknown) P.Back_Buffer_Format = TFormat::X8R8G8B8;
  Params = P;
  Back_Buffer.W = P.Back_Buffer_Width;
  Back_Buffer.H = P.Back_Buffer_Height;
  Target = &Back_Buffer;
  Viewport = TViewport{0, 0, P.Back_Buffer_Width, P.Back_Buffer_Height, 0, 1};
  // The texture, stream and index bindings are cleared here, so pointers to resources released
  // before the Reset are not kept.
  Texture = nullptr;
  Stream = nullptr;
  Indices = nullptr;
  return true;
}

TPresent_Result TFake_Device::Present() {
  // A rule gives Failed. Lose_Next_Present is a one-shot switch that makes exactly one later
  // Present report a lost device.
  if (Log->Call("Present")) return TPresent_Result::Failed;
  if (Log->Lose_Next_Present) {
    Log->Lose_Next_Present = false;
    return TPresent_Result::Device_Lost;
  }
  return TPresent_Result::Ok;
}

bool TFake_Device::Begin_Scene() {
  // Scenes do not nest: a second Begin_Scene without End_Scene fails.
  if (Log->Call("Begin_Scene") || In_Scene) return false;
  In_Scene = true;
  return true;
}

bool TFake_Device::End_Scene() {
  if (Log->Call("End_Scene") || !In_Scene) return false;
  In_Scene = false;
  return true;
}

bool TFake_Device::Clear(uint32_t Flags, uint32_t Color, float Z, uint32_t Stencil) {
  char B[96];
  // Logs e.g. "Clear 3 0xFF000000 1 0", with the colour always 8 hex digits and Z in %g form.
  std::snprintf(B, sizeof B, "Clear %u 0x%08X %g %u", Flags, Color, Z, Stencil);
  return !Log->Call(B);
}

bool TFake_Device::Set_Viewport(const TViewport& V) {
  char B[96];
  std::snprintf(B, sizeof B, "Set_Viewport %u %u %u %u %g %g", V.X, V.Y, V.Width, V.Height,
                V.Min_Z, V.Max_Z);
  if (Log->Call(B)) return false;
  // The rectangle must fit the current target, with the sums taken in 64 bits. For example, on a
  // 640-wide target, X 600 with Width 50 reaches 650 and fails.
  if (!Target || uint64_t(V.X) + V.Width > Target->Width() ||
      uint64_t(V.Y) + V.Height > Target->Height())
    return false;
  Viewport = V;
  return true;
}

TSurface* TFake_Device::Get_Render_Target(uint32_t Index) {
  if (Log->Call("Get_Render_Target " + Num(Index)) || Index != 0) return nullptr;
  return Target;
}

bool TFake_Device::Set_Render_Target(uint32_t Index, TSurface* Surface) {
  // Only fake surfaces are accepted. Anything else logs as "null" and fails.
  auto* S = dynamic_cast<TFake_Surface*>(Surface);
  if (Log->Call("Set_Render_Target " + Num(Index) + " " + (S ? S->Name : "null")) || Index != 0 ||
      !S)
    return false;
  Target = S;
  Viewport = TViewport{0, 0, S->W, S->H, 0, 1};
  return true;
}

bool TFake_Device::Set_Transform(TTransform Which, const TMatrix& M) {
  if (Log->Call("Set_Transform " + Num(static_cast<uint32_t>(Which)))) return false;
  // Transforms are kept by their enum number. Keep_Placement reads them back at draw time.
  Transforms[static_cast<uint32_t>(Which)] = M;
  return true;
}

bool TFake_Device::Set_Render_State(TRender_State State, uint32_t Value) {
  if (Log->Call("Set_Render_State " + Num(static_cast<uint32_t>(State)) + " " + Num(Value)))
    return false;
  Render_States[static_cast<uint32_t>(State)] = Value;
  return true;
}

bool TFake_Device::Set_Texture_Stage_State(uint32_t Stage, TStage_State State, uint32_t Value) {
  if (Log->Call("Set_Texture_Stage_State " + Num(Stage) + " " +
                Num(static_cast<uint32_t>(State)) + " " + Num(Value)))
    return false;
  // Every stage is logged and succeeds, but only stage 0 is stored; the same holds for samplers
  // and textures below.
  if (Stage == 0) Stage_States[static_cast<uint32_t>(State)] = Value;
  return true;
}

bool TFake_Device::Set_Sampler_State(uint32_t Sampler, TSampler_State State, uint32_t Value) {
  if (Log->Call("Set_Sampler_State " + Num(Sampler) + " " + Num(static_cast<uint32_t>(State)) +
                " " + Num(Value)))
    return false;
  if (Sampler == 0) Sampler_States[static_cast<uint32_t>(State)] = Value;
  return true;
}

bool TFake_Device::Set_Texture(uint32_t Stage, TTexture* T) {
  auto* F = dynamic_cast<TFake_Texture*>(T);
  if (Log->Call("Set_Texture " + Num(Stage) + " " + (F ? F->Name : "null"))) return false;
  // The pointer is kept, not owned. Reset clears it.
  if (Stage == 0) Texture = T;
  return true;
}

bool TFake_Device::Set_Material(const TMaterial& M) {
  if (Log->Call("Set_Material")) return false;
  Material = M;
  return true;
}

bool TFake_Device::Set_Light(uint32_t Index, const TLight& L) {
  // Lights 0..7 only, matching the arrays' size.
  if (Log->Call("Set_Light " + Num(Index)) || Index >= 8) return false;
  Lights[Index] = L;
  return true;
}

bool TFake_Device::Light_Enable(uint32_t Index, bool Enable) {
  if (Log->Call("Light_Enable " + Num(Index) + " " + Num(Enable)) || Index >= 8) return false;
  Light_Enabled[Index] = Enable;
  return true;
}

std::unique_ptr<TVertex_Buffer> TFake_Device::Create_Vertex_Buffer(uint32_t Length,
                                                                   uint32_t Usage, uint32_t FVF,
                                                                   TPool Pool) {
  if (Log->Call("Create_Vertex_Buffer " + Num(Length) + " " + Hex(Usage) + " " + Hex(FVF) + " " +
                Num(static_cast<uint32_t>(Pool))) ||
      Length == 0)
    return nullptr;
  return std::make_unique<TFake_Vertex_Buffer>(Log, Length, FVF, Pool);
}

std::unique_ptr<TIndex_Buffer> TFake_Device::Create_Index_Buffer(uint32_t Length, uint32_t Usage,
                                                                 TFormat Format, TPool Pool) {
  if (Log->Call("Create_Index_Buffer " + Num(Length) + " " + Hex(Usage) + " " +
                Format_Name(Format) + " " + Num(static_cast<uint32_t>(Pool))) ||
      Length == 0 || Format != TFormat::Index16)
    return nullptr;
  return std::make_unique<TFake_Index_Buffer>(Log, Length, Pool);
}

std::unique_ptr<TTexture> TFake_Device::Create_Texture(uint32_t Width, uint32_t Height,
                                                       uint32_t Levels, uint32_t Usage,
                                                       TFormat Format, TPool Pool) {
  if (Log->Call("Create_Texture " + Num(Width) + "x" + Num(Height) + " " + Num(Levels) + " " +
                Hex(Usage) + " " + Format_Name(Format) + " " + Num(static_cast<uint32_t>(Pool))) ||
      Width == 0 || Height == 0 || Width > 4096 || Height > 4096 || Levels > 1)
    return nullptr;
  // Block formats need both sides divisible by 4, so the rows of blocks in the constructor come
  // out whole.
  if (Is_DXT(Format) && (Width % 4 || Height % 4)) return nullptr;
  return std::make_unique<TFake_Texture>(Log, Width, Height, Usage, Format, Pool);
}

bool TFake_Device::Set_Stream_Source(uint32_t S, TVertex_Buffer* Buffer, uint32_t Offset,
                                     uint32_t Stride) {
  if (Log->Call("Set_Stream_Source " + Num(S) + " " + Id_Of(Buffer) + " " + Num(Offset) + " " +
                Num(Stride)))
    return false;
  // One stream is kept whatever S says. The offset is only logged.
  Stream = Buffer;
  Stream_Stride = Stride;
  return true;
}

bool TFake_Device::Set_FVF(uint32_t FVF) {
  if (Log->Call("Set_FVF " + Hex(FVF))) return false;
  Current_FVF = FVF;
  return true;
}

bool TFake_Device::Set_Indices(TIndex_Buffer* Buffer) {
  auto* I = dynamic_cast<TFake_Index_Buffer*>(Buffer);
  if (Log->Call("Set_Indices " + (I ? I->Name : std::string("null")))) return false;
  Indices = Buffer;
  return true;
}

// Copies the transforms and viewport in force at the draw. A transform never set counts as the
// identity.
void TFake_Device::Keep_Placement(TDraw& D) const {
  auto Get = [this](TTransform T) {
    const auto It = Transforms.find(static_cast<uint32_t>(T));
    return It == Transforms.end() ? TMatrix::Identity() : It->second;
  };
  D.World = Get(TTransform::World);
  D.View = Get(TTransform::View);
  D.Projection = Get(TTransform::Projection);
  D.Viewport = Viewport;
}

// Maps an object-space point through World x View x Projection, divides by w (0 taken as 1), and
// places x -1..1 across the viewport and y +1..-1 down it. For example, the clip centre in a 640 x
// 480 viewport at 0,0 lands on 320, 240.
void TFake_Device::Target_Point(const TDraw& D, float X, float Y, float Z, float& Px, float& Py) {
  const TMatrix M = Multiply(Multiply(D.World, D.View), D.Projection);
  const float Cx = X * M._11 + Y * M._21 + Z * M._31 + M._41;
  const float Cy = X * M._12 + Y * M._22 + Z * M._32 + M._42;
  const float Cw = X * M._14 + Y * M._24 + Z * M._34 + M._44;
  const float W = Cw != 0 ? Cw : 1;
  Px = D.Viewport.X + (Cx / W + 1) * 0.5f * D.Viewport.Width;
  Py = D.Viewport.Y + (1 - Cy / W) * 0.5f * D.Viewport.Height;
}

bool TFake_Device::Draw_Primitive(TPrimitive Type, uint32_t Start_Vertex, uint32_t Count) {
  if (Log->Call("Draw_Primitive " + Num(static_cast<uint32_t>(Type)) + " " + Num(Start_Vertex) +
                " " + Num(Count)))
    return false;
  if (Keep_Draws) {
    // Draws are kept only when Keep_Draws is on; otherwise the call is just logged.
    TDraw D{Type, Count, Current_FVF, Stream_Stride, Texture, {}, false, {}, {}, {}, {}};
    Keep_Placement(D);
    if (auto* V = dynamic_cast<TFake_Vertex_Buffer*>(Stream)) {
      // Copies the bytes the draw reads, cut at the buffer end. For example, stride 24, start 2
      // and one triangle in a list copy bytes 48 to 120.
      const uint64_t From = uint64_t(Start_Vertex) * Stream_Stride;
      const uint64_t To = From + uint64_t(Vertex_Count_Of(Type, Count)) * Stream_Stride;
      const uint64_t Size = V->Bytes.size();
      if (From < Size)
        D.Vertices.assign(V->Bytes.begin() + From, V->Bytes.begin() + std::min(To, Size));
    }
    Draws.push_back(std::move(D));
  }
  return true;
}

bool TFake_Device::Draw_Indexed_Primitive(TPrimitive Type, int32_t Base_Vertex,
                                          uint32_t Min_Index, uint32_t Num_Vertices,
                                          uint32_t Start_Index, uint32_t Count) {
  if (Log->Call("Draw_Indexed_Primitive " + Num(static_cast<uint32_t>(Type)) + " " +
                Num(Base_Vertex) + " " + Num(Min_Index) + " " + Num(Num_Vertices) + " " +
                Num(Start_Index) + " " + Num(Count)))
    return false;
  if (Keep_Draws) {
    TDraw D{Type, Count, Current_FVF, Stream_Stride, Texture, {}, true, {}, {}, {}, {}};
    Keep_Placement(D);
    auto* V = dynamic_cast<TFake_Vertex_Buffer*>(Stream);
    auto* I = dynamic_cast<TFake_Index_Buffer*>(Indices);
    // Vertex bytes are gathered only when both bound buffers are fakes. Otherwise the draw is kept
    // with no vertices.
    if (V && I) {
      const uint32_t N = Vertex_Count_Of(Type, Count);
      for (uint32_t K = 0; K < N; ++K) {
        // Indices are 2 bytes each, read in native byte order, starting at Start_Index.
        const uint64_t At = (uint64_t(Start_Index) + K) * 2;
        // The gathering stops at the first index or vertex lying past its buffer's end, so
        // Vertices can hold fewer than N vertices.
        if (At + 2 > I->Bytes.size()) break;
        uint16_t Index;
        std::memcpy(&Index, I->Bytes.data() + At, 2);
        // Each vertex is copied in index order, Base_Vertex + Index strides in, so repeated
        // indices repeat their bytes.
        const uint64_t From = (int64_t(Base_Vertex) + Index) * uint64_t(Stream_Stride);
        if (From + Stream_Stride > V->Bytes.size()) break;
        D.Vertices.insert(D.Vertices.end(), V->Bytes.begin() + From,
                          V->Bytes.begin() + From + Stream_Stride);
      }
    }
    Draws.push_back(std::move(D));
  }
  return true;
}

// --- System and encoder ------------------------------------------------------------------------

bool TFake_Encoder::Encode_DXT3(const uint8_t* Pixels, int32_t Width, int32_t Height,
                                uint8_t* Dest) {
  // Unless a rule fails it, the fake runs the real DXT3 encoder from Dxt.h, so the compressed
  // bytes match a real run.
  if (Log->Call("Encode_DXT3 " + Num(Width) + "x" + Num(Height))) return false;
  return gfx::Encode_DXT3(Pixels, Width, Height, Dest);
}

TFake_System::~TFake_System() { Log->Calls.push_back("Release system"); }

std::unique_ptr<TDevice> TFake_System::Create_Device(uint32_t Adapter, TDevice_Type Type,
                                                     TPanel*, uint32_t Behavior_Flags,
                                                     TPresent_Params& Params) {
  // The focus window is ignored; nothing is drawn on screen.
  if (Log->Call("Create_Device " + Num(Adapter) + " " + Num(static_cast<uint32_t>(Type)) + " " +
                Hex(Behavior_Flags) + " " + Num(Params.Back_Buffer_Count) + " " +
                Num(Params.Back_Buffer_Width) + "x" + Num(Params.Back_Buffer_Height)))
    return nullptr;
  if (Params.Back_Buffer_Format == TFormat::Unknown) Params.Back_Buffer_Format = TFormat::X8R8G8B8;
  return std::make_unique<TFake_Device>(Log, Params);
}

bool TFake_System::Check_Device_Format(uint32_t, TDevice_Type, TFormat Adapter_Format, uint32_t,
                                       TResource_Type, TFormat Check_Format) {
  // Every format is supported unless a rule matching its line says otherwise.
  return !Log->Call(std::string("Check_Device_Format ") + Format_Name(Check_Format) + " " +
                    Format_Name(Adapter_Format));
}

std::unique_ptr<TDXT_Encoder> TFake_System::Create_Encoder(TPanel*) {
  // An encoder is made unless a rule fails the call, in which case callers see no encoder.
  if (Log->Call("Create_Encoder")) return nullptr;
  return std::make_unique<TFake_Encoder>(Log);
}

}  // namespace gfx
