#pragma once
#include "design/RvComp.h"
