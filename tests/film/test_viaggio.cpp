// SPDX-License-Identifier: GPL-3.0-or-later
// The journey between two parameter sets: exact ends, one magnification
// factor for every step, b's centre heading straight for the middle, the
// other fields linear, and frames that their own parameter files give back.

#include <QTest>
#include <cmath>

#include "files/file_parametri.h"
#include "files/numeri.h"
#include "tools/film/viaggio.h"

using namespace quintavelo;

// Lets the type be used as a column of test data. The macro has to stand outside any namespace and
// before the first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(insieme_parametri)

namespace {

insieme_parametri vista(double ingr, double cx, double cy) {
    insieme_parametri p = parametri_predefiniti();
    p.ingr = ingr;
    p.centrox = cx;
    p.centroy = cy;
    return p;
}

// a loaded view: its floats as the file keeps them
insieme_parametri come_caricata(insieme_parametri p) {
    // Each double goes to text and back, which drops the digits that the text form does not hold.
    // The whole-number fields need no such step.
    for (double* v : {&p.ingr, &p.centrox, &p.centroy, &p.zreal, &p.zimm, &p.vel1, &p.vel2, &p.vel3})
        *v = val_testo(num_testo(*v));
    return p;
}

// The magnification as the journey counts it. Any value closer to zero than 0.1 becomes plus 0.1,
// so -0.05 loses its sign as well, while -2 stays -2.
double effettivo(double ingr) { return std::fabs(ingr) < 0.1 ? 0.1 : ingr; }

}  // namespace

class test_viaggio : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds the rows of a test by the name with _data added, so the four tests that share
    // the same journeys each need a forwarder of their own.
    void estremi_esatti_data() { percorsi(); }
    void estremi_esatti();
    void stesso_fattore_a_ogni_passo_data() { percorsi(); }
    void stesso_fattore_a_ogni_passo();
    void centro_di_b_dritto_verso_il_mezzo_data() { percorsi(); }
    void centro_di_b_dritto_verso_il_mezzo();
    void ogni_tappa_torna_dal_suo_file_data() { percorsi(); }
    void ogni_tappa_torna_dal_suo_file();
    void campi_lineari();
    void interi_arrotondati_al_pari_data();
    void interi_arrotondati_al_pari();
    void permutazione_cambia_a_meta();
    void viaggi_rifiutati_data();
    void viaggi_rifiutati();
    void rampa_geometrica_data();
    void rampa_geometrica();

private:
    // journeys for the tests of the path
    static void percorsi();
};

void test_viaggio::percorsi() {
    QTest::addColumn<insieme_parametri>("a");
    QTest::addColumn<insieme_parametri>("b");
    QTest::addColumn<int>("n");
    const insieme_parametri predefinita = parametri_predefiniti();
    const insieme_parametri bordo = vista(1e6, -0.743643887037151, 0.13182590420533);
    QTest::newRow("default view to a boundary view at 1e6, 300 frames") << predefinita << bordo << 300;
    QTest::newRow("the same, back out") << bordo << predefinita << 300;
    // With two frames there is no frame between the ends, and the position k / (n - 1) only takes
    // the values 0 and 1.
    QTest::newRow("two frames") << predefinita << bordo << 2;
    QTest::newRow("three frames") << predefinita << bordo << 3;
    QTest::newRow("deep: 1e13, 1000 frames") << predefinita << vista(1e13, -1.7497219297423, 1.6309e-12) << 1000;
    // The magnification does not change here, so its logarithm has a step of zero; the path must
    // still move the centre.
    QTest::newRow("a pan at one magnification") << vista(50, -0.75, 0.1) << vista(50, -0.7, 0.05) << 30;
    QTest::newRow("from below the floor (0.05 taken as 0.1)") << vista(0.05, 0, 0) << vista(1e4, 0.3, -0.5) << 40;
    QTest::newRow("both turned by half a turn") << vista(-2, -0.5, 0) << vista(-3e5, -1.25, 0.01) << 60;
    // The magnification comes close to the largest double and the centres lie 2e10 apart, so a
    // product taken in the wrong order could overflow.
    QTest::newRow("the far ends of the double range")
        << vista(0.1, -1e10, 1e10) << vista(1e308, 1e10, -1e10) << 100;
}

