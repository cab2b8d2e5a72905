// Which of the two programs runs. The entry point sets it before anything else runs; the places
// where the editions differ read it.
#pragma once

enum class TEdition { Zendrils, Quandels };

extern TEdition Edition;
