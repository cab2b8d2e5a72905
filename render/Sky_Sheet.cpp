// The scrolling, wobbling sheet the clouds and the fog share: its parameters, its tick and the
// strips that cover a view.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/My_Geometry.h"
#include "core/Numbers.h"
#include "render/MDX_u.h"
#include "render/Sky_Vertex.h"
#include "render/Sky_u.h"

using LD = long double;

namespace {
// Columns and strips drawn per frame at most, whatever the scale asks for.
constexpr int32_t Max_Sheet_Columns = 256;
// Largest cell index either way along an axis.
constexpr LD Max_Sheet_Index = 1.0e15L;
// Wobble bounds: world units either way, and ticks (about a day).
constexpr int32_t Max_Wobble_Amp = 100000000;
constexpr int32_t Max_Wobble_Period = 10000000;
}  // namespace

void TSheet::Set_Params(const TSheet_Params& G, bool Reset_Cells) {
  Set_Err_Site(228001);
  P = G;
  if (!(P.Scale >= 0.001f)) P.Scale = 0.001f;
  if (!(P.Size_X >= 1)) P.Size_X = 60;
  if (!(P.Size_Y >= 1)) P.Size_Y = 60;
  Velocity = LD(P.Speed) / P.Scale * 0.01L * 0.06L;
  Vel_X = static_cast<float>(std::cos(LD(P.Direction)) * Velocity);
  Vel_Y = static_cast<float>(std::sin(LD(P.Direction)) * Velocity);
  // A cell at least one unit wide: a huge scale would otherwise make it 0.
  Cell_W = std::max<int32_t>(1, Checked_Trunc(LD(P.Size_X) * 0.006L / P.Scale * 300, 0, 100000000));
  Cell_H = std::max<int32_t>(1, Checked_Trunc(LD(P.Size_Y) * 0.006L / P.Scale * 300, 0, 100000000));
  Span_X = 6 * Cell_W;
  Span_Y = 6 * Cell_H;
  // A wobble swings both ways, so a negative amplitude is taken by its size; a negative period
  // (a negative speed) starts a new wobble every tick as a period of 0 does. Both stay small
  // enough that Random(2 * amplitude) and period + Random(period) cannot overflow.
  Amp_X = Checked_Trunc(std::fabs(Cell_W * 0.25L * P.Wobble_Amp), 0, Max_Wobble_Amp);
  Amp_Y = Checked_Trunc(std::fabs(Cell_H * 0.25L * P.Wobble_Amp), 0, Max_Wobble_Amp);
  Wobble_Period = P.Wobble_Speed == 0 ? 0 : Checked_Trunc(150.0L / P.Wobble_Speed, 0, Max_Wobble_Period);
  if (Reset_Cells)
    for (auto& Column : Cells)
      for (TSheet_Cell& C : Column) {
        C.Offset = C.Wobble_Start = C.Wobble_Target = {0, 0};
        C.Wobble_Clock = 0;
        C.Wobble_Period = 10;
      }
}

TFloatPoint TSheet::Random_Wobble() const {
  Set_Err_Site(228002);
  const float X = static_cast<float>(Random(2 * Amp_X) - Amp_X);
  const float Y = static_cast<float>(Random(2 * Amp_Y) - Amp_Y);
  return {X, Y};
}

void TSheet::Start_Wobble(TSheet_Cell& C) const {
  Set_Err_Site(228003);
  C.Wobble_Start = Random_Wobble();
  C.Offset = C.Wobble_Start;
  C.Wobble_Target = Random_Wobble();
  C.Wobble_Clock = 0;
  C.Wobble_Period = Random(Wobble_Period) + Wobble_Period;
}

void TSheet::Tick(int32_t Ticks, float (*New_Target)(const void*), const void* Context) {
  Set_Err_Site(228004);
  for (int32_t R = 0; R < Cells_Y; ++R)
    for (int32_t K = 0; K < Cells_X; ++K) {
      TSheet_Cell& C = Cells[K][R];
      if (C.Clock + Ticks < C.Period) {
        C.Value = static_cast<float>(C.Start + (LD(C.Target) - C.Start) * C.Clock / C.Period);
        C.Clock += Ticks;
      } else {
        C.Clock = 0;
        C.Period = Random(180) + 280;
        C.Start = C.Target;
        C.Target = New_Target(Context);
      }
      if (C.Wobble_Clock + Ticks < C.Wobble_Period) {
        const LD F = Ease_Table[std::clamp<int64_t>(int64_t(C.Wobble_Clock) * 255 / C.Wobble_Period, 0, 255)];
        C.Offset.X = static_cast<float>(C.Wobble_Start.X + (LD(C.Wobble_Target.X) - C.Wobble_Start.X) * F);
        C.Offset.Y = static_cast<float>(C.Wobble_Start.Y + (LD(C.Wobble_Target.Y) - C.Wobble_Start.Y) * F);
        C.Wobble_Clock += Ticks;
      } else {
        C.Wobble_Clock = 0;
        C.Wobble_Period = Random(Wobble_Period) + Wobble_Period;
        C.Wobble_Start = C.Wobble_Target;
        C.Wobble_Target = Random_Wobble();
      }
    }
  Offset_X = static_cast<float>(Offset_X + LD(Ticks) * Vel_X);
  Offset_Y = static_cast<float>(Offset_Y + LD(Ticks) * Vel_Y);
  if (Offset_X > Span_X) Offset_X -= Span_X;
  if (Offset_X < 0) Offset_X += Span_X;
  if (Offset_Y > Span_Y) Offset_Y -= Span_Y;
  if (Offset_Y < 0) Offset_Y += Span_Y;
}

