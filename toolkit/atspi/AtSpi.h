#pragma once
// The toolkit on AT-SPI, the accessibility bus of Linux desktops: what
// stands in front of Qt's bridge there.

// Watches for Qt's AT-SPI bridge and, once it is on the bus, answers the
// questions it gets wrong and tells listening tools what it never reports
// (AccessibleEvents.h), the widgets' announcements among them. Once per
// process is enough; the program's start calls it, after the accessible
// interfaces are installed and before any window is made.
void InstallAtSpiFront();
