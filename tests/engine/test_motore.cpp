// SPDX-License-Identifier: GPL-3.0-or-later
// The engine: parameter set, mapping, iteration, grid, colouring and passes,
// driven through a recording surface.

#include <QtTest>
#include <cmath>

#include "engine/motore.h"
#include "comune/superficie_prova.h"

using namespace quintavelo;
using prova::superficie_prova;

// These tests run the drawing engine without a window: most build a 'superficie_prova' of a chosen
// size, attach a 'motore' to it, call 'inizializza' and then start a render with 'disegno' or a
// recolour with 'agg_cols'. A render samples the area in steps of 0.9, stores one count per cell
// in 'mappa' and yields after each row, while a recolour paints again from those stored counts.
// Actions keyed by yield number let a test change parameters, start a nested pass or close the
// window between two rows. Both passes share the row position 'yy', which is why nesting affects
// the outer pass. The pure functions for mapping, rounding and colouring are checked directly,
// with 'colore' declared as a metatype so that it can be a test data column.
Q_DECLARE_METATYPE(quintavelo::colore)

namespace {

// The y of row k of a pass from ymin, by the same repeated addition.
double y_riga(std::int16_t ymin, int k) {
    double y = ymin;
    // The sum is repeated on purpose: ymin + k * 0.9 can differ in the last bits, and some tests
    // compare the result exactly.
    for (int i = 0; i < k; ++i) y += 0.9;
    return y;
}

// A view where every point escapes at once: full renders cost next to nothing.
void vista_lontana(motore& m) { m.parametri.centrox = 100; }

}  // namespace

// Qt Test runs the private slots as test functions in the order declared. A slot ending in _data
// fills the table for the slot of the same name, which then runs once per row and reads its
// columns with QFETCH.
class test_motore : public QObject {
    Q_OBJECT
private slots:
    void predefiniti();
    void etichette_permutazioni();
    void conteggi_data();
    void conteggi();
    void geometria_data();
    void geometria();
    void mappatura_bordi();
    void arrotondamento_data();
    void arrotondamento();
    void colori_data();
    void colori();
    void zebra_fuori_intervallo();
    void colori_con_limite_data();
    void colori_con_limite();
    void campioni_e_righe();
    void pressione_prima_passata_data();
    void pressione_prima_passata();
    void campo_colore_cambiato_tra_righe_data();
    void campo_colore_cambiato_tra_righe();
    void minimo_ingrandimento_data();
    void minimo_ingrandimento();
    void un_bip_per_passata();
    void ricolora_dopo_disegno();
    void ricolora_dopo_cambio_area();
    void parametro_cambiato_tra_righe();
    void disegno_annidato_in_disegno();
    void ricolora_annidato_in_primo_disegno();
    void area_grande();
    void area_minuscola_data();
    void area_minuscola();
    void finestra_chiusa_durante_passata();
};

// Fixes the start-up values that many other tests rely on without setting them, such as the centre
// at -0.5 and magnification 1.
void test_motore::predefiniti() {
    superficie_prova s(480, 400);
    motore m(s);
    m.inizializza();
    const insieme_parametri& p = m.parametri;
    QCOMPARE(p.ingr, 1.0);
    QCOMPARE(p.centrox, -0.5);
    QCOMPARE(p.centroy, 0.0);
    QCOMPARE(p.zreal, 0.0);
    QCOMPARE(p.zimm, 0.0);
    // Three colour triples in the order even count, odd count, inside. The first two are both
    // white by default, so the zebra scheme shows no stripes until one of them is changed.
    const std::int16_t zebra[9] = {p.rp, p.vp, p.bp, p.rd, p.vd, p.bd, p.ri, p.vi, p.bi};
    const std::int16_t attesi[9] = {255, 255, 255, 255, 255, 255, 0, 0, 0};
    for (int i = 0; i < 9; ++i) QCOMPARE(zebra[i], attesi[i]);
    QCOMPARE(p.vel1, 3.0);
    QCOMPARE(p.vel2, 4.3);
    QCOMPARE(p.vel3, 5.3);
    QCOMPARE(p.lum, std::int16_t(100));
    QCOMPARE(p.sat, std::int16_t(100));
    QCOMPARE(p.modo, std::int16_t(1));
    QCOMPARE(p.perm, std::int16_t(1));
    // the render state and the grid start at 0
    QCOMPARE(m.xmax, std::int16_t(0));
    // A count of 0 marks a cell that no render has written, since real counts start at 1. The
    // recolour relies on this to know where to stop.
    QCOMPARE(m.mappa.leggi(0, 0), std::int16_t(0));
    QCOMPARE(m.mappa.leggi(-800, 600), std::int16_t(0));
}

void test_motore::etichette_permutazioni() {
    const char* attese[] = {"123", "132", "213", "231", "312", "321"};
    // Permutations are numbered from 1, so label k sits at index k - 1 of the expected list.
    for (int k = 1; k <= 6; ++k) QCOMPARE(std::string(perm_nome(k)), std::string(attese[k - 1]));
    // no entry 0, nothing read outside the table
    QVERIFY(perm_nome(0).empty());
    QVERIFY(perm_nome(7).empty());
    // The lowest 16-bit value is tried too, because the number can come from a file and need not
    // lie in 1 to 6.
    QVERIFY(perm_nome(-32768).empty());
}

