// The renderer's device side against the recording fake of the graphics layer.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/Gfx_Fake.h"
#include "render/MDX_u.h"
#include "render/Mesh_u.h"
#include "render/TexLib_u.h"

namespace {

using gfx::TFormat;

// Fixture for the device tests. Each test gets a fresh TMDX whose device comes from the recording
// fake, so a test can compare the logged call strings and inspect the fake device, buffers and
// textures directly.
class MDX_Device : public ::testing::Test {
 protected:
  void SetUp() override {
    // Device calls made through the fake are recorded here as strings, and a call can be made to
    // fail by naming a prefix of its string.
    Log = gfx::Install_Fake_System();
    ::Setup.Texture_Compression = 1;
    M = std::make_unique<TMDX>();
  }
  void TearDown() override {
    // The game's own device hooks again, before the device goes: a test's stand-ins may watch
    // objects of the test body that are gone by now.
    Install_TexLib_Hooks();
    Install_Mesh_Hooks();
    // M goes before the fake system is removed, so the device and the buffers it releases are
    // still released through the recording fake.
    M.reset();
    gfx::Remove_Fake_System();
    ::Setup = TSetup{};
  }
  // dynamic_cast gives null when there is no device yet.
  gfx::TFake_Device* Fake() { return dynamic_cast<gfx::TFake_Device*>(M->Device.get()); }
  void Start() {
    ASSERT_EQ(M->Init_Device(800, 600, nullptr, nullptr), 0);
    // The log is cleared so the test sees only its own calls, not those of device creation.
    Log->Clear();
  }
  std::shared_ptr<gfx::TFake_Log> Log;
  std::unique_ptr<TMDX> M;
};

TEST_F(MDX_Device, FourCreationAttemptsInOrderThenFailure) {
  // With no count, every Create_Device call fails; with a count, as in the next test, only that
  // many fail.
  Log->Fail("Create_Device");
  EXPECT_EQ(M->Init_Device(640, 480, nullptr, nullptr), MDX_E_Fail);
  // The last field is the back-buffer count, as the next test shows: two buffers are tried before
  // one, and each count is tried with both flag values.
  EXPECT_EQ(Log->Matching("Create_Device"),
            (std::vector<std::string>{"Create_Device 0 1 0x40 2 640x480",
                                      "Create_Device 0 1 0x20 2 640x480",
                                      "Create_Device 0 1 0x40 1 640x480",
                                      "Create_Device 0 1 0x20 1 640x480"}));
  EXPECT_EQ(M->Device, nullptr);
}

TEST_F(MDX_Device, ThirdAttemptKeepsOneBackBuffer) {
  int Targets = 0;
  MDX_Hooks.Create_Render_Targets = [&] { ++Targets; };
  // The first two attempts fail, so the third one, with flag 0x40 and one back buffer, is the one
  // kept.
  Log->Fail("Create_Device", 2);
  ASSERT_EQ(M->Init_Device(640, 480, nullptr, nullptr), 0);
  EXPECT_EQ(Log->Matching("Create_Device").back(), "Create_Device 0 1 0x40 1 640x480");
  EXPECT_EQ(M->Present_Params.Back_Buffer_Count, 1u);
  EXPECT_EQ(M->Present_Params.Auto_Depth_Stencil_Format, TFormat::D16);
  EXPECT_EQ(Targets, 1);
  EXPECT_NE(M->DDraw, nullptr);
  EXPECT_FALSE(M->Has_W_Buffer());
}

TEST_F(MDX_Device, BatchBuffersAndQuadIndices) {
  Start();
  // The stride is 12 bytes of position, plus 12 when bit 0 of the format is set (the normal
  // checked below), 4 for bit 1 and 8 for bit 2. For example, format 6 is 12 + 4 + 8 = 24, which
  // matches position, colour and uv.
  static const int Strides[8] = {12, 24, 16, 28, 20, 32, 24, 36};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(M->Batch_Stride[i], Strides[i]) << i;
    auto* B = dynamic_cast<gfx::TFake_Vertex_Buffer*>(M->Batch_Buffers[i]->Buffer.get());
    ASSERT_NE(B, nullptr);
    ASSERT_EQ(B->Bytes.size(), size_t(32000) * Strides[i]);
    EXPECT_EQ(B->FVF, M->Batch_FVF[i]);
    for (int V : {0, 31999}) {
      float F[6];
      // Only the position and, when the stride allows, the next three floats are read; for format
      // 6 the check covers only z.
      std::memcpy(F, B->Bytes.data() + size_t(V) * Strides[i], Strides[i] >= 24 ? 24 : 12);
      EXPECT_EQ(F[2], 0.0f);
      // Odd formats carry a normal that is pre-filled with (0, 0, -1) in every vertex.
      if (i & 1) {
        EXPECT_EQ(F[3], 0.0f);
        EXPECT_EQ(F[4], 0.0f);
        EXPECT_EQ(F[5], -1.0f);
      }
    }
  }
  auto* Q = dynamic_cast<gfx::TFake_Index_Buffer*>(M->Quad_Index_Buffer->Buffer.get());
  ASSERT_NE(Q, nullptr);
  // That is 32000 16-bit indices at six per quad. So 5333 whole quads fill 31998 indices, and quad
  // 5332 starts at vertex 21328; the last two indices stay zero.
  ASSERT_EQ(Q->Bytes.size(), 64000u);
  auto* I = reinterpret_cast<const uint16_t*>(Q->Bytes.data());
  for (int K : {0, 5332}) {
    uint16_t B = static_cast<uint16_t>(4 * K);
    std::vector<uint16_t> Got(I + 6 * K, I + 6 * K + 6);
    // Each quad is split into the triangles (0, 1, 2) and (0, 2, 3) of its four vertices.
    EXPECT_EQ(Got, (std::vector<uint16_t>{B, uint16_t(B + 1), uint16_t(B + 2), B,
                                          uint16_t(B + 2), uint16_t(B + 3)}));
  }
  EXPECT_EQ(I[6 * 5333], 0);  // past the filled quads
  // Only the eight batch buffers are registered; the quad index buffer has no entry in the index
  // owner list.
  EXPECT_EQ(M->VB_Owners.size(), 8u);
  EXPECT_TRUE(M->IB_Owners.empty());
}

