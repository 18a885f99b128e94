// SPDX-License-Identifier: GPL-3.0-or-later
// Zoom movies end to end: the renderer's journeys as pictures and movies,
// against its own pictures of the same views, and read back by FFmpeg's tools.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "files/file_parametri.h"
#include "comune/sonda_ffmpeg.h"
#include "comune/terminale.h"
#include "render_prova.h"

using namespace quintavelo;
using prova::contenuto;
using prova::esecuzione;
using prova::sonda;
using prova::terminale;

namespace {

// Runs the renderer as a child process and judges it from outside, by its exit status, its
// messages and the files it leaves. Before each test and data row, init() builds a fresh folder
// holding two views, a.qvl and b.qvl, and the empty folders f and p; viaggio() turns the views
// into a command line to which a test appends its own options. Results are compared byte for byte
// with single pictures, read back through ffprobe, or checked as a folder listing from voci(), so
// a stray file fails a test as surely as a wrong picture.
constexpr int fotogrammi = 12;

// The start of the journey. Its modo passes to vista_b(), which copies this view; a journey
// between two values of modo is refused, as the row "two schemes" checks.
insieme_parametri vista_a() {
    insieme_parametri p = parametri_predefiniti();
    p.modo = 4;
    p.lum = 90;
    return p;
}

// Differs from vista_a() in magnification, centre, vel1, lum and perm, so the frames in between
// have several parameters to blend at once, not just the zoom. Giving it another modo would make
// the renderer refuse the journeys that viaggio() builds.
insieme_parametri vista_b() {
    insieme_parametri p = vista_a();
    p.ingr = 2e4;
    p.centrox = -0.743643887037151;
    p.centroy = 0.13182590420533;
    p.vel1 = 7;
    p.lum = 130;
    p.perm = 4;
    return p;
}

// Standard error without the hint that the step limit shows (these views
// have many points that stay in the disc).
QByteArray senza_suggerimento(QByteArray err) {
    // Splitting keeps the empty piece after the last newline, so a lone hint line gives two
    // pieces, loses the first and joins to an empty array. Without a hint the text comes back
    // unchanged, which scrittura_fallita_lascia_il_vecchio() uses to prove that the hint is
    // absent.
    QByteArrayList righe = err.split('\n');
    righe.removeIf([](const QByteArray& r) { return r.contains("of the samples reached the"); });
    return righe.join('\n');
}

// Pads with zeros to five digits, so 11 gives 00011. This must agree with the %05d of the picture
// pattern in estremi_e_mezzo_come_le_loro_immagini() and with the frame-00000.qvl names that
// parameter files get when no pattern is given.
QString numero(int k) { return QString("%1").arg(k, 5, 10, QChar('0')); }

}  // namespace

// Qt Test runs the private slots in the order they are declared, pairs each with the slot of the
// same name ending in _data, and calls it once per row. A _data slot runs outside init(), so it
// must not use dir_.
class test_render_film : public QObject {
    Q_OBJECT
private slots:
    void init();
    void estremi_e_mezzo_come_le_loro_immagini_data();
    void estremi_e_mezzo_come_le_loro_immagini();
    void passi_in_rampa();
    void ingrandimento_dello_stesso_fattore();
    void schegge_come_un_solo_giro();
    void yuv4mpeg2_su_uscita_standard();
    void filmato_riprodotto_data();
    void filmato_riprodotto();
    void ingresso_errato_data();
    void ingresso_errato();
    void lettore_andato_via();
    void senza_il_modulo_di_ffmpeg_data();
    void senza_il_modulo_di_ffmpeg();
    void interrotto_lascia_il_vecchio_data();
    void interrotto_lascia_il_vecchio();
    void scrittura_fallita_lascia_il_vecchio_data();
    void scrittura_fallita_lascia_il_vecchio();
    void avanzamento_data();
    void avanzamento();
    void rifiuto_in_italiano();

private:
    // Replaced by init(), which removes the previous folder and what it holds. Tests can therefore
    // leave files behind and must not count on files from an earlier row.
    std::unique_ptr<QTemporaryDir> dir_;
    QString in_dir(const QString& nome) const { return dir_->filePath(nome); }
    // Lists hidden entries too, so a temporary file with a leading dot shows up in the
    // comparisons. The order is by name and the listing does not descend: a file inside f or p
    // needs its own call with that folder.
    QStringList voci(const QString& cartella = {}) const {
        return QDir(cartella.isEmpty() ? dir_->path() : in_dir(cartella))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Options appended after these can repeat one of them, and the later one counts: the row
    // "H.264 at an odd size" relies on that to replace a size of 96x64 by 95x64.
    QStringList viaggio() const { return {"--load", in_dir("a.qvl"), "--zoom-to", in_dir("b.qvl"), "--size", "96x64"}; }
};

// A QVERIFY that fails here makes Qt Test skip the body of the test, so the tests can take both
// views and both folders as present.
void test_render_film::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(scrivi_parametri(in_dir("a.qvl"), vista_a()));
    QVERIFY(scrivi_parametri(in_dir("b.qvl"), vista_b()));
    QVERIFY(QDir(dir_->path()).mkdir("f"));
    QVERIFY(QDir(dir_->path()).mkdir("p"));
}

