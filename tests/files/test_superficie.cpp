// The off-screen picture surface: plotting a whole row at once gives the
// picture that plotting sample by sample gives.

#include <QTest>

#include "engine/motore.h"
#include "files/superficie_immagine.h"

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

}  // namespace

class test_superficie : public QObject {
    Q_OBJECT
private slots:
    void riga_come_punti_data();
    void riga_come_punti();
    void canale_in_interi();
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
