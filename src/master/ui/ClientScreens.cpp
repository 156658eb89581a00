/*
 * Registers no client screens; the mall argument is accepted unused.
 */
#include "app/ui/Mall.h"
#include "app/ui/MallScreens.h"

void RegisterClientScreens(Tmall &mall)
{
    Q_UNUSED(mall);
}
