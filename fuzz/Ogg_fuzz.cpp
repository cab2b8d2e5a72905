// Ogg Vorbis sound files, decoded whole from memory as the sound manager loads a sample.
#include "fuzz/Fuzz_Support.h"
#include "sound/Ogg_u.h"
#include "tests/support/Ogg_Writer.h"

std::vector<TFuzz_Seed> Fuzz_Seeds() {
  return {{"mono", Make_Ogg_Tone(22050, 2000, {440})},
          {"stereo", Make_Ogg_Tone(44100, 3000, {330, 0})}};
}

int Fuzz_One_Input(const uint8_t* Data, size_t Size) {
  int32_t Channels = -7, Rate = -7, Frames = -7;
  std::vector<int16_t> Pcm;
  Ogg_Total_Frames(Data, Size);
  if (Decode_Ogg(Data, Size, Channels, Rate, Frames, Pcm)) {
    FUZZ_CHECK(Channels > 0 && Rate > 0 && Frames > 0 && Frames <= Ogg_Max_Frames);
    FUZZ_CHECK(Pcm.size() == size_t(Channels) * size_t(Frames));
  } else {
    FUZZ_CHECK(Channels == -7 && Rate == -7 && Frames == -7);
  }
  return 0;
}
