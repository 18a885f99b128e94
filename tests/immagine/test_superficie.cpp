// SPDX-License-Identifier: GPL-3.0-or-later
// The off-screen picture surface: plotting a whole row at once gives the
// picture that plotting sample by sample gives.

#include <QBuffer>
#include <QTest>
#include <cmath>
#include <vector>

#include "engine/motore.h"
#include "immagine/salvataggio.h"
#include "immagine/superficie_immagine.h"

using namespace quintavelo;

namespace {

// Forwards every operation to a picture surface but plots rows through the
// interface's own sample-by-sample loop.
class per_punti : public superficie {
public:
    per_punti(int w, int h) : dentro(w, h) {}
    void unita_pixel() override { dentro.unita_pixel(); }
    int larghezza_pixel() const override { return dentro.larghezza_pixel(); }
    int altezza_pixel() const override { return dentro.altezza_pixel(); }
    void imposta_coordinate(double s, double a, double d, double b) override { dentro.imposta_coordinate(s, a, d, b); }
    void punto(float x, float y, colore c) override { dentro.punto(x, y, c); }
    void cedi_eventi() override { fermo = ++cessioni >= fino; }
    void bip() override {}
    float casuale() override { return dentro.casuale(); }
    bool chiusa() const override { return fermo; }

    superficie_immagine dentro;
    int cessioni = 0, fino = 1 << 30;
    bool fermo = false;
};

class a_righe : public superficie_immagine {
public:
    using superficie_immagine::superficie_immagine;
    void cedi_eventi() override { fermo = ++cessioni >= fino; }
    bool chiusa() const override { return fermo; }
    int cessioni = 0, fino = 1 << 30;
    bool fermo = false;
};

// floor(a / b) for b > 0.
long long floor_div(long long a, long long b) { return a / b - (a % b != 0 && a < 0 ? 1 : 0); }

// The exact floor rule, in integers: x * W is exact in double (a float
// times a 16-bit size), and floor(v / s) = floor(floor(v) / s) for a whole s.
long long colonna_esatta(float x, int sinistra, int destra, int w) {
    const double t = static_cast<double>(x) * w;
    return floor_div(static_cast<long long>(std::floor(t)) - static_cast<long long>(sinistra) * w, destra - sinistra);
}
// y grows upwards: floor((y - top) * H / (bottom - top)) = floor((top * H - y * H) / (top - bottom)).
long long riga_esatta(float y, int alto, int basso, int h) {
    const double t = static_cast<double>(y) * h;
    return floor_div(static_cast<long long>(alto) * h - static_cast<long long>(std::ceil(t)), alto - basso);
}

// A distinct colour for each sample, never black.
colore colore_campione(int i) { return {static_cast<std::uint8_t>(i & 255), static_cast<std::uint8_t>(i >> 8), 255}; }

// The sample positions of a sweep from -meta while <= meta, as the pass forms them.
std::vector<float> posizioni(int meta) {
    std::vector<float> p;
    for (double v = -meta; v <= meta; v += 0.9) p.push_back(static_cast<float>(v));
    return p;
}

}  // namespace

class test_superficie : public QObject {
    Q_OBJECT
private slots:
    void riga_come_punti_data();
    void riga_come_punti();
    void canale_in_interi();
    void atterraggio_esatto_data();
    void atterraggio_esatto();
    void bmp_come_qt_data();
    void bmp_come_qt();
};

void test_superficie::riga_come_punti_data() {
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<int>("altezza");
    QTest::addColumn<int>("fino");  // yields before the pass is cut short
    QTest::newRow("whole pass 120 x 100") << 120 << 100 << (1 << 30);
    QTest::newRow("odd 91 x 67, cut with the progress band showing") << 91 << 67 << 30;
    QTest::newRow("3 x 3") << 3 << 3 << (1 << 30);
    QTest::newRow("1 wide: nothing lands") << 1 << 20 << (1 << 30);
}

