/*
 * Registers the compiled-in Qt resource ombrel on the first call only.
 */
#include "resources/Resources.h"

#include <QtCore/qglobal.h>

static void RegisterOnce() {
    Q_INIT_RESOURCE(ombrel);
}

void InitOmbrelResources() {
    static const bool registered = (RegisterOnce(), true);
    (void)registered;
}