// A count is the step at which the squared modulus first exceeds 4, tested after each step; 1025
// means that no escape came within 1024 steps.
void test_motore::conteggi_data() {
    QTest::addColumn<double>("cx");
    QTest::addColumn<double>("cy");
    QTest::addColumn<double>("zreal");
    QTest::addColumn<double>("zimm");
    QTest::addColumn<int>("atteso");
    QTest::newRow("c=0 stays inside") << 0.0 << 0.0 << 0.0 << 0.0 << 1025;
    // The iterates are 1, 2 and 5. The squared modulus is exactly 4 at step 2, which is not above
    // the bound, so the escape comes at step 3.
    QTest::newRow("c=1: value 4 at step 2 does not escape") << 1.0 << 0.0 << 0.0 << 0.0 << 3;
    QTest::newRow("c=-2: exactly 4 forever") << -2.0 << 0.0 << 0.0 << 0.0 << 1025;
    QTest::newRow("c=3 escapes at step 1") << 3.0 << 0.0 << 0.0 << 0.0 << 1;
    // The first step gives 0 + 2i, exactly on the bound, and the second gives -4. Had the
    // imaginary part used the new real part, the first step would give 0 and the orbit would stay
    // there.
    QTest::newRow("z0=(1,1): zi from the old zr") << 0.0 << 0.0 << 1.0 << 1.0 << 2;
    // The start value has squared modulus 9, but the test comes after a step: -9 + 9 gives 0, then
    // 0 + 9 gives 9, hence 2 rather than an immediate escape.
    QTest::newRow("z0=(0,3) outside but never tested") << 9.0 << 0.0 << 0.0 << 3.0 << 2;
    QTest::newRow("c=-0.75+0.1i escapes late") << -0.75 << 0.1 << 0.0 << 0.0 << 33;
    // just right of the cusp at 0.25 orbits creep out: the cap itself
    QTest::newRow("c=0.25000937 escapes at the last step, 1024") << 0.25000937 << 0.0 << 0.0 << 0.0 << 1024;
    QTest::newRow("c=0.25000935 would escape at step 1025: inside") << 0.25000935 << 0.0 << 0.0 << 0.0 << 1025;
}

// Sets the point in 'cx' and 'cy' directly and calls 'itera' alone, so neither the mapping nor the
// surface size plays a part.
void test_motore::conteggi() {
    QFETCH(double, cx);
    QFETCH(double, cy);
    QFETCH(double, zreal);
    QFETCH(double, zimm);
    QFETCH(int, atteso);
    superficie_prova s(10, 10);
    motore m(s);
    m.inizializza();
    m.parametri.zreal = zreal;
    m.parametri.zimm = zimm;
    m.cx = cx;
    m.cy = cy;
    m.itera();
    QCOMPARE(int(m.n_iter), atteso);
    // the iterate left is the last one computed: out of the disc only for an escape
    QCOMPARE(m.zr * m.zr + m.zi * m.zi > 4, atteso <= 1024);
}

// Half the width and half the height are rounded to the nearest integer, with ties going to the
// even one, so an odd size can gain or lose a unit: 491 pixels span 492 units, 489 pixels span
// 488.
void test_motore::geometria_data() {
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<int>("altezza");
    QTest::addColumn<int>("xmax");
    QTest::addColumn<int>("ymax");
    QTest::newRow("480 x 400") << 480 << 400 << 240 << 200;
    QTest::newRow("491 wide: 245.5 to the even 246") << 491 << 441 << 246 << 220;
    QTest::newRow("489 wide: 244.5 to the even 244") << 489 << 400 << 244 << 200;
    // Here the half width 0.5 goes down to 0 while the half height 1.5 goes up to 2, both to the
    // even neighbour.
    QTest::newRow("1 wide: 0.5 to 0") << 1 << 3 << 0 << 2;
}

void test_motore::geometria() {
    QFETCH(int, larghezza);
    QFETCH(int, altezza);
    QFETCH(int, xmax);
    QFETCH(int, ymax);
    superficie_prova s(larghezza, altezza);
    motore m(s);
    m.inizializza();
    // This step alone sets the bounds and the surface scale; before it 'xmax' is still 0 and no
    // pass has to run.
    m.imposta_scala();
    QCOMPARE(int(m.xmax), xmax);
    QCOMPARE(int(m.xmin), -xmax);
    QCOMPARE(int(m.ymax), ymax);
    QCOMPARE(int(m.ymin), -ymax);
    // centred, y upwards
    QVERIFY(!s.in_pixel);
    QCOMPARE(s.sinistra, double(-xmax));
    QCOMPARE(s.destra, double(xmax));
    QCOMPARE(s.alto, double(ymax));
    QCOMPARE(s.basso, double(-ymax));
}

// The half width is mapped to 2 divided by the magnification, and the vertical direction uses the
// same half width as its divisor, which keeps the picture undistorted.
void test_motore::mappatura_bordi() {
    // defaults at 480 x 400: real parts -2.5 to 1.5, imaginary parts +-2*200/240
    QVERIFY(punto_piano(-0.5, -240, 240, 1.0) == -2.5);
    QVERIFY(punto_piano(-0.5, 240, 240, 1.0) == 1.5);
    QCOMPARE(punto_piano(0, 200, 240, 1.0), 2.0 * 200 / 240);
    QCOMPARE(punto_piano(0, -200, 240, 1.0), -2.0 * 200 / 240);
    // a negative magnification turns the picture by half a turn
    QVERIFY(punto_piano(-0.5, -240, 240, -1.0) == 1.5);
    QVERIFY(punto_piano(0, 200, 240, -1.0) == -punto_piano(0, 200, 240, 1.0));
}

