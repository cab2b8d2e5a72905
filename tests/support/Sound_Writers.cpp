/*
 * Writes one archive holding the sample list and a file for each entry, then installs it into the
 * fixture.
 */
#include "tests/support/Sound_Writers.h"

#include <algorithm>

void Install_Sound_Archive(TArchive_Fixture& Archive, const std::vector<TSample_Entry>& Entries,
                           const std::vector<uint8_t>& Default_File,
                           const std::vector<std::pair<std::string, std::vector<uint8_t>>>& Files) {
  TArchive_Builder B;
  B.Add("Sounds\\Vuxter.SoundLib", Write_Sound_Lib(Entries));
  for (const TSample_Entry& E : Entries) {
    // If a name appears more than once in Files, the first entry with that name wins.
    auto It = std::find_if(Files.begin(), Files.end(), [&](const auto& F) { return F.first == E.Name; });
    // An entry with no override gets Default_File. An override given as an empty vector adds
    // nothing, so the archive lacks that file.
    if (It == Files.end())
      B.Add("Sounds\\" + E.Name, Default_File);
    else if (!It->second.empty())
      B.Add("Sounds\\" + E.Name, It->second);
  }
  Archive.Write_Archive(1, B);
  Archive.Install();
}
