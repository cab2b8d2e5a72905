// Archive lookups, typed reads of many small records, and plane decoding.
#include <benchmark/benchmark.h>

#include "core/MassFile_u.h"
#include "tests/support/Record_Writer.h"

namespace {

// A level-like record: a few ints, floats, a colour and a short name, 100000 times.
void BM_Typed_Record_Reads(benchmark::State& State) {
  // The writer is filled once, outside the timed loop, so only reading is measured. Each record is
  // an int, a float, two floats, a colour, a string and a byte, in that order.
  TRecord_Writer W;
  for (int i = 0; i < 100000; ++i)
    W.Int(i).Single(0.5f).Vector(1.0f, 2.0f).Color(0xFF102030).String("Object").Byte(1);
  for (auto _ : State) {
    // A fresh stream on each pass starts reading from the beginning of the same bytes.
    auto S = W.Stream();
    std::string Name;
    TFloatPoint P;
    TColor C;
    int64_t Sum = 0;
    // The reads must follow the writer's field order exactly. One mismatch would misalign every
    // later record before Size is reached.
    while (S->Position() < S->Size()) {
      Sum += S->Read_Int();
      S->Read_Single();
      S->Read_Vector(P);
      S->Read_Color(C);
      S->Read_String(Name);
      Sum += S->Read_Byte();
    }
    benchmark::DoNotOptimize(Sum);
  }
  // The throughput is the writer's full size times the number of passes.
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(W.Size()));
}
BENCHMARK(BM_Typed_Record_Reads);

void BM_Archive_Lookup(benchmark::State& State) {
  TArchive_Fixture A;
  TArchive_Builder B;
  // There are 5000 entries over 50 folders, with i % 50 choosing the folder.
  for (int i = 0; i < 5000; ++i) B.Add("Textures\\Set" + std::to_string(i % 50) + "\\T" + std::to_string(i) + ".png", "x");
  A.Write_Archive(1, B);
  A.Install();
  int i = 0;
  for (auto _ : State) {
    // Names are asked for in a different letter case than they were added, so the lookup's case
    // handling is measured too. For example, "textures\\set3\\t3.PNG" is asked for
    // "Textures\\Set3\\T3.png".
    std::string P = A.Path("textures\\set" + std::to_string(i % 50) + "\\t" + std::to_string(i) + ".PNG");
    benchmark::DoNotOptimize(File_In_Archive(P));
    // Stepping by 7 modulo 5000 reaches every entry, because 7 and 5000 share no factor.
    i = (i + 7) % 5000;
  }
}
BENCHMARK(BM_Archive_Lookup);

void BM_Plane_Decode(benchmark::State& State) {
  std::vector<TColor> Pixels(65536);
  // Red steps once every 300 pixels and green wraps every 256; blue and alpha are fixed. For
  // example, i = 65535 gives red 218 and green 255.
  for (size_t i = 0; i < Pixels.size(); ++i) Pixels[i] = Make_Color(uint8_t(i / 300), uint8_t(i), 128, 255);
  TRecord_Writer W;
  W.Planes(Pixels, true, true, true, true);
  std::vector<TColor> Out(Pixels.size());
  for (auto _ : State) {
    auto S = W.Stream();
    int32_t Count = 0;
    // The call with a null destination comes first on each fresh stream, and the call into Out
    // passes the same Count.
    S->Read_Channel_Planes(nullptr, Count);
    S->Read_Channel_Planes(Out.data(), Count);
    benchmark::DoNotOptimize(Out.data());
  }
  State.SetItemsProcessed(int64_t(State.iterations()) * int64_t(Pixels.size()));
}
BENCHMARK(BM_Plane_Decode);

}  // namespace
