#pragma once
// The drawing surface the passes draw through. The window provides it on
// its client area; tests and the command-line renderer provide others.

#include "engine/colore.h"

namespace quintavelo {

class superficie {
public:
    virtual ~superficie() = default;

    // Positions and sizes in device pixels again, origin top left, y down.
    virtual void unita_pixel() = 0;
    // Inner size of the drawing area in device pixels.
    virtual int larghezza_pixel() const = 0;
    virtual int altezza_pixel() const = 0;
    // User coordinates: the left edge has x = sinistra, the right edge
    // x = destra, the top edge y = alto, the bottom edge y = basso.
    virtual void imposta_coordinate(double sinistra, double alto, double destra, double basso) = 0;
    // Sets the one device pixel at (x, y) in user coordinates; a position
    // outside the drawing area draws nothing.
    virtual void punto(float x, float y, colore c) = 0;
    // Lets the window handle every pending event, then returns.
    virtual void cedi_eventi() = 0;
    virtual void bip() = 0;
    // Uniform in [0, 1).
    virtual float casuale() = 0;
    // True once the window behind the surface has gone: a running pass
    // then stops at once and draws nothing more.
    virtual bool chiusa() const { return false; }
};

}  // namespace quintavelo
