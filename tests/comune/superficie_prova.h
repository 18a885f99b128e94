// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A recording drawing surface for the engine's tests: it keeps every plot,
// counts yields and beeps, and can run a scripted action at a given yield.

#include <functional>
#include <map>
#include <vector>

#include "engine/superficie.h"

namespace quintavelo::prova {

struct punto_registrato {
    float x, y;
    colore c;
};

class superficie_prova : public superficie {
public:
    superficie_prova(int larghezza, int altezza) : larghezza_(larghezza), altezza_(altezza) {}

    void unita_pixel() override { in_pixel = true; }
    int larghezza_pixel() const override { return larghezza_; }
    int altezza_pixel() const override { return altezza_; }
    void imposta_coordinate(double s, double a, double d, double b) override {
        in_pixel = false;
        sinistra = s;
        alto = a;
        destra = d;
        basso = b;
    }
    void punto(float x, float y, colore c) override {
        if (registra) punti.push_back({x, y, c});
        ++n_punti;
    }
    void cedi_eventi() override {
        ++cessioni;
        auto it = azioni.find(cessioni);
        if (it != azioni.end()) {
            auto azione = it->second;  // may start a pass that yields again
            azione();
        }
    }
    void bip() override { ++bip_contati; }
    float casuale() override {
        // a fixed cycle keeps the progress colours reproducible
        stato_ = stato_ * 1103515245u + 12345u;
        return static_cast<float>((stato_ >> 8) & 0xFFFF) / 65536.0f;
    }
    bool chiusa() const override { return chiusa_; }

    void ridimensiona(int larghezza, int altezza) {
        larghezza_ = larghezza;
        altezza_ = altezza;
    }
    void chiudi() { chiusa_ = true; }

    // at the k-th yield (counted from 1 over the surface's life)
    std::map<int, std::function<void()>> azioni;
    bool registra = true;
    std::vector<punto_registrato> punti;
    long n_punti = 0;
    int cessioni = 0;
    int bip_contati = 0;
    bool in_pixel = true;
    double sinistra = 0, alto = 0, destra = 0, basso = 0;

private:
    int larghezza_, altezza_;
    bool chiusa_ = false;
    unsigned stato_ = 1;
};

}  // namespace quintavelo::prova
