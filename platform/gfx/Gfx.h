// The graphics device the renderer draws through: a small interface shaped like the device calls
// the renderer makes (a system object that makes devices and answers format questions; a device
// with states, transforms, lights, buffers, textures, render targets and draw calls; a DXT3
// encoder for texture compression). Two implementations: OpenGL (Gfx_GL.h) and a recording fake
// for unit tests (Gfx_Fake.h).
//
// Conventions, the same in every implementation:
// - matrices are row-major and used with row vectors (p' = p x M), so A x B applies A first;
// - clip depth runs 0..w; pixel centres lie on integer screen coordinates; the screen's row 0 is
//   its top, in the back buffer and in every render-target texture, and texture coordinate v = 0
//   is the first row of texel memory;
// - state and enumeration values are the numbers the game's data stores (blend factors, texture
//   operations), so materials read from files pass straight through;
// - colours are dwords with blue in byte 0, green 1, red 2, alpha 3.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace gfx {

// -----------------------------------------------------------------------------------------------
// Values

enum class TFormat : uint32_t {
  Unknown = 0,
  R8G8B8 = 20,
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  R5G6B5 = 23,
  A8 = 28,
  D16 = 80,
  Index16 = 101,
  DXT1 = 0x31545844,  // the four characters "DXT1" as a little-endian dword
  DXT2 = 0x32545844,
  DXT3 = 0x33545844,
  DXT4 = 0x34545844,
  DXT5 = 0x35545844,
};
bool Is_DXT(TFormat Format);
const char* Format_Name(TFormat Format);  // "A8R8G8B8", "DXT3", ... ("?" for others)

enum class TPool : uint32_t { Default = 0, Managed = 1, System_Mem = 2 };
enum class TDevice_Type : uint32_t { Hal = 1, Ref = 2 };
enum class TResource_Type : uint32_t { Surface = 1, Volume = 2, Texture = 3 };
enum class TTransform : uint32_t { View = 2, Projection = 3, World = 256 };

enum class TPrimitive : uint32_t {
  Point_List = 1,
  Line_List = 2,
  Line_Strip = 3,
  Triangle_List = 4,
  Triangle_Strip = 5,
  Triangle_Fan = 6,
};
// Vertices a draw of Count primitives reads (0 for an unknown type or Count < 1).
uint32_t Vertex_Count_Of(TPrimitive Type, uint32_t Count);

// Vertex formats: position always, then the optional parts in this order in memory.
inline constexpr uint32_t FVF_XYZ = 0x002;      // 3 floats
inline constexpr uint32_t FVF_Normal = 0x010;   // 3 floats
inline constexpr uint32_t FVF_Diffuse = 0x040;  // colour dword
inline constexpr uint32_t FVF_Tex1 = 0x100;     // 2 floats u, v
// Stride of a format the devices draw (XYZ with any of the three parts); 0 for any other.
uint32_t FVF_Stride(uint32_t FVF);

// Usage and lock flags.
inline constexpr uint32_t Usage_Render_Target = 0x1;
inline constexpr uint32_t Usage_Write_Only = 0x8;
inline constexpr uint32_t Lock_Read_Only = 0x10;  // the texels are read, not changed
inline constexpr uint32_t Lock_Discard = 0x2000;

// Device creation behaviour.
inline constexpr uint32_t Create_Software_Vertex_Processing = 0x20;
inline constexpr uint32_t Create_Hardware_Vertex_Processing = 0x40;

// Clear flags.
inline constexpr uint32_t Clear_Target = 0x1;
inline constexpr uint32_t Clear_ZBuffer = 0x2;
inline constexpr uint32_t Clear_Stencil = 0x4;

// Render states (the values passed with them follow below).
enum class TRender_State : uint32_t {
  Z_Enable = 7,
  Fill_Mode = 8,
  Z_Write_Enable = 14,
  Alpha_Test_Enable = 15,
  Src_Blend = 19,
  Dest_Blend = 20,
  Cull_Mode = 22,
  Z_Func = 23,
  Alpha_Ref = 24,
  Alpha_Func = 25,
  Dither_Enable = 26,
  Alpha_Blend_Enable = 27,
  Fog_Enable = 28,
  Specular_Enable = 29,
  Texture_Factor = 60,
  Lighting = 137,
  Ambient = 139,
  Color_Vertex = 141,
  Normalize_Normals = 143,
  Point_Size = 154,  // the bits of a float
  Blend_Op = 171,
  Separate_Alpha_Blend_Enable = 206,
  Src_Blend_Alpha = 207,
  Dest_Blend_Alpha = 208,
  Blend_Op_Alpha = 209,
};