void test_superficie::riga_come_punti() {
    QFETCH(int, larghezza);
    QFETCH(int, altezza);
    QFETCH(int, fino);
    per_punti a(larghezza, altezza);
    a_righe b(larghezza, altezza);
    a.fino = b.fino = fino;
    motore ma(a), mb(b);
    for (motore* m : {&ma, &mb}) {
        m->inizializza();
        m->parametri.modo = 4;
    }
    ma.disegno();
    mb.disegno();
    QCOMPARE(b.immagine(), a.dentro.immagine());
    // the recolour too, and the generators kept in step
    a.fino = b.fino = 1 << 30;
    a.fermo = b.fermo = false;
    ma.parametri.modo = mb.parametri.modo = 3;
    ma.agg_cols();
    mb.agg_cols();
    QCOMPARE(b.immagine(), a.dentro.immagine());
    QCOMPARE(b.casuale(), a.casuale());
}

void test_superficie::atterraggio_esatto_data() {
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<int>("altezza");
    // scaling by W / span first put the right-edge sample one column inside at these widths
    for (int w : {649, 1513, 1657, 1693, 1837}) QTest::addRow("%d wide, sample on the right edge", w) << w << 37;
    // y: rounding x - left first put the sample at y = 1.6e-15 one row low
    QTest::newRow("36 high, a sample just above 0") << 40 << 36;
    QTest::newRow("10 x 10, the smallest fully covered") << 10 << 10;
    QTest::newRow("odd 11 x 9") << 11 << 9;
    QTest::newRow("odd 491 x 441") << 491 << 441;
    QTest::newRow("even 480 x 400") << 480 << 400;
    QTest::newRow("2 x 2") << 2 << 2;
    QTest::newRow("wider than the grid, 3203 x 2401") << 3203 << 2401;
}

void test_superficie::atterraggio_esatto() {
    QFETCH(int, larghezza);
    QFETCH(int, altezza);
    const int xmax = arrotonda(larghezza / 2.0), ymax = arrotonda(altezza / 2.0);
    const std::vector<float> xs = posizioni(xmax), ys = posizioni(ymax);

    // A row of samples, each in its own colour: every pixel holds the last
    // sample whose exact floor is its column, and the rest stays black.
    superficie_immagine s(larghezza, altezza);
    s.imposta_coordinate(-xmax, ymax, xmax, -ymax);
    std::vector<colore> colori;
    for (int i = 0; i < static_cast<int>(xs.size()); ++i) colori.push_back(colore_campione(i));
    const float y = ys[ys.size() / 2];
    const long long riga = riga_esatta(y, ymax, -ymax, altezza);
    QVERIFY(riga >= 0 && riga < altezza);
    s.riga_campioni(xs.data(), static_cast<int>(xs.size()), y, 1e9f, colori.data());
    std::vector<QRgb> attesa(static_cast<std::size_t>(larghezza), qRgb(0, 0, 0));
    for (int i = 0; i < static_cast<int>(xs.size()); ++i) {
        const long long c = colonna_esatta(xs[static_cast<std::size_t>(i)], -xmax, xmax, larghezza);
        if (c >= 0 && c < larghezza) attesa[static_cast<std::size_t>(c)] = qRgb(colori[i].r, colori[i].g, colori[i].b);
    }
    for (int c = 0; c < larghezza; ++c)
        if (s.immagine().pixel(c, static_cast<int>(riga)) != attesa[static_cast<std::size_t>(c)])
            QFAIL(qPrintable(QString("column %1 of %2").arg(c).arg(larghezza)));

    // A column of points: every row holds the last sample whose exact floor is its row.
    superficie_immagine t(larghezza, altezza);
    t.imposta_coordinate(-xmax, ymax, xmax, -ymax);
    const float x = xs[xs.size() / 2];
    const long long colonna = colonna_esatta(x, -xmax, xmax, larghezza);
    std::vector<QRgb> attese(static_cast<std::size_t>(altezza), qRgb(0, 0, 0));
    for (int j = 0; j < static_cast<int>(ys.size()); ++j) {
        const colore c = colore_campione(j);
        t.punto(x, ys[static_cast<std::size_t>(j)], c);
        const long long r = riga_esatta(ys[static_cast<std::size_t>(j)], ymax, -ymax, altezza);
        if (r >= 0 && r < altezza) attese[static_cast<std::size_t>(r)] = qRgb(c.r, c.g, c.b);
    }
    for (int r = 0; r < altezza; ++r)
        if (t.immagine().pixel(static_cast<int>(colonna), r) != attese[static_cast<std::size_t>(r)])
            QFAIL(qPrintable(QString("row %1 of %2").arg(r).arg(altezza)));

    // The right and bottom edges themselves lie outside the picture.
    superficie_immagine u(larghezza, altezza);
    u.imposta_coordinate(-xmax, ymax, xmax, -ymax);
    u.punto(static_cast<float>(xmax), 0, colore_campione(1));
    u.punto(0, static_cast<float>(-ymax), colore_campione(2));
    u.punto(static_cast<float>(-xmax), static_cast<float>(ymax), colore_campione(3));
    QCOMPARE(u.colonna_pixel(static_cast<float>(xmax)), -1);
    QCOMPARE(u.riga_pixel(static_cast<float>(-ymax)), -1);
    QCOMPARE(u.immagine().pixel(0, 0), qRgb(3, 0, 255));  // the top-left corner is inside
}

