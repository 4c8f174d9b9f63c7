#include "TextFileRules.h"