void test_motore::arrotondamento_data() {
    QTest::addColumn<double>("valore");
    QTest::addColumn<int>("atteso");
    // A tie below zero also goes to the even integer: -235.5 lies between -235 and -236, and the
    // even one is farther from zero.
    QTest::newRow("-235.5 -> -236") << -235.5 << -236;
    QTest::newRow("2.5 -> 2") << 2.5 << 2;
    QTest::newRow("3.5 -> 4") << 3.5 << 4;
    QTest::newRow("0.5 -> 0") << 0.5 << 0;
    QTest::newRow("-0.5 -> 0") << -0.5 << 0;
    QTest::newRow("1.5 -> 2") << 1.5 << 2;
    QTest::newRow("-600.4 -> -600") << -600.4 << -600;
    QTest::newRow("224.1 -> 224") << 224.1 << 224;
}

void test_motore::arrotondamento() {
    QFETCH(double, valore);
    QFETCH(int, atteso);
    QCOMPARE(arrotonda(valore), atteso);
}

// Each row names a scheme, a count and the colour settings. Schemes: 1 is zebra, 2 and 3 are the
// palette forwards and backwards, 4 and 5 are the sine and cosine multicolours.
void test_motore::colori_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("perm");
    QTest::addColumn<int>("sat");
    QTest::addColumn<int>("lum");
    QTest::addColumn<colore>("atteso");
    const colore nero{0, 0, 0}, bianco{255, 255, 255};
    QTest::newRow("zebra: default even is white") << 1 << 2 << 1 << 100 << 100 << bianco;
    QTest::newRow("zebra: default odd is white") << 1 << 3 << 1 << 100 << 100 << bianco;
    QTest::newRow("zebra: 1024 escaped, even") << 1 << 1024 << 1 << 100 << 100 << bianco;
    QTest::newRow("zebra: inside black") << 1 << 1025 << 1 << 100 << 100 << nero;
    QTest::newRow("zebra ignores sat and lum") << 1 << 7 << 1 << 0 << 0 << bianco;
    // The palette index is the count modulo 16, and the reversed palette uses 15 minus that. So
    // 1024 gives entry 0 or 15, and 17 gives entry 1 or 14.
    QTest::newRow("palette+: 1024 is entry 0") << 2 << 1024 << 1 << 100 << 100 << nero;
    QTest::newRow("palette-: 1024 is entry 15") << 3 << 1024 << 1 << 100 << 100 << bianco;
    QTest::newRow("palette+: 16 is entry 0, black") << 2 << 16 << 1 << 100 << 100 << nero;
    QTest::newRow("palette+: 32 shares entry 0 with 16") << 2 << 32 << 1 << 100 << 100 << nero;
    QTest::newRow("palette+: 17 is blue") << 2 << 17 << 1 << 100 << 100 << colore{0, 0, 128};
    QTest::newRow("palette-: 32 is entry 15, bright white") << 3 << 32 << 1 << 100 << 100 << bianco;
    QTest::newRow("palette-: 17 is light yellow") << 3 << 17 << 1 << 100 << 100 << colore{255, 255, 0};
    // Entries 7 and 8 are pinned because they do not follow brightness: the lighter grey comes
    // first.
    QTest::newRow("palette+: 7 is light grey") << 2 << 7 << 1 << 100 << 100 << colore{192, 192, 192};
    QTest::newRow("palette+: 8 is darker grey") << 2 << 8 << 1 << 100 << 100 << colore{128, 128, 128};
    QTest::newRow("palette+ ignores sat and lum") << 2 << 17 << 1 << 0 << 0 << colore{0, 0, 128};
    // The expected values fit 128 * (1 + sin(v * ln n)), one speed v per channel. For n = 2 and v
    // = 3.0 the sine of 2.079 is about 0.874, which gives 240.
    QTest::newRow("sin n=2") << 4 << 2 << 1 << 100 << 100 << colore{240, 149, 63};
    QTest::newRow("sin n=10") << 4 << 10 << 1 << 100 << 100 << colore{203, 69, 83};
    // The cosine scheme fits 128 * (1 - cos(v * ln n)). At n = 1 the logarithm is 0, so every
    // channel is 0 here and 128 in the sine scheme.
    QTest::newRow("cos n=2") << 5 << 2 << 1 << 100 << 100 << colore{190, 254, 238};
    QTest::newRow("sin n=1 is grey") << 4 << 1 << 1 << 100 << 100 << colore{128, 128, 128};
    QTest::newRow("cos n=1 is black") << 5 << 1 << 1 << 100 << 100 << nero;
    // Label 231 says which value each channel takes: red gets the second, green the third and blue
    // the first, so (203, 69, 83) becomes (69, 83, 203).
    QTest::newRow("sin n=10 perm 4 (231)") << 4 << 10 << 4 << 100 << 100 << colore{69, 83, 203};
    QTest::newRow("sin n=10 sat 0 is the mean") << 4 << 10 << 1 << 0 << 100 << colore{118, 118, 118};
    // Saturation moves each channel away from the mean, before rounding. Blue is about 82.59 and
    // the mean 118.26, so 200 percent gives 46.92 and thus 47; starting from the rounded 83 would
    // give 48.
    QTest::newRow("sin n=10 sat 200 caps red") << 4 << 10 << 1 << 200 << 100 << colore{255, 20, 47};
    // Brightness also scales the unrounded values: green is about 69.33, so doubling gives 138.66
    // and 139, not 138.
    QTest::newRow("sin n=10 lum 200") << 4 << 10 << 1 << 100 << 200 << colore{255, 139, 165};
    QTest::newRow("sin n=10 lum 50") << 4 << 10 << 1 << 100 << 50 << colore{101, 35, 41};
    QTest::newRow("sin n=10 lum 0 is black") << 4 << 10 << 1 << 100 << 0 << nero;
    QTest::newRow("sin n=10 sat 300 floors at 0") << 4 << 10 << 1 << 300 << 100 << colore{255, 0, 11};
    // Inside points stay black whatever the saturation and brightness; the sine formula is not
    // applied to 1025.
    QTest::newRow("sin inside black at sat/lum 200") << 4 << 1025 << 1 << 200 << 200 << nero;
    QTest::newRow("cos inside black") << 5 << 1025 << 1 << 200 << 200 << nero;
    QTest::newRow("palette- inside black") << 3 << 1025 << 1 << 100 << 100 << nero;
    QTest::newRow("perm 0 from a file keeps 123") << 4 << 10 << 0 << 100 << 100 << colore{203, 69, 83};
    QTest::newRow("perm 7 from a file keeps 123") << 4 << 10 << 7 << 100 << 100 << colore{203, 69, 83};
    QTest::newRow("unknown scheme 0 is black") << 0 << 10 << 1 << 100 << 100 << nero;
    QTest::newRow("unknown scheme 6 is black") << 6 << 10 << 1 << 100 << 100 << nero;
    QTest::newRow("unknown scheme -1 is black") << -1 << 1025 << 1 << 100 << 100 << nero;
}