// Frame 0 is the first view's --picture and frame n - 1 the second's, byte
// for byte; every frame in between is the --picture of its parameter file.
void test_render_film::estremi_e_mezzo_come_le_loro_immagini_data() {
    QTest::addColumn<QString>("estensione");
    // Given to the journey and again to each single picture; were they on one side alone, the two
    // sides would be rendered differently and could not match.
    QTest::addColumn<QStringList>("opzioni");  // of every frame, and of the pictures alone
    QTest::newRow("png") << "png" << QStringList();
    QTest::newRow("bmp") << "bmp" << QStringList();
    QTest::newRow("ppm") << "ppm" << QStringList();
    QTest::newRow("png, 2 x 2 samples a pixel") << "png" << QStringList{"--supersample", "2"};
    QTest::newRow("bmp, 3000 steps") << "bmp" << QStringList{"--iterations", "3000"};
}

void test_render_film::estremi_e_mezzo_come_le_loro_immagini() {
    QFETCH(QString, estensione);
    QFETCH(QStringList, opzioni);
    const esecuzione e = prova::esegui_render(viaggio() + opzioni +
                                              QStringList{"--frames", QString::number(fotogrammi), "--picture",
                                                          in_dir("f/frame-%05d." + estensione), "--frame-params", in_dir("p")});
    QVERIFY2(e.stato == 0, e.err.constData());
    // A run that succeeds must have nothing to say besides the hint, so a new warning on standard
    // error fails here.
    QCOMPARE(senza_suggerimento(e.err), QByteArray());
    QCOMPARE(voci("f").size(), fotogrammi);
    QCOMPARE(voci("p").size(), fotogrammi);
    // Renders one view in a run of its own, with the same size and options as the journey. A
    // failed run yields a text that no picture file consists of, so the comparison fails instead
    // of matching two missing files.
    const auto immagine = [&](const QString& carica, const QString& nome) {
        const esecuzione r = prova::esegui_render(QStringList{"--size", "96x64", "--load", carica, "--picture", in_dir(nome)} + opzioni);
        return r.stato == 0 ? contenuto(in_dir(nome)) : QByteArray("<failed>");
    };
    const QString ultimo = numero(fotogrammi - 1);
    QCOMPARE(contenuto(in_dir("f/frame-00000." + estensione)), immagine(in_dir("a.qvl"), "a." + estensione));
    QCOMPARE(contenuto(in_dir("f/frame-" + ultimo + "." + estensione)), immagine(in_dir("b.qvl"), "b." + estensione));
    // A frame next to each end and one near the middle stand for the rest, which keeps the number
    // of extra runs down. The file m is overwritten on each round.
    for (int k : {1, 5, 10})
        QCOMPARE(contenuto(in_dir("f/frame-" + numero(k) + "." + estensione)),
                 immagine(in_dir("p/frame-" + numero(k) + ".qvl"), "m." + estensione));
    // the ends' parameter files are the two views
    insieme_parametri letto;
    // Reading the end files back checks the whole parameter set, so an end computed by
    // interpolation and off by a rounding error would show here even if its picture came out the
    // same.
    QVERIFY(leggi_parametri(in_dir("p/frame-00000.qvl"), letto));
    QCOMPARE(letto, vista_a());
    QVERIFY(leggi_parametri(in_dir("p/frame-" + ultimo + ".qvl"), letto));
    QCOMPARE(letto, vista_b());
}

// With --iterations A:B, frame k takes round(A (B / A)^(k / (n - 1))) steps,
// and is the picture of its parameter file rendered with that many.
void test_render_film::passi_in_rampa() {
    // The parameter files take their base names from the picture pattern: f/%d.png gives p/0.qvl
    // to p/4.qvl, without the padding seen elsewhere.
    const esecuzione e = prova::esegui_render(viaggio() + QStringList{"--frames", "5", "--iterations", "100:6400", "--picture",
                                                                      in_dir("f/%d.png"), "--frame-params", in_dir("p")});
    QVERIFY2(e.stato == 0, e.err.constData());
    // B / A is 64 and n - 1 is 4, so each frame multiplies the steps by 64^(1/4), about 2.828:
    // 282.8 rounds to 283, then 800, then 2262.7 rounds to 2263. Rounding is done from the exact
    // value, not from the previous frame's rounded one.
    const QList<int> passi{100, 283, 800, 2263, 6400};  // 100 * 64^(k/4)
    for (int k = 0; k < 5; ++k) {
        const QString nome = QString("solo%1.png").arg(k);
        // The step count is passed by hand here, next to the parameter file that the journey wrote
        // for the same frame.
        const esecuzione r = prova::esegui_render({"--size", "96x64", "--load", in_dir(QString("p/%1.qvl").arg(k)), "--iterations",
                                                   QString::number(passi[k]), "--picture", in_dir(nome)});
        QVERIFY2(r.stato == 0, r.err.constData());
        QVERIFY2(contenuto(in_dir(QString("f/%1.png").arg(k))) == contenuto(in_dir(nome)), qPrintable(QString::number(k)));
    }
    // and not with one step more or less in the middle
    const esecuzione r = prova::esegui_render({"--size", "96x64", "--load", in_dir("p/2.qvl"), "--iterations", "1024",
                                               "--picture", in_dir("altro.png")});
    QCOMPARE(r.stato, 0);
    // The counterproof: 1024 steps instead of the 800 of frame 2 must change the picture. If it
    // did not, the equalities above would say nothing about the number of steps.
    QVERIFY(contenuto(in_dir("f/2.png")) != contenuto(in_dir("altro.png")));
}

