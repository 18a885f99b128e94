// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Mouse navigation on the picture: Shift re-centres on the pressed point,
// Ctrl re-centres and zooms in ten times, Alt zooms out ten times.

#include <QPointF>
#include <Qt>

namespace quintavelo {

class motore;
class superficie_finestra;

// The modifier keys of a press as one number: 1 Shift, 2 Ctrl, 4 Alt, summed.
int valore_shift(Qt::KeyboardModifiers m);

// A press with the modifiers shift at pixel of the client area. Values 1, 2
// and 4 move the view, beep and render it to its end; any other does nothing
// here (a plain press shows or hides the command panel, which is the window's).
void naviga(motore& mot, superficie_finestra& area, int shift, QPointF pixel);

}  // namespace quintavelo