void test_motore::colori() {
    QFETCH(int, modo);
    QFETCH(int, n);
    QFETCH(int, perm);
    QFETCH(int, sat);
    QFETCH(int, lum);
    QFETCH(colore, atteso);
    // Starts from the defaults, so the speeds and zebra colours behind the expected values are the
    // start-up ones.
    insieme_parametri p = parametri_predefiniti();
    p.modo = std::int16_t(modo);
    p.perm = std::int16_t(perm);
    p.sat = std::int16_t(sat);
    p.lum = std::int16_t(lum);
    const colore c = colore_pixel(std::int16_t(n), p);
    QCOMPARE(int(c.r), int(atteso.r));
    QCOMPARE(int(c.g), int(atteso.g));
    QCOMPARE(int(c.b), int(atteso.b));
}

// Out-of-range channels are clamped to 0 to 255 when the colour is formed, not wrapped to a byte:
// -5 becomes 0 and 300 becomes 255.
void test_motore::zebra_fuori_intervallo() {
    insieme_parametri p = parametri_predefiniti();
    p.rp = 10, p.vp = 20, p.bp = 30;
    p.rd = -5, p.vd = 300, p.bd = 255;  // only a file brings these
    p.ri = 1, p.vi = 2, p.bi = 3;
    QCOMPARE(colore_pixel(4, p), (colore{10, 20, 30}));
    QCOMPARE(colore_pixel(5, p), (colore{0, 255, 255}));
    QCOMPARE(colore_pixel(1025, p), (colore{1, 2, 3}));
    // The packed form keeps red in the lowest byte, then green, then blue.
    QCOMPARE(colore_pixel(4, p).impacchettato(), 10u + 256u * 20 + 65536u * 30);
    // Channels round half to even like coordinates: 0.5 gives 0, while 1.5 and 2.5 both give 2.
    QCOMPARE(forma_colore(0.5, 1.5, 2.5), (colore{0, 2, 2}));
    // The value 1e9 is far too large for a channel and still ends at 255, while 254.5 goes to the
    // even 254.
    QCOMPARE(forma_colore(254.5, 255.4, 1e9), (colore{254, 255, 255}));
}

void test_motore::colori_con_limite_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("passi");
    QTest::addColumn<colore>("atteso");
    // Three distinct colours for even, odd and inside, so a wrong branch shows; the defaults could
    // not tell even from odd.
    const colore pari{10, 20, 30}, dispari{40, 50, 60}, dentro{70, 80, 90}, nero{0, 0, 0};
    QTest::newRow("zebra, limit 1: 1 escaped, odd") << 1 << 1 << 1 << dispari;
    QTest::newRow("zebra, limit 1: 2 inside") << 1 << 2 << 1 << dentro;
    QTest::newRow("zebra, limit 5000: 1025 escaped, odd") << 1 << 1025 << 5000 << dispari;
    QTest::newRow("zebra, limit 5000: 5000 escaped, even") << 1 << 5000 << 5000 << pari;
    QTest::newRow("zebra, limit 5000: 5001 inside") << 1 << 5001 << 5000 << dentro;
    // The inside count is one more than the limit, so the largest limit plus 1 must still fit the
    // 16-bit count.
    QTest::newRow("zebra, largest limit: its inside count") << 1 << limite_passi + 1 << limite_passi << dentro;
    QTest::newRow("zebra, limit 13: 1024 inside") << 1 << 1024 << 13 << dentro;
    QTest::newRow("palette+, limit 5000: 1025 is entry 1, blue") << 2 << 1025 << 5000 << colore{0, 0, 128};
    QTest::newRow("palette-, limit 5000: 1025 is entry 14") << 3 << 1025 << 5000 << colore{255, 255, 0};
    QTest::newRow("palette+, limit 5000: 5001 black") << 2 << 5001 << 5000 << nero;
    QTest::newRow("palette-, limit 13: 17 inside, black") << 3 << 17 << 13 << nero;
    QTest::newRow("sin, limit 5000: 2 as ever") << 4 << 2 << 5000 << colore{240, 149, 63};
    QTest::newRow("cos, limit 5000: 2 as ever") << 5 << 2 << 5000 << colore{190, 254, 238};
    QTest::newRow("sin, limit 1: 2 inside, black") << 4 << 2 << 1 << nero;
}