// The magnification must grow geometrically, by one constant factor a frame, which is what makes a
// zoom look steady. In logarithms that is a constant difference, and the test measures it on the
// 39 neighbouring pairs of 40 frames.
void test_render_film::ingrandimento_dello_stesso_fattore() {
    const int n = 40;
    // Parameter files alone count as an output, so a journey can be planned without rendering a
    // picture.
    const esecuzione e = prova::esegui_render(viaggio() + QStringList{"--frames", QString::number(n), "--frame-params", in_dir("p")});
    QVERIFY2(e.stato == 0, e.err.constData());
    QCOMPARE(voci(), QStringList({"a.qvl", "b.qvl", "f", "p"}));  // nothing but the parameter files
    QList<double> ingr;
    for (int k = 0; k < n; ++k) {
        insieme_parametri p;
        QVERIFY(leggi_parametri(in_dir("p/frame-" + numero(k) + ".qvl"), p));
        ingr << p.ingr;
    }
    // The whole zoom in logarithms shared over n - 1 steps, not n, because both ends are frames.
    const double passo = std::log(vista_b().ingr / vista_a().ingr) / (n - 1);
    // The bound of 1e-13 also tests how numbers are stored: a parameter file that kept six or
    // eight digits of ingr would miss it by far.
    for (int k = 0; k + 1 < n; ++k) QVERIFY2(std::fabs(std::log(ingr[k + 1] / ingr[k]) - passo) < 1e-13, qPrintable(QString::number(k)));
}

// Four ranges rendered side by side give, frame for frame, one run's files.
void test_render_film::schegge_come_un_solo_giro() {
    // Both the single run and the four partial ones start from this list. The partial runs still
    // get the full --frames, since a frame's place in the journey depends on the total and not on
    // the range.
    const QStringList comune = viaggio() + QStringList{"--frames", QString::number(fotogrammi), "--threads", "2"};
    const esecuzione intero = prova::esegui_render(comune + QStringList{"--picture", in_dir("f/%03d.png"), "--frame-params", in_dir("f")});
    QVERIFY2(intero.stato == 0, intero.err.constData());
    QVERIFY(QDir(dir_->path()).mkdir("s"));
    std::vector<std::unique_ptr<QProcess>> schegge;
    // Both ends of a range are included: 3, 3, 5 and 1 frames make the 12. The last range holds a
    // single frame, the smallest a range can be.
    for (const char* intervallo : {"0:2", "3:5", "6:10", "11:11"}) {
        schegge.push_back(std::make_unique<QProcess>());
        schegge.back()->start(QStringLiteral(QUINTAVELO_RENDER),
                              comune + QStringList{"--frame-range", intervallo, "--picture", in_dir("s/%03d.png"),
                                                   "--frame-params", in_dir("s")});
    }
    // The four processes are already running side by side; the loop merely collects them. If a
    // check returns early, the destructor of QProcess kills those still at work.
    for (auto& p : schegge) {
        QVERIFY(p->waitForFinished(120000));
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, p->readAllStandardError().constData());
    }
    // The names are compared first because the loop below walks f alone and would not notice an
    // extra file in s. Each frame leaves a picture and a parameter file, hence twice the number of
    // frames.
    QCOMPARE(voci("s"), voci("f"));
    QCOMPARE(voci("f").size(), 2 * fotogrammi);
    for (const QString& v : voci("f")) QVERIFY2(contenuto(in_dir("f/" + v)) == contenuto(in_dir("s/" + v)), qPrintable(v));
}

