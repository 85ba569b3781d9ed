/*
 * Builds each button icon as a juce::Path in a 100 by 100 box from filled polygons, circles and
 * stroked centre lines, then writes every icon once into stored path data. Polygons are made
 * clockwise and holes are anticlockwise circles, so the non-zero rule joins overlapping parts and
 * cuts holes. createPath picks one shape builder for each enum value; getPathData runs it for
 * every value on its first call and hands out the stored blocks after that.
 */
#include "IconPaths.h"

namespace
{
    using Point = juce::Point<float>;
    constexpr auto pi = juce::MathConstants<float>::pi;

    /** Adds a closed polygon running clockwise on screen, so that, under the non-zero
        rule, overlapping polygons join and anticlockwise circles cut holes. */
    void addPolygon (juce::Path& path, std::vector<Point> points)
    {
        // Shoelace sum, twice the signed area: with y pointing down, a positive sum means
        // clockwise on screen. The square (0,0), (10,0), (10,10), (0,10) gives 0 + 100 + 100 + 0 =
        // 200 and is kept as given.
        float doubleArea = 0.0f;

        for (size_t i = 0; i < points.size(); ++i)
        {
            const auto& a = points[i];
            // The modulo closes the ring, pairing the last point with the first.
            const auto& b = points[(i + 1) % points.size()];
            doubleArea += a.x * b.y - b.x * a.y;
        }

        // A negative sum means anticlockwise, so the order is reversed; a zero sum leaves the
        // order as given.
        if (doubleArea < 0.0f)
            std::reverse (points.begin(), points.end());

        // points must not be empty, since front() is read without a check.
        path.startNewSubPath (points.front());

        for (size_t i = 1; i < points.size(); ++i)
            path.lineTo (points[i]);

        path.closeSubPath();
    }

    void addCircle (juce::Path& path, Point centre, float radius, bool clockwise)
    {
        // JUCE measures arc angles clockwise from twelve o'clock, so 0 to 2π draws clockwise and
        // 2π to 0 anticlockwise; the new sub-path keeps the circle apart from earlier shapes.
        path.addCentredArc (centre.x, centre.y, radius, radius, 0.0f,
                            clockwise ? 0.0f : 2.0f * pi, clockwise ? 2.0f * pi : 0.0f, true);
        path.closeSubPath();
    }

    /** Adds the outline of a stroked line. Strokes never overlap other parts of an icon:
        the stroker's winding direction is its own. */
    void addStroke (juce::Path& path, const juce::Path& centreLine, float width,
                    juce::PathStrokeType::EndCapStyle ends = juce::PathStrokeType::rounded)
    {
        juce::Path outline;
        juce::PathStrokeType (width, juce::PathStrokeType::curved, ends).createStrokedPath (outline, centreLine);
        path.addPath (outline);
    }

    /** A line of the given width from a to b, as a clockwise rectangle. */
    void addBar (juce::Path& path, Point a, Point b, float width)
    {
        // a and b must differ, because the direction is divided by their distance.
        const auto along = (b - a) / a.getDistanceFrom (b);
        const auto across = Point (-along.y, along.x) * (width / 2.0f);
        // The corners may run either way round, and addPolygon makes them clockwise. For a=(0,0),
        // b=(10,0) and width 4: along is (1,0), across is (0,2), and the corners are (0,2),
        // (10,2), (10,-2), (0,-2).
        addPolygon (path, { a + across, b + across, b - across, a - across });
    }

    juce::Path sineLine (float left, float right, float centreY, float amplitude, float period)
    {
        juce::Path line;
        line.startNewSubPath (left, centreY);

        // One vertex for each unit of x, starting one unit after the start point.
        for (auto x = left + 1.0f; x <= right; x += 1.0f)
            line.lineTo (x, centreY - amplitude * std::sin (2.0f * pi * (x - left) / period));

        return line;
    }

    juce::Path gear()
    {
        constexpr int teeth = 8;
        std::vector<Point> outline;

        // Each tooth: root, tip, tip, root, as (angle from the tooth's centre, radius).
        constexpr std::pair<float, float> tooth[] = { { -0.27f, 34.0f }, { -0.16f, 47.0f },
                                                      { 0.16f, 47.0f }, { 0.27f, 34.0f } };

        for (int i = 0; i < teeth; ++i)
        {
            // Tooth i is centred at 2π·i/8, so tooth 2 points right. Its roots lie ±0.27 rad from
            // that centre at radius 34, and its tips lie ±0.16 rad from it at radius 47.
            const auto centre = 2.0f * pi * (float) i / (float) teeth;

            for (auto [angle, radius] : tooth)
                outline.push_back (Point (50.0f, 50.0f).getPointOnCircumference (radius, centre + angle));
        }

        juce::Path path;
        addPolygon (path, outline);
        // An anticlockwise circle of radius 15 cuts the hub's hole out of the clockwise outline.
        addCircle (path, { 50.0f, 50.0f }, 15.0f, false);
        return path;
    }

