#include "IFEng.h"
