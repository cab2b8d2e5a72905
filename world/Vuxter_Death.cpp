// Damage, squeezing, bursting into pieces and death: the death checks of the level tick, the
// kill, the burst with its splash and pieces, and the cutting of one piece.
#include <algorithm>
#include <cmath>

#include "core/My_Geometry.h"
#include "core/Numbers.h"
#include "sound/Sounds_u.h"
#include "world/Particles_u.h"
#include "world/Quests_u.h"
#include "world/Vuxter_u.h"
#include "world/World_Level.h"

using LD = long double;

namespace {
constexpr LD Pi = 3.14159265358979323846264338327950288L;

// Most points one cut line of a burst piece may have, from the rim to the centre.
constexpr int32_t Max_Cut_Points = Max_Figure_Points / 4;

// The length is taken in long double and rounded to float once.
float Length(const TFloatPoint& P) {
  return static_cast<float>(std::sqrt(LD(P.X) * P.X + LD(P.Y) * P.Y));
}

// Damage at which a figure of a material type bursts.
float Damage_Limit(int32_t Type) {
  Set_Err_Site(429001);
  // Check_Deaths bursts a figure once its Damage reaches this limit; any type not listed gets 15.
  switch (Type) {
    case Material_Vux: return 5;
    case Material_Balloon: return 1;
    case Material_Water: return 2.5f;
    case Material_Bubble: return 0.1f;
    default: return 15;
  }
}
}  // namespace

void TVuxter::Damage_Point(int32_t I, float F) {
  Set_Err_Site(429002);
  if (Acid_Proof || Boosts->Holds_Kind(9)) return;
  if (Is_Player && Alive()) Ouch();
  if (Damage_Burst) return;
  if (I < 0 || I >= Figure->Point_Count) return;
  Damage = static_cast<float>(Damage + (1 - LD(F)));
  Springs_Changed();
  TVuxFigure& S = *Figure;
  const LD K = (Material_Type == Material_Balloon || Material_Type == Material_Water)
                   ? LD(F) * F * F
                   : LD(F);
  S.Points[I].X = static_cast<float>(S.Points[I].X * K);
  S.Points[I].Y = static_cast<float>(S.Points[I].Y * K);
  for (int32_t j = 0; j < S.Point_Count; ++j) {
    const LD DX = LD(S.Points[j].X) - S.Points[I].X, DY = LD(S.Points[j].Y) - S.Points[I].Y;
    TSpring Sp;
    Sp.Rest_Length = static_cast<float>(std::sqrt(DX * DX + DY * DY));
    Sp.Stiffness = Spring_Stiffness(Sp.Rest_Length);
    if (int32_t(S.Points[I].Springs.size()) > j) S.Points[I].Springs[j] = Sp;
    if (int32_t(S.Points[j].Springs.size()) > I) S.Points[j].Springs[I] = Sp;
  }
  const int32_t N = std::min(Point_Count, S.Point_Count);
  for (int32_t j = 0; j < N; ++j) {
    if (int32_t(Points[I].Springs.size()) > j && int32_t(S.Points[I].Springs.size()) > j)
      Points[I].Springs[j] = S.Points[I].Springs[j];
    if (int32_t(Points[j].Springs.size()) > I && int32_t(S.Points[j].Springs.size()) > I)
      Points[j].Springs[I] = S.Points[j].Springs[I];
  }
}

// The cry only comes from the player, and only once the cooldown has run out; each cry starts a
// new cooldown with a random part.
void TVuxter::Ouch() {
  Set_Err_Site(429003);
  if (!Is_Player || Ouch_Cooldown > 0) return;
  Ouch_Cooldown = Random(100) + 70;
  static const char* const Names[4] = {"xVuxter\\jau.ogg", "xVuxter\\au.ogg",
                                       "xVuxter\\jach.ogg", "xVuxter\\ja !.ogg"};
  const char* Name = Names[Random(4)];
  Say(Name, false, Random(30));
}

// The mean distance of the points from the centre, on x plus on y, is compared with 85% of the
// rest figure's. With rest means of 10 and 10 the threshold is 17, so live means summing below 17
// count as squeezed.
bool TVuxter::Is_Squeezed() const {
  Set_Err_Site(429004);
  if (Material_Type != Material_Water && Material_Type != Material_Bubble) return false;
  if (Dead || Point_Count <= 0) return false;
  LD DX = 0, DY = 0;
  for (const auto& P : Points) {
    DX += std::fabs(LD(Centre.X) - P.X);
    DY += std::fabs(LD(Centre.Y) - P.Y);
  }
  return (LD(Figure->Mean_Abs_X) + Figure->Mean_Abs_Y) * 0.85L >
         DX / Point_Count + DY / Point_Count;
}

