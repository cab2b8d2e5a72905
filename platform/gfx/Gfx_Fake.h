// A recording fake of the graphics layer for unit tests: every call is logged as one line of
// text, chosen calls can be made to fail, buffers and textures keep their bytes in memory, and
// the device keeps the last value of every state for inspection.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Gfx.h"

namespace gfx {

// The log and the failure rules shared by a fake system and everything made from it.
class TFake_Log {
 public:
  std::vector<std::string> Calls;
  // Calls whose log line starts with Prefix fail: always (Times < 0) or the next Times of them.
  void Fail(const std::string& Prefix, int Times = -1);
  void Clear_Failures() { Rules.clear(); }
  // The log lines that start with Prefix, in order.
  std::vector<std::string> Matching(const std::string& Prefix) const;
  void Clear() { Calls.clear(); }
  // Logs Line and says whether the call fails.
  bool Call(const std::string& Line);

  bool Lose_Next_Present = false;    // the next Present reports a lost device
  int Live_Default_Resources = 0;    // default-pool buffers and textures alive now
  int Next_Id = 1;                   // names resources "vb1", "ib2", "tex3", ...

 private:
  struct TRule {
    std::string Prefix;
    int Times;
  };
  std::vector<TRule> Rules;
};

// Makes Create_System return fakes that share one log, which it returns.
std::shared_ptr<TFake_Log> Install_Fake_System();
// Restores OpenGL as the system.
void Remove_Fake_System();

// The byte store, lock rules and log lines both fake buffer kinds share.
template <class TBase>
class TFake_Buffer : public TBase {
 public:
  TFake_Buffer(std::shared_ptr<TFake_Log> Log, const char* Prefix, uint32_t Length, TPool Pool);
  ~TFake_Buffer() override;
  bool Lock(uint32_t Offset, uint32_t Size, void** Data, uint32_t Flags) override;
  bool Unlock() override;
  uint32_t Length() const override { return static_cast<uint32_t>(Bytes.size()); }
  std::string Name;
  TPool Pool;
  bool Locked = false;
  std::vector<uint8_t> Bytes;

 private:
  std::shared_ptr<TFake_Log> Log;
};

class TFake_Vertex_Buffer : public TFake_Buffer<TVertex_Buffer> {
 public:
  TFake_Vertex_Buffer(std::shared_ptr<TFake_Log> Log, uint32_t Length, uint32_t F, TPool Pool)
      : TFake_Buffer(std::move(Log), "vb", Length, Pool), FVF(F) {}
  uint32_t FVF;
};

class TFake_Index_Buffer : public TFake_Buffer<TIndex_Buffer> {
 public:
  TFake_Index_Buffer(std::shared_ptr<TFake_Log> Log, uint32_t Length, TPool Pool)
      : TFake_Buffer(std::move(Log), "ib", Length, Pool) {}
};

class TFake_Surface : public TSurface {
 public:
  TFake_Surface(std::string N, uint32_t W, uint32_t H) : Name(std::move(N)), W(W), H(H) {}
  uint32_t Width() const override { return W; }
  uint32_t Height() const override { return H; }
  std::string Name;
  uint32_t W, H;
};

class TFake_Texture : public TTexture {
 public:
  TFake_Texture(std::shared_ptr<TFake_Log> Log, uint32_t Width, uint32_t Height, uint32_t Usage,
                TFormat Format, TPool Pool);
  ~TFake_Texture() override;
  bool Lock_Rect(uint32_t Level, TLocked_Rect& Locked, uint32_t Flags) override;
  bool Unlock_Rect(uint32_t Level) override;
  TSurface* Get_Surface_Level(uint32_t Level) override;
  uint32_t Width() const override { return W; }
  uint32_t Height() const override { return H; }
  TFormat Format() const override { return Fmt; }
  uint32_t Usage() const override { return Use; }
  TPool Pool() const override { return Pl; }
  int32_t Pitch() const;
  std::string Name;
  std::vector<uint8_t> Bytes;  // level 0 at Pitch() per row (of blocks for DXT formats)
  bool Locked = false;

 private:
  std::shared_ptr<TFake_Log> Log;
  uint32_t W, H, Use;
  TFormat Fmt;
  TPool Pl;
  std::unique_ptr<TFake_Surface> Surface;
};

class TFake_Device : public TDevice {
 public:
  TFake_Device(std::shared_ptr<TFake_Log> Log, const TPresent_Params& Params);
  ~TFake_Device() override;

