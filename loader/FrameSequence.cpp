#include "FrameSequence.h"
