// SPDX-License-Identifier: GPL-3.0-or-later
// The movie writers, read back with FFmpeg's own tools: ffprobe counts the
// frames and reads the header, ffmpeg decodes the colours.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "comune/lettore_fifo.h"
#include "comune/sonda_ffmpeg.h"
#include "tools/film/filmato.h"

using namespace quintavelo;
using prova::sonda;

// Builds small synthetic movies, writes them through the encoders and checks the outcome, both
// when writing succeeds and when it fails; the parsing of names and rates is checked without
// writing. The outer scrivi_filmato hands a callback to scrivi_insieme; given a destination, the
// callback runs the inner overload, which draws each frame, converts it to YUV and feeds the
// encoder. Each run starts in a fresh directory and ends with the injected faults cleared. Tests
// that need ffprobe or ffmpeg are skipped where these are not installed. The macro lets
// tipo_filmato travel as a QTest data column.
Q_DECLARE_METATYPE(tipo_filmato)

namespace {

// Frame k of a small test movie: four coloured quarters and a bar moving
// across, so that the frames differ; with rumore, grains that no codec can
// squeeze much, for a movie of many writes.
QImage fotogramma(int w, int h, int k, bool rumore = false) {
    // Four bytes per pixel, the layout that scrivi_filmato relies on when it reads the pixels as
    // 32-bit words.
    QImage im(w, h, QImage::Format_RGB32);
    // Each frame seeds its own grain, so the same k redraws the same picture; frame 0 starts from
    // 1. Unsigned arithmetic makes the overflow wrap.
    unsigned x0 = static_cast<unsigned>(k) * 2654435761u + 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The halves are integer: at width 95 the left one has columns 0 to 46 and the right
            // one 47 to 94.
            QRgb c = y < h / 2 ? (x < w / 2 ? qRgb(200, 30, 40) : qRgb(20, 180, 60))
                               : (x < w / 2 ? qRgb(30, 50, 210) : qRgb(240, 240, 240));
            // One pixel wide and wrapping at the right edge. In frame 0 it sits in column 0, clear
            // of the points colori_conservati samples.
            if (x == k % w) c = qRgb(0, 0, 0);
            // The state advances once per pixel in scan order. The shift leaves 24 bits, so the
            // XOR changes the colour and not the alpha.
            if (rumore) c ^= (x0 = x0 * 1664525u + 1013904223u) >> 8;
            im.setPixel(x, y, c | 0xff000000u);
        }
    return im;
}

// A movie of n frames into d.
int scrivi_filmato(const impostazioni_filmato& i, destinazione& d, int n, bool rumore = false) {
    int e = 0;
    // A null encoder means the opening failed, with the reason left in e.
    const auto c = apri_codificatore(i, d, e);
    if (!c) return e;
    convertitore_yuv conv;
    quadro_yuv q;
    for (int k = 0; k < n; ++k) {
        const QImage im = fotogramma(i.larghezza, i.altezza, k, rumore);
        if (!conv.converti(reinterpret_cast<const std::uint32_t*>(im.constBits()), im.width(), im.height(),
                           im.bytesPerLine() / 4, q))
            return ENOMEM;
        // The first nonzero code ends the movie at once, without chiudi.
        if ((e = c->aggiungi(q))) return e;
    }
    // The movie counts as written only if closing works too, so this code is the result and must
    // not be dropped.
    return c->chiudi();
}

// The same through the one write path, to a file or in place.
esito scrivi_filmato(const impostazioni_filmato& i, const percorso_file& percorso, int n, regole_scrittura regole = {},
                     bool rumore = false) {
    // The callback holds i, n and rumore by reference, so it has to run before this call returns.
    return scrivi_insieme({{percorso, {}, [&](destinazione& d) { return scrivi_filmato(i, d, n, rumore); }}}, regole);
}

