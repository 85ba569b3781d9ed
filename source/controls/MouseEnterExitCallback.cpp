/*
 * Calls the owner's hover callback, if one is set, with whether the pointer entered.
 */
#include "MouseEnterExitCallback.h"

void MouseEnterExitCallback::reportMouseEnterExit (bool entered) const
{
    if (onMouseEnterExit != nullptr)
        onMouseEnterExit (entered);
}
