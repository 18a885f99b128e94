// SPDX-License-Identifier: GPL-3.0-or-later
// A view rendered in bands: the same pixels and counts as the pass that
// paints the whole picture, whatever the bands and the threads; the mean of
// K x K samples for a supersampled picture, checked against plain grids
// computed here; and the PNG of the rows, read back.

#include <QImage>
#include <QTest>

#include <cerrno>
#include <mutex>
#include <set>

#include "engine/iterazione.h"
#include "engine/motore.h"
#include "engine/veloce/veloce.h"
#include "engine/vista.h"
#include "immagine/superficie_immagine.h"
#include "tools/png_righe.h"
#include "tools/righe_immagine.h"

using namespace quintavelo;

namespace {

struct vista_prova {
    double centrox, centroy, ingr, zreal;
    short modo;
};

insieme_parametri parametri_di(const vista_prova& v) {
    insieme_parametri p = parametri_predefiniti();
    p.centrox = v.centrox;
    p.centroy = v.centroy;
    p.ingr = v.ingr;
    p.zreal = v.zreal;
    p.modo = v.modo;
    return p;
}

const vista_prova classica{-0.5, 0, 1, 0, 1};
const vista_prova bordo{-0.743643887037151, 0.131825904205330, 1e4, 0, 4};
const vista_prova dentro{-0.1, 0, 8, 0.1, 2};

class superficie_muta : public superficie_immagine {
public:
    superficie_muta(int w, int h) : superficie_immagine(w, h, false) {}
    bool solo_immagine() const override { return true; }
};

// The whole-picture pass: its picture and its count grid over the area, as text.
struct passata_intera {
    QImage immagine;
    QByteArray conti;
};

passata_intera passata(const insieme_parametri& p, int w, int h) {
    superficie_muta s(w, h);
    motore m(s);
    m.inizializza();
    m.parametri = p;
    m.usa_calcolatore(calcolatore_veloce(0));
    m.finitura();
    passata_intera r{s.immagine(), {}};
    r.conti = QByteArray::number(m.xmin) + ' ' + QByteArray::number(m.xmax) + ' ' + QByteArray::number(m.ymin) + ' ' +
              QByteArray::number(m.ymax) + '\n';
    for (int riga = m.ymax; riga >= m.ymin; --riga)
        for (int col = m.xmin; col <= m.xmax; ++col)
            r.conti += QByteArray::number(m.mappa.leggi(col, riga)) + (col < m.xmax ? ' ' : '\n');
    return r;
}

// What produci_righe hands over, put together.
struct raccolta {
    QImage immagine;           // from the bands
    QImage da_righe;           // from the rows as they are done
    QByteArray conti;
    std::vector<int> ordine;   // first device row of each band
    esito e;
};

raccolta raccogli(const richiesta_righe& r, bool dal_basso = false) {
    raccolta x;
    x.immagine = QImage(r.larghezza, r.altezza, QImage::Format_RGB32);
    x.immagine.fill(Qt::red);
    x.da_righe = x.immagine.copy();
    uchar* const base = x.da_righe.bits();  // detached here, not in the threads
    std::mutex m;
    std::set<int> viste;
    bool doppia = false;
    consumatori_righe c;
    c.dal_basso = dal_basso;
    c.riga = [&](int riga, const pixel_rgb* pixel) {
        std::memcpy(base + riga * x.da_righe.bytesPerLine(), pixel, static_cast<std::size_t>(r.larghezza) * 4);
        const std::lock_guard l(m);
        doppia = doppia || !viste.insert(riga).second;
    };
    c.fascia = [&](const fascia_righe& f) {
        if (f.pixel) {
            x.ordine.push_back(f.da);
            for (int i = 0; i < f.n; ++i)
                std::memcpy(x.immagine.scanLine(f.da + i), f.pixel + static_cast<std::size_t>(i) * r.larghezza,
                            static_cast<std::size_t>(r.larghezza) * 4);
        }
        x.conti.append(f.conti.data(), static_cast<qsizetype>(f.conti.size()));
        return esito{};
    };
    x.e = produci_righe(r, c);
    if (doppia) x.e = fallito("a row handed over twice");
    return x;
}

// One plain grid: a sample in each pixel at offset (2s + 1) / 2K across and
// (2t + 1) / 2K down, iterated and coloured sample by sample.
QImage griglia_spostata(const insieme_parametri& p, int w, int h, int k, int s, int t) {
    const geometria g = geometria_area(w, h);
    const double ingr = ingr_minimo(p.ingr);
    const campi_colore campi = campi_colore_di(p);
    QImage im(w, h, QImage::Format_RGB32);
    for (int r = 0; r < h; ++r) {
        const double y = g.ymax - (double(g.ymax) * double(2 * k * r + 2 * t + 1)) / double(k * h);
        const double cy = p.centroy + ((2.0 * y) / g.xmax) / ingr;
        for (int c = 0; c < w; ++c) {
            const double x = g.xmin + (double(g.xmax) * double(2 * k * c + 2 * s + 1)) / double(k * w);
            const double cx = p.centrox + ((2.0 * x) / g.xmax) / ingr;
            double zr, zi;
            const colore col = colore_pixel(conta_fuga(cx, cy, p.zreal, p.zimm, zr, zi), campi);
            im.setPixel(c, r, qRgb(col.r, col.g, col.b));
        }
    }
    return im;
}

// Channel by channel, the mean of the pictures rounded to the nearest, halves to even.
QImage media(const std::vector<QImage>& immagini) {
    QImage m = immagini[0];
    const int n = static_cast<int>(immagini.size());
    const auto tonda = [n](int somma) {
        const double v = double(somma) / n;
        const double f = std::floor(v);
        return v - f > 0.5 || (v - f == 0.5 && std::fmod(f, 2) != 0) ? int(f) + 1 : int(f);
    };
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (const QImage& im : immagini) {
                const QRgb c = im.pixel(x, y);
                r += qRed(c);
                g += qGreen(c);
                b += qBlue(c);
            }
            m.setPixel(x, y, qRgb(tonda(r), tonda(g), tonda(b)));
        }
    return m;
}

}  // namespace

