#pragma once

#include <functional>

/** The hover report of the program's controls: the owner's callback hears true when the
    pointer enters the control and false when it leaves (the editor shows spot help).
*/
class MouseEnterExitCallback
{
public:
    virtual ~MouseEnterExitCallback() = default;

    std::function<void (bool entered)> onMouseEnterExit;

protected:
    /** Calls the owner's callback when one is set. */
    void reportMouseEnterExit (bool entered) const;
};
