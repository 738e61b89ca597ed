// The Linux side's front for assistive tools: the AT-SPI front.

#include "toolkit/atspi/AtSpi.h"
#include "toolkit/platform/Platform.h"

void InstallAssistiveFront() {
    InstallAtSpiFront();
}
