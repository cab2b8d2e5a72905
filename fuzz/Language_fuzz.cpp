// Language files: the bytes of "Languages\Vuxter??.txt" read from the archives by each of the
// file names the game uses (so in both 8-bit code pages), over the built-in texts.
#include "core/MassFile_u.h"
#include "core/Texts_u.h"
#include "fuzz/Fuzz_Support.h"
#include "tests/support/Language_Files.h"

std::vector<TFuzz_Seed> Fuzz_Seeds() {
  const std::vector<std::string> Lines = {"~0", "Play", "~12", "two", "lines", "~999", "last",
                                          "~1000", "too far", "~x", "~", "~5abc"};
  return {{"utf16le", Encode_Language_File(Lines, TText_Encoding::Utf16_LE)},
          {"utf16be", Encode_Language_File(Lines, TText_Encoding::Utf16_BE, "\n")},
          {"utf8", Encode_Language_File(Lines, TText_Encoding::Utf8, "\r", false)},
          {"cp1250", Encode_Language_File({"~3", "\xc5\xa1\xc4\x8d"}, TText_Encoding::Cp1250)}};
}

int Fuzz_One_Input(const uint8_t* Data, size_t Size) {
  const std::vector<uint8_t> Bytes(Data, Data + Size);
  Fuzz_Install_Archive({{"Languages\\VuxterEN.txt", Bytes}, {"Languages\\VuxterSK.txt", Bytes}});
  FUZZ_CHECK(Load_Language_File(Exe_Dir + "Languages\\VuxterEN.txt"));
  FUZZ_CHECK(Load_Language_File(Exe_Dir + "Languages\\VuxterSK.txt"));
  Archives.reset();
  return 0;
}