Q_DECLARE_METATYPE(vista_prova)

class test_righe_immagine : public QObject {
    Q_OBJECT
private slots:
    void come_la_passata_data();
    void come_la_passata();
    void dal_basso();
    void area_troppo_piccola();
    void campionamento_data();
    void campionamento();
    void campionamento_e_conti();
    void fascia_fallita();
    void png_data();
    void png();
    void png_scrittura_fallita();
};

void test_righe_immagine::come_la_passata_data() {
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<int>("altezza");
    QTest::addColumn<vista_prova>("vista");
    QTest::addColumn<int>("per_fascia");
    QTest::addColumn<int>("threads");
    QTest::newRow("even, one band") << 320 << 240 << classica << 0 << 0;
    QTest::newRow("odd, a row a band") << 101 << 77 << bordo << 1 << 0;
    QTest::newRow("odd, seven rows a band, one thread") << 161 << 91 << dentro << 7 << 1;
    QTest::newRow("smallest, two rows a band") << 10 << 10 << bordo << 2 << 3;
    QTest::newRow("wide and low, bands of 13") << 333 << 19 << classica << 13 << 0;
    QTest::newRow("tall and narrow, bands of 64") << 17 << 401 << bordo << 64 << 0;
}

// The pixels and the counts, band by band and row by row, are the whole
// pass's; every band boundary, the last row's too, comes up in some row.
void test_righe_immagine::come_la_passata() {
    QFETCH(int, larghezza);
    QFETCH(int, altezza);
    QFETCH(vista_prova, vista);
    QFETCH(int, per_fascia);
    QFETCH(int, threads);
    const insieme_parametri p = parametri_di(vista);
    QVERIFY(righe_possibili(larghezza, altezza));
    const passata_intera attesa = passata(p, larghezza, altezza);

    richiesta_righe r{p, larghezza, altezza};
    r.threads = threads;
    r.conti = true;
    r.righe_per_fascia = per_fascia;
    const raccolta x = raccogli(r);
    QVERIFY2(x.e.ok, qPrintable(x.e.errore));
    QCOMPARE(x.immagine, attesa.immagine);
    QCOMPARE(x.da_righe, attesa.immagine);
    QCOMPARE(x.conti, attesa.conti);
    QVERIFY(std::is_sorted(x.ordine.begin(), x.ordine.end()));
    if (per_fascia > 0) QVERIFY(x.ordine.size() > 1);

    // the picture alone, and the counts alone, the same
    r.conti = false;
    QCOMPARE(raccogli(r).immagine, attesa.immagine);
    r.conti = true;
    r.immagine = false;
    QCOMPARE(raccogli(r).conti, attesa.conti);
}

