#pragma once
// The window's drawing surface: the off-screen picture of the command-line
// renderer (same pixel mapping, same generator), shown on the window's client
// area. Yielding repaints the rows drawn since the last yield and runs the
// event pump, so the picture grows row by row and every control stays live.

#include <QWidget>

#include "engine/veloce/veloce.h"
#include "files/superficie_immagine.h"

namespace quintavelo {

class superficie_finestra : public superficie_immagine {
public:
    // finestra shows the picture; its client size is the picture's size.
    superficie_finestra(QWidget& finestra, int larghezza, int altezza);

    void unita_pixel() override;
    void imposta_coordinate(double sinistra, double alto, double destra, double basso) override;
    void punto(float x, float y, colore c) override;
    void riga_campioni(const float* x, int n, float y, float y_avanti, const colore* colori) override;
    void cedi_eventi() override;
    void bip() override;
    bool chiusa() const override { return chiusa_; }

    // The window has gone: a running pass stops at once, no new one starts.
    void chiudi() { chiusa_ = true; }
    // Beeps since the window was created (the offscreen platform is silent).
    int bip_suonati() const { return bip_; }

private:
    void misura_righe();
    // Marks the device rows around user y as drawn since the last yield.
    void segna_riga(float y);

    QWidget& finestra_;
    bool chiusa_ = false;
    int bip_ = 0;
    // Device row of a user y: riga_0_ + y * riga_per_unita_ (before the floor).
    double riga_0_ = 0, riga_per_unita_ = 1;
    // Rows plotted since the last yield (empty while prima_ > ultima_).
    int prima_ = 1, ultima_ = 0;
};

}  // namespace quintavelo