void TSheet::Strips(const TFloatRect& V, std::vector<std::vector<TVertex>>& Out) const {
  Set_Err_Site(228005);
  Out.clear();
  const LD W = LD(V.X2) - V.X1, H = LD(V.Y2) - V.Y1;
  if (!(W >= 0) || !(H >= 0) || !std::isfinite(static_cast<double>(W + H))) return;
  const LD QX = std::floor((LD(V.X1) - Offset_X) / Cell_W), QY = std::floor((LD(V.Y1) - Offset_Y) / Cell_H);
  // A view beyond every cell index (a figure flung to the far reaches of a damaged level) has
  // no clouds.
  if (!(std::fabs(QX) < Max_Sheet_Index) || !(std::fabs(QY) < Max_Sheet_Index)) return;
  const int64_t KX = static_cast<int64_t>(QX) - 1, KY = static_cast<int64_t>(QY);
  const LD SX = Offset_X + LD(KX) * Cell_W, SY = Offset_Y + LD(KY) * Cell_H;
  const int32_t N = static_cast<int32_t>(std::min<LD>(std::trunc(W / Cell_W) + 4, Max_Sheet_Columns));
  const int32_t Strip_Count =
      static_cast<int32_t>(std::min<LD>(std::trunc(H / Cell_H) + 3 + 1, Max_Sheet_Columns));
  auto Vertex = [&](int32_t M, int32_t Q) {
    const TSheet_Cell& C = Cells[Wrap6(KX + M)][Wrap6(KY + Q)];
    return TVertex{static_cast<float>(SX + LD(M) * Cell_W + C.Offset.X),
                   static_cast<float>(SY + LD(Q) * Cell_H + C.Offset.Y),
                   static_cast<float>(Wrap6(KX) + M) / 6.0f, static_cast<float>(Wrap6(KY) + Q) / 6.0f,
                   &C};
  };
  for (int32_t S = 1; S <= Strip_Count; ++S) {
    std::vector<TVertex> Strip;
    Strip.reserve(2 * size_t(N) + 2);
    for (int32_t M = 0; M <= N; ++M) {
      Strip.push_back(Vertex(M, S));
      Strip.push_back(Vertex(M, S - 1));
    }
    Out.push_back(std::move(Strip));
  }
}

void Draw_Sheet(const TSheet& Sheet, const TFloatRect& View, TMyTexture* Texture,
                TMaterial* Material, TColor (*Colour)(const TSheet::TVertex&, const void*),
                const void* Context) {
  Set_Err_Site(228006);
  if (!MDX) return;
  std::vector<std::vector<TSheet::TVertex>> Strips;
  Sheet.Strips(View, Strips);
  for (const auto& Strip : Strips) {
    const int32_t N = static_cast<int32_t>(Strip.size()) / 2 - 1;  // columns beyond the first
    if (N < 2) continue;
    uint8_t* Cursor = nullptr;
    if (!MDX->Begin_Batch(false, true, true, Cursor) || !Cursor) continue;
    if (MDX->Batch_End - Cursor < static_cast<ptrdiff_t>(Strip.size() * sizeof(TSky_Vertex))) {
      MDX->Flush_Batch(0, gfx::TPrimitive::Triangle_Strip, nullptr, nullptr, 0, nullptr, 0);
      continue;
    }
    for (const TSheet::TVertex& V : Strip) {
      TSky_Vertex T{V.X, V.Y, 0, Colour(V, Context), V.U, V.V};
      std::memcpy(Cursor, &T, sizeof T);
      Cursor += sizeof T;
    }
    MDX->Flush_Batch(2 * N - 2, gfx::TPrimitive::Triangle_Strip, Texture, Material, 0, nullptr, 0);
  }
}
