// SPDX-License-Identifier: GPL-3.0-or-later
// A whole run of a journey with stand-in renders: which files a range
// writes, the parameter files, and what a failure leaves.

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

#include "comune/sonda_ffmpeg.h"
#include "files/file_parametri.h"
#include "tools/film/gira.h"
#include "tools/film/viaggio.h"

using namespace quintavelo;

namespace {

// A stand-in render: a picture whose colour follows the magnification.
QImage disegno_finto(const insieme_parametri& p) {
    // The size matches the 32 by 24 that piano() puts in the plan's settings. A change to one
    // needs the same change to the other, since the film tests feed these pixels to a plan of that
    // size.
    QImage im(32, 24, QImage::Format_RGB32);
    // Only the whole part of the magnification counts, modulo 256: 200 gives a red of 200, while
    // 3.2 and 3.9 give the same picture.
    im.fill(qRgb(static_cast<int>(p.ingr) % 256, 40, 90));
    return im;
}

// The encoded picture goes into dati and nothing is written to disk here; the path is left unnamed
// because it is not used. Files found in the folder afterwards therefore come from gira_film.
esito png(const insieme_parametri& p, int, const percorso_file&, QByteArray& dati) {
    QBuffer b(&dati);
    b.open(QIODevice::WriteOnly);
    return QImageWriter(&b, "png").write(disegno_finto(p)) ? esito{} : fallito("png");
}

// The pointer handed to usa belongs to the local image, so it is valid only during the call. The
// second argument is the row length in pixels, which is bytesPerLine divided by the 4 bytes of an
// RGB32 pixel.
esito pixel(const insieme_parametri& p, int, const funzioni_film::uso_pixel& usa) {
    const QImage im = disegno_finto(p);
    return usa(reinterpret_cast<const std::uint32_t*>(im.constBits()), im.bytesPerLine() / 4);
}

// The journey has n frames in all, of which primo to ultimo, both included, are to be made. The
// two ends differ only in magnification. No output is chosen here: each test sets immagini,
// parametri or filmato itself.
piano_film piano(const QString& cartella, int n, int primo, int ultimo) {
    piano_film p;
    p.a = parametri_predefiniti();
    p.b = p.a;
    p.b.ingr = 200;
    p.fotogrammi = n;
    p.primo = primo;
    p.ultimo = ultimo;
    p.paralleli = 3;
    p.impostazioni.larghezza = 32;
    p.impostazioni.altezza = 24;
    (void)cartella;
    return p;
}

// Hidden entries are listed too, so a leftover dot file would make a comparison fail. Sorting by
// name gives a fixed order to compare with a literal list.
QStringList contenuto(const QString& cartella) {
    return QDir(cartella).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

class test_gira : public QObject {
    Q_OBJECT
private slots:
    void immagini_e_parametri_di_un_intervallo();
    void solo_i_parametri();
    void un_fotogramma_fallito_lascia_quelli_prima();
    void filmato_fallito_non_lascia_niente();
    void filmato_di_un_intervallo();
};

void test_gira::immagini_e_parametri_di_un_intervallo() {
    QTemporaryDir d;
    piano_film p = piano(d.path(), 10, 3, 6);
    nomi_fotogrammi n;
    QVERIFY(nomi_fotogrammi::leggi(QString(d.path() + "/f-%03d.png"), n));
    p.immagini = n;
    // The parameter files take their numbering from the picture pattern, so frame 3 gives
    // f-003.png and f-003.qvl.
    p.parametri = n.in_cartella(QFile::encodeName(d.path()), "qvl");
    QList<int> avanzamento;
    const esito e = gira_film(p, {png, pixel, [&](int fatti, int totali) { avanzamento << fatti << totali; }});
    QVERIFY2(e, qPrintable(e.errore));
    QCOMPARE(contenuto(d.path()), QStringList({"f-003.png", "f-003.qvl", "f-004.png", "f-004.qvl", "f-005.png",
                                                "f-005.qvl", "f-006.png", "f-006.qvl"}));
    // Progress counts the frames of the range and not their numbers in the journey: 3 to 6 is four
    // frames, reported as 1 of 4 up to 4 of 4.
    QCOMPARE(avanzamento, QList<int>({1, 4, 2, 4, 3, 4, 4, 4}));
    for (int k = 3; k <= 6; ++k) {
        insieme_parametri letto;
        QVERIFY(leggi_parametri(QString(d.path() + "/f-%1.qvl").arg(k, 3, 10, QChar('0')), letto));
        // The position is measured on the whole journey of 10 frames. A range is a slice of it, so
        // frame 3 lies at 3/9 of the way even though it is the first one made.
        QCOMPARE(letto, tappa(p.a, p.b, 10, k));
        // QImage equality also compares formats, hence the conversion after decoding. Drawing from
        // the values just read shows that the picture and its parameter file describe the same
        // frame.
        QCOMPARE(QImage(QString(d.path() + "/f-%1.png").arg(k, 3, 10, QChar('0'))).convertToFormat(QImage::Format_RGB32),
                 disegno_finto(letto));
    }
}

void test_gira::solo_i_parametri() {
    QTemporaryDir d;
    piano_film p = piano(d.path(), 4, 0, 3);
    p.parametri = nomi_fotogrammi::semplice(QFile::encodeName(d.path()) + "/frame-", ".qvl", 5);
    // Atomic, because the plan allows three renders at once.
    std::atomic<int> disegni{0};
    const auto conta = [&](const insieme_parametri&, int, const percorso_file&, QByteArray&) {
        ++disegni;
        return esito{};
    };
    QVERIFY(gira_film(p, {conta, pixel, {}}));
    QCOMPARE(contenuto(d.path()), QStringList({"frame-00000.qvl", "frame-00001.qvl", "frame-00002.qvl", "frame-00003.qvl"}));
    QCOMPARE(disegni.load(), 0);
}

void test_gira::un_fotogramma_fallito_lascia_quelli_prima() {
    QTemporaryDir d;
    piano_film p = piano(d.path(), 20, 0, 19);
    nomi_fotogrammi n;
    QVERIFY(nomi_fotogrammi::leggi(QString(d.path() + "/%02d.png"), n));
    p.immagini = n;
    const auto immagine = [&](const insieme_parametri& q, int it, const percorso_file& nome, QByteArray& dati) {
        // The render is given no frame number, so frame 7 is recognised by having the parameters
        // that tappa gives for it.
        if (q == tappa(p.a, p.b, 20, 7)) return fallito("frame 7 failed");
        return png(q, it, nome, dati);
    };
    const esito e = gira_film(p, {immagine, pixel, {}});
    QCOMPARE(e.errore, QString("frame 7 failed"));
    // Frames after 7 may already have been rendered by the other workers, but none of them may
    // reach the folder.
    QCOMPARE(contenuto(d.path()), QStringList({"00.png", "01.png", "02.png", "03.png", "04.png", "05.png", "06.png"}));
}

void test_gira::filmato_fallito_non_lascia_niente() {
    QTemporaryDir d;
    piano_film p = piano(d.path(), 20, 0, 19);
    p.filmato = QString(d.path() + "/film.mp4");
    // A film takes its frames through the pixel function, so the failure is planted there and not
    // in png.
    const auto pixel_11 = [&](const insieme_parametri& q, int it, const funzioni_film::uso_pixel& usa) {
        if (q == tappa(p.a, p.b, 20, 11)) return fallito("frame 11 failed");
        return pixel(q, it, usa);
    };
    const esito e = gira_film(p, {png, pixel_11, {}});
    QCOMPARE(e.errore, QString("frame 11 failed"));  // the render's reason, not a write's
    QCOMPARE(contenuto(d.path()), QStringList());
}

void test_gira::filmato_di_un_intervallo() {
    if (!prova::con_ffmpeg()) QSKIP("ffprobe is not installed (scripts/install-deps.sh installs it)");
    QTemporaryDir d;
    piano_film p = piano(d.path(), 50, 10, 29);
    p.filmato = QString(d.path() + "/film.mkv");
    p.impostazioni.tipo = tipo_filmato::mkv;
    tempi_film t;
    QVERIFY(gira_film(p, {png, pixel, {}}, &t));
    // 10 to 29 with both ends included is 20 frames, out of a journey of 50.
    QCOMPARE(prova::sonda(d.path() + "/film.mkv").value("nb_read_frames"), QString("20"));
    QVERIFY(t.totale > 0 && t.codifica > 0 && t.disegno >= 0);
}

QTEST_GUILESS_MAIN(test_gira)
#include "test_gira.moc"
