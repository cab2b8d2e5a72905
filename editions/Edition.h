// The one build-time choice between the two programs. The entry point sets it before anything
// else runs; the places where the editions differ read it.
#pragma once

#include <string>

#include "core/Edition_Switch.h"

void Set_Edition(TEdition E);         // also sets Product_Title and Version_Text
std::string Edition_Title();          // "Vuxter Blorny Zendrils" / "Vuxter Blorny Quandels"
char Edition_Letter();                // 'F' for the time-attack edition
