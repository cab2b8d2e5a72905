// 2-D geometry on TFloatPoint and TFloatRect, and the ease curves. Their exact comparisons
// (inclusive or strict, exact equality, zero tests) decide collisions and animation paths.
// Intermediates run in extended precision unless a routine says a value is rounded to float.
#pragma once

#include "core/Declars.h"

void Normalize_XY(float& X, float& Y);  // a zero vector becomes (0, 1)
void Normalize_Vec(TFloatPoint& P);
TIntPoint Make_Int_Point(int32_t X, int32_t Y);
void Rotate_Sin_Cos(float& X, float& Y, float Sin, float Cos);
void Rotate_XY(float& X, float& Y, float Angle);  // radians
void Lerp_Direction(const TFloatPoint& A, const TFloatPoint& B, TFloatPoint& R, float T);

bool Point_In_Rect(const TFloatPoint& P, const TFloatRect& R);
bool Point_In_Rect_XY(const TFloatRect& R, float X, float Y);
bool Rects_Overlap(const TFloatRect& A, const TFloatRect& B);
bool Point_Far_From_Rect(const TFloatPoint& P, const TFloatRect& R, float Tol);

bool Point_Side(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& P);
bool Point_On_Segment(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& P);
bool Point_In_Triangle(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& C,
                       const TFloatPoint& P);
bool Point_In_Triangle_Strict(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& C,
                              const TFloatPoint& P);
bool Segments_Intersect(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& C,
                        const TFloatPoint& D);
bool Segments_Intersect_8(float X1, float Y1, float X2, float Y2, float X3, float Y3, float X4,
                          float Y4);
bool Segment_Intersection(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& C,
                          const TFloatPoint& D, float& X, float& Y);
bool Segment_Intersection_Pair(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& C,
                               const TFloatPoint& D, float& X, float& Y);
bool Line_Edge_Intersection(const TFloatPoint& P1, const TFloatPoint& P2, const TFloatPoint& Q1,
                            const TFloatPoint& Q2, TFloatPoint& R);
void Interpolate_On_Edge(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& P,
                         const TFloatPoint& UA, const TFloatPoint& UB, TFloatPoint& R);
bool Triangle_UV(const TFloatPoint& A, const TFloatPoint& B, const TFloatPoint& C,
                 const TFloatPoint& UA, const TFloatPoint& UB, const TFloatPoint& UC,
                 const TFloatPoint& P, TFloatPoint& R);

bool In_Circular_Range(float A, float From, float To);

// Point arrays: each answers false and does nothing when Count < 1 or Points is null.
bool Points_Centroid(const TFloatPoint* Points, int32_t Count, float& X, float& Y);
bool Points_Reverse(TFloatPoint* Points, int32_t Count);
bool Points_Bounds(const TFloatPoint* Points, int32_t Count, TFloatRect& R);
bool Points_Translate(TFloatPoint* Points, int32_t Count, float DX, float DY);
bool Points_Scale(TFloatPoint* Points, int32_t Count, float SX, float SY, float CX, float CY);
bool Points_Rotate(TFloatPoint* Points, int32_t Count, float Angle, float CX, float CY);

float Ease_In(float T);
float Ease_In_Twice(float T);
float Ease_Out_Sin(float T);
float Ease_In_Out(float T);

// Ease_In_Out(i / 255) for i = 0..255.
extern float Ease_Table[256];
void Build_Ease_Tables();
