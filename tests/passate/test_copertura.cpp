// SPDX-License-Identifier: GPL-3.0-or-later
// What a render puts on the picture, checked from outside the engine: the
// expected picture comes from the view alone (the plane's edges, the escape
// rule), never from the engine's own mapping or sweep helpers. Every pixel
// of the area is painted, and the picture stands the right way up.

#include <QWidget>
#include <QtTest>
#include <cmath>
#include <memory>

#include "engine/motore.h"
#include "engine/veloce/veloce.h"
#include "immagine/superficie_immagine.h"
#include "window/superficie_finestra.h"
#include "conta_a_mano.h"

using namespace quintavelo;

namespace {

// The off-screen picture of the renderer, or the window's surface on a
// real (offscreen-platform) widget.
struct banco {
    banco(bool finestra, int larghezza, int altezza) {
        if (finestra) {
            widget = std::make_unique<QWidget>();
            widget->resize(larghezza, altezza);
            sup = std::make_unique<superficie_finestra>(*widget, larghezza, altezza);
        } else {
            sup = std::make_unique<superficie_immagine>(larghezza, altezza);
        }
        mot = std::make_unique<motore>(*sup);
        mot->inizializza();
    }
    std::unique_ptr<QWidget> widget;
    std::unique_ptr<superficie_immagine> sup;
    std::unique_ptr<motore> mot;
};

// The view's plane at the centre of device pixel (px, py): the left edge is
// centrox - 2/ingr, the right edge centrox + 2/ingr, the top edge the
// larger imaginary part, one scale for both directions.
struct piano {
    piano(const insieme_parametri& p, int larghezza, int altezza) : w(larghezza), h(altezza) {
        const double xmax = std::nearbyint(larghezza / 2.0), ymax = std::nearbyint(altezza / 2.0);
        sinistra = p.centrox - 2 / p.ingr;
        destra = p.centrox + 2 / p.ingr;
        alto = p.centroy + 2 * ymax / (xmax * p.ingr);
        basso = p.centroy - 2 * ymax / (xmax * p.ingr);
    }
    double re(double px) const { return sinistra + (px + 0.5) * (destra - sinistra) / w; }
    double im(double py) const { return alto - (py + 0.5) * (alto - basso) / h; }
    int w, h;
    double sinistra, destra, alto, basso;
};

// The count at pixel (px, py) where it is settled, else -1. A sample may
// land anywhere in its pixel, so a pixel is judged only where the pixels
// around have the same small count: the lines between small counts are
// smooth curves, far apart at this scale, unlike the set's own edge.
int conta_stabile(const piano& v, int px, int py) {
    const int n = prova::conta_a_mano(v.re(px), v.im(py));
    if (n > 12) return -1;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (prova::conta_a_mano(v.re(px + dx), v.im(py + dy)) != n) return -1;
    return n;
}

// The 16-colour palette, as the rising palette scheme shows counts 1..15.
constexpr QRgb tavolozza[16] = {
    qRgb(0, 0, 0),       qRgb(0, 0, 128),     qRgb(0, 128, 0),   qRgb(0, 128, 128),
    qRgb(128, 0, 0),     qRgb(128, 0, 128),   qRgb(128, 128, 0), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(0, 0, 255),     qRgb(0, 255, 0),   qRgb(0, 255, 255),
    qRgb(255, 0, 0),     qRgb(255, 0, 255),   qRgb(255, 255, 0), qRgb(255, 255, 255)};

constexpr QRgb colore_dispari = qRgb(10, 200, 30);

// Zebra colours that tell odd, even and inside apart.
void colori_distinti(insieme_parametri& p) {
    p.modo = 1;
    p.rp = 200, p.vp = 10, p.bp = 30;
    p.rd = 10, p.vd = 200, p.bd = 30;
    p.ri = 0, p.vi = 0, p.bi = 250;
}

}  // namespace

class test_copertura : public QObject {
    Q_OBJECT
private slots:
    void ogni_pixel_dipinto_data();
    void ogni_pixel_dipinto();
    void verso_giusto_data();
    void verso_giusto();
};

