// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer in the user's language: the mistakes a user makes told in
// one sentence, in English and in Italian, with nothing written; the help in
// the same language; --longest-side, which the file manager's thumbnails use.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "render_prova.h"

using namespace quintavelo;
using namespace quintavelo::prova;

namespace {

// The renderer run in a folder, in a language (LC_ALL).
esecuzione esegui_in(const QString& lingua, const QStringList& argomenti, const QString& cartella) {
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks LANG and the other LC_ variables, so the language of the machine running the
    // tests has no say. Both locales used for the messages are UTF-8, which lets the accented
    // Italian text be compared after decoding.
    ambiente.insert("LC_ALL", lingua);
    // LANGUAGE is a separate list of preferred message languages that can win over LC_ALL; left in
    // place, a developer's own setting could change the expected texts.
    ambiente.remove("LANGUAGE");
    // The tests pass bare file names, which resolve in this folder, so the messages can be
    // compared without a temporary path in them.
    return esegui_render(argomenti, 120000, ambiente, cartella);
}

// QVERIFY returns from this helper only, not from its caller, but the failure is still recorded
// against the running test. The file is flushed and closed when f goes out of scope.
void scrivi(const QString& percorso, const QByteArray& dati) {
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(dati);
}

}  // namespace

// Qt Test runs initTestCase once, then each test once per row of its _data function. The rows of
// errori read the files initTestCase puts in cartella_ and must leave its listing unchanged, since
// later rows use the same folder.
class test_render_messaggi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void errori_data();
    void errori();
    void aiuto_data();
    void aiuto();
    void lato_maggiore_data();
    void lato_maggiore();

private:
    QTemporaryDir cartella_;
};

// A failure recorded here makes Qt Test skip the test functions, so no row runs with its input
// files missing.
void test_render_messaggi::initTestCase() {
    QVERIFY(cartella_.isValid());
    // a BMP and a PNG of the renderer's own, a binary file, a folder
    QVERIFY(esegui_in("C.UTF-8", {"--size", "8x8", "--save", "vista.qvl", "--picture", "vista.png"}, cartella_.path()).stato ==
            0);
    QByteArray binario(300, '\0');
    // The product wraps at 256: i = 7 gives 259, stored as 3. As 37 is odd, the first 256 bytes
    // take every value once, zero and control characters included.
    for (int i = 0; i < binario.size(); ++i) binario[i] = char(i * 37);
    scrivi(cartella_.filePath("binario.qvl"), binario);
    // The leading blank must not count as an item, and the CR LF must not show up in the quoted
    // word: the expected message names item 4 as "quattro".
    scrivi(cartella_.filePath("parola.qvl"), " 1 2 3 quattro\r\n");
    QVERIFY(QDir(cartella_.path()).mkdir("cartella"));
}