void test_viaggio::estremi_esatti() {
    QFETCH(insieme_parametri, a);
    QFETCH(insieme_parametri, b);
    QFETCH(int, n);
    // The ends must be the given sets themselves, even where a value has more digits than a file
    // holds or lies below the floor: a magnification of 0.05 comes back as 0.05, not 0.1.
    QCOMPARE(tappa(a, b, n, 0), a);
    QCOMPARE(tappa(a, b, n, n - 1), b);
}

void test_viaggio::stesso_fattore_a_ogni_passo() {
    QFETCH(insieme_parametri, a);
    QFETCH(insieme_parametri, b);
    QFETCH(int, n);
    if (n < 3) QSKIP("no step between two frames to compare");
    // the factor from frame 1 on (frame 0 may sit below the floor)
    const double passo = (std::log(std::fabs(effettivo(b.ingr))) - std::log(std::fabs(effettivo(a.ingr)))) / (n - 1);
    for (int k = 0; k + 1 < n; ++k) {
        const double m0 = effettivo(tappa(a, b, n, k).ingr), m1 = effettivo(tappa(a, b, n, k + 1).ingr);
        // 15 significant digits at each end of the step: up to 5e-15 each
        QVERIFY2(std::fabs(std::log(m1 / m0) - passo) < 1.1e-14 + 1e-13 * std::fabs(passo),
                 qPrintable(QString("frame %1: %2 -> %3").arg(k).arg(m0, 0, 'g', 17).arg(m1, 0, 'g', 17)));
    }
}

void test_viaggio::centro_di_b_dritto_verso_il_mezzo() {
    QFETCH(insieme_parametri, a);
    QFETCH(insieme_parametri, b);
    QFETCH(int, n);
    // where b's centre lies on screen (half widths from the middle): (c_b - c) m / 2
    const auto sullo_schermo = [&](const insieme_parametri& p, double cb, double c) { return (cb - c) * effettivo(p.ingr) / 2; };
    // The place of b's centre as seen from frame 0; every later frame is measured against it.
    const double sx0 = sullo_schermo(a, b.centrox, a.centrox), sy0 = sullo_schermo(a, b.centroy, a.centroy);
    for (int k = 0; k < n; ++k) {
        const insieme_parametri p = tappa(a, b, n, k);
        const double t = double(k) / (n - 1);
        const double sx = sullo_schermo(p, b.centrox, p.centrox), sy = sullo_schermo(p, b.centroy, p.centroy);
        // the 15 digits of the centre are the only error: a few units in its last place, on screen
        const double ex = 4e-15 * (std::fabs(b.centrox) + std::fabs(p.centrox)) * std::fabs(p.ingr) + 1e-12 * std::fabs(sx0);
        const double ey = 4e-15 * (std::fabs(b.centroy) + std::fabs(p.centroy)) * std::fabs(p.ingr) + 1e-12 * std::fabs(sy0);
        // The distance on screen must shrink evenly with the frame number: halfway through it is
        // half of the starting one, and at the last frame it is zero.
        QVERIFY2(std::fabs(sx - (1 - t) * sx0) <= ex && std::fabs(sy - (1 - t) * sy0) <= ey,
                 qPrintable(QString("frame %1: b's centre at (%2, %3), expected (%4, %5)")
                                .arg(k)
                                .arg(sx, 0, 'g', 17)
                                .arg(sy, 0, 'g', 17)
                                .arg((1 - t) * sx0, 0, 'g', 17)
                                .arg((1 - t) * sy0, 0, 'g', 17)));
    }
}