// The first frame decoded to RGB by ffmpeg.
QByteArray primo_rgb(const QString& file) {
    QProcess p;
    // Raw rgb24 on standard output has no header and no row padding: pixel (x, y) starts at byte 3
    // * (y * width + x).
    p.start("ffmpeg", {"-v", "error", "-i", file, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    // A timeout or a failed start is not reported here; it shows as output of the wrong size,
    // which the caller checks.
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

// The rate and the quality keep their defaults; tests that depend on them set them afterwards.
impostazioni_filmato impostazioni(tipo_filmato t, int w, int h) {
    impostazioni_filmato i;
    i.tipo = t;
    i.larghezza = w;
    i.altezza = h;
    return i;
}

}  // namespace

class test_filmato : public QObject {
    Q_OBJECT
private slots:
    void init();
    // Runs even when a check has ended the test early, so a fault callback holding references to
    // that test's locals cannot reach the next one.
    void cleanup() { imposta_guasti({}); }
    void tipi_dai_nomi_data();
    void tipi_dai_nomi();
    void frequenze_data();
    void frequenze();
    void filmati_letti_da_ffprobe_data();
    void filmati_letti_da_ffprobe();
    void mp4_con_l_indice_in_testa();
    void mp4_su_una_pipe_a_frammenti();
    void colori_conservati_data();
    void colori_conservati();
    void h264_rifiuta_le_misure_dispari();
    void scrittura_fallita_non_lascia_niente_data();
    void scrittura_fallita_non_lascia_niente();
    void lettore_andato_via();

private:
    std::optional<QTemporaryDir> cartella_;  // a new one for each test
    // Valid only once init has run, as the optional is dereferenced unchecked.
    QTemporaryDir& dir_() { return *cartella_; }
};

void test_filmato::init() {
    // Replacing the old directory object also deletes its files. init runs before every data row,
    // so rows sharing a file name don't meet.
    cartella_.emplace();
    QVERIFY(cartella_->isValid());
}

void test_filmato::tipi_dai_nomi_data() {
    QTest::addColumn<QByteArray>("nome");
    QTest::addColumn<bool>("noto");
    QTest::addColumn<tipo_filmato>("tipo");
    QTest::newRow("x.mp4") << QByteArray("x.mp4") << true << tipo_filmato::mp4;
    QTest::newRow("dir.d/X.MKV") << QByteArray("dir.d/X.MKV") << true << tipo_filmato::mkv;
    QTest::newRow("a.webm") << QByteArray("a.webm") << true << tipo_filmato::webm;
    QTest::newRow("a.y4m") << QByteArray("a.y4m") << true << tipo_filmato::y4m;
    QTest::newRow("-") << QByteArray("-") << true << tipo_filmato::y4m;
    QTest::newRow("a.avi") << QByteArray("a.avi") << false << tipo_filmato::mp4;
    QTest::newRow(".mp4 (a hidden name, no extension)") << QByteArray(".mp4") << false << tipo_filmato::mp4;
    QTest::newRow("d.mp4/film") << QByteArray("d.mp4/film") << false << tipo_filmato::mp4;
}

void test_filmato::tipi_dai_nomi() {
    QFETCH(QByteArray, nome);
    QFETCH(bool, noto);
    QFETCH(tipo_filmato, tipo);
    // The refused rows expect mp4 as well: a refusal has to leave this starting value as it is.
    tipo_filmato t = tipo_filmato::mp4;
    QCOMPARE(tipo_filmato_di(percorso_file::da_byte(nome), t), noto);
    QCOMPARE(t, tipo);
}

void test_filmato::frequenze_data() {
    QTest::addColumn<QByteArray>("testo");
    QTest::addColumn<int>("num");  // 0: refused
    QTest::addColumn<int>("den");
    QTest::newRow("30") << QByteArray("30") << 30 << 1;
    // The decimals become an exact fraction, not reduced and not rounded to 30000/1001.
    QTest::newRow("29.97") << QByteArray("29.97") << 2997 << 100;
    QTest::newRow("30000/1001") << QByteArray("30000/1001") << 30000 << 1001;
    // The highest whole rate accepted here; 1001 below is refused.
    QTest::newRow("1000") << QByteArray("1000") << 1000 << 1;
    QTest::newRow("0") << QByteArray("0") << 0 << 0;
    // Positive, yet refused.
    QTest::newRow("0.5") << QByteArray("0.5") << 0 << 0;
    QTest::newRow("1001") << QByteArray("1001") << 0 << 0;
    QTest::newRow("-30") << QByteArray("-30") << 0 << 0;
    QTest::newRow("30fps") << QByteArray("30fps") << 0 << 0;
    QTest::newRow("30/0") << QByteArray("30/0") << 0 << 0;
    QTest::newRow("empty") << QByteArray() << 0 << 0;
}

void test_filmato::frequenze() {
    QFETCH(QByteArray, testo);
    QFETCH(int, num);
    QFETCH(int, den);
    frequenza f;
    QCOMPARE(leggi_frequenza(testo, f), num > 0);
    if (num > 0) {
        QCOMPARE(f.num, num);
        QCOMPARE(f.den, den);
    }
}

void test_filmato::filmati_letti_da_ffprobe_data() {
    QTest::addColumn<tipo_filmato>("tipo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<int>("altezza");
    QTest::addColumn<QByteArray>("fps");
    QTest::newRow("mp4: H.264") << tipo_filmato::mp4 << "a.mp4" << "h264" << 96 << 64 << QByteArray("25");
    QTest::newRow("mkv: H.264, 30000/1001") << tipo_filmato::mkv << "a.mkv" << "h264" << 96 << 64 << QByteArray("30000/1001");
    // With 4:2:0 chroma an odd size needs planes rounded up, 48x32 for 95x63, while the header
    // must still say 95x63.
    QTest::newRow("webm: VP9, an odd size") << tipo_filmato::webm << "a.webm" << "vp9" << 95 << 63 << QByteArray("30");
    QTest::newRow("y4m: raw, an odd size") << tipo_filmato::y4m << "a.y4m" << "rawvideo" << 95 << 63 << QByteArray("24");
}

void test_filmato::filmati_letti_da_ffprobe() {
    if (!prova::con_ffmpeg()) QSKIP("ffprobe and ffmpeg are not installed (scripts/install-deps.sh installs them)");
    QFETCH(tipo_filmato, tipo);
    QFETCH(QString, nome);
    QFETCH(QString, codec);
    QFETCH(int, larghezza);
    QFETCH(int, altezza);
    QFETCH(QByteArray, fps);
    impostazioni_filmato i = impostazioni(tipo, larghezza, altezza);
    QVERIFY(leggi_frequenza(fps, i.fps));
    QVERIFY(controlla_filmato(i, nome));
    const QString file = dir_().filePath(nome);
    const esito e = scrivi_filmato(i, percorso_file(file), 13);
    QVERIFY2(e, qPrintable(e.errore));
    const auto v = sonda(file);
    QCOMPARE(v.value("codec_name"), codec);
    QCOMPARE(v.value("width").toInt(), larghezza);
    QCOMPARE(v.value("height").toInt(), altezza);
    QCOMPARE(v.value("pix_fmt"), QString("yuv420p"));
    // This is the number of frames ffprobe really read, not one declared in the header, so frames
    // lost at closing would show.
    QCOMPARE(v.value("nb_read_frames").toInt(), 13);
    // ffprobe gives the rate as a fraction: 25 comes back as 25/1, 30000/1001 unchanged.
    QCOMPARE(v.value("r_frame_rate"), fps.contains('/') ? QString(fps) : QString(fps) + "/1");
}

void test_filmato::mp4_con_l_indice_in_testa() {
    const QString file = dir_().filePath("a.mp4");
    QVERIFY(scrivi_filmato(impostazioni(tipo_filmato::mp4, 64, 48), percorso_file(file), 5));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray d = f.readAll();
    QVERIFY(d.indexOf("moov") > 0);
    // A missing mdat gives -1 and fails here too.
    QVERIFY2(d.indexOf("moov") < d.indexOf("mdat"), "the index (moov) after the frames (mdat): it cannot play while it loads");
}

void test_filmato::mp4_su_una_pipe_a_frammenti() {
    if (!prova::con_ffmpeg()) QSKIP("ffprobe is not installed");
    const QByteArray fifo = QFile::encodeName(dir_().filePath("fifo"));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    // The reader comes before the writer, because a blocking open of a FIFO for writing waits
    // until someone opens the other end.
    prova::lettore_fifo lettore(fifo);
    const esito e = scrivi_filmato(impostazioni(tipo_filmato::mp4, 64, 48), percorso_file::da_byte(fifo), 9,
                                   {.speciali_in_posto = true});
    QVERIFY2(e, qPrintable(e.errore));
    const QByteArray letto = lettore.finisci();
    QFile f(dir_().filePath("letto.mp4"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(letto);
    // Closing flushes the buffered bytes, which ffprobe needs to find on disk.
    f.close();
    QVERIFY(letto.contains("moof"));  // written in fragments, no seeking back
    QCOMPARE(sonda(f.fileName()).value("nb_read_frames").toInt(), 9);
}

void test_filmato::colori_conservati_data() {
    QTest::addColumn<tipo_filmato>("tipo");
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<int>("altezza");
    QTest::newRow("mp4 at 160x120 (BT.601)") << tipo_filmato::mp4 << 160 << 120;
    QTest::newRow("mp4 at 1280x720 (BT.709)") << tipo_filmato::mp4 << 1280 << 720;
    QTest::newRow("webm at 1280x720 (BT.709)") << tipo_filmato::webm << 1280 << 720;
    QTest::newRow("y4m at 160x120 (BT.601)") << tipo_filmato::y4m << 160 << 120;
}

void test_filmato::colori_conservati() {
    if (!prova::con_ffmpeg()) QSKIP("ffmpeg is not installed");
    QFETCH(tipo_filmato, tipo);
    QFETCH(int, larghezza);
    QFETCH(int, altezza);
    const QString file = dir_().filePath(tipo == tipo_filmato::y4m ? "c.y4m" : tipo == tipo_filmato::webm ? "c.webm" : "c.mp4");
    impostazioni_filmato i = impostazioni(tipo, larghezza, altezza);
    // Compression loss counts against the 4 levels allowed below, so the quality is set high.
    i.qualita = 90;
    QVERIFY(scrivi_filmato(i, percorso_file(file), 1));
    const QByteArray rgb = primo_rgb(file);
    // Also guards the pointer arithmetic below against short output from a failed decode.
    QCOMPARE(rgb.size(), 3 * larghezza * altezza);
    const QImage atteso = fotogramma(larghezza, altezza, 0);
    // the middle of each quarter, away from the edges the chroma blurs
    for (const QPoint p : {QPoint(larghezza / 4, altezza / 4), QPoint(3 * larghezza / 4, altezza / 4),
                           QPoint(larghezza / 4, 3 * altezza / 4), QPoint(3 * larghezza / 4, 3 * altezza / 4)}) {
        const QRgb a = atteso.pixel(p);
        // At 160x120 the point (40, 90) is at byte 3 * (90 * 160 + 40) = 43320.
        const auto* d = reinterpret_cast<const uchar*>(rgb.constData()) + 3 * (p.y() * larghezza + p.x());
        const int scarto = std::max({std::abs(d[0] - qRed(a)), std::abs(d[1] - qGreen(a)), std::abs(d[2] - qBlue(a))});
        QVERIFY2(scarto <= 4, qPrintable(QString("at %1,%2: %3 %4 %5 for %6 %7 %8")
                                             .arg(p.x())
                                             .arg(p.y())
                                             .arg(d[0])
                                             .arg(d[1])
                                             .arg(d[2])
                                             .arg(qRed(a))
                                             .arg(qGreen(a))
                                             .arg(qBlue(a))));
    }
}

void test_filmato::h264_rifiuta_le_misure_dispari() {
    for (tipo_filmato t : {tipo_filmato::mp4, tipo_filmato::mkv}) {
        // Only the width is odd: one odd side is enough for a refusal.
        const esito e = controlla_filmato(impostazioni(t, 95, 64), "x.mp4");
        QVERIFY(!e);
        QVERIFY(e.errore.contains("95x64"));
    }
    QVERIFY(controlla_filmato(impostazioni(tipo_filmato::webm, 95, 63), "x.webm"));
    QVERIFY(controlla_filmato(impostazioni(tipo_filmato::y4m, 95, 63), "-"));
}

void test_filmato::scrittura_fallita_non_lascia_niente_data() {
    QTest::addColumn<tipo_filmato>("tipo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("c_era");
    QTest::newRow("mp4, new") << tipo_filmato::mp4 << "f.mp4" << false;
    QTest::newRow("mp4 over an old one") << tipo_filmato::mp4 << "f.mp4" << true;
    QTest::newRow("webm, new") << tipo_filmato::webm << "f.webm" << false;
    QTest::newRow("y4m over an old one") << tipo_filmato::y4m << "f.y4m" << true;
}

void test_filmato::scrittura_fallita_non_lascia_niente() {
    QFETCH(tipo_filmato, tipo);
    QFETCH(QString, nome);
    QFETCH(bool, c_era);
    const QString file = dir_().filePath(nome);
    if (c_era) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // the disk fills up after a few writes of the movie
    int scritture = 0;
    // Only write calls are counted. The first three go through; the fourth and all later ones get
    // ENOSPC, so trying again doesn't help.
    imposta_guasti([&](const char* chiamata) { return std::strcmp(chiamata, "write") == 0 && ++scritture > 3 ? ENOSPC : 0; });
    // The grain keeps the compressed movies large enough to reach the fourth write.
    const esito e = scrivi_filmato(impostazioni(tipo, 160, 120), percorso_file(file), 20, {}, true);
    // Cleared before the checks, which may return early while the callback still refers to
    // scritture.
    imposta_guasti({});
    QVERIFY(!e);
    QVERIFY2(e.errore.contains(nome) && e.errore.contains("no space left"), qPrintable(e.errore));
    // Hidden entries are listed too, so a leftover temporary file with a dot name would be caught.
    QCOMPARE(QDir(dir_().path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             c_era ? QStringList{nome} : QStringList{});
    if (c_era) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
    }
}

void test_filmato::lettore_andato_via() {
    // a reader that opens the FIFO and goes at once: more than a pipe holds is written
    const QByteArray fifo = QFile::encodeName(dir_().filePath("fifo"));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    // The open waits for the writer, so the reader leaves only after the writer has got its end.
    std::thread lettore([&] { ::close(::open(fifo.constData(), O_RDONLY)); });
    // A 160x120 frame takes 160 * 120 * 3 / 2 = 28800 bytes, so 60 frames make about 1.7 MB,
    // against the 64 KiB a Linux pipe holds by default.
    const esito e = scrivi_filmato(impostazioni(tipo_filmato::y4m, 160, 120), percorso_file::da_byte(fifo), 60,
                                   {.speciali_in_posto = true});
    // Joined before any check can return, since destroying a joinable thread ends the program.
    lettore.join();
    QVERIFY(!e);
    QVERIFY2(e.errore.contains("output closed"), qPrintable(e.errore));
    struct sigaction ora {};
    ::sigaction(SIGPIPE, nullptr, &ora);
    // Writing to a pipe without readers raises SIGPIPE, which kills the process by default;
    // ignoring it must not outlast the write.
    QVERIFY(ora.sa_handler != SIG_IGN);  // as it was before
}

// No GUI application is started, so the tests run without a display; QImage doesn't need one.
QTEST_GUILESS_MAIN(test_filmato)
#include "test_filmato.moc"