    juce::Path curvedArrowLeft()
    {
        juce::Path shaft;
        shaft.startNewSubPath (82.0f, 84.0f);
        shaft.cubicTo (92.0f, 52.0f, 72.0f, 28.0f, 46.0f, 28.0f);
        // The shaft ends on the arrowhead's base at x=36, and its butt cap ends it flat against
        // the head instead of reaching into it.
        shaft.lineTo (36.0f, 28.0f);

        juce::Path path;
        addStroke (path, shaft, 10.0f, juce::PathStrokeType::butt);
        // The arrowhead's tip is at x=10, and its base is 40 tall around the shaft's end.
        addPolygon (path, { { 10.0f, 28.0f }, { 36.0f, 8.0f }, { 36.0f, 48.0f } });
        return path;
    }

    juce::Path power()
    {
        juce::Path ring, bar;
        // Leaves 1.2 rad open around twelve o'clock for the bar.
        ring.addCentredArc (50.0f, 54.0f, 32.0f, 32.0f, 0.0f, 0.6f, 2.0f * pi - 0.6f, true);
        bar.startNewSubPath (50.0f, 10.0f);
        bar.lineTo (50.0f, 48.0f);

        juce::Path path;
        addStroke (path, ring, 9.0f);
        addStroke (path, bar, 9.0f);
        return path;
    }

    juce::Path pointerWithQuestionMark()
    {
        juce::Path path;
        addPolygon (path, { { 8.0f, 18.0f }, { 60.0f, 66.0f }, { 37.0f, 66.0f }, { 49.0f, 90.0f },
                            { 37.0f, 96.0f }, { 25.0f, 72.0f }, { 8.0f, 88.0f } });

        juce::Path hook;
        // The arc runs from nine o'clock over the top to 0.8π, lower right of the centre; the two
        // lines bring it back under the centre as the stem.
        hook.addCentredArc (76.0f, 22.0f, 12.0f, 12.0f, 0.0f, -0.5f * pi, 0.8f * pi, true);
        hook.lineTo (76.0f, 38.0f);
        hook.lineTo (76.0f, 43.0f);
        addStroke (path, hook, 7.0f);
        // The dot is kept clear of the stem's round end: the stem reaches 43 + 3.5 = 46.5, and the
        // dot starts at 54 − 4.5 = 49.5.
        addCircle (path, { 76.0f, 54.0f }, 4.5f, true);
        return path;
    }

    juce::Path ringWithCross()
    {
        juce::Path path;
        addCircle (path, { 50.0f, 50.0f }, 46.0f, true);
        // The anticlockwise inner circle cuts the hole, leaving a ring 8 wide.
        addCircle (path, { 50.0f, 50.0f }, 38.0f, false);

        // A plus sign turned by 45 degrees: one polygon, so its arms need no joining.
        std::vector<Point> cross;
        const Point arms[] = { { -5, -22 }, { 5, -22 }, { 5, -5 }, { 22, -5 }, { 22, 5 }, { 5, 5 },
                               { 5, 22 }, { -5, 22 }, { -5, 5 }, { -22, 5 }, { -22, -5 }, { -5, -5 } };

        for (auto p : arms)
            cross.push_back (p.transformedBy (juce::AffineTransform::rotation (pi / 4.0f).translated (50.0f, 50.0f)));

        addPolygon (path, cross);
        return path;
    }

    juce::Path waveAboveTwoHeadedArrow()
    {
        juce::Path path;
        // Two periods of 40 across x 10 to 90; with half the stroke width added, the wave spans y
        // 13 to 47, above the arrow, which starts at y 60.
        addStroke (path, sineLine (10.0f, 90.0f, 30.0f, 14.0f, 40.0f), 6.0f);
        addPolygon (path, { { 6, 74 }, { 26, 60 }, { 26, 70 }, { 74, 70 }, { 74, 60 },
                            { 94, 74 }, { 74, 88 }, { 74, 78 }, { 26, 78 }, { 26, 88 } });
        return path;
    }

    juce::Path levelRaisedToAReference()
    {
        juce::Path path;
        addPolygon (path, { { 10, 10 }, { 34, 10 }, { 34, 90 }, { 10, 90 } });       // the tall bar
        addPolygon (path, { { 54, 10 }, { 90, 10 }, { 90, 16 }, { 54, 16 } });       // level with its top
        addPolygon (path, { { 72, 22 }, { 86, 38 }, { 77, 38 }, { 77, 62 },
                            { 67, 62 }, { 67, 38 }, { 58, 38 } });                     // raised by the arrow
        addPolygon (path, { { 54, 70 }, { 90, 70 }, { 90, 90 }, { 54, 90 } });       // from the short bar
        return path;
    }

    void addLoudspeaker (juce::Path& path)
    {
        addPolygon (path, { { 8, 36 }, { 26, 36 }, { 48, 16 }, { 48, 84 }, { 26, 64 }, { 8, 64 } });
    }

