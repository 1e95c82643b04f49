#include "Resources.h"

#include <QtGlobal>

// The pictures are compiled into this static library; a program that links
// it must register them once before any is drawn.
static void initResourcesOutsideNamespace()
{
#ifdef TRENOV5X_SVG_AS_PNG
    Q_INIT_RESOURCE(pictures); // the PNG renderings, under the SVGs' names
#else
    Q_INIT_RESOURCE(resources);
#endif
}

void ui::initResources()
{
    initResourcesOutsideNamespace();
}