// Under a limit N every scheme takes a count above N as inside; an escaped
// count keeps its colour whatever the limit.
void test_motore::colori_con_limite() {
    QFETCH(int, modo);
    QFETCH(int, n);
    QFETCH(int, passi);
    QFETCH(colore, atteso);
    insieme_parametri p = parametri_predefiniti();
    p.modo = std::int16_t(modo);
    p.rp = 10, p.vp = 20, p.bp = 30, p.rd = 40, p.vd = 50, p.bd = 60, p.ri = 70, p.vi = 80, p.bi = 90;
    const campi_colore c = campi_colore_di(p);
    QCOMPARE(colore_pixel(std::int16_t(n), c, passi), atteso);
    // The form without a limit takes 1025 as inside, so the two forms are compared only for counts
    // that have escaped under both limits.
    if (n <= passi && n <= passi_massimi) QCOMPARE(colore_pixel(std::int16_t(n), c, passi), colore_pixel(std::int16_t(n), c));
    // the table the passes colour from (every count the limit gives) says the same
    const std::vector<colore> tavola = colori_conti(c, passi);
    // Counts index the table directly. It holds entries 0 to passi + 1, the last being the inside
    // count, which makes passi + 2 entries.
    QCOMPARE(tavola.size(), static_cast<std::size_t>(passi) + 2);
    // Some rows use a count far beyond the limit, such as 1024 with limit 13, where the table has
    // 15 entries and must not be indexed.
    if (n <= passi + 1) QCOMPARE(tavola[static_cast<std::size_t>(n)], atteso);
}

void test_motore::campioni_e_righe() {
    // A width of 480 in steps of 0.9 gives 533 whole steps, so 534 samples counting the first.
    QCOMPARE(campioni_riga(-240, 240), 534);
    // In exact arithmetic 450 / 0.9 is 500 steps and would give 501 samples, but the accumulated
    // sum ends just above 225 and the last one is dropped.
    QCOMPARE(campioni_riga(-225, 225), 500);  // the sum passes 225 just above it
    QCOMPARE(campioni_riga(0, 0), 1);

    superficie_prova s(480, 400);
    motore m(s);
    m.inizializza();
    vista_lontana(m);
    std::vector<long> per_riga;
    long prima = 0;
    for (int k = 1; k <= 445; ++k) {
        // Each yield follows a finished row, so the difference from the previous total is that
        // row's number of points. The 445 rows come from 400 / 0.9, about 444.4 steps.
        s.azioni[k] = [&] {
            per_riga.push_back(s.n_punti - prima);
            prima = s.n_punti;
        };
    }
    m.disegno();
    QCOMPARE(s.cessioni, 445);
    QCOMPARE(int(per_riga.size()), 445);
    for (long n : per_riga) QCOMPARE(n, 2L * 534);  // a sample and its progress pixel
    // first sample at the bottom-left corner, its progress pixel 5 units above
    QCOMPARE(s.punti[0].x, -240.0f);
    QCOMPARE(s.punti[0].y, -200.0f);
    QCOMPARE(s.punti[1].x, -240.0f);
    QCOMPARE(s.punti[1].y, -195.0f);
    // last row about 199.6, last sample about 239.7
    const auto& ultimo = s.punti[s.punti.size() - 2];
    QCOMPARE(ultimo.y, float(y_riga(-200, 444)));
    QVERIFY(std::fabs(ultimo.x - 239.7f) < 1e-3f);
    QCOMPARE(s.bip_contati, 1);
    // the sample members hold the last sample's values
    QCOMPARE(m.n_iter, std::int16_t(1));
    double x_ultimo = -240;
    for (int i = 1; i < 534; ++i) x_ultimo += 0.9;
    // The comparison is exact: the engine must map the accumulated x itself, not a recomputed or
    // rounded position.
    QVERIFY(m.cx == punto_piano(100, x_ultimo, 240, 1.0));
}

void test_motore::pressione_prima_passata_data() {
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<int>("altezza");
    QTest::addColumn<double>("px");
    QTest::addColumn<double>("py");
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<double>("meta");
    QTest::newRow("480 x 400: the middle pixel is the centre") << 480 << 400 << 240.0 << 200.0 << 0.0f << 0.0f << 240.0;
    QTest::newRow("480 x 400: top left is (xmin, ymax)") << 480 << 400 << 0.0 << 0.0 << -240.0f << 200.0f << 240.0;
    QTest::newRow("480 x 400: bottom right is (xmax, ymin)") << 480 << 400 << 480.0 << 400.0 << 240.0f << -200.0f
                                                             << 240.0;
    // The rounded bounds decide the scale: pixel 491 maps to -246 + 491 * (492 / 491), which is
    // 246.
    QTest::newRow("491 x 441: 492 units over 491 pixels") << 491 << 441 << 491.0 << 0.0 << 246.0f << 220.0f << 246.0;
    // A quarter of 489 pixels is 122.25, which scales to 122 units, so x is -122. The returned
    // half width is the rounded 244, not 244.5.
    QTest::newRow("489 x 400: a quarter across") << 489 << 400 << 122.25 << 100.0 << float(-244 + 122.25 / (489 / 488.0))
                                                 << 100.0f << 244.0;
}