void test_copertura::ogni_pixel_dipinto_data() {
    QTest::addColumn<bool>("finestra");
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<int>("altezza");
    QTest::newRow("off screen, 10 x 10, the smallest area every pixel is promised") << false << 10 << 10;
    QTest::newRow("off screen, 11 x 11, odd both ways") << false << 11 << 11;
    QTest::newRow("off screen, 31 x 20, odd wide and even high") << false << 31 << 20;
    QTest::newRow("off screen, 40 x 33, even wide and odd high") << false << 40 << 33;
    QTest::newRow("off screen, 491 x 441, half sizes rounded to even") << false << 491 << 441;
    QTest::newRow("off screen, 489 x 401, half sizes rounded down") << false << 489 << 401;
    QTest::newRow("off screen, 480 x 400, the usual area") << false << 480 << 400;
    QTest::newRow("window, 11 x 10") << true << 11 << 10;
    QTest::newRow("window, 120 x 100") << true << 120 << 100;
    QTest::newRow("window, 491 x 441") << true << 491 << 441;
}

// Every count is 1 far out on the real axis: one odd colour over the whole
// picture, no pixel left black and no progress pixel left behind.
void test_copertura::ogni_pixel_dipinto() {
    QFETCH(bool, finestra);
    QFETCH(int, larghezza);
    QFETCH(int, altezza);
    banco b(finestra, larghezza, altezza);
    insieme_parametri& p = b.mot->parametri;
    colori_distinti(p);
    p.centrox = 100;
    p.ingr = 10;
    b.mot->disegno();
    const QImage& im = b.sup->immagine();
    QCOMPARE(im.size(), QSize(larghezza, altezza));
    int sbagliati = 0;
    QString primo;
    for (int y = 0; y < altezza; ++y)
        for (int x = 0; x < larghezza; ++x)
            if (im.pixel(x, y) != colore_dispari && sbagliati++ == 0)
                primo = QString("pixel (%1, %2) is %3").arg(x).arg(y).arg(im.pixel(x, y), 8, 16, QChar('0'));
    QVERIFY2(sbagliati == 0, qPrintable(QString("%1 pixels not painted; %2").arg(sbagliati).arg(primo)));
}

void test_copertura::verso_giusto_data() {
    QTest::addColumn<bool>("finestra");
    QTest::addColumn<bool>("veloce");
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<int>("altezza");
    QTest::newRow("off screen, plain computer, 160 x 120") << false << false << 160 << 120;
    QTest::newRow("off screen, plain computer, 161 x 121") << false << false << 161 << 121;
    QTest::newRow("off screen, fast computer, 161 x 121") << false << true << 161 << 121;
    QTest::newRow("window, fast computer, 160 x 120") << true << true << 160 << 120;
    QTest::newRow("window, plain computer, 161 x 121") << true << false << 161 << 121;
}

// Off the real axis and off centre, the counts are lopsided: the top of
// the picture must show the larger imaginary parts, the left the smaller
// real parts. The same picture flipped either way would differ.
void test_copertura::verso_giusto() {
    QFETCH(bool, finestra);
    QFETCH(bool, veloce);
    QFETCH(int, larghezza);
    QFETCH(int, altezza);
    banco b(finestra, larghezza, altezza);
    if (veloce) b.mot->usa_calcolatore(calcolatore_veloce(2));
    insieme_parametri& p = b.mot->parametri;
    p.modo = 2;
    p.centrox = 0.5;
    p.centroy = 0.9;
    p.ingr = 0.8;
    b.mot->disegno();
    const QImage& im = b.sup->immagine();
    const piano v(p, larghezza, altezza);

    int giudicati = 0, capovolti = 0, specchiati = 0;
    for (int y = 0; y < altezza; ++y) {
        for (int x = 0; x < larghezza; ++x) {
            const int n = conta_stabile(v, x, y);
            if (n < 0) continue;
            ++giudicati;
            QVERIFY2(im.pixel(x, y) == tavolozza[n],
                     qPrintable(QString("pixel (%1, %2) should show count %3").arg(x).arg(y).arg(n)));
            const int su_giu = conta_stabile(v, x, altezza - 1 - y), destra_sinistra = conta_stabile(v, larghezza - 1 - x, y);
            capovolti += su_giu >= 0 && su_giu != n;
            specchiati += destra_sinistra >= 0 && destra_sinistra != n;
        }
    }
    // most pixels judged, and either flip would have shown as wrong pixels
    QVERIFY(giudicati > larghezza * altezza / 2);
    QVERIFY(capovolti > larghezza * altezza / 10);
    QVERIFY(specchiati > larghezza * altezza / 10);
}

QTEST_MAIN(test_copertura)
#include "test_copertura.moc"