// In these rows status 2 goes with a --load file that cannot be read as parameters, and 1 with
// every other mistake. Names are expected back exactly as typed, in both languages.
void test_render_messaggi::errori_data() {
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<int>("stato");
    QTest::addColumn<QString>("inglese");
    QTest::addColumn<QString>("italiano");
    QTest::newRow("--save with a picture's name")
        << QStringList{"--size", "8x8", "--save", "nuova.png"} << 1
        << "cannot save nuova.png: --save names the parameter file, with its BMP picture beside it; "
           "for a PNG picture use --picture nuova.png"
        << "IMPOSSIBILE SALVARE nuova.png: --save NOMINA IL FILE DEI PARAMETRI, CON L'IMMAGINE BMP ACCANTO; "
           "PER UN'IMMAGINE PNG USA --picture nuova.png";
    // The format in the sentence follows the extension typed, JPG rather than JPEG.
    QTest::newRow("--save with a JPEG's name, in capitals")
        << QStringList{"--size", "8x8", "--save", "nuova.JPG"} << 1
        << "cannot save nuova.JPG: --save names the parameter file, with its BMP picture beside it; "
           "for a JPG picture use --picture nuova.JPG"
        << "IMPOSSIBILE SALVARE nuova.JPG: --save NOMINA IL FILE DEI PARAMETRI, CON L'IMMAGINE BMP ACCANTO; "
           "PER UN'IMMAGINE JPG USA --picture nuova.JPG";
    // The --load rows also ask for a save, so a file accepted by mistake would leave nuova.qvl
    // behind and fail the listing check.
    QTest::newRow("--load of a BMP") << QStringList{"--load", "vista.bmp", "--save", "nuova.qvl"} << 2
                                     << "cannot read vista.bmp: it is a BMP picture, not a parameter file"
                                     << "IMPOSSIBILE LEGGERE vista.bmp: È UN'IMMAGINE BMP, NON UN FILE DI PARAMETRI";
    QTest::newRow("--load of a PNG") << QStringList{"--load", "vista.png", "--save", "nuova.qvl"} << 2
                                     << "cannot read vista.png: it is a PNG picture, not a parameter file"
                                     << "IMPOSSIBILE LEGGERE vista.png: È UN'IMMAGINE PNG, NON UN FILE DI PARAMETRI";
    // The extension is that of a parameter file, so only the content can give this one away.
    QTest::newRow("--load of another binary file")
        << QStringList{"--load", "binario.qvl", "--save", "nuova.qvl"} << 2
        << "cannot read binario.qvl: it is a binary file, not a parameter file"
        << "IMPOSSIBILE LEGGERE binario.qvl: È UN FILE BINARIO, NON UN FILE DI PARAMETRI";
    QTest::newRow("--load of text that is no parameter file: the item, as ever")
        << QStringList{"--load", "parola.qvl", "--save", "nuova.qvl"} << 2
        << "cannot read parola.qvl: item 4 (quattro) is not a number"
        << QString::fromUtf8("IMPOSSIBILE LEGGERE parola.qvl: ELEMENTO 4 (quattro) NON È UN NUMERO");
    QTest::newRow("--save into a missing folder: the write path's words")
        << QStringList{"--size", "8x8", "--save", "manca/nuova.qvl"} << 1 << "cannot write manca/nuova.qvl: no such folder"
        << QString::fromUtf8("IMPOSSIBILE SCRIVERE manca/nuova.qvl: CARTELLA INESISTENTE");
    QTest::newRow("--save under a name ending in bmp")
        << QStringList{"--size", "8x8", "--save", "nuova.bmp"} << 1
        << "cannot save nuova.bmp: the name ends in \"bmp\": the picture would take the parameters' place"
        << QString::fromUtf8("IMPOSSIBILE SALVARE nuova.bmp: IL NOME FINISCE PER \"bmp\", L'IMMAGINE PRENDEREBBE IL POSTO DEI PARAMETRI");
    QTest::newRow("--picture naming a folder") << QStringList{"--size", "8x8", "--picture", "cartella"} << 1
                                               << "cannot write cartella: it is a folder"
                                               << QString::fromUtf8("IMPOSSIBILE SCRIVERE cartella: È UNA CARTELLA");
    // Nothing called nuova.png exists here: the trailing slash alone makes it a folder, although
    // the extension is a picture's.
    QTest::newRow("--picture naming a folder, with a slash") << QStringList{"--size", "8x8", "--picture", "nuova.png/"} << 1
                                                             << "cannot write nuova.png/: it is a folder"
                                                             << QString::fromUtf8("IMPOSSIBILE SCRIVERE nuova.png/: È UNA CARTELLA");
    QTest::newRow("an unknown option") << QStringList{"--colour", "4"} << 1
                                       << "unknown option: --colour (--help for the usage)"
                                       << "OPZIONE SCONOSCIUTA: --colour (--help PER L'USO)";
    // 1 is the value just below the accepted range.
    QTest::newRow("a longest side too small") << QStringList{"--longest-side", "1", "--save", "nuova.qvl"} << 1
                                              << "invalid longest side: 1 (2 to 65534)"
                                              << "LATO MAGGIORE NON VALIDO: 1 (DA 2 A 65534)";
}