// Piece K of N takes source points L..H. With Count 20 and N 3 these are 0..6, 6..13 and 13..20,
// where 20 wraps to point 0, so neighbouring pieces share their end points. An empty range returns
// with Dir left at zero.
void TVuxter::Make_Piece(const TVuxter& Src, int32_t K, TFloatPoint& Dir, int32_t Material,
                         int32_t N) {
  Set_Err_Site(429005);
  Dir = TFloatPoint{};
  if (N <= 0) return;
  const int32_t Count = Src.Point_Count;
  // The product is formed in 64 bits before the division.
  const int32_t L = static_cast<int32_t>(int64_t(Count) * K / N);
  const int32_t H = static_cast<int32_t>(int64_t(K + 1) * Count / N);
  if (!(L < H)) return;
  const TVuxFigure& SF = *Src.Figure;
  if (SF.Point_Count < Count || Count <= 0) return;
  const int32_t HI = H == Count ? 0 : H;  // the last piece ends at the first point
  Damage = Src.Damage;
  Damage_Burst = Src.Damage_Burst;
  Color = Src.Color;

  auto Tex = [&](int32_t I) {
    return I < int32_t(SF.Tex_Coords.size()) ? SF.Tex_Coords[I] : TFloatPoint{};
  };
  const TFloatPoint Rest_H{SF.Points[HI].X, SF.Points[HI].Y};
  const TFloatPoint Rest_L{SF.Points[L].X, SF.Points[L].Y};
  // The cut line has a point about every 7 units. A rest shape scaled far out (or to no number
  // at all) would ask for millions; a cut line stops at a figure some 1800 units across.
  auto Cut_Points = [](const TFloatPoint& P) {
    // A rim point 35 units from the centre gives 5 cut points. A NaN fails the comparison and so
    // gets the cap.
    const LD Q = LD(Length(P)) / 7;
    return Q <= Max_Cut_Points ? static_cast<int32_t>(Round(Q)) : Max_Cut_Points;
  };
  const int32_t U = Cut_Points(Rest_H);
  const int32_t R = Cut_Points(Rest_L);
  // The leg from the centre to L needs no point at either end: the centre closes the first leg,
  // and L is already on the arc.
  const int32_t W = R <= 1 ? 0 : R - 1;

  // The shape: the arc, then the cut line from its end through the centre back to its start.
  TVuxFigure Shape;
  Shape.Level = Level;
  Shape.Material_Type = Material_Cloth;
  Shape.Texture_Index = SF.Texture_Index;
  Shape.Texture_Name = SF.Texture_Name;
  Shape.Texture = Src.Texture;  // without it the piece would not be drawn
  Shape.Material = SF.Material;
  std::vector<TFloatPoint> Pos, UV;
  // The arc holds both end points, so it has H - L + 1 points.
  for (int32_t i = L; i <= H; ++i) {
    const int32_t S = i == Count ? 0 : i;
    Pos.push_back({SF.Points[S].X, SF.Points[S].Y});
    UV.push_back(Tex(S));
  }
  const int32_t Arc = static_cast<int32_t>(Pos.size());
  auto Lerp = [](const TFloatPoint& A, const TFloatPoint& B, LD T) {
    return TFloatPoint{static_cast<float>(A.X + (LD(B.X) - A.X) * T),
                       static_cast<float>(A.Y + (LD(B.Y) - A.Y) * T)};
  };
  // At u = U the interpolation reaches the centre exactly. With U = 0 the loop does not run and
  // nothing is divided by zero.
  for (int32_t u = 1; u <= U; ++u) {
    Pos.push_back(Lerp(Rest_H, {}, LD(u) / U));
    UV.push_back(Lerp(Tex(HI), Src.Tex_Centre, LD(u) / U));
  }
  // The fraction w / (W + 1) keeps the points strictly between the centre and L.
  for (int32_t w = 1; w <= W; ++w) {
    Pos.push_back(Lerp({}, Rest_L, LD(w) / (W + 1)));
    UV.push_back(Lerp(Src.Tex_Centre, Tex(L), LD(w) / (W + 1)));
  }
  Shape.Point_Count = static_cast<int32_t>(Pos.size());
  Shape.Points.resize(Pos.size());
  for (size_t i = 0; i < Pos.size(); ++i) {
    Shape.Points[i].X = Pos[i].X;
    Shape.Points[i].Y = Pos[i].Y;
  }
  Shape.Tex_Coords = UV;
  if (!UV.empty()) {
    TFloatRect B{UV[0].X, UV[0].Y, UV[0].X, UV[0].Y};
    for (const auto& C : UV) {
      B.X1 = std::min(B.X1, C.X), B.Y1 = std::min(B.Y1, C.Y);
      B.X2 = std::max(B.X2, C.X), B.Y2 = std::max(B.Y2, C.Y);
    }
    Shape.Tex_Bounds = B;
  }
  // The outline is closed by one entry per consecutive pair, the last pair joining the final point
  // back to point 0.
  Shape.Build_Springs();
  for (int32_t i = 0; i < Shape.Point_Count; ++i)
    Shape.Triangles.push_back({static_cast<int16_t>(i),
                               static_cast<int16_t>((i + 1) % Shape.Point_Count), -1});
  Shape.Triangle_Count = static_cast<int32_t>(Shape.Triangles.size());
  *Figure = Shape;

  // The live points: the arc copies the source's points, the cut line runs between the
  // source's current point H, its centre and point L.
  Set_Point_Count(Shape.Point_Count);
  // The live springs are cleared to the new count before Apply_Figure and Build_Springs fill them
  // from the shape.
  for (auto& P : Points) P.Springs.assign(Point_Count, TSpring{});
  Springs_Changed();
  LD DX = 0, DY = 0;
  // The arc points copy their source state. Their offsets from the source centre are summed to
  // give Dir.
  for (int32_t i = 0; i < Arc; ++i) {
    const int32_t S = L + i == Count ? 0 : L + i;
    const TVuxterVertex& From = Src.Points[S];
    TVuxterVertex& P = Points[i];
    P.X = From.X, P.Y = From.Y, P.Old_X = From.Old_X, P.Old_Y = From.Old_Y;
    P.Force_X = From.Force_X, P.Force_Y = From.Force_Y;
    P.Vel_X = From.Vel_X, P.Vel_Y = From.Vel_Y;
    P.In_Water = From.In_Water, P.Was_In_Water = From.Was_In_Water, P.Water = From.Water;
    P.Stuck = From.Stuck;
    P.Anchor_X = From.Anchor_X, P.Anchor_Y = From.Anchor_Y;
    P.Anchor_Side_X = From.Anchor_Side_X, P.Anchor_Side_Y = From.Anchor_Side_Y;
    P.Release_Distance = From.Release_Distance, P.Stick_Strength = From.Stick_Strength;
    DX += LD(P.X) - Src.Centre.X;
    DY += LD(P.Y) - Src.Centre.Y;
  }
  Dir = TFloatPoint{static_cast<float>(DX), static_cast<float>(DY)};
  Normalize_XY(Dir.X, Dir.Y);
  const TFloatPoint Cur_H{Src.Points[HI].X, Src.Points[HI].Y};
  const TFloatPoint Cur_L{Src.Points[L].X, Src.Points[L].Y};
  // The cut-line points take their motion state from source point 0. Their positions follow the
  // rest shape's two legs, but between the source's current points H and L and its centre; C up to
  // U lies on the first leg.
  for (int32_t i = Arc; i < Point_Count; ++i) {
    const TVuxterVertex& Zero = Src.Points[0];
    TVuxterVertex& P = Points[i];
    P.Old_X = Zero.Old_X, P.Old_Y = Zero.Old_Y;
    P.Force_X = Zero.Force_X, P.Force_Y = Zero.Force_Y;
    P.Vel_X = Zero.Vel_X, P.Vel_Y = Zero.Vel_Y;
    P.In_Water = Zero.In_Water, P.Was_In_Water = Zero.Was_In_Water, P.Water = Zero.Water;
    P.Stuck = Zero.Stuck;
    P.Anchor_X = Zero.Anchor_X, P.Anchor_Y = Zero.Anchor_Y;
    P.Anchor_Side_X = Zero.Anchor_Side_X, P.Anchor_Side_Y = Zero.Anchor_Side_Y;
    P.Release_Distance = Zero.Release_Distance, P.Stick_Strength = Zero.Stick_Strength;
    const int32_t C = i - Arc + 1;
    const TFloatPoint Q = C <= U ? Lerp(Cur_H, Src.Centre, LD(C) / U)
                                 : Lerp(Src.Centre, Cur_L, LD(C - U) / (W + 1));
    P.X = Q.X, P.Y = Q.Y;
  }
  Apply_Figure(true, true, 1.0f);
  Set_Material_Type(Material);
  Build_Springs(false);
  Update_Centre();
  Update_Bounds();
}

