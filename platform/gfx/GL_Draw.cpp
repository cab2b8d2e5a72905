// Drawing on the OpenGL device: vertex arrays, the vertex program's inputs, and the
// fixed-function fragment stage (texture stage, alpha test, blending).
#include <cmath>
#include <cstring>

#include "platform/gfx/GL_Internal.h"

namespace gfx {

namespace {

// Maps each TPrimitive to its OpenGL mode; a value outside the enum falls out of the switch and
// draws as points.
GLenum GL_Mode(TPrimitive Type) {
  switch (Type) {
    case TPrimitive::Point_List: return GL_POINTS;
    case TPrimitive::Line_List: return GL_LINES;
    case TPrimitive::Line_Strip: return GL_LINE_STRIP;
    case TPrimitive::Triangle_List: return GL_TRIANGLES;
    case TPrimitive::Triangle_Strip: return GL_TRIANGLE_STRIP;
    case TPrimitive::Triangle_Fan: return GL_TRIANGLE_FAN;
  }
  return GL_POINTS;
}

// Every comparison not listed here, including any unknown value, becomes GL_ALWAYS, so an unset
// Z_Func or Alpha_Func passes everything.
GLenum GL_Compare(uint32_t Cmp) {
  switch (Cmp) {
    case Cmp_Never: return GL_NEVER;
    case Cmp_Less: return GL_LESS;
    case Cmp_Equal: return GL_EQUAL;
    case Cmp_Less_Equal: return GL_LEQUAL;
    case Cmp_Greater: return GL_GREATER;
    case Cmp_Not_Equal: return GL_NOTEQUAL;
    case Cmp_Greater_Equal: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

// Unknown factors, and the saturated source alpha as a destination factor, count as one.
GLenum GL_Blend(uint32_t F, bool Dest) {
  switch (F) {
    case Blend_Zero: return GL_ZERO;
    case Blend_One: return GL_ONE;
    case Blend_Src_Color: return GL_SRC_COLOR;
    case Blend_Inv_Src_Color: return GL_ONE_MINUS_SRC_COLOR;
    case Blend_Src_Alpha: return GL_SRC_ALPHA;
    case Blend_Inv_Src_Alpha: return GL_ONE_MINUS_SRC_ALPHA;
    case Blend_Dest_Alpha: return GL_DST_ALPHA;
    case Blend_Inv_Dest_Alpha: return GL_ONE_MINUS_DST_ALPHA;
    case Blend_Dest_Color: return GL_DST_COLOR;
    case Blend_Inv_Dest_Color: return GL_ONE_MINUS_DST_COLOR;
    case Blend_Src_Alpha_Sat: return Dest ? GL_ONE : GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
  }
}

// Add and any unrecognised operation both give GL_FUNC_ADD.
GLenum GL_Blend_Op(uint32_t Op) {
  switch (Op) {
    case Blend_Op_Subtract: return GL_FUNC_SUBTRACT;
    case Blend_Op_Rev_Subtract: return GL_FUNC_REVERSE_SUBTRACT;
    case Blend_Op_Min: return GL_MIN;
    case Blend_Op_Max: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}

// The two blend factors of a pair, with the two legacy "both" source factors that set the
// destination too.
void Blend_Pair(uint32_t Src, uint32_t Dst, GLenum& S, GLenum& D) {
  // In the two legacy branches Dst is ignored. For example, Blend_Both_Inv_Src_Alpha yields source
  // 1 - As and destination As, whatever Dest_Blend holds.
  if (Src == Blend_Both_Src_Alpha) {
    S = GL_SRC_ALPHA;
    D = GL_ONE_MINUS_SRC_ALPHA;
  } else if (Src == Blend_Both_Inv_Src_Alpha) {
    S = GL_ONE_MINUS_SRC_ALPHA;
    D = GL_SRC_ALPHA;
  } else {
    S = GL_Blend(Src, false);
    D = GL_Blend(Dst, true);
  }
}

// Unpacks a 32-bit colour with alpha in the top byte, then red, green and blue, into RGBA floats
// in 0..1. For example, 0x80FF0000 gives (1, 0, 0, 128/255 ≈ 0.502).
void Color_Floats(uint32_t C, float Out[4]) {
  Out[0] = ((C >> 16) & 255) / 255.0f;
  Out[1] = ((C >> 8) & 255) / 255.0f;
  Out[2] = (C & 255) / 255.0f;
  Out[3] = (C >> 24) / 255.0f;
}

// Inverse of the upper 3 x 3 of M (row-major), zero when singular.
void Inverse3(const TMatrix& M, float Out[9]) {
  float a = M._11, b = M._12, c = M._13, d = M._21, e = M._22, f = M._23, g = M._31, h = M._32,
        i = M._33;
  // A, B and C are the cofactors of the first row. Det expands along that row, and the same three
  // values, scaled by 1/Det, form the first column of the inverse (Out[0], Out[3], Out[6]).
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float Det = a * A + b * B + c * C;
  // Only an exactly zero determinant is caught; the zero matrix then turns every normal into zero.
  if (Det == 0) {
    std::memset(Out, 0, 9 * sizeof(float));
    return;
  }
  float R = 1.0f / Det;
  Out[0] = A * R;
  Out[1] = -(b * i - c * h) * R;
  Out[2] = (b * f - c * e) * R;
  Out[3] = B * R;
  Out[4] = (a * i - c * g) * R;
  Out[5] = -(a * f - c * d) * R;
  Out[6] = C * R;
  Out[7] = -(a * h - b * g) * R;
  Out[8] = (a * e - b * d) * R;
}

}  // namespace

// Runs on every draw, from Prepare_Draw. It binds the program and uploads all transform,
// vertex-format and lighting uniforms from the device's current state, so state set since the last
// draw takes effect here.
void TGL_Device::Apply_Vertex_Program() {
  const TGL_Program& P = Program;
  glUseProgram(P.Program);
  // Row-vector order: a vertex goes through World first, then View. The row-major floats go up
  // untransposed, so the program sees the transpose, which applied to a column vector gives the
  // same product.
  TMatrix WV = Multiply(World, View);
  glUniformMatrix4fv(P.World_View, 1, GL_FALSE, &WV._11);
  // Maps the device's clip space onto OpenGL's: depth 0..w becomes -w..w, y is mirrored so that
  // memory row 0 is the top, and everything moves by half a pixel so that pixel centres lie on
  // integer screen coordinates.
  TMatrix C = TMatrix::Identity();
  C._22 = -1;
  // z' = 2z - w, so z = 0 maps to -w and z = w maps to w.
  C._33 = 2;
  // The guards keep a zero-sized viewport from dividing by zero. Otherwise, because row 4
  // multiplies w, x gains w/Width, which is 1/Width after the divide: half of a pixel's 2/Width
  // span, for example 1/640 for a width of 640.
  C._41 = Viewport.Width ? 1.0f / Viewport.Width : 0;
  C._42 = Viewport.Height ? 1.0f / Viewport.Height : 0;
  C._43 = -1;
  TMatrix PC = Multiply(Projection, C);
  glUniformMatrix4fv(P.Projection, 1, GL_FALSE, &PC._11);
  // N receives the row-major inverse of World*View's upper 3 x 3, which is uploaded transposed
  // below.
  float N[9];
  Inverse3(WV, N);
  // Normals go through the inverse transpose (row-vector form), left unnormalised.
  glUniformMatrix3fv(P.Normal_Matrix, 1, GL_TRUE, N);
  // These flags tell the program which attributes the vertex format carries; Prepare_Draw disables
  // the client arrays of the missing ones.
  glUniform1i(P.Has_Normal, (FVF & FVF_Normal) != 0);
  glUniform1i(P.Has_Diffuse, (FVF & FVF_Diffuse) != 0);
  glUniform1i(P.Has_Tex, (FVF & FVF_Tex1) != 0);
  bool Lit = RS[uint32_t(TRender_State::Lighting)] != 0;
  glUniform1i(P.Lighting, Lit);
  // With lighting off, material and light uniforms are not uploaded and keep whatever values they
  // had before.
  if (!Lit) return;
  glUniform4fv(P.Mat_Diffuse, 1, &Material.Diffuse.R);
  glUniform4fv(P.Mat_Ambient, 1, &Material.Ambient.R);
  glUniform4fv(P.Mat_Emissive, 1, &Material.Emissive.R);
  float Ambient[4];
  Color_Floats(RS[uint32_t(TRender_State::Ambient)], Ambient);
  glUniform4fv(P.Global_Ambient, 1, Ambient);
  GLint Type[8];
  float Dif[8][4], Amb[8][4], Pos[8][3], Dir[8][3], Cone[8][4], Att[8][3];
  int Count = 0;
  // Enabled lights are packed into the first Count slots, so slot k need not equal light index i.
  // For example, with lights 0 and 5 on, they fill slots 0 and 1 and Count is 2.
  for (int i = 0; i < 8; ++i) {
    if (!Light_On[i]) continue;
    const TLight& L = Lights[i];
    int k = Count++;
    Type[k] = static_cast<GLint>(L.Type);
    // Copies four consecutive floats starting at the colour's R member.
    std::memcpy(Dif[k], &L.Diffuse.R, 16);
    std::memcpy(Amb[k], &L.Ambient.R, 16);
    // Lights are given in world space and follow the view of each draw.
    const TVector3& p = L.Position;
    // Position is transformed as a point, so View's row 3 translation is included; World is not
    // applied.
    for (int c = 0; c < 3; ++c)
      Pos[k][c] = p.X * View.At(0, c) + p.Y * View.At(1, c) + p.Z * View.At(2, c) + View.At(3, c);
    const TVector3& d = L.Direction;
    float D[3], Len = 0;
    // Direction is transformed as a vector, without translation, then normalised; a zero-length
    // result becomes (0, 0, 0) instead of dividing by zero.
    for (int c = 0; c < 3; ++c) {
      D[c] = d.X * View.At(0, c) + d.Y * View.At(1, c) + d.Z * View.At(2, c);
      Len += D[c] * D[c];
    }
    Len = std::sqrt(Len);
    for (int c = 0; c < 3; ++c) Dir[k][c] = Len > 0 ? D[c] / Len : 0;
    Cone[k][0] = L.Range;
    Cone[k][1] = L.Falloff;
    // The cone holds cosines of the half angles, so the program can compare them directly. For
    // example, Theta = π/2 is stored as cos(π/4) ≈ 0.707.
    Cone[k][2] = std::cos(L.Theta / 2);
    Cone[k][3] = std::cos(L.Phi / 2);
    Att[k][0] = L.Attenuation0;
    Att[k][1] = L.Attenuation1;
    Att[k][2] = L.Attenuation2;
  }
  glUniform1i(P.Light_Count, Count);
  // The array uploads are skipped when no light is on; Light_Count 0 already tells the program to
  // use none.
  if (Count) {
    glUniform1iv(P.L_Type, Count, Type);
    glUniform4fv(P.L_Diffuse, Count, &Dif[0][0]);
    glUniform4fv(P.L_Ambient, Count, &Amb[0][0]);
    glUniform3fv(P.L_Position, Count, &Pos[0][0]);
    glUniform3fv(P.L_Direction, Count, &Dir[0][0]);
    glUniform4fv(P.L_Cone, Count, &Cone[0][0]);
    glUniform3fv(P.L_Atten, Count, &Att[0][0]);
  }
}

// Translates the render-state table into OpenGL's blend, alpha-test, depth, cull and point-size
// state. It is reapplied in full before each draw.
void TGL_Device::Apply_Fragment_State() {
  auto S = [this](TRender_State R) { return RS[uint32_t(R)]; };
  if (S(TRender_State::Alpha_Blend_Enable)) {
    glEnable(GL_BLEND);
    GLenum Src, Dst, Src_A, Dst_A;
    Blend_Pair(S(TRender_State::Src_Blend), S(TRender_State::Dest_Blend), Src, Dst);
    // Alpha starts with the colour operation and keeps it unless separate alpha blending replaces
    // it.
    GLenum Op = GL_Blend_Op(S(TRender_State::Blend_Op)), Op_A = Op;
    if (S(TRender_State::Separate_Alpha_Blend_Enable)) {
      Blend_Pair(S(TRender_State::Src_Blend_Alpha), S(TRender_State::Dest_Blend_Alpha), Src_A,
                 Dst_A);
      Op_A = GL_Blend_Op(S(TRender_State::Blend_Op_Alpha));
    } else {
      // Without separate alpha blending, alpha uses the colour factors, so glBlendFuncSeparate
      // acts like glBlendFunc.
      Src_A = Src;
      Dst_A = Dst;
    }
    glBlendFuncSeparate(Src, Dst, Src_A, Dst_A);
    glBlendEquationSeparate(Op, Op_A);
  } else {
    glDisable(GL_BLEND);
  }
  if (S(TRender_State::Alpha_Test_Enable)) {
    glEnable(GL_ALPHA_TEST);
    // The reference is clamped to 255 and scaled to 0..1; for example, 128 becomes 0.502 and 300
    // becomes 1.
    uint32_t Ref = S(TRender_State::Alpha_Ref);
    glAlphaFunc(GL_Compare(S(TRender_State::Alpha_Func)), (Ref > 255 ? 255 : Ref) / 255.0f);
  } else {
    glDisable(GL_ALPHA_TEST);
  }
  // Depth testing needs both an enabled Z state and a target with a depth buffer. When the test is
  // disabled, OpenGL also writes no depth, and the depth mask keeps its last value.
  if (S(TRender_State::Z_Enable) != ZB_False && Target->Has_Depth) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_Compare(S(TRender_State::Z_Func)));
    glDepthMask(S(TRender_State::Z_Write_Enable) ? GL_TRUE : GL_FALSE);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  // The screen's y runs down in both conventions here, so a face clockwise on the screen is
  // counter-clockwise to OpenGL.
  switch (S(TRender_State::Cull_Mode)) {
    case Cull_CW:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
      break;
    case Cull_CCW:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      break;
    default:
      glDisable(GL_CULL_FACE);
  }
  float Size;
  // The point size render state holds a float's bit pattern, which memcpy reinterprets. Sizes
  // below 1, from 256 up, or NaN (every comparison false) fall back to 1.
  uint32_t Bits = S(TRender_State::Point_Size);
  std::memcpy(&Size, &Bits, 4);
  glPointSize(Size >= 1 && Size < 256 ? Size : 1);
  // The colour mask is reset to all four channels on every draw.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void TGL_Device::Setup_Channel(bool Alpha, uint32_t Op, uint32_t Arg1, uint32_t Arg2,
                               bool With_Texture) {
  // The low four bits of an argument pick its source; the higher bits carry modifiers such as
  // TA_Complement and TA_Alpha_Replicate.
  auto Reads_Texture = [](uint32_t A) { return (A & 0xF) == TA_Texture; };
  // A disabled channel selects the diffuse value. Apply_Combiner already returns early for a
  // disabled colour operation, so this case is reached through the alpha operation.
  if (Op == Top_Disable) {
    Op = Top_Select_Arg1;
    Arg1 = TA_Diffuse;
  }
  // An operation that reads a texture on a stage without one passes the diffuse colour through.
  if (!With_Texture) {
    // Uses1 is false only for Select_Arg2, and Uses2 only for Select_Arg1. For example, Modulate
    // with Arg1 = texture on an untextured stage becomes Select_Arg1 of diffuse.
    // Blend_Texture_Alpha always reads the texture's alpha as its weight.
    bool Uses1 = Op != Top_Select_Arg2, Uses2 = Op != Top_Select_Arg1;
    if ((Uses1 && Reads_Texture(Arg1)) || (Uses2 && Reads_Texture(Arg2)) ||
        Op == Top_Blend_Texture_Alpha) {
      Op = Top_Select_Arg1;
      Arg1 = TA_Diffuse;
    }
  }
  // These tables pick the RGB or alpha variant of each enum, so the same code programs either
  // channel.
  const GLenum Combine = Alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
  const GLenum Src[3] = {Alpha ? GLenum(GL_SRC0_ALPHA) : GLenum(GL_SRC0_RGB),
                         Alpha ? GLenum(GL_SRC1_ALPHA) : GLenum(GL_SRC1_RGB),
                         Alpha ? GLenum(GL_SRC2_ALPHA) : GLenum(GL_SRC2_RGB)};
  const GLenum Operand[3] = {Alpha ? GLenum(GL_OPERAND0_ALPHA) : GLenum(GL_OPERAND0_RGB),
                             Alpha ? GLenum(GL_OPERAND1_ALPHA) : GLenum(GL_OPERAND1_RGB),
                             Alpha ? GLenum(GL_OPERAND2_ALPHA) : GLenum(GL_OPERAND2_RGB)};
  // The source is texture, constant (the texture factor) or, for anything else, the primary
  // colour. The alpha channel always reads alpha; the RGB channel reads alpha only with
  // TA_Alpha_Replicate. Complement selects the one-minus operand.
  auto Set_Arg = [&](int K, uint32_t A) {
    GLenum Source = GL_PRIMARY_COLOR;  // diffuse, and the current colour on the first stage
    if ((A & 0xF) == TA_Texture) Source = GL_TEXTURE;
    if ((A & 0xF) == TA_TFactor) Source = GL_CONSTANT;
    glTexEnvi(GL_TEXTURE_ENV, Src[K], Source);
    bool Comp = A & TA_Complement;
    GLenum O;
    if (Alpha || (A & TA_Alpha_Replicate))
      O = Comp ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    else
      O = Comp ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
    glTexEnvi(GL_TEXTURE_ENV, Operand[K], O);
  };
  // Sets a fixed source with no modifiers; Use_Alpha makes it supply its alpha as an interpolation
  // weight.
  auto Set_Raw = [&](int K, GLenum Source, bool Use_Alpha) {
    glTexEnvi(GL_TEXTURE_ENV, Src[K], Source);
    glTexEnvi(GL_TEXTURE_ENV, Operand[K],
              (Alpha || Use_Alpha) ? GL_SRC_ALPHA : GL_SRC_COLOR);
  };
  float Scale = 1;
  GLenum Mode = GL_MODULATE;
  switch (Op) {
    case Top_Select_Arg1: Mode = GL_REPLACE; Set_Arg(0, Arg1); break;
    case Top_Select_Arg2: Mode = GL_REPLACE; Set_Arg(0, Arg2); break;
    // 4X sets Scale to 4, and the fall-through then skips setting 2 because Scale is no longer 1.
    // 2X sets 2, and plain Modulate keeps 1.
    case Top_Modulate_4X: Scale = 4; [[fallthrough]];
    case Top_Modulate_2X: if (Scale == 1) Scale = 2; [[fallthrough]];
    case Top_Modulate: Mode = GL_MODULATE; Set_Arg(0, Arg1); Set_Arg(1, Arg2); break;
    case Top_Add: Mode = GL_ADD; Set_Arg(0, Arg1); Set_Arg(1, Arg2); break;
    case Top_Add_Signed_2X: Scale = 2; [[fallthrough]];
    case Top_Add_Signed: Mode = GL_ADD_SIGNED; Set_Arg(0, Arg1); Set_Arg(1, Arg2); break;
    case Top_Subtract: Mode = GL_SUBTRACT; Set_Arg(0, Arg1); Set_Arg(1, Arg2); break;
    case Top_Add_Smooth:  // arg1 + arg2 (1 - arg1), with a white constant
      // GL_INTERPOLATE computes src0·src2 + src1·(1 − src2). With src0 = 1, src1 = Arg2 and src2 =
      // Arg1, that is Arg1 + Arg2·(1 − Arg1); for example, 0.5 and 0.5 give 0.75.
      Mode = GL_INTERPOLATE;
      Set_Raw(0, GL_CONSTANT, false);
      Set_Arg(1, Arg2);
      Set_Arg(2, Arg1);
      break;
    // Both use the primary colour's alpha as the weight: Arg1·a + Arg2·(1 − a). On the only stage,
    // the current colour is the diffuse.
    case Top_Blend_Diffuse_Alpha:
    case Top_Blend_Current_Alpha:
      Mode = GL_INTERPOLATE; Set_Arg(0, Arg1); Set_Arg(1, Arg2); Set_Raw(2, GL_PRIMARY_COLOR, true);
      break;
    case Top_Blend_Texture_Alpha:
      Mode = GL_INTERPOLATE; Set_Arg(0, Arg1); Set_Arg(1, Arg2); Set_Raw(2, GL_TEXTURE, true);
      break;
    case Top_Blend_Factor_Alpha:
      // The constant is the environment colour that Apply_Combiner sets: the texture factor, or
      // white when either channel uses Add_Smooth.
      Mode = GL_INTERPOLATE; Set_Arg(0, Arg1); Set_Arg(1, Arg2); Set_Raw(2, GL_CONSTANT, true);
      break;
    case Top_Dot_Product3:
      // The dot product exists only for RGB, where the result is replicated into all three
      // components; the alpha channel modulates instead.
      Mode = Alpha ? GL_MODULATE : GL_DOT3_RGB; Set_Arg(0, Arg1); Set_Arg(1, Arg2);
      break;
    default:  // operations the game never uses
      Mode = GL_MODULATE; Set_Arg(0, Arg1); Set_Arg(1, Arg2);
  }
  // The mode and scale are written after the arguments. Scale remains 1 for every operation except
  // Modulate 2X/4X and Add_Signed_2X.
  glTexEnvi(GL_TEXTURE_ENV, Combine, Mode);
  glTexEnvf(GL_TEXTURE_ENV, Alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, Scale);
}

// Programs only texture unit 0, from the single stage's states in TSS and SS.
void TGL_Device::Apply_Combiner() {
  glActiveTexture(GL_TEXTURE0);
  uint32_t Op = TSS[uint32_t(TStage_State::Color_Op)];
  // Returning early also leaves unit 0's environment settings as the last draw left them.
  if (Op == Top_Disable) {  // the stage is off: the diffuse colour and alpha pass unchanged
    glDisable(GL_TEXTURE_2D);
    return;
  }
  glEnable(GL_TEXTURE_2D);
  // Sampler state is applied lazily. Each texture remembers what it last received, and its ~0u
  // initial values make the first bind set all four parameters.
  if (Texture) {
    glBindTexture(GL_TEXTURE_2D, Texture->Name);
    // Only Filter_Linear maps to linear filtering; every other value, including mip filters, is
    // nearest.
    auto Filter = [](uint32_t F) { return F == Filter_Linear ? GL_LINEAR : GL_NEAREST; };
    auto Wrap = [](uint32_t A) {
      switch (A) {
        case Address_Mirror: return GL_MIRRORED_REPEAT;
        case Address_Clamp: return GL_CLAMP_TO_EDGE;
        case Address_Border: return GL_CLAMP_TO_BORDER;
        // Any unlisted address mode wraps.
        default: return GL_REPEAT;
      }
    };
    uint32_t Min = SS[uint32_t(TSampler_State::Min_Filter)],
             Mag = SS[uint32_t(TSampler_State::Mag_Filter)],
             U = SS[uint32_t(TSampler_State::Address_U)],
             V = SS[uint32_t(TSampler_State::Address_V)];
    if (Texture->Applied_Min != Min) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, Filter(Min));
    if (Texture->Applied_Mag != Mag) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, Filter(Mag));
    if (Texture->Applied_U != U) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, Wrap(U));
    if (Texture->Applied_V != V) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, Wrap(V));
    Texture->Applied_Min = Min;
    Texture->Applied_Mag = Mag;
    Texture->Applied_U = U;
    Texture->Applied_V = V;
  } else {
    // Setup_Channel is also told there is no texture, so no operation reads White.
    glBindTexture(GL_TEXTURE_2D, White);  // the combiner runs only on a unit with a texture
  }
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  uint32_t A_Op = TSS[uint32_t(TStage_State::Alpha_Op)];
  float Env[4];
  // Add_Smooth needs a white constant, so the texture factor is dropped for both channels whenever
  // either of them uses Add_Smooth.
  if (Op == Top_Add_Smooth || A_Op == Top_Add_Smooth) {
    Env[0] = Env[1] = Env[2] = Env[3] = 1;
  } else {
    Color_Floats(RS[uint32_t(TRender_State::Texture_Factor)], Env);
  }
  glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, Env);
  Setup_Channel(false, Op, TSS[uint32_t(TStage_State::Color_Arg1)],
                TSS[uint32_t(TStage_State::Color_Arg2)], Texture != nullptr);
  Setup_Channel(true, A_Op, TSS[uint32_t(TStage_State::Alpha_Arg1)],
                TSS[uint32_t(TStage_State::Alpha_Arg2)], Texture != nullptr);
}

