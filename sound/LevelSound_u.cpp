#include "sound/LevelSound_u.h"

TLevelSound::TLevelSound(TLevel* Level_, int32_t Id_) : Level(Level_), Id(Id_) {}