// For a BMP written in its own order: the bands bottom first, the same pixels.
void test_righe_immagine::dal_basso() {
    const insieme_parametri p = parametri_di(bordo);
    richiesta_righe r{p, 121, 83};
    r.righe_per_fascia = 9;
    for (int k : {1, 3}) {
        r.campionamento = k;
        const raccolta su = raccogli(r), giu = raccogli(r, true);
        QVERIFY(giu.e.ok);
        QCOMPARE(giu.immagine, su.immagine);
        QCOMPARE(giu.da_righe, su.immagine);
        QVERIFY(std::is_sorted(giu.ordine.rbegin(), giu.ordine.rend()));
        QVERIFY(giu.ordine.size() > 2);
    }
}

// Under 10 pixels a device row may keep a progress pixel of the sweep:
// only the pass gives that picture.
void test_righe_immagine::area_troppo_piccola() {
    QVERIFY(!righe_possibili(9, 40));
    QVERIFY(!righe_possibili(40, 9));
    QVERIFY(!righe_possibili(2, 2));
    QVERIFY(righe_possibili(10, 10));
}

void test_righe_immagine::campionamento_data() {
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<int>("altezza");
    QTest::addColumn<vista_prova>("vista");
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("per_fascia");
    QTest::newRow("2, even, multicolour boundary") << 64 << 48 << bordo << 2 << 0;
    QTest::newRow("2, odd, classic, bands of 5") << 41 << 27 << classica << 2 << 5;
    QTest::newRow("2, odd, palette, a row a band") << 23 << 31 << dentro << 2 << 1;
    QTest::newRow("3, odd") << 21 << 17 << bordo << 3 << 4;
    QTest::newRow("8, tiny") << 3 << 2 << bordo << 8 << 1;
}

// K x K samples: the mean of the K x K plain grids shifted inside the
// pixel, each computed here sample by sample.
void test_righe_immagine::campionamento() {
    QFETCH(int, larghezza);
    QFETCH(int, altezza);
    QFETCH(vista_prova, vista);
    QFETCH(int, k);
    QFETCH(int, per_fascia);
    const insieme_parametri p = parametri_di(vista);
    std::vector<QImage> griglie;
    for (int t = 0; t < k; ++t)
        for (int s = 0; s < k; ++s) griglie.push_back(griglia_spostata(p, larghezza, altezza, k, s, t));
    richiesta_righe r{p, larghezza, altezza};
    r.campionamento = k;
    r.righe_per_fascia = per_fascia;
    const raccolta x = raccogli(r);
    QVERIFY(x.e.ok);
    const QImage attesa = media(griglie);
    QCOMPARE(x.immagine, attesa);
    QCOMPARE(x.da_righe, attesa);
    // the mean really mixes: some pixel differs from every plain grid
    if (vista.modo == 4) QVERIFY(attesa != griglie[0]);
}

// The counts of a supersampled render are the pass's own, one per sample
// of its plain grid, after the pixels.
void test_righe_immagine::campionamento_e_conti() {
    const insieme_parametri p = parametri_di(bordo);
    richiesta_righe r{p, 57, 43};
    r.campionamento = 2;
    r.conti = true;
    r.righe_per_fascia = 6;
    QCOMPARE(raccogli(r).conti, passata(p, 57, 43).conti);
}