// Returns false without touching OpenGL state if there is no stream or format, if the stride is
// shorter than the format's vertex, or if the context cannot be made current. Otherwise it binds
// the target and applies all state before the arrays are set.
bool TGL_Device::Prepare_Draw(int64_t Base_Vertex) {
  if (!Stream || !FVF || Stream_Stride < FVF_Stride(FVF) || !Context->Make_Current())
    return false;
  glBindFramebuffer(GL_FRAMEBUFFER, Target->Fbo);
  Apply_Vertex_Program();
  Apply_Fragment_State();
  Apply_Combiner();
  // Indexed draws pass their base vertex, so index 0 addresses vertex Base_Vertex; array draws
  // pass 0 and let glDrawArrays start at Start_Vertex.
  const uint8_t* Base = Stream->Bytes.data() + Stream_Offset + Base_Vertex * Stream_Stride;
  GLsizei Stride = static_cast<GLsizei>(Stream_Stride);
  glEnableClientState(GL_VERTEX_ARRAY);
  glVertexPointer(3, GL_FLOAT, Stride, Base);
  // Attributes follow a fixed order: position (3 floats), normal (3 floats), diffuse (4 bytes),
  // then two texture floats. For example, with all three optional parts, the offsets are 0, 12, 24
  // and 28.
  size_t Off = 12;
  if (FVF & FVF_Normal) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, Stride, Base + Off);
    Off += 12;
  } else {
    glDisableClientState(GL_NORMAL_ARRAY);
  }
  if (FVF & FVF_Diffuse) {
    glEnableClientState(GL_COLOR_ARRAY);
    // The 32-bit colour is read as bytes B, G, R, A, the in-memory order of the ARGB packing that
    // Color_Floats decodes on a little-endian host.
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, Stride, Base + Off);
    Off += 4;
  } else {
    glDisableClientState(GL_COLOR_ARRAY);
  }
  // Texture-coordinate array state is per unit, so unit 0 is selected first.
  glClientActiveTexture(GL_TEXTURE0);
  if (FVF & FVF_Tex1) {
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, Stride, Base + Off);
  } else {
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  return true;
}