    juce::Path loudspeakerWithWaves()
    {
        juce::Path path;
        addLoudspeaker (path);

        for (auto radius : { 20.0f, 34.0f })
        {
            juce::Path wave;
            // Centred on the cone's mouth at x=48, each arc spans 0.7 rad either side of three
            // o'clock, so it opens to the right, away from the speaker.
            wave.addCentredArc (48.0f, 50.0f, radius, radius, 0.0f, 0.5f * pi - 0.7f, 0.5f * pi + 0.7f, true);
            addStroke (path, wave, 6.0f);
        }

        return path;
    }

    juce::Path loudspeakerStruckThrough()
    {
        juce::Path path;
        addLoudspeaker (path);
        // The bar and the loudspeaker both run clockwise, so their overlap winds to 2 and stays
        // filled.
        addBar (path, { 10.0f, 90.0f }, { 90.0f, 10.0f }, 9.0f);
        return path;
    }

    juce::Path ringWithDiagonal()
    {
        juce::Path path;
        addCircle (path, { 50.0f, 50.0f }, 30.0f, true);
        addCircle (path, { 50.0f, 50.0f }, 22.0f, false);
        // Inside the hole, the windings are +1 for the outer circle, −1 for the inner and +1 for
        // the bar, summing to 1, so the bar stays filled across the hole.
        addBar (path, { 16.0f, 84.0f }, { 84.0f, 16.0f }, 8.0f);
        return path;
    }

    juce::Path waveform()
    {
        juce::Path path;
        // 80 units over a period of 53.3 make one and a half cycles, ending back on the centre
        // line.
        addStroke (path, sineLine (10.0f, 90.0f, 50.0f, 30.0f, 53.3f), 7.0f);
        return path;
    }

    juce::Path decayingEnvelope()
    {
        // Upper and lower envelope of a decaying signal, and the signal inside them,
        // kept clear of the envelope lines.
        auto envelope = [] (float x) { return 16.0f + 26.0f * std::exp (-(x - 10.0f) / 35.0f); };

        // envelope(10) = 16 + 26 = 42, so the lines start at y 8 and 92, and by x=90 the envelope
        // is about 18.6. The signal reaches 0.6 of it, so the centre lines stay 0.4 × envelope
        // apart, at least 6.4, against half-widths of 3.5 + 2.5 = 6.
        juce::Path upper, lower, signal;
        upper.startNewSubPath (10.0f, 50.0f - envelope (10.0f));
        lower.startNewSubPath (10.0f, 50.0f + envelope (10.0f));
        signal.startNewSubPath (10.0f, 50.0f);

        for (auto x = 11.0f; x <= 90.0f; x += 1.0f)
        {
            upper.lineTo (x, 50.0f - envelope (x));
            lower.lineTo (x, 50.0f + envelope (x));
            // A period of 20 gives four cycles over the 80 units.
            signal.lineTo (x, 50.0f - 0.6f * envelope (x) * std::sin (2.0f * pi * (x - 10.0f) / 20.0f));
        }

        juce::Path path;
        addStroke (path, upper, 7.0f);
        addStroke (path, lower, 7.0f);
        addStroke (path, signal, 5.0f);
        return path;
    }
}

juce::Path IconPaths::createPath (Icon icon)
{
    switch (icon)
    {
        case config:                return gear();
        case undo:                  return curvedArrowLeft();
        case redo:
        {
            auto mirrored = curvedArrowLeft();
            // Maps x to 100 − x, so the arrowhead's tip moves from 10 to 90. Every sub-path's
            // direction flips alike, so the non-zero fill is unchanged.
            mirrored.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (100.0f, 0.0f));
            return mirrored;
        }
        case bypassTotal:           return power();
        case spotHelp:              return pointerWithQuestionMark();
        case close:                 return ringWithCross();
        case latencyCorrection:     return waveAboveTwoHeadedArrow();
        case matchGain:             return levelRaisedToAReference();
        case muteOut:               return loudspeakerWithWaves();
        case muteOutOn:             return loudspeakerStruckThrough();
        case phaseInvert:           return ringWithDiagonal();
        case oscilloscopeNormal:    return waveform();
        case oscilloscopeEnvelope:  return decayingEnvelope();
        case numIcons:              break;
    }

    // numIcons, or any value outside the enum, reaches this assertion and gets an empty path.
    jassertfalse;
    return {};
}

const juce::MemoryBlock& IconPaths::getPathData (Icon icon)
{
    static const auto blocks = []
    {
        std::array<juce::MemoryBlock, numIcons> stored;

        for (int i = 0; i < numIcons; ++i)
        {
            // false: the stream writes into the block instead of appending to it.
            juce::MemoryOutputStream out (stored[(size_t) i], false);
            createPath ((Icon) i).writePathToStream (out);
        }

        return stored;
    }();

    jassert (juce::isPositiveAndBelow ((int) icon, (int) numIcons));
    // Past the assertion, an out-of-range icon is clamped: numIcons gives the last icon's block
    // instead of an index beyond the array.
    return blocks[(size_t) juce::jlimit (0, numIcons - 1, (int) icon)];
}
