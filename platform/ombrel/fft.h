#pragma once

// The magnitude spectrum of a stretch of evenly spaced samples.

// Windows laid over the samples before the transform, in the order the graphs store them.
enum FWTYPES { FW_NONE = 0, FW_BARTLETT = 1, FW_HANNING = 2, FW_WELCH = 3 };

// Windows the count samples, pads them with zeros to points (a power of two; samples past it are
// left out) and transforms them: magnitudes[0 .. points/2) receives the amplitude of each bin,
// corrected for the window's gain, so that a sine of amplitude A centred on a bin shows A there.
// 0, with nothing written, when points is no power of two of at least 2 or count is below 1.
int fft(const double* samples, int count, double* magnitudes, int points, int window);
