// The Windows side's front for assistive tools: none of its own. Qt's UI
// Automation bridge (in the windows platform plugin) serves the accessible
// interfaces (toolkit/accessible/) as they are.

#include "toolkit/platform/Platform.h"

void InstallAssistiveFront() {}