// Z_Enable values.
inline constexpr uint32_t ZB_False = 0, ZB_True = 1, ZB_Use_W = 2;
// Cull_Mode values.
inline constexpr uint32_t Cull_None = 1, Cull_CW = 2, Cull_CCW = 3;
// Comparison functions (Z_Func, Alpha_Func).
inline constexpr uint32_t Cmp_Never = 1, Cmp_Less = 2, Cmp_Equal = 3, Cmp_Less_Equal = 4,
                          Cmp_Greater = 5, Cmp_Not_Equal = 6, Cmp_Greater_Equal = 7,
                          Cmp_Always = 8;
// Blend factors (Src_Blend, Dest_Blend and their alpha twins).
inline constexpr uint32_t Blend_Zero = 1, Blend_One = 2, Blend_Src_Color = 3,
                          Blend_Inv_Src_Color = 4, Blend_Src_Alpha = 5, Blend_Inv_Src_Alpha = 6,
                          Blend_Dest_Alpha = 7, Blend_Inv_Dest_Alpha = 8, Blend_Dest_Color = 9,
                          Blend_Inv_Dest_Color = 10, Blend_Src_Alpha_Sat = 11,
                          Blend_Both_Src_Alpha = 12, Blend_Both_Inv_Src_Alpha = 13;
// Blend operations.
inline constexpr uint32_t Blend_Op_Add = 1, Blend_Op_Subtract = 2, Blend_Op_Rev_Subtract = 3,
                          Blend_Op_Min = 4, Blend_Op_Max = 5;

// Texture-stage states.
enum class TStage_State : uint32_t {
  Color_Op = 1,
  Color_Arg1 = 2,
  Color_Arg2 = 3,
  Alpha_Op = 4,
  Alpha_Arg1 = 5,
  Alpha_Arg2 = 6,
};
// Texture operations (Color_Op, Alpha_Op).
inline constexpr uint32_t Top_Disable = 1, Top_Select_Arg1 = 2, Top_Select_Arg2 = 3,
                          Top_Modulate = 4, Top_Modulate_2X = 5, Top_Modulate_4X = 6,
                          Top_Add = 7, Top_Add_Signed = 8, Top_Add_Signed_2X = 9,
                          Top_Subtract = 10, Top_Add_Smooth = 11, Top_Blend_Diffuse_Alpha = 12,
                          Top_Blend_Texture_Alpha = 13, Top_Blend_Factor_Alpha = 14,
                          Top_Blend_Texture_Alpha_PM = 15, Top_Blend_Current_Alpha = 16,
                          Top_Dot_Product3 = 24;
// Texture arguments, with the two modifier bits.
inline constexpr uint32_t TA_Diffuse = 0, TA_Current = 1, TA_Texture = 2, TA_TFactor = 3,
                          TA_Complement = 0x10, TA_Alpha_Replicate = 0x20;

// Sampler states and their values.
enum class TSampler_State : uint32_t {
  Address_U = 1,
  Address_V = 2,
  Mag_Filter = 5,
  Min_Filter = 6,
  Mip_Filter = 7,
};
inline constexpr uint32_t Address_Wrap = 1, Address_Mirror = 2, Address_Clamp = 3,
                          Address_Border = 4;
inline constexpr uint32_t Filter_None = 0, Filter_Point = 1, Filter_Linear = 2;

// -----------------------------------------------------------------------------------------------
// Records

struct TMatrix {
  float _11 = 0, _12 = 0, _13 = 0, _14 = 0;
  float _21 = 0, _22 = 0, _23 = 0, _24 = 0;
  float _31 = 0, _32 = 0, _33 = 0, _34 = 0;
  float _41 = 0, _42 = 0, _43 = 0, _44 = 0;
  static TMatrix Identity();
  float& At(int Row, int Col) { return (&_11)[Row * 4 + Col]; }  // 0-based
  float At(int Row, int Col) const { return (&_11)[Row * 4 + Col]; }
};
TMatrix Multiply(const TMatrix& A, const TMatrix& B);  // A x B

struct TVector3 {
  float X = 0, Y = 0, Z = 0;
};

// A colour of four floats in the order red, green, blue, alpha (nominally 0..1).
struct TColor_Value {
  float R = 0, G = 0, B = 0, A = 0;
};

enum class TLight_Type : uint32_t { Point = 1, Spot = 2, Directional = 3 };

// A light in world space. Spot cone: full light inside Theta, none outside Phi (both full cone
// angles in radians), Falloff the exponent between. Attenuation 1 / (A0 + A1 d + A2 d^2), no
// light beyond Range; a directional light has neither.
struct TLight {
  TLight_Type Type = TLight_Type::Point;
  TColor_Value Diffuse, Specular, Ambient;
  TVector3 Position, Direction;
  float Range = 0, Falloff = 0;
  float Attenuation0 = 0, Attenuation1 = 0, Attenuation2 = 0;
  float Theta = 0, Phi = 0;
};

