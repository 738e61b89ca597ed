#pragma once
#include "palette/PalForm.h"
