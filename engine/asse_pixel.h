// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a user position lands on a device pixel, for every picture the program
// draws (the window's, the renderer's whole picture and its bands alike).

namespace quintavelo {

// One direction of a coordinate system: user position p lands on pixel
// floor((p - da) * n / (a - da)), da and a being the user positions of the
// two edges and n the pixels between them.
struct asse_pixel {
    double da = 0, a = 1;
    int n = 1;
    // Whole-number edges (what the passes set): the floor is then checked
    // against exact integers, so that a position within rounding of a pixel
    // edge still lands by the exact rule.
    bool intero = true;

    // The axis from da to a over n pixels.
    static asse_pixel tra(double da, double a, int n);
    // The pixel of p, or -1 outside 0..limite-1.
    int pixel(float p, int limite) const;
};

// Where user positions land on a picture: the device column of user x and
// the device row of user y, -1 outside the picture.
class approdo_pixel {
public:
    virtual ~approdo_pixel() = default;
    virtual int colonna_pixel(float x) const = 0;
    virtual int riga_pixel(float y) const = 0;
};

}  // namespace quintavelo