void test_viaggio::ogni_tappa_torna_dal_suo_file() {
    QFETCH(insieme_parametri, a);
    QFETCH(insieme_parametri, b);
    QFETCH(int, n);
    // The ends are left out because they are the caller's sets and may hold more digits than the
    // text keeps. With two frames the loop does not run.
    for (int k = 1; k + 1 < n; ++k) {
        const insieme_parametri p = tappa(a, b, n, k);
        insieme_parametri letto;
        QVERIFY(leggi_parametri_dati(testo_parametri(p).toStdString(), letto));
        // The frame must already be rounded to what the text can hold; otherwise a picture made
        // from its file could differ from the one in the journey.
        QCOMPARE(letto, p);
        QCOMPARE(come_caricata(letto), p);  // what the renderer's load makes of it
    }
}

void test_viaggio::campi_lineari() {
    insieme_parametri a = parametri_predefiniti(), b = a;
    a.zreal = -0.25, b.zreal = 0.5;
    a.zimm = 0.125, b.zimm = -0.125;
    a.vel1 = 3, b.vel1 = 13;
    a.vel2 = 4.3, b.vel2 = -4.3;
    a.vel3 = 5.3, b.vel3 = 5.3;
    a.lum = 100, b.lum = 200;
    a.sat = 0, b.sat = 150;
    a.rp = 255, b.rp = 0;
    a.bi = 0, b.bi = 255;
    const int n = 11;
    for (int k = 0; k < n; ++k) {
        const insieme_parametri p = tappa(a, b, n, k);
        const double t = k / 10.0;
        // The expected value takes the same trip through text as the frame's own, since fractional
        // fields are rounded to the digits of the file.
        QCOMPARE(p.zreal, val_testo(num_testo(-0.25 + 0.75 * t)));
        QCOMPARE(p.zimm, val_testo(num_testo(0.125 - 0.25 * t)));
        QCOMPARE(p.vel1, val_testo(num_testo(3 + 10 * t)));
        QCOMPARE(p.vel2, val_testo(num_testo(4.3 - 8.6 * t)));
        QCOMPARE(p.vel3, 5.3);
        QCOMPARE(int(p.lum), 100 + 10 * k);
        QCOMPARE(int(p.sat), 15 * k);
        // Halves are met at the odd frames. At frame 1, 229.5 goes to the even 230 here, and 25.5
        // goes to 26 on the next line. nearbyint does this in the default rounding mode.
        QCOMPARE(int(p.rp), int(std::nearbyint(255 - 25.5 * k)));
        QCOMPARE(int(p.bi), int(std::nearbyint(25.5 * k)));
        QCOMPARE(p.modo, a.modo);
    }
}

void test_viaggio::interi_arrotondati_al_pari_data() {
    QTest::addColumn<int>("da");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("atteso");
    QTest::newRow("0 to 1, halfway: 0.5 goes to 0") << 0 << 1 << 3 << 1 << 0;
    QTest::newRow("0 to 3, halfway: 1.5 goes to 2") << 0 << 3 << 3 << 1 << 2;
    QTest::newRow("0 to 5, halfway: 2.5 goes to 2") << 0 << 5 << 3 << 1 << 2;
    // Frame 1 of 6 is a fifth of the way, so 10 - 10 / 5 = 8 is exact and no rounding is involved.
    QTest::newRow("10 to 0, a fifth: 8") << 10 << 0 << 6 << 1 << 8;
    QTest::newRow("255 to 0, halfway: 127.5 goes to 128") << 255 << 0 << 3 << 1 << 128;
    QTest::newRow("-3 to 0, halfway: -1.5 goes to -2") << -3 << 0 << 3 << 1 << -2;
}

void test_viaggio::interi_arrotondati_al_pari() {
    QFETCH(int, da);
    QFETCH(int, a);
    QFETCH(int, n);
    QFETCH(int, k);
    QFETCH(int, atteso);
    insieme_parametri p = parametri_predefiniti(), q = p;
    // One whole-number field stands for the rounding rule. It has 16 bits, which the values of all
    // the rows fit.
    p.vd = static_cast<std::int16_t>(da);
    q.vd = static_cast<std::int16_t>(a);
    QCOMPARE(int(tappa(p, q, n, k).vd), atteso);
}