  TCaps Get_Device_Caps() override;
  bool Reset(TPresent_Params& Params) override;
  TPresent_Result Present() override;
  bool Begin_Scene() override;
  bool End_Scene() override;
  bool Clear(uint32_t Flags, uint32_t Color, float Z, uint32_t Stencil) override;
  bool Set_Viewport(const TViewport& Viewport) override;
  TSurface* Get_Render_Target(uint32_t Index) override;
  bool Set_Render_Target(uint32_t Index, TSurface* Surface) override;
  bool Set_Transform(TTransform Which, const TMatrix& Matrix) override;
  bool Set_Render_State(TRender_State State, uint32_t Value) override;
  bool Set_Texture_Stage_State(uint32_t Stage, TStage_State State, uint32_t Value) override;
  bool Set_Sampler_State(uint32_t Sampler, TSampler_State State, uint32_t Value) override;
  bool Set_Texture(uint32_t Stage, TTexture* Texture) override;
  bool Set_Material(const TMaterial& Material) override;
  bool Set_Light(uint32_t Index, const TLight& Light) override;
  bool Light_Enable(uint32_t Index, bool Enable) override;
  std::unique_ptr<TVertex_Buffer> Create_Vertex_Buffer(uint32_t Length, uint32_t Usage,
                                                       uint32_t FVF, TPool Pool) override;
  std::unique_ptr<TIndex_Buffer> Create_Index_Buffer(uint32_t Length, uint32_t Usage,
                                                     TFormat Format, TPool Pool) override;
  std::unique_ptr<TTexture> Create_Texture(uint32_t Width, uint32_t Height, uint32_t Levels,
                                           uint32_t Usage, TFormat Format, TPool Pool) override;
  bool Set_Stream_Source(uint32_t Stream, TVertex_Buffer* Buffer, uint32_t Offset,
                         uint32_t Stride) override;
  bool Set_FVF(uint32_t FVF) override;
  bool Set_Indices(TIndex_Buffer* Buffer) override;
  bool Draw_Primitive(TPrimitive Type, uint32_t Start_Vertex, uint32_t Count) override;
  bool Draw_Indexed_Primitive(TPrimitive Type, int32_t Base_Vertex, uint32_t Min_Index,
                              uint32_t Num_Vertices, uint32_t Start_Index,
                              uint32_t Count) override;

  // What was last set.
  TPresent_Params Params;
  std::map<uint32_t, uint32_t> Render_States;             // by TRender_State value
  std::map<uint32_t, uint32_t> Stage_States;              // stage 0, by TStage_State value
  std::map<uint32_t, uint32_t> Sampler_States;            // sampler 0, by TSampler_State value
  std::map<uint32_t, TMatrix> Transforms;                 // by TTransform value
  TLight Lights[8];
  bool Light_Enabled[8] = {};
  TMaterial Material;
  TViewport Viewport;
  TTexture* Texture = nullptr;
  TVertex_Buffer* Stream = nullptr;
  uint32_t Stream_Stride = 0;
  uint32_t Current_FVF = 0;
  TIndex_Buffer* Indices = nullptr;
  TSurface* Target = nullptr;
  TFake_Surface Back_Buffer;
  bool In_Scene = false;

  // With Keep_Draws set, every Draw_Primitive keeps what it drew: the vertices it reads from
  // stream 0 (clipped to the buffer), the texture of stage 0, the transforms and the viewport.
  // A draw; an indexed one keeps its vertices in the order its indexes take them.
  struct TDraw {
    TPrimitive Type;
    uint32_t Count;
    uint32_t FVF, Stride;
    TTexture* Texture;
    std::vector<uint8_t> Vertices;
    bool Indexed = false;
    // The transforms and viewport in force, so that a test can tell where on the target the
    // vertices land.
    TMatrix World, View, Projection;
    TViewport Viewport;
  };
  // Where a vertex of a kept draw lands on the render target, in pixels from its top left.
  static void Target_Point(const TDraw& D, float X, float Y, float Z, float& Px, float& Py);
  bool Keep_Draws = false;
  std::vector<TDraw> Draws;

 private:
  std::shared_ptr<TFake_Log> Log;
  void Keep_Placement(TDraw& D) const;
};

class TFake_Encoder : public TDXT_Encoder {
 public:
  explicit TFake_Encoder(std::shared_ptr<TFake_Log> L) : Log(std::move(L)) {}
  // Logs the call, then encodes with our encoder.
  bool Encode_DXT3(const uint8_t* Pixels, int32_t Width, int32_t Height, uint8_t* Dest) override;

 private:
  std::shared_ptr<TFake_Log> Log;
};

class TFake_System : public TSystem {
 public:
  explicit TFake_System(std::shared_ptr<TFake_Log> L) : Log(std::move(L)) {}
  ~TFake_System() override;
  std::unique_ptr<TDevice> Create_Device(uint32_t Adapter, TDevice_Type Type,
                                         TPanel* Focus_Window, uint32_t Behavior_Flags,
                                         TPresent_Params& Params) override;
  bool Check_Device_Format(uint32_t Adapter, TDevice_Type Type, TFormat Adapter_Format,
                           uint32_t Usage, TResource_Type Resource_Type,
                           TFormat Check_Format) override;
  std::unique_ptr<TDXT_Encoder> Create_Encoder(TPanel* Window) override;

 private:
  std::shared_ptr<TFake_Log> Log;
};

}  // namespace gfx
