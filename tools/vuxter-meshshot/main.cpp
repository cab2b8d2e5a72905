// vuxter-meshshot [options] OUT.png: builds a mesh from an outline the way the game builds the
// pieces of its world (ear clipping, then subdivision of long edges, then light cells) and draws
// it headless into a PNG: on the left filled, on the right filled with its wireframe over it.
//
//   --outline "x,y x,y ..."   the ring of points (world units, y down)
//   --file PATH               the same from a text file
//   --subdivide L             split edges longer than L (default: none)
//   --size WxH                size of each half of the picture (default 400x300)
//   --colour RRGGBB           fill colour (default 40c080)
// An outline that turns anticlockwise on screen is reversed first: the triangulation takes
// clockwise rings.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "render/Mesh_u.h"
#include "tools/common/Mesh_Scene.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: vuxter-meshshot (--outline \"x,y x,y ...\" | --file PATH) [--subdivide L]\n"
               "                       [--size WxH] [--colour RRGGBB] OUT.png\n");
  return 2;
}

double Signed_Area(const std::vector<TFloatPoint>& P) {
  double S = 0;
  for (size_t i = 0; i < P.size(); ++i) {
    const TFloatPoint &A = P[i], &B = P[(i + 1) % P.size()];
    S += double(A.X) * B.Y - double(B.X) * A.Y;
  }
  return S / 2;
}

}  // namespace

int main(int Argc, char** Argv) {
  std::string Outline_Text, Out;
  bool Have_Outline = false;
  float Subdivide = 0;
  int W = 400, H = 300;
  unsigned Colour = 0x40c080;
  try {
    for (int i = 1; i < Argc; ++i) {
      std::string A = Argv[i];
      auto Value = [&]() -> std::string {
        if (i + 1 >= Argc) throw std::invalid_argument(A + " needs a value");
        return Argv[++i];
      };
      if (A == "--outline") {
        Outline_Text = Value();
        Have_Outline = true;
      } else if (A == "--file") {
        std::string Path = Value();
        std::ifstream F(Path);
        if (!F) throw std::runtime_error("cannot read " + Path);
        std::stringstream S;
        S << F.rdbuf();
        Outline_Text = S.str();
        Have_Outline = true;
      } else if (A == "--subdivide") {
        Subdivide = std::stof(Value());
      } else if (A == "--size") {
        std::string V = Value();
        if (std::sscanf(V.c_str(), "%dx%d", &W, &H) != 2 || W < 16 || H < 16 || W > 4096 ||
            H > 4096)
          throw std::invalid_argument("--size takes WxH, each 16..4096");
      } else if (A == "--colour" || A == "--color") {
        Colour = static_cast<unsigned>(std::stoul(Value(), nullptr, 16)) & 0xFFFFFF;
      } else if (!A.empty() && A[0] == '-') {
        throw std::invalid_argument("unknown option " + A);
      } else if (Out.empty()) {
        Out = A;
      } else {
        throw std::invalid_argument("more than one output file");
      }
    }
  } catch (const std::logic_error& E) {
    std::fprintf(stderr, "vuxter-meshshot: %s\n", E.what());
    return Usage();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "vuxter-meshshot: %s\n", E.what());
    return 1;
  }
  if (!Have_Outline || Out.empty()) return Usage();

  try {
    std::vector<TFloatPoint> Outline = Parse_Outline(Outline_Text);
    if (Outline.size() < 3) throw std::runtime_error("an outline needs at least three points");
    if (Signed_Area(Outline) < 0) std::reverse(Outline.begin(), Outline.end());
    TMesh_Scene Scene(W, H);
    TMesh Mesh(nullptr, nullptr);
    Mesh.Set_Outline(Outline.data(), static_cast<int32_t>(Outline.size()));
    if (!Mesh.Triangulate())
      throw std::runtime_error(
          "the outline cannot be triangulated (does it cross itself, or enclose no area?)");
    if (Subdivide > 0) Mesh.Subdivide(Subdivide);
    Mesh.Set_Color(0xFF000000u | Colour);
    if (!Mesh.Build_Light_Fragments(300)) throw std::runtime_error("the mesh has no area to draw");
    TFloatRect View = Scene.Fit_View(
        Mesh.Bounds,
        0.05f * std::max(Mesh.Bounds.X2 - Mesh.Bounds.X1, Mesh.Bounds.Y2 - Mesh.Bounds.Y1));
    TRgba_Image Filled = Scene.Draw({&Mesh}, View, true, false);
    TRgba_Image Wired = Scene.Draw({&Mesh}, View, true, true);
    TRgba_Image Both(2 * W, H);
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X)
        for (int C = 0; C < 4; ++C) {
          Both.At(X, Y)[C] = Filled.At(X, Y)[C];
          Both.At(W + X, Y)[C] = Wired.At(X, Y)[C];
        }
    Write_Png_File(Out, Both);
    std::printf("%d points, %d vertices, %d triangles, %d light cells\n", int(Outline.size()),
                Mesh.Vertex_Count, Mesh.Triangle_Count, Mesh.Cell_Count);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "vuxter-meshshot: %s\n", E.what());
    return 1;
  }
  return 0;
}