// Before any pass a press arrives in pixels; it is taken where the first
// render will put that pixel.
void test_motore::pressione_prima_passata() {
    QFETCH(int, larghezza);
    QFETCH(int, altezza);
    QFETCH(double, px);
    QFETCH(double, py);
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(double, meta);
    const posizione_premuta p = quintavelo::pressione_prima_passata(larghezza, altezza, px, py);
    QCOMPARE(p.x, x);
    QCOMPARE(p.y, y);
    QCOMPARE(p.meta_larghezza, meta);
}

// The index 'campo' runs over 16 fields: 0 is the scheme, 1 to 9 the zebra channels, 10 to 12 the
// speeds, then brightness, saturation and permutation.
void test_motore::campo_colore_cambiato_tra_righe_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<int>("campo");  // index into the setters below
    const char* nomi[] = {"modo", "rp", "vp", "bp", "rd", "vd", "bd", "ri", "vi", "bi",
                          "vel1", "vel2", "vel3", "lum", "sat", "perm"};
    for (int i = 0; i < 16; ++i) {
        // zebra fields show under the zebra scheme, the others under multicolour
        const int modo = (i >= 1 && i <= 9) ? 1 : 4;
        QTest::newRow(qPrintable(QString("%1 changed at a yield recolours the rows after it").arg(nomi[i]))) << modo << i;
    }
}

// Every field the colouring reads, changed during a recolour, takes effect
// from the next row: no row after it keeps colours made for the old value.
void test_motore::campo_colore_cambiato_tra_righe() {
    QFETCH(int, modo);
    QFETCH(int, campo);
    const auto cambia = [campo](insieme_parametri& p) {
        // The scheme fills slot 0 so that indices 1 to 9 match 'campo' directly; changing the
        // scheme has its own branch below.
        std::int16_t* interi[] = {&p.modo, &p.rp, &p.vp, &p.bp, &p.rd, &p.vd, &p.bd, &p.ri, &p.vi, &p.bi};
        double* reali[] = {&p.vel1, &p.vel2, &p.vel3};
        if (campo == 0) p.modo = p.modo == 1 ? 4 : 1;
        else if (campo <= 9) *interi[campo] = std::int16_t(*interi[campo] == 77 ? 78 : 77);
        else if (campo <= 12) *reali[campo - 10] += 1.25;
        else if (campo == 13) p.lum = 60;
        else if (campo == 14) p.sat = 40;
        else p.perm = 6;
    };
    superficie_prova s(60, 40);
    motore m(s);
    m.inizializza();
    m.parametri.modo = std::int16_t(modo);
    m.parametri.centrox = -0.75;  // counts of every parity, inside and out
    m.parametri.ingr = 2;
    m.disegno();
    // Yields are counted over the surface's whole life, so the render's own yields are added. The
    // action runs once rows 0 to 19 are painted, and row 20 is the first to see the change.
    const int k = s.cessioni + 20;  // the 20th row of the recolour
    s.azioni[k] = [&] { cambia(m.parametri); };
    insieme_parametri prima = m.parametri, dopo = m.parametri;
    cambia(dopo);
    s.punti.clear();
    m.agg_cols();
    int cambiati = 0;
    std::size_t i = 0;
    for (int riga = 0; i < s.punti.size(); ++riga) {
        const double y = y_riga(m.ymin, riga);
        // Walks the samples as the pass does and steps the index by 2 to skip the progress pixels.
        for (double x = m.xmin; x <= m.xmax; x += 0.9, i += 2) {
            const std::int16_t n = m.mappa.leggi(arrotonda(x), arrotonda(y));
            const colore atteso = colore_pixel(n, riga < 20 ? prima : dopo);
            QCOMPARE(s.punti[i].c, atteso);
            cambiati += riga >= 20 && !(atteso == colore_pixel(n, prima));
        }
    }
    // Without this the test would pass even if the changed field had no effect on any row after
    // the change.
    QVERIFY(cambiati > 0);  // the change shows
}

// The floor applies to the absolute value, and the replacement is +0.1, so a small negative
// magnification loses its sign while -1 and -2 are kept.
void test_motore::minimo_ingrandimento_data() {
    QTest::addColumn<double>("ingr");
    QTest::addColumn<double>("dopo");
    QTest::newRow("0.05 becomes 0.1") << 0.05 << 0.1;
    QTest::newRow("-0.05 becomes +0.1") << -0.05 << 0.1;
    QTest::newRow("0 becomes 0.1") << 0.0 << 0.1;
    QTest::newRow("0.1 stays") << 0.1 << 0.1;
    QTest::newRow("-2 stays") << -2.0 << -2.0;
    QTest::newRow("-1 stays") << -1.0 << -1.0;
}