// A band that cannot be taken stops the work: that failure comes back, and
// no band after it is handed over.
void test_righe_immagine::fascia_fallita() {
    for (int k : {1, 2}) {
        richiesta_righe r{parametri_di(classica), 80, 60};
        r.campionamento = k;
        r.righe_per_fascia = 4;
        int bande = 0;
        consumatori_righe c;
        c.fascia = [&](const fascia_righe&) { return ++bande == 3 ? fallito("TERZA") : esito{}; };
        const esito e = produci_righe(r, c);
        QVERIFY(!e.ok);
        QCOMPARE(e.errore, QString("TERZA"));
        QCOMPARE(bande, 3);
    }
}

void test_righe_immagine::png_data() {
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<int>("altezza");
    QTest::addColumn<int>("per_fascia");
    QTest::addColumn<int>("threads");  // of the encoder: 1 is libpng's own rows
    QTest::newRow("one band") << 200 << 150 << 0 << 1;
    QTest::newRow("odd, bands of 7") << 131 << 97 << 7 << 1;
    QTest::newRow("a row a band") << 33 << 12 << 1 << 1;
    // pieces of at least 256 KB of rows: many at this size, one band's last
    // piece shorter than the 32 KB window, bands of a single piece
    QTest::newRow("pieces, one band") << 1601 << 777 << 0 << 8;
    QTest::newRow("pieces, bands of 61 rows") << 1601 << 777 << 61 << 5;
    QTest::newRow("pieces, a row a band") << 2001 << 11 << 1 << 4;
    QTest::newRow("pieces, more threads than pieces") << 57 << 31 << 0 << 15;
}

// The rows as PNG, band by band, read back: the pass's picture.
void test_righe_immagine::png() {
    QFETCH(int, larghezza);
    QFETCH(int, altezza);
    QFETCH(int, per_fascia);
    QFETCH(int, threads);
    const insieme_parametri p = parametri_di(bordo);
    QByteArray file;
    scrittore_png png(larghezza, altezza, [&](const void* d, std::size_t n) {
        file.append(static_cast<const char*>(d), static_cast<qsizetype>(n));
        return 0;
    }, threads);
    richiesta_righe r{p, larghezza, altezza};
    r.righe_per_fascia = per_fascia;
    consumatori_righe c;
    c.fascia = [&](const fascia_righe& f) { return png.righe(f.pixel, f.n) ? esito{} : fallito("PNG"); };
    QVERIFY(produci_righe(r, c).ok);
    QVERIFY(png.fine());
    QCOMPARE(file.left(8), QByteArray("\x89PNG\r\n\x1a\n"));
    const QImage letta = QImage::fromData(file, "PNG").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(letta, passata(p, larghezza, altezza).immagine);
}

// A write that fails (a full disk) ends the file there, with its errno.
void test_righe_immagine::png_scrittura_fallita() {
    const insieme_parametri p = parametri_di(bordo);
    // the second write comes in the middle: a multicolour boundary compresses to more than a buffer
    for (const auto& [quale, threads] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 6}, std::pair{2, 6}}) {
        int scritture = 0;
        const int fallisce_a = quale;  // a lambda takes no structured binding in clang 14
        scrittore_png png(1600, 1200, [&](const void*, std::size_t) { return ++scritture == fallisce_a ? ENOSPC : 0; },
                          threads);
        richiesta_righe r{p, 1600, 1200};
        r.righe_per_fascia = 50;
        consumatori_righe c;
        c.fascia = [&](const fascia_righe& f) { return png.righe(f.pixel, f.n) ? esito{} : fallito("PNG"); };
        const bool righe = produci_righe(r, c).ok;
        QVERIFY(!(righe && png.fine()));
        QCOMPARE(png.errore(), ENOSPC);
        QCOMPARE(scritture, fallisce_a);
        QVERIFY(!png.righe(nullptr, 0));
    }
}

QTEST_GUILESS_MAIN(test_righe_immagine)
#include "test_righe_immagine.moc"