// A permutation number has no meaningful values in between, so it jumps from a's to b's once the
// position reaches one half.
void test_viaggio::permutazione_cambia_a_meta() {
    insieme_parametri a = parametri_predefiniti(), b = a;
    a.modo = b.modo = 4;
    a.perm = 2;
    b.perm = 5;
    QList<int> visti, attesi{2, 2, 5, 5, 5};  // 5 frames: the middle one is b's
    for (int k = 0; k < 5; ++k) visti << tappa(a, b, 5, k).perm;
    QCOMPARE(visti, attesi);
    visti.clear();
    // With 4 frames none falls on the middle: frame 1 is at 1/3 and keeps a's value, frame 2 is at
    // 2/3 and has b's.
    attesi = {2, 2, 5, 5};
    for (int k = 0; k < 4; ++k) visti << tappa(a, b, 4, k).perm;
    QCOMPARE(visti, attesi);
}

void test_viaggio::viaggi_rifiutati_data() {
    QTest::addColumn<insieme_parametri>("a");
    QTest::addColumn<insieme_parametri>("b");
    QTest::addColumn<bool>("accettato");
    insieme_parametri zebra = parametri_predefiniti(), multicolore = zebra;
    multicolore.modo = 4;
    QTest::newRow("two schemes") << zebra << multicolore << false;
    QTest::newRow("one scheme") << multicolore << multicolore << true;
    // No constant positive factor leads from -5 to 5, so a journey cannot change sign.
    QTest::newRow("one magnification negative") << vista(-5, 0, 0) << vista(5, 0, 0) << false;
    // The sign is judged after the floor is applied: -0.05 counts as 0.1, which agrees with 5.
    QTest::newRow("-0.05 is taken as 0.1: both positive") << vista(-0.05, 0, 0) << vista(5, 0, 0) << true;
    QTest::newRow("both negative") << vista(-5, 0, 0) << vista(-500, 0, 0) << true;
}

void test_viaggio::viaggi_rifiutati() {
    QFETCH(insieme_parametri, a);
    QFETCH(insieme_parametri, b);
    QFETCH(bool, accettato);
    const esito e = controlla_viaggio(a, b);
    QCOMPARE(bool(e), accettato);
    // A refusal must carry a message, and an acceptance must leave it empty.
    QCOMPARE(e.errore.isEmpty(), accettato);
}

void test_viaggio::rampa_geometrica_data() {
    QTest::addColumn<int>("da");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("n");
    QTest::newRow("1024 to 20000 in 300") << 1024 << 20000 << 300;
    QTest::newRow("down: 50000 to 100 in 7") << 50000 << 100 << 7;
    // The ratio is 1, so every frame has to give exactly 500.
    QTest::newRow("one value") << 500 << 500 << 10;
    QTest::newRow("two frames") << 1 << 65000 << 2;
}

void test_viaggio::rampa_geometrica() {
    QFETCH(int, da);
    QFETCH(int, a);
    QFETCH(int, n);
    // The namespace is written out because the test method has the same name and would hide the
    // function inside the class.
    QCOMPARE(quintavelo::rampa_geometrica(da, a, n, 0), da);
    QCOMPARE(quintavelo::rampa_geometrica(da, a, n, n - 1), a);
    for (int k = 0; k < n; ++k) {
        // The reference is computed straight from the ends for each frame, not step by step, so no
        // error builds up. From 50000 to 100 in 7 frames, frame 3 is halfway: 50000 times the
        // square root of 0.002 is about 2236.07, giving 2236.
        const double esatto = da * std::pow(double(a) / da, double(k) / (n - 1));
        QCOMPARE(quintavelo::rampa_geometrica(da, a, n, k), int(std::nearbyint(esatto)));
    }
}

QTEST_GUILESS_MAIN(test_viaggio)
#include "test_viaggio.moc"