void test_motore::minimo_ingrandimento() {
    QFETCH(double, ingr);
    QFETCH(double, dopo);
    superficie_prova s(40, 30);
    motore m(s);
    m.inizializza();
    m.parametri.ingr = ingr;
    m.disegno();
    // The render writes the corrected value back into the parameters instead of using it for
    // itself alone.
    QCOMPARE(m.parametri.ingr, dopo);
    // the recolour does not apply the floor
    m.parametri.ingr = 0.05;
    m.agg_cols();
    QCOMPARE(m.parametri.ingr, 0.05);
}

void test_motore::un_bip_per_passata() {
    superficie_prova s(60, 40);
    motore m(s);
    m.inizializza();
    // a recolour right after start-up stops at once and draws nothing
    m.agg_cols();
    QCOMPARE(s.bip_contati, 1);
    QCOMPARE(s.n_punti, 0L);
    QCOMPARE(s.cessioni, 0);
    // A recolour that meets a 0 count sets 'yy' to the current row minus 2: the first row is at
    // -20, hence -22. The beep comes even though nothing was drawn.
    QVERIFY(m.yy == -22.0);
    m.disegno();
    QCOMPARE(s.bip_contati, 2);
    m.agg_cols();
    QCOMPARE(s.bip_contati, 3);
}

void test_motore::ricolora_dopo_disegno() {
    superficie_prova s(60, 40);
    motore m(s);
    m.inizializza();
    m.parametri.modo = 2;
    m.disegno();
    const std::vector<prova::punto_registrato> disegnati = s.punti;
    // the recolour uses the stored counts, whatever the view says now
    m.parametri.centrox = 5;
    m.parametri.ingr = 1000;
    m.parametri.modo = 3;
    s.punti.clear();
    m.agg_cols();
    QCOMPARE(s.punti.size(), disegnati.size());
    QCOMPARE(m.parametri.ingr, 1000.0);
    const insieme_parametri p3 = m.parametri;
    std::size_t i = 0;
    // The bounds are half of 60 x 40, and the repeated addition reproduces the engine's own
    // positions.
    for (double y = -20; y <= 20; y += 0.9) {
        for (double x = -30; x <= 30; x += 0.9, i += 2) {
            QCOMPARE(s.punti[i].x, float(x));
            QCOMPARE(s.punti[i].y, float(y));
            // Steps of 0.9 are shorter than a cell, so two samples can fall in one cell and the
            // later count replaces the earlier. The expected colour is therefore taken from the
            // grid and not from the first picture.
            const std::int16_t n = m.mappa.leggi(arrotonda(x), arrotonda(y));
            QVERIFY(n >= 1 && n <= 1025);
            QCOMPARE(s.punti[i].c, colore_pixel(n, p3));
        }
    }
    QCOMPARE(i, disegnati.size());
}

void test_motore::ricolora_dopo_cambio_area() {
    superficie_prova s(60, 40);
    motore m(s);
    m.inizializza();
    m.disegno();
    // larger: the first sample lies in a cell no render wrote
    s.ridimensiona(80, 40);
    s.punti.clear();
    m.agg_cols();
    QCOMPARE(s.punti.size(), std::size_t(0));
    QCOMPARE(s.bip_contati, 2);
    // smaller: the middle of the last picture, at the same scale
    s.ridimensiona(30, 20);
    s.punti.clear();
    m.agg_cols();
    QCOMPARE(s.bip_contati, 3);
    // The 20 units of height give 23 rows, since 20 / 0.9 is about 22.2 steps.
    QCOMPARE(long(s.punti.size()), 2L * campioni_riga(-15, 15) * 23);
    QVERIFY(m.yy > m.ymax);  // ran to its end
}

void test_motore::parametro_cambiato_tra_righe() {
    const int k = 50;  // the change lands at the 50th yield: rows from index 50 see it
    superficie_prova s(120, 100);
    motore m(s);
    m.inizializza();
    m.parametri.ingr = 2;
    s.azioni[k] = [&] { m.parametri.centrox = 0.25; };
    m.disegno();

    // Two undisturbed renders, one per centre, serve as references for the rows before and after
    // the change.
    superficie_prova s_vecchia(120, 100), s_nuova(120, 100);
    motore vecchia(s_vecchia), nuova(s_nuova);
    vecchia.inizializza();
    nuova.inizializza();
    vecchia.parametri.ingr = nuova.parametri.ingr = 2;
    nuova.parametri.centrox = 0.25;
    vecchia.disegno();
    nuova.disegno();

    // Row 50 lies at about -50 + 45 = -5 and row 49 at about -5.9, which rounds to -6. The two
    // rows write different cells, so the boundary is sharp.
    const int soglia = arrotonda(y_riga(-50, k));
    int diversi = 0;
    for (int r = -50; r <= 50; ++r) {
        const motore& rif = r < soglia ? vecchia : nuova;
        for (int c = -60; c <= 60; ++c) {
            QCOMPARE(m.mappa.leggi(c, r), rif.mappa.leggi(c, r));
            diversi += vecchia.mappa.leggi(c, r) != nuova.mappa.leggi(c, r);
        }
    }
    QVERIFY(diversi > 1000);  // the two views really differ
    // and so do the rows on either side of the change, so a change a row late or early shows
    for (const int r : {soglia - 1, soglia}) {
        bool diversa = false;
        for (int c = -60; c <= 60; ++c) diversa = diversa || vecchia.mappa.leggi(c, r) != nuova.mappa.leggi(c, r);
        QVERIFY(diversa);
    }
}