struct TMaterial {
  TColor_Value Diffuse, Ambient, Specular, Emissive;
  float Power = 0;
};

struct TViewport {
  uint32_t X = 0, Y = 0, Width = 0, Height = 0;
  float Min_Z = 0, Max_Z = 1;
};

// The window a device presents into: an SDL window (opaque here) and the rectangle of its render
// panel, in window pixels from the top-left. The owner may move the rectangle at any time; a
// device reads it at each Present. A device made without a panel draws off screen only.
struct TPanel {
  void* Sdl_Window = nullptr;  // SDL_Window*, created with OpenGL support
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
};

enum class TSwap_Effect : uint32_t { Discard = 1, Flip = 2, Copy = 3 };
inline constexpr uint32_t Present_Interval_One = 1;

struct TPresent_Params {
  uint32_t Back_Buffer_Width = 0, Back_Buffer_Height = 0;
  TFormat Back_Buffer_Format = TFormat::Unknown;  // Unknown: the device fills in its own
  uint32_t Back_Buffer_Count = 0;
  uint32_t Multi_Sample_Type = 0;
  TSwap_Effect Swap_Effect = TSwap_Effect::Discard;
  TPanel* Device_Window = nullptr;
  bool Windowed = true;
  bool Enable_Auto_Depth_Stencil = false;
  TFormat Auto_Depth_Stencil_Format = TFormat::Unknown;
  uint32_t Flags = 0;
  uint32_t Presentation_Interval = 0;
};

inline constexpr uint32_t Raster_Caps_W_Buffer = 0x40000;
struct TCaps {
  TDevice_Type Device_Type = TDevice_Type::Hal;
  uint32_t Adapter_Ordinal = 0;
  uint32_t Raster_Caps = 0;
};

struct TLocked_Rect {
  int32_t Pitch = 0;      // bytes from one row (of pixels, or of 4 x 4 blocks) to the next
  uint8_t* Bits = nullptr;
};

enum class TPresent_Result { Ok, Device_Lost, Failed };

// -----------------------------------------------------------------------------------------------
// Resources. Each is owned by whoever created it (a std::unique_ptr); destroying it releases it
// completely and unbinds it from its device. A resource may outlive its device; it then does
// nothing and every lock fails.

class TVertex_Buffer {
 public:
  virtual ~TVertex_Buffer() = default;
  // Offset and Size in bytes; Size 0 means to the end. The memory holds what was written before.
  virtual bool Lock(uint32_t Offset, uint32_t Size, void** Data, uint32_t Flags) = 0;
  virtual bool Unlock() = 0;
  virtual uint32_t Length() const = 0;
};

class TIndex_Buffer {
 public:
  virtual ~TIndex_Buffer() = default;
  virtual bool Lock(uint32_t Offset, uint32_t Size, void** Data, uint32_t Flags) = 0;
  virtual bool Unlock() = 0;
  virtual uint32_t Length() const = 0;
};

// A surface: the back buffer, or the top level of a render-target texture. Owned by the device or
// by its texture; holders keep plain pointers.
class TSurface {
 public:
  virtual ~TSurface() = default;
  virtual uint32_t Width() const = 0;
  virtual uint32_t Height() const = 0;
};

class TTexture {
 public:
  virtual ~TTexture() = default;
  // Level 0 only. DXT formats lock as rows of 4 x 4 blocks (16 bytes per DXT3 block).
  virtual bool Lock_Rect(uint32_t Level, TLocked_Rect& Locked, uint32_t Flags) = 0;
  virtual bool Unlock_Rect(uint32_t Level) = 0;
  virtual TSurface* Get_Surface_Level(uint32_t Level) = 0;  // render targets only, else nullptr
  virtual uint32_t Width() const = 0;
  virtual uint32_t Height() const = 0;
  virtual TFormat Format() const = 0;
  virtual uint32_t Usage() const = 0;
  virtual TPool Pool() const = 0;
};

// -----------------------------------------------------------------------------------------------
// The device

class TDevice {
 public:
  virtual ~TDevice() = default;

  virtual TCaps Get_Device_Caps() = 0;
  // Fails while resources of the default pool exist (they must be released first). Puts every
  // state, transform, light and binding back to its default and the back buffer as target.
  virtual bool Reset(TPresent_Params& Params) = 0;
  virtual TPresent_Result Present() = 0;

  virtual bool Begin_Scene() = 0;
  virtual bool End_Scene() = 0;
  // Clears the current viewport of the current target; Color is a colour dword.
  virtual bool Clear(uint32_t Flags, uint32_t Color, float Z, uint32_t Stencil) = 0;
  // Fails when the rectangle does not fit the current target.
  virtual bool Set_Viewport(const TViewport& Viewport) = 0;