void test_render_film::yuv4mpeg2_su_uscita_standard() {
    const esecuzione e = prova::esegui_render(viaggio() + QStringList{"--frames", QString::number(fotogrammi), "--movie", "-"});
    QVERIFY2(e.stato == 0, e.err.constData());
    const QByteArray testa = "YUV4MPEG2 W96 H64 F30:1 Ip A1:1 C420jpeg XYSCSS=420JPEG XCOLORRANGE=LIMITED\n";
    QVERIFY(e.out.startsWith(testa));
    // Six bytes of "FRAME\n", then 4:2:0 planes: 96 x 64 = 6144 of luma and two of 48 x 32 = 1536
    // each, 9222 bytes in all. The exact total below leaves no room for stray text on standard
    // output.
    const qsizetype quadro = 6 + 96 * 64 * 3 / 2;
    QCOMPARE(e.out.size(), testa.size() + fotogrammi * quadro);
    for (int k = 0; k < fotogrammi; ++k) QCOMPARE(e.out.mid(testa.size() + k * quadro, 6), QByteArray("FRAME\n"));
    // Skipping comes after the byte checks, so a machine without ffprobe still tests the header,
    // the size and the frame marks.
    if (!prova::con_ffmpeg()) QSKIP("ffprobe is not installed (scripts/install-deps.sh installs it)");
    QFile f(in_dir("letto.y4m"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(e.out);
    f.close();
    const auto v = sonda(f.fileName());
    QCOMPARE(v.value("nb_read_frames").toInt(), fotogrammi);
    QCOMPARE(v.value("width"), QString("96"));
    QCOMPARE(v.value("height"), QString("64"));
    QCOMPARE(v.value("pix_fmt"), QString("yuv420p"));
}

void test_render_film::filmato_riprodotto_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QStringList>("altro");
    QTest::addColumn<QString>("codec");
    QTest::addColumn<int>("n");
    // Written as the fraction ffprobe prints, since 30000/1001 has no exact decimal form. Rows
    // without --fps expect the default of 30.
    QTest::addColumn<QString>("fps");
    QTest::newRow("mp4") << "film.mp4" << QStringList() << "h264" << fotogrammi << "30/1";
    QTest::newRow("mkv, 24 a second") << "film.mkv" << QStringList{"--fps", "24"} << "h264" << fotogrammi << "24/1";
    QTest::newRow("webm, lower quality") << "film.webm" << QStringList{"--quality", "30"} << "vp9" << fotogrammi << "30/1";
    // Frames 4 to 9 with both ends included make 6, so the movie must hold the range alone and not
    // the 12 frames of the journey.
    QTest::newRow("mp4 of frames 4 to 9, 30000/1001") << "film.mp4" << QStringList{"--frame-range", "4:9", "--fps", "30000/1001"}
                                                      << "h264" << 6 << "30000/1001";
}

void test_render_film::filmato_riprodotto() {
    if (!prova::con_ffmpeg()) QSKIP("ffprobe is not installed (scripts/install-deps.sh installs it)");
    QFETCH(QString, nome);
    QFETCH(QStringList, altro);
    QFETCH(QString, codec);
    QFETCH(int, n);
    QFETCH(QString, fps);
    const esecuzione e = prova::esegui_render(viaggio() + QStringList{"--frames", QString::number(fotogrammi), "--movie", in_dir(nome)} + altro);
    QVERIFY2(e.stato == 0, e.err.constData());
    QCOMPARE(senza_suggerimento(e.err), QByteArray());
    // The movie is the one new entry; a temporary file left beside it, hidden or not, would fail
    // this.
    QCOMPARE(voci(), QStringList({"a.qvl", "b.qvl", "f", nome, "p"}));
    const auto v = sonda(in_dir(nome));
    QCOMPARE(v.value("codec_name"), codec);
    QCOMPARE(v.value("nb_read_frames").toInt(), n);
    QCOMPARE(v.value("width"), QString("96"));
    QCOMPARE(v.value("height"), QString("64"));
    QCOMPARE(v.value("r_frame_rate"), fps);
}

// Refused before any work, each with one line and nothing written.
void test_render_film::ingresso_errato_data() {
    QTest::addColumn<QStringList>("argomenti");  // after --load a.qvl --size 96x64
    // The rows expect 2 when a view to be read is missing or is no parameter file, and 1 when the
    // command line itself cannot be honoured, which includes output folders that do not exist.
    QTest::addColumn<int>("stato");
    QTest::addColumn<QString>("messaggio");
    const QString f = "f/%03d.png";
    QTest::newRow("a missing last view") << QStringList{"--zoom-to", "manca.qvl", "--frames", "5", "--picture", f} << 2 << "manca.qvl";
    QTest::newRow("a picture as the last view")
        << QStringList{"--zoom-to", "quadro.png", "--frames", "5", "--picture", f} << 2 << "is a PNG picture, not a parameter file";
    QTest::newRow("a missing first view")
        << QStringList{"--load", "manca.qvl", "--zoom-to", "b.qvl", "--frames", "5", "--picture", f} << 2 << "manca.qvl";
    QTest::newRow("one frame") << QStringList{"--zoom-to", "b.qvl", "--frames", "1", "--picture", f} << 1 << "--frames";
    QTest::newRow("no --frames") << QStringList{"--zoom-to", "b.qvl", "--picture", f} << 1 << "--frames";
    QTest::newRow("--frames alone") << QStringList{"--frames", "5", "--picture", f} << 1 << "--zoom-to";
    QTest::newRow("no output") << QStringList{"--zoom-to", "b.qvl", "--frames", "5"} << 1 << "--picture PATTERN";
    QTest::newRow("a pattern without a number field")
        << QStringList{"--zoom-to", "b.qvl", "--frames", "5", "--picture", "f/x.png"} << 1 << "no number field";
    QTest::newRow("a pattern with two")
        << QStringList{"--zoom-to", "b.qvl", "--frames", "5", "--picture", "f/%d-%d.png"} << 1 << "two number fields";
    // The expected text has the pattern already filled in for frame 0, so the message names a file
    // and not the pattern.
    QTest::newRow("a picture format no writer takes")
        << QStringList{"--zoom-to", "b.qvl", "--frames", "5", "--picture", "f/%03d.xyz"} << 1 << "f/000.xyz";
    QTest::newRow("an unknown movie extension")
        << QStringList{"--zoom-to", "b.qvl", "--frames", "5", "--movie", "film.avi"} << 1 << "film.avi";
    QTest::newRow("H.264 at an odd size")
        << QStringList{"--zoom-to", "b.qvl", "--frames", "5", "--size", "95x64", "--movie", "film.mp4"} << 1 << "95x64";
    // Five frames are numbered 0 to 4, so 2:5 goes one past the end, and the message must give the
    // valid range.
    QTest::newRow("a range past the last frame")
        << QStringList{"--zoom-to", "b.qvl", "--frames", "5", "--frame-range", "2:5", "--picture", f} << 1 << "0 to 4";
    QTest::newRow("a range backwards")
        << QStringList{"--zoom-to", "b.qvl", "--frames", "5", "--frame-range", "3:2", "--picture", f} << 1 << "--frame-range";
    QTest::newRow("a range below 0")
        << QStringList{"--zoom-to", "b.qvl", "--frames", "5", "--frame-range", "-1:2", "--picture", f} << 1 << "--frame-range";
    QTest::newRow("two schemes") << QStringList{"--zoom-to", "zebra.qvl", "--frames", "5", "--picture", f} << 1 << "modo 4 and 1";
    QTest::newRow("pictures and a movie")
        << QStringList{"--zoom-to", "b.qvl", "--frames", "5", "--picture", f, "--movie", "film.mp4"} << 1 << "not both";
    QTest::newRow("--save in a journey")
        << QStringList{"--zoom-to", "b.qvl", "--frames", "5", "--picture", f, "--save", "x.qvl"} << 1 << "--save";
    QTest::newRow("--fps without a movie") << QStringList{"--zoom-to", "b.qvl", "--frames", "5", "--picture", f, "--fps", "25"}
                                           << 1 << "--fps";
    QTest::newRow("a frame rate of 0")
        << QStringList{"--zoom-to", "b.qvl", "--frames", "5", "--movie", "film.mp4", "--fps", "0"} << 1 << "--fps 0";
    QTest::newRow("a ramp of steps without a journey") << QStringList{"--iterations", "100:200", "--picture", f} << 1 << "--zoom-to";
    // 40000 steps are refused, while avanzamento() runs with 32766.
    QTest::newRow("a ramp of steps beyond the limit")
        << QStringList{"--zoom-to", "b.qvl", "--frames", "5", "--picture", f, "--iterations", "100:40000"} << 1 << "iterations";
    QTest::newRow("quality 101")
        << QStringList{"--zoom-to", "b.qvl", "--frames", "5", "--movie", "film.mp4", "--quality", "101"} << 1 << "--quality";
    QTest::newRow("parameters into a missing folder")
        << QStringList{"--zoom-to", "b.qvl", "--frames", "5", "--frame-params", "manca"} << 1 << "manca";
    QTest::newRow("frames into a missing folder")
        << QStringList{"--zoom-to", "b.qvl", "--frames", "5", "--picture", "manca/%03d.png"} << 1 << "no such folder";
    QTest::newRow("a movie into a missing folder")
        << QStringList{"--zoom-to", "b.qvl", "--frames", "5", "--movie", "manca/film.mp4"} << 1 << "no such folder";
}

void test_render_film::ingresso_errato() {
    QFETCH(QStringList, argomenti);
    QFETCH(int, stato);
    QFETCH(QString, messaggio);
    // The helper files are written for every row, needed or not, and before the listing is taken,
    // so that prima already holds them.
    insieme_parametri zebra = vista_b();
    zebra.modo = 1;
    QVERIFY(scrivi_parametri(in_dir("zebra.qvl"), zebra));
    QFile quadro(in_dir("quadro.png"));
    QVERIFY(quadro.open(QIODevice::WriteOnly));
    // The PNG signature and the start of the first chunk. The length is passed because the text
    // contains zero bytes: without it the write would stop after the first 8.
    quadro.write("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    quadro.close();
    const QStringList prima = voci();
    // The rows name files without a folder, as the temporary one does not exist yet when they are
    // built. Arguments that look like a path are completed here and the rest pass untouched; a new
    // row with another extension has to be added to this condition, or its file would land in the
    // current directory.
    for (QString& a : argomenti)
        if (a.endsWith(".qvl") || a.endsWith(".png") || a.endsWith(".xyz") || a.contains("film.") || a == "manca")
            a = in_dir(a);
    const esecuzione e = prova::esegui_render(QStringList{"--load", in_dir("a.qvl"), "--size", "96x64"} + argomenti);
    QCOMPARE(e.stato, stato);
    // Exactly one newline means one message and no hint, so the renderer stopped before it
    // computed anything worth a remark.
    QVERIFY2(e.err.count('\n') == 1 && QString::fromLocal8Bit(e.err).contains(messaggio), e.err.constData());
    QCOMPARE(voci(), prima);
    QCOMPARE(voci("f"), QStringList());
}

void test_render_film::senza_il_modulo_di_ffmpeg_data() {
    QTest::addColumn<QString>("filmato");
    QTest::newRow("mp4") << "film.mp4";
    QTest::newRow("YUV4MPEG2 on standard output") << "-";
}

// A renderer whose module of FFmpeg's codecs is missing (a broken install)
// refuses a movie before any work, in one line that says why, and still
// makes pictures.
void test_render_film::senza_il_modulo_di_ffmpeg() {
    QFETCH(QString, filmato);
    QVERIFY(QDir(dir_->path()).mkdir("solo"));
    // The copy sits alone in its folder, away from the files that accompany the built renderer,
    // and so cannot find the module.
    const QString render = in_dir("solo/quintavelo-render");
    QVERIFY(QFile::copy(QStringLiteral(QUINTAVELO_RENDER), render));
    const QString destinazione = filmato == "-" ? filmato : in_dir(filmato);
    QProcess p;
    p.start(render, viaggio() + QStringList{"--frames", "5", "--movie", destinazione});
    QVERIFY(p.waitForFinished(60000));
    const QByteArray err = p.readAllStandardError();
    QCOMPARE(p.exitCode(), 1);
    // The text in the parenthesis comes from the system and varies, so the check ends at the
    // opening one. The message must name the movie as given, "-" included.
    QVERIFY2(err.startsWith("cannot make the movie " + destinazione.toLocal8Bit() + ": FFmpeg's libraries are not available (") &&
                 err.count('\n') == 1,
             err.constData());
    QVERIFY(p.readAllStandardOutput().isEmpty());
    QCOMPARE(voci(), QStringList({"a.qvl", "b.qvl", "f", "p", "solo"}));
    // The same lone copy then renders pictures, which shows that the module is needed for movies
    // and not for starting the program.
    p.start(render, viaggio() + QStringList{"--frames", "3", "--picture", in_dir("f/%d.png")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(voci("f"), QStringList({"0.png", "1.png", "2.png"}));
}

// A reader that goes early (| head): the run ends quietly by SIGPIPE, as
// the standard tools do.
void test_render_film::lettore_andato_via() {
    // 40 frames of 9222 bytes are about 369 kB, far more than a pipe on Linux holds by default (64
    // KiB), so the renderer is still writing when head leaves and cannot finish by luck.
    QProcess p;
    QStringList argomenti;
    // Each argument is put in single quotes because the line goes through bash, which would
    // otherwise split a folder name with a space.
    for (const QString& a : viaggio() + QStringList{"--frames", "40", "--movie", "-"}) argomenti << "'" + a + "'";
    p.start("bash", {"-c", QString("'%1' %2 | head -c 100 > '%3'; echo ${PIPESTATUS[0]}")
                                   .arg(QUINTAVELO_RENDER, argomenti.join(' '), in_dir("testa"))});
    QVERIFY(p.waitForFinished(120000));
    // PIPESTATUS[0] is the renderer's status, not that of head. Bash reports a death by signal as
    // 128 plus its number, and SIGPIPE is 13, hence 141; a renderer that caught the error and
    // exited would give another value.
    QCOMPARE(p.readAllStandardOutput(), QByteArray("141\n"));
    QCOMPARE(p.readAllStandardError(), QByteArray());
    QVERIFY(contenuto(in_dir("testa")).startsWith("YUV4MPEG2 W96 H64 "));
}

// Ctrl-C or a kill while the movie is being made, its file open: the old
// movie stands as it was, and nothing else is left.
void test_render_film::interrotto_lascia_il_vecchio_data() {
    QTest::addColumn<int>("segnale");
    QTest::newRow("Ctrl-C") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
}

void test_render_film::interrotto_lascia_il_vecchio() {
    QFETCH(int, segnale);
    QFile vecchio(in_dir("film.mp4"));
    QVERIFY(vecchio.open(QIODevice::WriteOnly));
    vecchio.write("old movie");
    vecchio.close();
    const QStringList prima = voci();
    QProcess p;
    // So many frames that the run cannot end by itself before the signal arrives.
    p.start(QStringLiteral(QUINTAVELO_RENDER), viaggio() + QStringList{"--frames", "100000", "--movie", in_dir("film.mp4")});
    QVERIFY(p.waitForStarted());
    // the new movie open for writing in the folder (unnamed, or under a hidden name)
    const auto in_scrittura = [&] {
        const QString fd = QString("/proc/%1/fd").arg(p.processId());
        // QDir::System is needed: links whose target does not exist by that name, as with an
        // unnamed file, are left out of the listing without it.
        for (const QString& v : QDir(fd).entryList(QDir::Files | QDir::System)) {
            const QString dove = QFile::symLinkTarget(fd + '/' + v);
            if (dove.startsWith(dir_->path() + "/#") || dove.startsWith(dir_->path() + "/.film.mp4")) return true;
        }
        return false;
    };
    // The signal must wait for this moment. Sent earlier, it would find no movie begun, and the
    // old one would survive whatever the renderer does.
    QTRY_VERIFY_WITH_TIMEOUT(in_scrittura(), 20000);
    QCOMPARE(::kill(pid_t(p.processId()), segnale), 0);
    QVERIFY(p.waitForFinished(20000));
    // CrashExit means that the process died of the signal itself, so a shell or script that
    // started it can tell an interruption from an ordinary failure.
    QCOMPARE(p.exitStatus(), QProcess::CrashExit);
    QCOMPARE(voci(), prima);
    QCOMPARE(contenuto(in_dir("film.mp4")), QByteArray("old movie"));
}

// The real program under strace, one call of the run failing at a time (a
// write of the movie, or of a thread's name, which the run shrugs off): each
// run ends with a whole new movie, or with one message and the old movie as
// it was; never a temporary file left.
void test_render_film::scrittura_fallita_lascia_il_vecchio_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("chiamata");
    QTest::addColumn<QString>("errore");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("mp4, the disk full") << "film.mp4" << "write" << "ENOSPC" << "no space left";
    QTest::newRow("y4m, the disk full") << "film.y4m" << "write" << "ENOSPC" << "no space left";
    QTest::newRow("webm, the sync failing") << "film.webm" << "fdatasync" << "EIO" << "write error";
}

void test_render_film::scrittura_fallita_lascia_il_vecchio() {
    QFETCH(QString, nome);
    QFETCH(QString, chiamata);
    QFETCH(QString, errore);
    QFETCH(QString, motivo);
#ifdef __SANITIZE_ADDRESS__
    QSKIP("not under the sanitizers");  // their runtime cannot run traced; test_filmato's seam covers this
#endif
    const QString strace = QStandardPaths::findExecutable("strace");
    if (strace.isEmpty()) QSKIP("strace is not installed");
    // The log of strace goes to a folder of its own, as in dir_ it would appear in the listing
    // checked below.
    QTemporaryDir traccia;
    int fallite = 0;
    // The number picks which call fails, from the very first to one late in the run. A number
    // beyond the calls made injects nothing, and that run must then succeed.
    for (int n : {1, 3, 12, 40, 100}) {
        QFile vecchio(in_dir(nome));
        // Truncate matters from the second round on, when a whole movie from the round before may
        // stand here.
        QVERIFY(vecchio.open(QIODevice::WriteOnly | QIODevice::Truncate));
        vecchio.write("old movie");
        vecchio.close();
        QProcess p;
        p.start(strace, QStringList{"-f", "-o", traccia.filePath("strace.txt"), "-e", "trace=" + chiamata, "-e",
                                    QString("inject=%1:error=%2:when=%3").arg(chiamata, errore).arg(n),
                                    QStringLiteral(QUINTAVELO_RENDER)} +
                            viaggio() + QStringList{"--frames", "30", "--movie", in_dir(nome)});
        QVERIFY(p.waitForFinished(120000));
        const QByteArray err = p.readAllStandardError();
        // Where tracing is forbidden, strace fails without leaving a log. The log stays between
        // rounds, so once one has been written this no longer skips and a failure counts as the
        // renderer's.
        if (p.exitCode() != 0 && !QFile::exists(traccia.filePath("strace.txt"))) QSKIP("strace cannot trace here");
        const QString riga = QString("%1 #%2: %3").arg(chiamata).arg(n).arg(QString::fromLocal8Bit(err));
        QVERIFY2(voci() == QStringList({"a.qvl", "b.qvl", "f", nome, "p"}), qPrintable(riga + voci().join(' ')));
        if (p.exitCode() == 0) {
            // A size over 1000 bytes tells a new movie from the 9 bytes of the old one, so a run
            // that reports success without replacing the file is caught.
            QVERIFY2(senza_suggerimento(err).isEmpty() && contenuto(in_dir(nome)).size() > 1000, qPrintable(riga));
        } else {
            ++fallite;
            QVERIFY2(err.contains(in_dir(nome).toLocal8Bit()) && err.contains(motivo.toUtf8()) && err.count('\n') == 1 &&
                         senza_suggerimento(err) == err,
                     qPrintable(riga));
            QCOMPARE(contenuto(in_dir(nome)), QByteArray("old movie"));
        }
    }
    // Without this the test could pass with each run succeeding, having never tried the failure it
    // is about.
    QVERIFY2(fallite > 0, "no injected failure reached the movie");
}

// On a terminal, the frames done and the time left, wiped at the end, in
// the user's language.
void test_render_film::avanzamento_data() {
    QTest::addColumn<QString>("lingua");  // LC_ALL
    QTest::addColumn<QString>("voce");
    // The first group is the percentage, the second the frames done, a single digit because there
    // are 8 frames. avanzamento() reads both by position, so a new language must keep that order.
    QTest::newRow("English") << "C.UTF-8" << "^ *(\\d+)%  frame (\\d) of 8  [0-9a-z ]+ left *$";
    QTest::newRow("Italian") << "it_IT.UTF-8" << "^ *(\\d+)%  FOTOGRAMMA (\\d) DI 8  ANCORA [0-9A-Z ]+ *$";
}

void test_render_film::avanzamento() {
    QFETCH(QString, lingua);
    QFETCH(QString, voce);
    terminale tty;
    QVERIFY(tty.valido());
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("QUINTAVELO_AVANZAMENTO_MS", "0");
    ambiente.insert("LC_ALL", lingua);
    p.setProcessEnvironment(ambiente);
    // Standard error is attached to a terminal, not to a pipe, because progress is meant for
    // terminals; the other tests, which read it through a pipe, expect none.
    p.setStandardErrorFile(tty.lato(), QIODevice::Append);
    p.start(QStringLiteral(QUINTAVELO_RENDER), viaggio() + QStringList{"--frames", "8", "--picture", in_dir("f/%d.bmp"),
                                                                         "--iterations", "32766"});
    QByteArray schermo;
    const QDeadlineTimer limite(120000);
    bool finito = false;
    while (!(finito = p.waitForFinished(100)) && !limite.hasExpired()) schermo += tty.leggi();
    schermo += tty.leggi();
    QVERIFY2(finito && p.exitCode() == 0, schermo.constData());
    const QByteArrayList righe = schermo.split('\r');
    // Each drawing starts with a carriage return, so the first piece is empty, and the wipe ends
    // with one, so the last is too. Anything printed after the wipe would fail here.
    QVERIFY2(righe.size() >= 3 && righe.first().isEmpty() && righe.last().isEmpty(), schermo.constData());
    const QRegularExpression forma(voce);
    int ultimo = 0;
    // Leaves out the empty first piece and the last two, which are the blanks of the wipe and the
    // empty end.
    for (qsizetype i = 1; i + 2 < righe.size(); ++i) {
        const auto m = forma.match(QString::fromLatin1(righe[i]));
        QVERIFY2(m.hasMatch(), righe[i].constData());
        // The count must rise from line to line and stop short of 8, since the line is wiped once
        // the last frame is done.
        QVERIFY(m.captured(2).toInt() > ultimo && m.captured(2).toInt() < 8);
        // Whole division: 3 frames of 8 must show 37%, not 38%.
        QCOMPARE(m.captured(1).toInt(), m.captured(2).toInt() * 100 / 8);
        ultimo = m.captured(2).toInt();
    }
    QVERIFY(righe[righe.size() - 2].trimmed().isEmpty());
}

// The same refusal as the row "two schemes", compared here in full, so that the translation, its
// capitals and the two values of modo put into it are checked together.
void test_render_film::rifiuto_in_italiano() {
    insieme_parametri zebra = vista_b();
    zebra.modo = 1;
    QVERIFY(scrivi_parametri(in_dir("zebra.qvl"), zebra));
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("LC_ALL", "it_IT.UTF-8");
    const esecuzione e = prova::esegui_render({"--load", in_dir("a.qvl"), "--zoom-to", in_dir("zebra.qvl"), "--frames", "5",
                                               "--picture", in_dir("f/%d.png")},
                                              60000, ambiente);
    QCOMPARE(e.stato, 1);
    QCOMPARE(e.err, QByteArray("LE DUE VISTE USANO SCHEMI DIVERSI (MODO 4 E 1): UN VIAGGIO NE TIENE UNO\n"));
}

QTEST_GUILESS_MAIN(test_render_film)
#include "test_render_film.moc"