void test_motore::disegno_annidato_in_disegno() {
    superficie_prova s(60, 40);
    motore m(s);
    m.inizializza();
    long punti_dopo_interno = -1;
    int cessioni_dopo_interno = -1;
    // The nested pass keeps raising the same yield counter, so action 3 is not reached again and
    // there is no recursion.
    s.azioni[3] = [&] {
        m.disegno();
        punti_dopo_interno = s.n_punti;
        cessioni_dopo_interno = s.cessioni;
    };
    m.disegno();
    // the inner pass drew everything; the outer one ends at once with its beep
    QCOMPARE(s.bip_contati, 2);
    QCOMPARE(s.n_punti, punti_dopo_interno);
    QCOMPARE(s.cessioni, cessioni_dopo_interno);
    // The 3 yields before nesting plus the 45 rows of the complete inner pass. The outer loop
    // finds 'yy' already past the top and yields no more.
    QCOMPARE(long(cessioni_dopo_interno), 3L + 45);
}

void test_motore::ricolora_annidato_in_primo_disegno() {
    const int k = 10;
    superficie_prova s(480, 400);
    motore m(s);
    m.inizializza();
    vista_lontana(m);
    double yy_dopo = 0;
    std::size_t da = 0;
    // The action runs after 10 rows are stored, with row 10 still at 0. The nested recolour
    // therefore has rows to repaint and then a place to stop.
    s.azioni[k] = [&] {
        m.agg_cols();
        yy_dopo = m.yy;
        da = s.punti.size();
    };
    m.disegno();
    // the recolour repainted rows 0..k-1 and stopped at the first sample of row k
    const double y0 = y_riga(-200, k);
    QVERIFY(yy_dopo == y0 - 2);  // exactly, not within a tolerance
    QCOMPARE(s.bip_contati, 2);
    // the render then carries on from y0 - 1.1 up to the top edge
    QCOMPARE(s.punti[da].y, float(y0 - 2 + 0.9));
    QCOMPARE(s.punti[da].x, -240.0f);
    QVERIFY(m.yy > 200);
    // Every cell in the column is filled, so the step back caused by the recolour skipped no row.
    for (int r = -200; r < 200; ++r) QCOMPARE(m.mappa.leggi(0, r), std::int16_t(1));
}

void test_motore::area_grande() {
    superficie_prova s(1700, 1300);
    // This area takes millions of points, and the test needs the grid and not the list of points.
    s.registra = false;
    motore m(s);
    m.inizializza();
    vista_lontana(m);
    m.disegno();
    QCOMPARE(m.xmax, std::int16_t(850));
    QCOMPARE(m.ymax, std::int16_t(650));
    // The probes lie on both sides of 800 and 600 to show that the grid holds larger areas. Column
    // 850 is left out because the last sample is at about 849.2 and goes into cell 849.
    for (int c : {-850, -801, 0, 801, 849})
        for (int r : {-650, -601, 0, 601, 649}) QCOMPARE(m.mappa.leggi(c, r), std::int16_t(1));
    const int bip = s.bip_contati;
    m.agg_cols();
    QCOMPARE(s.bip_contati, bip + 1);
    QVERIFY(m.yy > m.ymax);  // no early stop: every cell was there
}

void test_motore::area_minuscola_data() {
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<int>("altezza");
    QTest::addColumn<long>("punti");
    QTest::newRow("0 x 0") << 0 << 0 << 0L;
    // A width of 1 gives a half width of 0, so no points are drawn, whatever the height.
    QTest::newRow("1 wide") << 1 << 50 << 0L;
    QTest::newRow("0 wide") << 0 << 50 << 0L;
    // A half height of 0 still gives one row, at y 0, while the half width of 10 gives 23 samples
    // and as many progress pixels.
    QTest::newRow("1 high: one row at y 0") << 20 << 1 << 2L * campioni_riga(-10, 10);
}

void test_motore::area_minuscola() {
    QFETCH(int, larghezza);
    QFETCH(int, altezza);
    QFETCH(long, punti);
    superficie_prova s(larghezza, altezza);
    motore m(s);
    m.inizializza();
    m.disegno();
    QCOMPARE(s.n_punti, punti);
    QCOMPARE(s.bip_contati, 1);
    // A half width of 0 must not reach the mapping as a divisor, which would leave an infinity or
    // a NaN in the sample members.
    QVERIFY(std::isfinite(m.cx) && std::isfinite(m.cy));
    m.agg_cols();
    QCOMPARE(s.bip_contati, 2);
}

void test_motore::finestra_chiusa_durante_passata() {
    superficie_prova s(60, 40);
    motore m(s);
    m.inizializza();
    long punti = -1;
    // Closing at the fifth yield must end the pass there: no sixth row, no further yield and no
    // closing beep, unlike a recolour that stops at an empty cell.
    s.azioni[5] = [&] {
        s.chiudi();
        punti = s.n_punti;
    };
    m.disegno();
    QCOMPARE(s.cessioni, 5);
    QCOMPARE(s.n_punti, punti);
    QCOMPARE(s.bip_contati, 0);
    // nothing more starts on a closed window
    m.disegno();
    m.agg_cols();
    QCOMPARE(s.n_punti, punti);
    QCOMPARE(s.bip_contati, 0);
}

// The guiless main creates no GUI application, so the tests need no display. The moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(test_motore)
#include "test_motore.moc"
