// The shared game vocabulary is header-only; this unit anchors the library.
#include "game/common/BuildIndex.h"
#include "game/common/Cues.h"
#include "game/common/Tags.h"
