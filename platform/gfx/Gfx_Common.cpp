// The parts of the graphics layer every implementation shares: value helpers and the maker of
// the system object.
#include "platform/gfx/Gfx.h"

#include "platform/gfx/Gfx_GL.h"

namespace gfx {

// True for the five block-compressed formats, whose enumerator values are four-character codes
// rather than small numbers.
bool Is_DXT(TFormat Format) {
  switch (Format) {
    case TFormat::DXT1:
    case TFormat::DXT2:
    case TFormat::DXT3:
    case TFormat::DXT4:
    case TFormat::DXT5:
      return true;
    default:
      return false;
  }
}

// The switch names every enumerator, so "?" comes back only for a number cast into TFormat that
// the enum does not list. The fake logs these names, so expected lines read "DXT3" and not a raw
// number.
const char* Format_Name(TFormat Format) {
  switch (Format) {
    case TFormat::Unknown: return "Unknown";
    case TFormat::R8G8B8: return "R8G8B8";
    case TFormat::A8R8G8B8: return "A8R8G8B8";
    case TFormat::X8R8G8B8: return "X8R8G8B8";
    case TFormat::R5G6B5: return "R5G6B5";
    case TFormat::A8: return "A8";
    case TFormat::D16: return "D16";
    case TFormat::Index16: return "Index16";
    case TFormat::DXT1: return "DXT1";
    case TFormat::DXT2: return "DXT2";
    case TFormat::DXT3: return "DXT3";
    case TFormat::DXT4: return "DXT4";
    case TFormat::DXT5: return "DXT5";
  }
  return "?";
}

// Count 0 gives 0 before the switch. For example, a strip of 3 triangles reads 3 + 2 = 5 vertices,
// and 4 line-list lines read 8.
uint32_t Vertex_Count_Of(TPrimitive Type, uint32_t Count) {
  if (Count < 1) return 0;
  switch (Type) {
    case TPrimitive::Point_List: return Count;
    case TPrimitive::Line_List: return 2 * Count;
    case TPrimitive::Line_Strip: return Count + 1;
    case TPrimitive::Triangle_List: return 3 * Count;
    case TPrimitive::Triangle_Strip:
    case TPrimitive::Triangle_Fan: return Count + 2;
  }
  return 0;
}

uint32_t FVF_Stride(uint32_t FVF) {
  // Any bit outside the four known parts, or a format without position, gives 0. For example, XYZ
  // | Diffuse | Tex1 (0x142) is 12 + 4 + 8 = 24 bytes.
  if ((FVF & ~(FVF_XYZ | FVF_Normal | FVF_Diffuse | FVF_Tex1)) != 0 || !(FVF & FVF_XYZ)) return 0;
  uint32_t Size = 12;
  if (FVF & FVF_Normal) Size += 12;
  if (FVF & FVF_Diffuse) Size += 4;
  if (FVF & FVF_Tex1) Size += 8;
  return Size;
}

TMatrix TMatrix::Identity() {
  TMatrix M;
  M._11 = M._22 = M._33 = M._44 = 1;
  return M;
}

// R[i][j] is the sum over k of A[i][k] * B[k][j]. With row vectors, p x (A x B) applies A first,
// so World x View x Projection keeps the usual order.
TMatrix Multiply(const TMatrix& A, const TMatrix& B) {
  TMatrix R;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float S = 0;
      for (int k = 0; k < 4; ++k) S += A.At(i, k) * B.At(k, j);
      R.At(i, j) = S;
    }
  return R;
}

namespace {
// A function-local static is built on first use and starts empty. An empty maker means the OpenGL
// layer is used.
TSystem_Maker& Maker() {
  static TSystem_Maker M;
  return M;
}
}  // namespace

std::unique_ptr<TSystem> Create_System() {
  if (Maker()) return Maker()();
  return Create_GL_System();
}

// Passing nullptr leaves the stored std::function empty, so Create_System goes back to
// Create_GL_System.
void Set_System_Maker(TSystem_Maker M) { Maker() = std::move(M); }

}  // namespace gfx