// ---------------------------------------------------------------------------------------------
// The figure list: deaths

void TVuxtersMan::Kill(TVuxter& F, const std::string& Sound_Name) {
  Set_Err_Site(429006);
  if (F.Dead) return;
  if (Level && Level->Get_Particle_Manager()) Level->Get_Particle_Manager()->Fire_For_Vuxter(&F);
  F.Respawn_Ticks = 0;
  F.Dead = 1;
  F.Visible = 1;
  F.Stop_Face();
  if (Level && Level->Get_Quests()) Level->Get_Quests()->Start_On_Death_Of(F);
  if (Sound_Name.empty()) return;
  if (TMySound* S = F.Sound_At_Centre(Sound_Name, -1)) {
    S->Follow = &F.Centre;
    S->Start();
  }
}

void TVuxtersMan::Burst(TVuxter& F, int32_t Pieces, int32_t Kind) {
  Set_Err_Site(429007);
  if (F.Dead) return;
  if (Kind == Material_Water) {
    if (Level && Level->Get_Drop_System(0)) Level->Get_Drop_System(0)->Emiter->Water_Splash = 5.0f;
    // Each drop gets half the centre's move since the previous centre added to its x speed, and an
    // extra 5 upward on y.
    const LD DVX = (LD(F.Centre.X) - F.Prev_Centre.X) * 0.5L;
    for (int32_t i = 0; i < 301; ++i) {
      const LD A = Random() * 2 * Pi;
      const LD R = Random();
      const LD C = std::cos(A) * R, S = std::sin(A) * R;
      TFigure_Particle P;
      P.X = static_cast<float>(F.Centre.X + 10 * C);
      P.Y = static_cast<float>(F.Centre.Y + 10 * S);
      P.VX = static_cast<float>(2.5L * C + DVX);
      P.VY = static_cast<float>(-5 * S - 5);
      P.Size = static_cast<float>(Random() * 6 + 10);
      Random(2);  // a drop kind, which the particle pool keeps nowhere; drawn all the same
      const uint8_t Red = static_cast<uint8_t>(Random(55));
      const uint8_t Green = static_cast<uint8_t>(Random(55));
      const uint8_t Blue = static_cast<uint8_t>(Random(100) + 100);
      const uint8_t Alpha = static_cast<uint8_t>(Random(75) + 100);
      P.Color = Make_Color(Red, Green, Blue, Alpha);
      Random(26);  // a lifetime, likewise
      if (World) World->Add_Drop(0, P);
    }
  }
  TWater* Water = nullptr;
  // Inside water, every blast sound plays at half frequency and 51 bubbles are added around the
  // centre.
  const bool In = World && World->Water_At(Water, F.Centre.X, F.Centre.Y);

  auto Blast = [&](const std::string& Name) {
    TMySound* S = F.Sound_At_Centre(Name, -1);
    if (!S) return;
    S->Freq_Factor = static_cast<float>(Next_Random() * 0.2L + 0.8L);
    if (In) S->Freq_Factor *= 0.5f;
    S->Volume_Factor = 1;
    S->Start();
  };
  if (Kind == Material_Bubble) {
    Blast("FX\\woda prask.ogg");
    if (F.Blown_By_Player && Count() > 0) {
      static const char* const Names[5] = {"xVuxter\\brrrrr.ogg", "xVuxter\\jam o.ogg",
                                           "xVuxter\\mmm.ogg", "xVuxter\\o !.ogg",
                                           "xVuxter\\o.ogg"};
      const char* Name = Names[Random(5)];
      Items[0]->Say(Name, false, Random(40) + 40);
    }
  } else if (F.Material_Type != Material_Vux) {
    Blast("FX\\Baloon blast.ogg");
  }

  if (In) {
    for (int32_t i = 0; i < 51; ++i) {
      const float X = static_cast<float>(F.Centre.X + (Random() * 30 - 15));
      const float Y = static_cast<float>(F.Centre.Y + (Random() * 30 - 15));
      const float MX = static_cast<float>(Random() * 16 - 8);
      const float MY = static_cast<float>(Random() * 16 - 8);
      World->Water_Add_Bubble(Water, 1, X, Y, MX, MY);
    }
  }

  // A bubble leaves no pieces; it is killed without sound and hidden.
  if (Kind == Material_Bubble) {
    Kill(F, "");
    F.Dead = 1;
    F.Visible = 0;
    return;
  }

  // The piece speed is 1 for water and 5 otherwise. For vux pieces it is reset to 0.5 in water or
  // 2.5 after Make_Piece, which still applies to the same piece's Dir. Only the first Kill in the
  // loop acts.
  LD V = Kind == Material_Water ? 1.0L : 5.0L;
  TFloatPoint D;
  // Figures are held by pointer: F stays where it is while pieces are appended.
  for (int32_t K = 0; K < Pieces; ++K) {
    TVuxter* Piece = Add_Piece();
    TVuxter& Src = F;
    Kill(Src, "");
    if (Src.Material_Type == Material_Vux) {
      Piece->Make_Piece(Src, K, D, Material_Vux, Pieces);
      V = Src.Water ? 0.5L : 2.5L;
    } else {
      Piece->Make_Piece(Src, K, D, Material_Cloth, Pieces);
    }
    D.X = static_cast<float>(D.X * V);
    D.Y = static_cast<float>(D.Y * V);
    Rotate_XY(D.X, D.Y, static_cast<float>(Random() + 1.0L));
    Piece->Add_Random_Velocity(1.0f, D.Y, D.X);
    // Count() already includes the new piece, so every piece gets its own group and team.
    Piece->Start_Group = Piece->Group = Piece->Start_Team = Piece->Team = Count();
  }
  F.Dead = 1;
  F.Visible = 0;
}