struct TCompress_Case {
  const char* Name;
  uint32_t W, H;
  int Setting;
  bool Compress;
  uint32_t Usage;
  const char* Unsupported;  // prefix of the format checks that fail
  bool Compressed_Before;
  TFormat Expect_Format;
  bool Expect_Compressed;
};

// DXT3 is chosen only when the setting is on, the caller asks for it, both sides are multiples of
// 4 and a DXT format check passes. Render targets are never compressed, and an incoming true flag
// is overwritten.
TEST_F(MDX_Device, CompressionDecisions) {
  const TCompress_Case Cases[] = {
      {"4x4", 4, 4, 1, true, 0, nullptr, false, TFormat::DXT3, true},
      {"6x8 never", 6, 8, 1, true, 0, nullptr, false, TFormat::A8R8G8B8, false},
      {"512x256", 512, 256, 1, true, 0, nullptr, false, TFormat::DXT3, true},
      {"setting off", 4, 4, 0, true, 0, nullptr, false, TFormat::A8R8G8B8, false},
      {"not asked", 4, 4, 1, false, 0, nullptr, false, TFormat::A8R8G8B8, false},
      {"no DXT format", 4, 4, 1, true, 0, "Check_Device_Format DXT", false, TFormat::A8R8G8B8,
       false},
      {"only DXT5", 4, 4, 1, true, 0, "Check_Device_Format DXT2", false, TFormat::DXT3, true},
      {"render target", 512, 512, 1, true, gfx::Usage_Render_Target, nullptr, true,
       TFormat::A8R8G8B8, false},
      {"stale flag cleared", 6, 8, 1, true, 0, nullptr, true, TFormat::A8R8G8B8, false},
  };
  Start();
  for (const auto& C : Cases) {
    ::Setup.Texture_Compression = C.Setting;
    // Failures are cleared between cases so that one case's failing checks do not carry into the
    // next.
    Log->Clear_Failures();
    if (C.Unsupported) Log->Fail(C.Unsupported);
    // Comparing against a std::string compares the text rather than the pointer.
    if (C.Name == std::string("only DXT5")) {
      Log->Fail("Check_Device_Format DXT3");
      Log->Fail("Check_Device_Format DXT4");
    }
    std::unique_ptr<gfx::TTexture> T;
    bool Compressed = C.Compressed_Before;
    // Compressed goes in with Compressed_Before, so the case shows that the output replaces it.
    ASSERT_TRUE(M->Create_Texture(C.W, C.H, TFormat::A8R8G8B8, T, C.Usage, C.Compress, Compressed))
        << C.Name;
    EXPECT_EQ(T->Format(), C.Expect_Format) << C.Name;
    EXPECT_EQ(Compressed, C.Expect_Compressed) << C.Name;
    // Any usage flag puts the texture in the default pool; no usage puts it in the managed pool.
    EXPECT_EQ(T->Pool(), C.Usage ? gfx::TPool::Default : gfx::TPool::Managed) << C.Name;
  }
}