bool TGL_Device::Draw_Primitive(TPrimitive Type, uint32_t Start_Vertex, uint32_t Count) {
  // N is the vertex count that Vertex_Count_Of derives from the primitive count; zero rejects the
  // draw.
  uint32_t N = Vertex_Count_Of(Type, Count);
  if (!N || !Stream) return false;
  // End is where the last vertex's own bytes end, so the last vertex needs no full stride after
  // it. For example, with offset 0, Start 10, N 3, stride 24 and a 24-byte vertex, End is 12·24 +
  // 24 = 312. The 64-bit arithmetic cannot wrap.
  uint64_t End = Stream_Offset + (uint64_t(Start_Vertex) + N - 1) * Stream_Stride + FVF_Stride(FVF);
  // The bounds check runs before Prepare_Draw, so a rejected draw changes no OpenGL state.
  if (End > Stream->Bytes.size() || !Prepare_Draw(0)) return false;
  glDrawArrays(GL_Mode(Type), static_cast<GLint>(Start_Vertex), static_cast<GLsizei>(N));
  return true;
}

// The minimum-index and vertex-count parameters are ignored; the range is found from the indices
// themselves.
bool TGL_Device::Draw_Indexed_Primitive(TPrimitive Type, int32_t Base_Vertex, uint32_t,
                                        uint32_t, uint32_t Start_Index, uint32_t Count) {
  uint32_t N = Vertex_Count_Of(Type, Count);
  // Indices are 16-bit, 2 bytes each, and all N of them must lie inside the index buffer.
  if (!N || !Stream || !Indices || (uint64_t(Start_Index) + N) * 2 > Indices->Bytes.size())
    return false;
  const uint16_t* I = reinterpret_cast<const uint16_t*>(Indices->Bytes.data()) + Start_Index;
  uint16_t Lo = 0xFFFF, Hi = 0;
  // N is at least 1 here, so Lo and Hi always end up holding real indices.
  for (uint32_t k = 0; k < N; ++k) {
    if (I[k] < Lo) Lo = I[k];
    if (I[k] > Hi) Hi = I[k];
  }
  // Every index must name a vertex inside the stream.
  int64_t First = int64_t(Base_Vertex) + Lo, Last = int64_t(Base_Vertex) + Hi;
  if (First < 0 ||
      Stream_Offset + uint64_t(Last) * Stream_Stride + FVF_Stride(FVF) > Stream->Bytes.size() ||
      !Prepare_Draw(Base_Vertex))
    return false;
  // Lo and Hi are relative to the Base pointer, which Prepare_Draw has already moved by
  // Base_Vertex.
  glDrawRangeElements(GL_Mode(Type), Lo, Hi, static_cast<GLsizei>(N), GL_UNSIGNED_SHORT, I);
  return true;
}

}  // namespace gfx