void TVuxtersMan::Check_Deaths() {
  Set_Err_Site(429008);
  // The delay last set wins. A single restart is scheduled after the loop when any player died.
  int32_t Delay = 0;
  // Pieces appended by a burst are not checked in the same pass.
  const int32_t N = Count();
  for (int32_t i = 0; i < N; ++i) {
    TVuxter& F = *Items[i];
    if (F.Dead || F.Exit_Ticks > 0) continue;
    auto Burst_And_Kill = [&] {
      Burst(F, Random(2) + 3, F.Material_Type);
      Kill(F, "");
      if (F.Is_Player) Delay = 400;
    };
    if (F.Is_Player && F.Air <= 0) {
      Kill(F, "FX\\Alarm.ogg");
      // The drowning face plays on the dead figure.
      F.Dead = 0;
      F.Play_Animation(76);
      F.Dead = 1;
      Delay = 400;
    } else if (F.Morph_Ticks <= 0 && F.Is_Squeezed()) {
      Burst_And_Kill();
    } else if (F.Burst_Pending) {
      F.Burst_Pending = 0;
      if (F.Material_Type == Material_Vux) {
        F.Ouch();
      } else if (F.Material_Type == Material_Balloon || F.Material_Type == Material_Water) {
        Burst_And_Kill();
        continue;
      }
    }
    // A figure that died above is not checked further.
    if (F.Dead) continue;
    if (F.Damage >= Damage_Limit(F.Material_Type) && !F.Damage_Burst) {
      // Damage_Burst is set first so that Damage_Point stops adding damage and the limit cannot
      // fire again.
      F.Damage_Burst = 1;
      Burst_And_Kill();
      continue;
    }
    if (Level && Level->Get_Restart_Pending()) continue;
    if (!Has_Left_Level(F)) continue;
    Kill(F, F.Is_Player ? "FX\\Pad 4.ogg" : "");
    // A non-player that left the level is put back at its start and revived; a player stays dead
    // until the restart.
    if (!F.Is_Player) {
      F.Place_At(false, F.Start_Pos.X, F.Start_Pos.Y);
      F.Dead = 0;
      F.Visible = 1;
      F.Burst_Pending = 0;
    } else {
      Delay = 300;
    }
  }
  if (Delay > 0 && Level) Level->Schedule_Restart(Delay, true);
}
