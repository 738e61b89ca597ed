#include "toolkit/atspi/AtSpi.h"
