#pragma once

/** The editor's model for its top bar, and where every component of the editor reads
    the zoom percentage (see ZoomLookup).

    The editor is the one implementer; controls find it up their parent chain through
    this interface, so they never depend on the editor's class.
*/
class CommonBarModel
{
public:
    virtual ~CommonBarModel() = default;

    virtual bool isOverallBypassed() = 0;
    virtual void setOverallBypassed (bool bypassed) = 0;

    /** The zoom, 100 to 200 percent. An implementation must allow this to be called from
        any thread (the OpenGL views read it while rendering), so it reads an atomic. */
    virtual int getScalePercent() { return 100; }
    virtual void setScalePercent (int) {}
};