TEST_F(MDX_Device, TextureFallbacksAndStageSetup) {
  Start();
  // The prefix makes every DXT creation at 8x8 fail. The expected log shows the order: DXT3, DXT5,
  // DXT2, DXT4, then the uncompressed format.
  Log->Fail("Create_Texture 8x8 1 0x0 DXT");
  std::unique_ptr<gfx::TTexture> T;
  bool Compressed = false;
  ASSERT_TRUE(M->Create_Managed_Texture(8, 8, TFormat::A8R8G8B8, T, true, Compressed));
  EXPECT_EQ(Log->Matching("Create_Texture"),
            (std::vector<std::string>{"Create_Texture 8x8 1 0x0 DXT3 1",
                                      "Create_Texture 8x8 1 0x0 DXT5 1",
                                      "Create_Texture 8x8 1 0x0 DXT2 1",
                                      "Create_Texture 8x8 1 0x0 DXT4 1",
                                      "Create_Texture 8x8 1 0x0 A8R8G8B8 1"}));
  EXPECT_FALSE(Compressed);
  auto* D = Fake();
  // Creation also binds the texture to stage 0 with linear filtering, wrapping and modulation, and
  // it updates the colour-op cache.
  EXPECT_EQ(D->Texture, T.get());
  EXPECT_EQ(D->Sampler_States[uint32_t(gfx::TSampler_State::Min_Filter)], gfx::Filter_Linear);
  EXPECT_EQ(D->Sampler_States[uint32_t(gfx::TSampler_State::Address_V)], gfx::Address_Wrap);
  EXPECT_EQ(D->Stage_States[uint32_t(gfx::TStage_State::Color_Op)], gfx::Top_Modulate);
  EXPECT_EQ(D->Stage_States[uint32_t(gfx::TStage_State::Color_Arg2)], gfx::TA_Texture);
  EXPECT_EQ(M->Color_Op_Cache, int32_t(gfx::Top_Modulate));

  // A texture that fell back to another DXT format is made again uncompressed at upload.
  Log->Clear_Failures();
  Log->Fail("Create_Texture 4x4 1 0x0 DXT3");
  std::unique_ptr<gfx::TTexture> U;
  ASSERT_TRUE(M->Create_Managed_Texture(4, 4, TFormat::A8R8G8B8, U, true, Compressed));
  EXPECT_EQ(U->Format(), TFormat::DXT5);
  EXPECT_TRUE(Compressed);
  std::vector<uint8_t> Px(4 * 4 * 4, 200);
  ASSERT_TRUE(M->Upload_Pixels(U, 4, 4, TFormat::A8R8G8B8, Px.data(), Compressed));
  EXPECT_EQ(U->Format(), TFormat::A8R8G8B8);
  EXPECT_FALSE(Compressed);
}