// Each message in English and in Italian, one line, the status of its
// kind, and no file written.
void test_render_messaggi::errori() {
    QFETCH(QStringList, argomenti);
    QFETCH(int, stato);
    QFETCH(QString, inglese);
    QFETCH(QString, italiano);
    // Folders are listed too, so a directory created on the way to a refused output would also be
    // noticed. entryList sorts by name, which makes the two lists directly comparable.
    const QStringList prima = QDir(cartella_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const auto& [lingua, messaggio] : {std::pair{QStringLiteral("C.UTF-8"), inglese},
                                            std::pair{QStringLiteral("it_IT.UTF-8"), italiano}}) {
        const esecuzione e = esegui_in(lingua, argomenti, cartella_.path());
        QCOMPARE(e.stato, stato);
        // The whole of standard error is compared, so an extra warning or a second line fails as
        // well as a wrong word.
        QCOMPARE(QString::fromUtf8(e.err), messaggio + '\n');
        QCOMPARE(e.out, QByteArray());
        QCOMPARE(QDir(cartella_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), prima);
    }
}

void test_render_messaggi::aiuto_data() {
    QTest::addColumn<QString>("lingua");
    QTest::addColumn<QString>("inizio");
    QTest::addColumn<QString>("stato_di_uscita");
    QTest::newRow("English") << "C.UTF-8" << "usage: quintavelo-render [--size WxH]" << "Exit status: 0 done";
    QTest::newRow("Italian") << "it_IT.UTF-8" << "uso: quintavelo-render [--size LxA]" << "Stato di uscita: 0 fatto";
    // Only the start of each text is checked here, enough to tell the English help from the
    // Italian.
    QTest::newRow("a language without a translation: English") << "de_DE.UTF-8" << "usage: quintavelo-render"
                                                                << "Exit status";
}

// The help in one language, lines under 80 columns.
void test_render_messaggi::aiuto() {
    QFETCH(QString, lingua);
    QFETCH(QString, inizio);
    QFETCH(QString, stato_di_uscita);
    const esecuzione e = esegui_in(lingua, {"--help"}, cartella_.path());
    QCOMPARE(e.stato, 0);
    const QString testo = QString::fromUtf8(e.out);
    QVERIFY2(testo.startsWith(inizio), qPrintable(testo));
    // The leading newline requires the exit status section to begin a line of its own.
    QVERIFY2(testo.contains('\n' + stato_di_uscita), qPrintable(testo));
    // The text is decoded first, so an accented letter counts as one column and not as its two
    // UTF-8 bytes.
    for (const QString& riga : testo.split('\n')) QVERIFY2(riga.size() < 80, qPrintable(riga));
    QCOMPARE(e.err, QByteArray());
}

// The longest side takes the given value and the other keeps the proportion: 40x30 at 1024 gives
// 30 * 1024 / 40 = 768.
void test_render_messaggi::lato_maggiore_data() {
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<QSize>("dimensione");
    QTest::newRow("the default area, 128") << QStringList{"--longest-side", "128"} << QSize(128, 107);
    // Here the height is the longest side: 800 becomes 100 and 400 becomes 50. The scaling has to
    // wait until all the options are read, since --size comes second.
    QTest::newRow("before --size as after it") << QStringList{"--longest-side", "100", "--size", "400x800"} << QSize(50, 100);
    QTest::newRow("larger than --size") << QStringList{"--size", "40x30", "--longest-side", "1024"} << QSize(1024, 768);
    QTest::newRow("a square") << QStringList{"--size", "9x9", "--longest-side", "5"} << QSize(5, 5);
    // In proportion the height would be 2 * 50 / 1000 = 0.1, so the minimum of 2 applies.
    QTest::newRow("the shorter side at least 2") << QStringList{"--size", "1000x2", "--longest-side", "50"} << QSize(50, 2);
}

void test_render_messaggi::lato_maggiore() {
    QFETCH(QStringList, argomenti);
    QFETCH(QSize, dimensione);
    // A fresh folder for each row: an m.png from an earlier row cannot stand in for a missing one,
    // and cartella_ stays as errori expects it.
    QTemporaryDir d;
    QVERIFY(d.isValid());
    const esecuzione e = esegui_in("C.UTF-8", argomenti + QStringList{"--picture", "m.png"}, d.path());
    QCOMPARE(e.stato, 0);
    // A missing or unreadable picture loads as a null image of size 0x0, which matches no row.
    QCOMPARE(QImage(d.filePath("m.png")).size(), dimensione);
}

// Without a GUI application the test needs no display; QImage works without one.
QTEST_GUILESS_MAIN(test_render_messaggi)
#include "test_render_messaggi.moc"