  // Target 0 only. Setting a target also sets the viewport to the whole of it.
  virtual TSurface* Get_Render_Target(uint32_t Index) = 0;
  virtual bool Set_Render_Target(uint32_t Index, TSurface* Surface) = 0;

  virtual bool Set_Transform(TTransform Which, const TMatrix& Matrix) = 0;
  virtual bool Set_Render_State(TRender_State State, uint32_t Value) = 0;
  virtual bool Set_Texture_Stage_State(uint32_t Stage, TStage_State State, uint32_t Value) = 0;
  virtual bool Set_Sampler_State(uint32_t Sampler, TSampler_State State, uint32_t Value) = 0;
  virtual bool Set_Texture(uint32_t Stage, TTexture* Texture) = 0;  // nullptr: none
  virtual bool Set_Material(const TMaterial& Material) = 0;
  virtual bool Set_Light(uint32_t Index, const TLight& Light) = 0;  // Index 0..7
  virtual bool Light_Enable(uint32_t Index, bool Enable) = 0;

  virtual std::unique_ptr<TVertex_Buffer> Create_Vertex_Buffer(uint32_t Length, uint32_t Usage,
                                                               uint32_t FVF, TPool Pool) = 0;
  virtual std::unique_ptr<TIndex_Buffer> Create_Index_Buffer(uint32_t Length, uint32_t Usage,
                                                             TFormat Format, TPool Pool) = 0;
  virtual std::unique_ptr<TTexture> Create_Texture(uint32_t Width, uint32_t Height,
                                                   uint32_t Levels, uint32_t Usage,
                                                   TFormat Format, TPool Pool) = 0;

  virtual bool Set_Stream_Source(uint32_t Stream, TVertex_Buffer* Buffer, uint32_t Offset,
                                 uint32_t Stride) = 0;
  virtual bool Set_FVF(uint32_t FVF) = 0;
  virtual bool Set_Indices(TIndex_Buffer* Buffer) = 0;
  virtual bool Draw_Primitive(TPrimitive Type, uint32_t Start_Vertex, uint32_t Count) = 0;
  virtual bool Draw_Indexed_Primitive(TPrimitive Type, int32_t Base_Vertex, uint32_t Min_Index,
                                      uint32_t Num_Vertices, uint32_t Start_Index,
                                      uint32_t Count) = 0;
};

// Our DXT3 compressor, standing in for the driver that compressed textures.
class TDXT_Encoder {
 public:
  virtual ~TDXT_Encoder() = default;
  // Pixels: Height rows of Width pixels, 4 bytes each in the order red, green, blue, alpha (the
  // alpha is ignored: the encoder's source has none, so every alpha nibble comes out 15). Dest:
  // Width x Height bytes, 16 per 4 x 4 block, blocks in row order. Width and Height: multiples
  // of 4, at least 4.
  virtual bool Encode_DXT3(const uint8_t* Pixels, int32_t Width, int32_t Height,
                           uint8_t* Dest) = 0;
};

// The system object: makes devices and the encoder, and says which texture formats work.
class TSystem {
 public:
  virtual ~TSystem() = default;
  // Fills in Params.Back_Buffer_Format when it is Unknown. nullptr when the device cannot be made.
  virtual std::unique_ptr<TDevice> Create_Device(uint32_t Adapter, TDevice_Type Type,
                                                 TPanel* Focus_Window, uint32_t Behavior_Flags,
                                                 TPresent_Params& Params) = 0;
  virtual bool Check_Device_Format(uint32_t Adapter, TDevice_Type Type, TFormat Adapter_Format,
                                   uint32_t Usage, TResource_Type Resource_Type,
                                   TFormat Check_Format) = 0;
  // nullptr when there is no encoder (compression is then never used).
  virtual std::unique_ptr<TDXT_Encoder> Create_Encoder(TPanel* Window) = 0;
};

// Makes the system object of the layer in use: OpenGL unless a test installed another maker.
using TSystem_Maker = std::function<std::unique_ptr<TSystem>()>;
std::unique_ptr<TSystem> Create_System();
void Set_System_Maker(TSystem_Maker Maker);  // an empty maker restores OpenGL

// Whether the program can start: SDL video, an OpenGL 2.1 compatibility context, audio. Each is
// tried in this order; the first that fails ends the check.
bool Video_Can_Start();
bool GL_Can_Start();
bool Audio_Can_Start();
// Called with a context the program has just made current: when it is OpenGL 2.1 or later,
// GL_Can_Start answers yes from then on without making a context of its own to test.
void Note_Current_Context();

}  // namespace gfx