TEST_F(MDX_Device, UploadByteOrders) {
  Start();
  struct TCase {
    TFormat Source;
    std::vector<uint8_t> Pixels;  // 2 x 1
    std::vector<uint8_t> Expect;
  };
  // R8G8B8 is reversed and given alpha 255 (1, 2, 3 becomes 3, 2, 1, 255). A8R8G8B8 has its first
  // three bytes reversed and keeps its alpha. The A8 bytes land at the start and the rest stays
  // zero.
  const TCase Cases[] = {
      {TFormat::R8G8B8, {1, 2, 3, 4, 5, 6}, {3, 2, 1, 255, 6, 5, 4, 255}},
      {TFormat::A8R8G8B8, {1, 2, 3, 9, 4, 5, 6, 0}, {3, 2, 1, 9, 6, 5, 4, 0}},
      {TFormat::A8, {7, 8}, {7, 8, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& C : Cases) {
    std::unique_ptr<gfx::TTexture> T;
    bool Compressed = false;
    ASSERT_TRUE(M->Create_Managed_Texture(2, 1, TFormat::A8R8G8B8, T, true, Compressed));
    ASSERT_TRUE(M->Upload_Pixels(T, 2, 1, C.Source, C.Pixels.data(), Compressed));
    auto* F = dynamic_cast<gfx::TFake_Texture*>(T.get());
    EXPECT_EQ(F->Bytes, C.Expect) << gfx::Format_Name(C.Source);
  }
  // A picture larger than its texture is refused, not written past it.
  std::unique_ptr<gfx::TTexture> T;
  bool Compressed = false;
  ASSERT_TRUE(M->Create_Managed_Texture(2, 1, TFormat::A8R8G8B8, T, false, Compressed));
  std::vector<uint8_t> Big(4 * 4 * 4);
  // A 4x4 picture into a 2x1 texture is refused, and so is a null texture.
  EXPECT_FALSE(M->Upload_Pixels(T, 4, 4, TFormat::A8R8G8B8, Big.data(), Compressed));
  std::unique_ptr<gfx::TTexture> None;
  EXPECT_FALSE(M->Upload_Pixels(None, 2, 1, TFormat::A8R8G8B8, Big.data(), Compressed));
}

TEST_F(MDX_Device, DXT3AlphaNibbles) {
  Start();
  // Texel i of the 4 x 4 block has alpha 17 i: its nibble is i.
  std::vector<uint8_t> Px(4 * 4 * 4);
  for (int i = 0; i < 16; ++i) {
    Px[i * 4] = 200;
    Px[i * 4 + 1] = 100;
    Px[i * 4 + 2] = 50;
    Px[i * 4 + 3] = static_cast<uint8_t>(17 * i);
  }
  std::unique_ptr<gfx::TTexture> T;
  bool Compressed = false;
  ASSERT_TRUE(M->Create_Managed_Texture(4, 4, TFormat::A8R8G8B8, T, true, Compressed));
  ASSERT_TRUE(Compressed);
  ASSERT_TRUE(M->Upload_Pixels(T, 4, 4, TFormat::A8R8G8B8, Px.data(), Compressed));
  auto& B = dynamic_cast<gfx::TFake_Texture*>(T.get())->Bytes;
  ASSERT_EQ(B.size(), 16u);
  // The first eight bytes hold the alpha, two texels per byte with the low nibble first: texels 0
  // and 1 give 0x10, and texel 15 (alpha 255) gives F.
  EXPECT_EQ(std::vector<uint8_t>(B.begin(), B.begin() + 8),
            (std::vector<uint8_t>{0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE}));
  // A single colour takes the nearest 5:6:5 value (200, 100, 50 -> 24, 25, 6) for both ends.
  uint16_t C0 = B[8] | (B[9] << 8), C1 = B[10] | (B[11] << 8);
  // Truncating 200 to five bits would give 25 rather than 24, so this check tells rounding apart
  // from truncation.
  EXPECT_EQ(C0, (24 << 11) | (25 << 5) | 6);
  EXPECT_EQ(C1, C0);

  // Three bytes per pixel: every texel opaque.
  std::vector<uint8_t> Rgb(4 * 4 * 3, 90);
  std::vector<uint8_t> Out(16);
  // The last argument is the bytes per pixel; with 3 there is no alpha byte, so every nibble is F.
  ASSERT_TRUE(M->Compress_DXT3(Rgb.data(), 4, 4, Out.data(), 3));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Out[i], 0xFF);
  // Sizes that are no multiple of 4, and no encoder.
  EXPECT_FALSE(M->Compress_DXT3(Rgb.data(), 6, 8, Out.data(), 3));
  M->DDraw.reset();
  EXPECT_FALSE(M->Compress_DXT3(Rgb.data(), 4, 4, Out.data(), 3));
}

// A stand-in for the texture library: entries with and without a device texture.
struct TStub_Library {
  std::vector<std::string>* Calls;
  TMDX* M;
  struct TEntry {
    std::unique_ptr<gfx::TTexture> Texture;
    bool Needed = false;
  };
  TEntry Items[3];
  std::unique_ptr<gfx::TTexture> Extra[2];
  void Load(int i) {
    bool C = false;
    M->Create_Managed_Texture(8, 8, TFormat::A8R8G8B8, Items[i].Texture, false, C);
  }
  void Install() {
    MDX_Hooks.Create_Render_Targets = [this] { Calls->push_back("hook Create_Render_Targets"); };
    // The two 512x512 render targets are made in the default pool, so they must be gone before a
    // reset and be made again afterwards.
    MDX_Hooks.Init_Render_Targets = [this] {
      Calls->push_back("hook Init_Render_Targets");
      for (auto& E : Extra) {
        bool C = false;
        M->Create_Texture(512, 512, TFormat::A8R8G8B8, E, gfx::Usage_Render_Target, false, C);
      }
    };
    // Entries that hold a texture are marked before unloading, so Load_Marked reloads exactly
    // those; entry 1 is never loaded and stays empty.
    MDX_Hooks.Mark_Loaded = [this] {
      Calls->push_back("hook Mark_Loaded");
      for (auto& E : Items) E.Needed = E.Texture != nullptr;
    };
    MDX_Hooks.Unload_All = [this] {
      Calls->push_back("hook Unload_All");
      for (auto& E : Items) E.Texture.reset();
      for (auto& E : Extra) E.reset();
    };
    MDX_Hooks.Load_Marked = [this] {
      Calls->push_back("hook Load_Marked");
      for (int i = 0; i < 3; ++i)
        if (Items[i].Needed) Load(i);
    };
  }
};

TEST_F(MDX_Device, LostDeviceReleasesAndRestoresInOrder) {
  ::Setup.Width = 1280;  // the display; the device was made for the smaller panel
  ::Setup.Height = 1024;
  TStub_Library Lib{&Log->Calls, M.get(), {}, {}};
  Lib.Install();
  TMDX_VertexBuffer Mesh;
  MDX_Hooks.Invalidate_Meshes = [&] {
    Log->Calls.push_back("hook Invalidate_Meshes");
    // Re-creating the mesh inside the hook proves that meshes are rebuilt last, after the reset.
    M->Create_Vertex_Buffer(10, 338, &Mesh, &Mesh);
  };
  Start();
  MDX_Hooks.Init_Render_Targets();
  Lib.Load(0);
  Lib.Load(2);
  ASSERT_TRUE(M->Create_Vertex_Buffer(10, 338, &Mesh, &Mesh));
  // Set so the test can see that handling the lost device clears it.
  M->Saved_Target = M->Device->Get_Render_Target(0);
  Log->Clear();

  // The next Present reports Device_Lost once.
  Log->Lose_Next_Present = true;
  ASSERT_EQ(M->Device->Present(), gfx::TPresent_Result::Device_Lost);
  M->Handle_Lost_Device();

  std::vector<std::string> Order;
  for (auto& C : Log->Calls)
    if (C.rfind("hook", 0) == 0 || C.rfind("Reset", 0) == 0 || C.rfind("Create_Index_Buffer", 0) == 0 ||
        C == "Release " + dynamic_cast<gfx::TFake_Vertex_Buffer*>(M->Batch_Buffers[0]->Buffer.get())->Name)
      Order.push_back(C);
  // The first batch buffer was released between the marks and the unloading; its new one is
  // made after the reset.
  ASSERT_GE(Order.size(), 7u);
  EXPECT_EQ(Order[0], "hook Mark_Loaded");
  EXPECT_EQ(Order[1], "hook Unload_All");
  EXPECT_EQ(Order[2], "Reset 800x600");
  EXPECT_EQ(Order[3], "Create_Index_Buffer 64000 0x8 Index16 0");
  EXPECT_EQ(Order[4], "hook Init_Render_Targets");
  EXPECT_EQ(Order[5], "hook Load_Marked");
  EXPECT_EQ(Order[6], "hook Invalidate_Meshes");
  // Every default-pool resource was gone at the reset, so it succeeded.
  EXPECT_EQ(Fake()->Params.Back_Buffer_Width, 800u);
  EXPECT_EQ(M->Saved_Target, nullptr);

  EXPECT_NE(Lib.Items[0].Texture, nullptr);
  EXPECT_EQ(Lib.Items[1].Texture, nullptr);
  EXPECT_NE(Lib.Items[2].Texture, nullptr);
  EXPECT_NE(Lib.Extra[0], nullptr);
  EXPECT_NE(Lib.Extra[1], nullptr);
  EXPECT_NE(Mesh.Buffer, nullptr);
  for (auto& B : M->Batch_Buffers) ASSERT_NE(B->Buffer, nullptr);
  auto* B1 = dynamic_cast<gfx::TFake_Vertex_Buffer*>(M->Batch_Buffers[1]->Buffer.get());
  float Normal_Z;
  // Vertex 500 of format 1 (stride 24) has its normal z at bytes 20 to 23; the rebuilt batch
  // buffer is filled again.
  std::memcpy(&Normal_Z, B1->Bytes.data() + 24 * 500 + 20, 4);
  EXPECT_EQ(Normal_Z, -1.0f);
  // Textures and the mesh registration held by locals of the test are dropped here, while M and
  // the fake still exist.
  Lib.Items[0].Texture.reset();
  Lib.Items[2].Texture.reset();
  for (auto& E : Lib.Extra) E.reset();
  M->Unregister_Buffers(&Mesh);
}

// A new size releases the whole device and creates another one instead of calling Reset.
TEST_F(MDX_Device, ResizeRecreatesTheDevice) {
  gfx::TPanel Panel;
  Start();
  M->Reset_Device(1024, 576, &Panel, &Panel);
  auto Calls = Log->Calls;
  auto Find = [&](const std::string& S) {
    for (size_t i = 0; i < Calls.size(); ++i)
      if (Calls[i].rfind(S, 0) == 0) return static_cast<int>(i);
    return -1;
  };
  ASSERT_GE(Find("Release device"), 0);
  EXPECT_LT(Find("Release device"), Find("Create_Device 0 1 0x40 2 1024x576"));
  EXPECT_EQ(Find("Reset"), -1);
  EXPECT_EQ(M->Present_Params.Back_Buffer_Width, 1024u);
}

TEST_F(MDX_Device, OwnerListsAndRegistry) {
  Start();
  int A = 0, B = 0;
  TMDX_VertexBuffer V1, V2, V3;
  TMDX_IndexBuffer I1, I2;
  // A null wrapper is refused.
  EXPECT_FALSE(M->Create_Vertex_Buffer(4, 0x152, nullptr, &A));
  ASSERT_TRUE(M->Create_Vertex_Buffer(4, 0x152, &V1, &A));
  ASSERT_TRUE(M->Create_Vertex_Buffer(4, 0x152, &V2, &B));
  ASSERT_TRUE(M->Create_Vertex_Buffer(4, 0x152, &V3, &A));
  ASSERT_TRUE(M->Create_Index_Buffer(6, &I1, &B));
  ASSERT_TRUE(M->Create_Index_Buffer(6, &I2, &A));
  // Format 0x152 takes 36 bytes a vertex, and an index takes 2 bytes, so six indices take 12.
  EXPECT_EQ(V1.Buffer->Length(), 4u * 36);
  EXPECT_EQ(I1.Buffer->Length(), 12u);
  ASSERT_TRUE(M->Create_Vertex_Buffer(8, 0x152, &V2, &B));  // made again: still one entry
  // Eight batch buffers plus V1, V2 and V3.
  EXPECT_EQ(M->VB_Owners.size(), 11u);
  EXPECT_FALSE(M->Create_Vertex_Buffer(-1, 0x152, &V1, &A));  // and V1 lost its old buffer
  EXPECT_EQ(V1.Buffer, nullptr);
  // This drops every buffer owned by A: V1, V3 and I2.
  M->Unregister_Buffers(&A);
  ASSERT_EQ(M->VB_Owners.size(), 9u);  // the 8 batch buffers and V2
  EXPECT_EQ(M->VB_Owners[8].Wrapper, &V2);
  ASSERT_EQ(M->IB_Owners.size(), 1u);
  EXPECT_EQ(M->IB_Owners[0].Wrapper, &I1);

  // Release_All drops every device buffer and keeps the registrations.
  int32_t Count = All_Resources.Count;
  // Release_All frees the device buffers, including the quad index buffer, but the registry count
  // is unchanged.
  All_Resources.Release_All();
  EXPECT_EQ(All_Resources.Count, Count);
  EXPECT_EQ(V2.Buffer, nullptr);
  EXPECT_EQ(M->Quad_Index_Buffer->Buffer, nullptr);
  // Removing takes the last item into the freed slot.
  TMDX_Resource* Last = All_Resources.Items[Count - 1];
  int Slot = -1;
  for (int i = 0; i < Count; ++i)
    if (All_Resources.Items[i] == &V1) Slot = i;
  All_Resources.Remove(&V1);
  EXPECT_EQ(All_Resources.Count, Count - 1);
  // If V1 held the last slot, that slot is simply emptied.
  EXPECT_EQ(All_Resources.Items[Slot], Last == &V1 ? nullptr : Last);
  All_Resources.Remove(&V1);  // absent: ignored
  EXPECT_EQ(All_Resources.Count, Count - 1);
  All_Resources.Add(&V1);  // put back for its destructor
  // B's registrations are removed before the locals are destroyed.
  M->Unregister_Buffers(&B);
}

}  // namespace