void test_superficie::bmp_come_qt_data() {
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<int>("altezza");
    QTest::addColumn<int>("threads");
    // every padding of a 24-bit row: 3 w mod 4 is 0, 3, 2, 1
    for (int w = 1; w <= 8; ++w) QTest::addRow("%d x 3", w) << w << 3 << 1;
    QTest::newRow("1 x 1") << 1 << 1 << 1;
    QTest::newRow("even 480 x 2") << 480 << 2 << 1;
    QTest::newRow("odd 491 x 7") << 491 << 7 << 1;
    QTest::newRow("odd 1657 x 5") << 1657 << 5 << 1;
    // rows shared out: pieces meet without a gap or an overlap
    QTest::newRow("odd 1657 x 701 on 7 threads (4 pieces)") << 1657 << 701 << 7;
    QTest::newRow("even 1600 x 1200 on 3 threads") << 1600 << 1200 << 3;
}

void test_superficie::bmp_come_qt() {
    QFETCH(int, larghezza);
    QFETCH(int, altezza);
    QFETCH(int, threads);
    QImage img(larghezza, altezza, QImage::Format_RGB32);
    std::uint32_t k = 12345;
    for (int y = 0; y < altezza; ++y)
        for (int x = 0; x < larghezza; ++x) {
            k = k * 1664525u + 1013904223u;
            // the top byte too: RGB32 ignores it, and so must the file
            reinterpret_cast<QRgb*>(img.scanLine(y))[x] = k;
        }
    img.setDotsPerMeterX(1000);  // the file says 3780 whatever the picture says
    QImage riferimento = img;
    riferimento.setDotsPerMeterX(3780);
    riferimento.setDotsPerMeterY(3780);
    QByteArray attesi;
    QBuffer buffer(&attesi);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(riferimento.save(&buffer, "BMP"));
    QCOMPARE(bmp_immagine(img, threads), attesi);
}

void test_superficie::canale_in_interi() {
    // every value the generator can give, ties to even included
    for (std::uint32_t k = 0; k < (1u << 24); ++k) {
        const float r = static_cast<float>(k) / 16777216.0f;
        if (superficie_immagine::canale_24(k) != canale_avanzamento(r))
            QFAIL(qPrintable(QString("k = %1").arg(k)));
    }
}

QTEST_GUILESS_MAIN(test_superficie)
#include "test_superficie.moc"
