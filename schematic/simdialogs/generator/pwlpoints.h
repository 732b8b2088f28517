#pragma once

// The points of a piecewise-linear waveform as the point editor holds them: at most 100 (time,
// value) pairs, the ranges they are shown in and the smallest time between two points, with the
// tidy steps that keep them in time order without doubles.

#include <array>

struct PWLPOINT {
    double x = 0;
    double y = 0;
};

struct PWLPOINTS {
    static constexpr int CAPACITY = 100;

    std::array<PWLPOINT, CAPACITY> points {};
    int count = 0;
    double xmin = 0, xmax = 10, ymin = 0, ymax = 1;
    double minstep = 1e-6;
    bool anchor = true; // a point at x = 0 always exists, first
    bool extend = true; // the line goes on from the last point to the right edge

    // Appends a point; 0 when the points are full.
    int addpoint(double x, double y);
    // Inserts at index (later points move up); 0 when the points are full.
    int insert(int index, double x, double y);
    void remove(int index);
    // With the anchor: the point (0, 0) unless a point lies at x = 0 (refused when full); the
    // points in time order; then from the first: with clip a point outside the x range goes, with
    // clamp its value is held in the y range, a point equal to the next goes, and of three at one
    // time the first whose value lies between the other two goes.
    void tidy(bool clip, bool clamp);
    // Tidied; then a point within the minimum step after the one before it takes that one's time.
    void snapsteps();
    // Tidied; then a point at the time of the one before it moves the minimum step later.
    void separatesteps();
};
