// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter file: exact layout, lenient reading, all-or-nothing loads,
// values kept as read, the picture path and the save.

#include <QLocale>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cfloat>

#include "files/file_parametri.h"
#include "files/lingua.h"
#include "files/numeri.h"
#include "immagine/salvataggio.h"

using namespace quintavelo;

// Exercises the writing, reading and saving of a 21-number parameter set through real files, with
// byte-for-byte comparison of what lands on disk. Helpers build input texts from one list of
// default numbers, and table slots ending in _data feed rows to the test of the same name. The
// tests share only dir_, a temporary folder that init() renews before each row, so no row sees
// another's files. Failing loads start from a set unlike the defaults and must hand it back
// untouched. The error texts compared are Italian, so initTestCase() has to install the
// translations first.
Q_DECLARE_METATYPE(insieme_parametri)

namespace {

// Items start at columns 1, 15 and 29, three to a row. A number that isn't negative carries a
// leading blank in the sign's place, and a blank follows the third item before CR LF.
const QByteArray file_predefinito =
    " 1            -.5            0 \r\n"
    " 0             0             1 \r\n"
    " 255           255           255 \r\n"
    " 255           255           255 \r\n"
    " 0             0             0 \r\n"
    " 3             4.3           5.3 \r\n"
    " 1             100           100 \r\n";

// A set unlike the defaults in every field, to see that a failed load keeps it.
insieme_parametri insieme_diverso() {
    insieme_parametri p;
    p.ingr = 12.5;
    p.centrox = -0.743643887037151;
    p.centroy = 0.131825904205330;
    p.zreal = 0.25;
    p.zimm = -1e-20;
    // Nine different values, so a round trip in which writer and reader disagree on the place of
    // two colours fails the comparison; equal values would hide it.
    p.rp = 1, p.vp = 2, p.bp = 3, p.rd = 4, p.vd = 5, p.bd = 6, p.ri = 7, p.vi = 8, p.bi = 9;
    p.vel1 = 1.5, p.vel2 = 2.5, p.vel3 = 1e20;
    p.lum = 150, p.sat = 50, p.modo = 4, p.perm = 3;
    return p;
}

// The same numbers in the file's order, to lay out in other ways.
const char* numeri_predefiniti[21] = {"1", "-.5", "0", "0", "0", "1", "255", "255", "255", "255", "255",
                                      "255", "0", "0", "0", "3", "4.3", "5.3", "1", "100", "100"};

// The separator goes only between items, 20 times, and fine is added once at the end. With fine
// left empty the text stops on the last digit of item 21, which tests the end of file as the end
// of a number.
QByteArray unisci(const char* separatore, const char* fine = "") {
    QByteArray t;
    for (int i = 0; i < 21; ++i) t += QByteArray(numeri_predefiniti[i]) + (i < 20 ? separatore : "");
    return t + fine;
}

// The defaults with item n (1..21) replaced.
QByteArray con_item(int n, const char* item) {
    // One item per line. n counts from 1, the same numbering the reader uses in its ELEMENTO
    // messages, so a row's item number and its expected error can be matched directly.
    QByteArray t;
    for (int i = 0; i < 21; ++i) t += QByteArray(i + 1 == n ? item : numeri_predefiniti[i]) + "\r\n";
    return t;
}

// The marker for a file that can't be opened differs from an empty array, so a missing file is
// never taken for an empty one.
QByteArray contenuto(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Writes with plain QFile, so prepared input doesn't pass through the functions under test. The
// file is closed when f leaves scope, hence complete on return. A failed check ends only this
// helper, though the test is still marked as failed.
void scrivi(const QString& percorso, const QByteArray& dati) {
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(dati), dati.size());
}

// The top-left pixel has three different channel values, so a flipped picture or swapped channels
// would not compare equal. Width and height must be at least 1 for that pixel to exist.
QImage immagine_prova(int w, int h, QRgb colore) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colore);
    img.setPixel(0, 0, qRgb(10, 20, 30));
    return img;
}

}  // namespace

// Qt Test calls initTestCase() once, then init() before each test and each data row. Slots run in
// the order declared, but none relies on an earlier one.
class test_file_parametri : public QObject {
    Q_OBJECT
private slots:
    // the messages in the window's Italian, as the window shows them
    void initTestCase() {
        // The locale is passed explicitly, so the expected messages don't depend on the language
        // of the machine. The application object already exists here, as the main macro creates it
        // before running the slots.
        QVERIFY(installa_traduzioni(*QCoreApplication::instance(), QLocale(QLocale::Italian),
                                    QStringLiteral(QUINTAVELO_TRADUZIONI)));
    }
    void init();
    void file_predefinito_di_239_byte();
    void zone_di_stampa_data();
    void zone_di_stampa();
    void scrittura_e_rilettura();
    void lettura_tollerante_data();
    void lettura_tollerante();
    void lettura_fallita_lascia_tutto_data();
    void lettura_fallita_lascia_tutto();
    void valori_tenuti_come_letti_data();
    void valori_tenuti_come_letti();
    void percorso_bmp_data();
    void percorso_bmp();
    void percorso_bmp_di_byte_data();
    void percorso_bmp_di_byte();
    void nomi_rifiutati_data();
    void nomi_rifiutati();
    void salvataggio_scrive_entrambi_i_file();
    void immagine_non_scrivibile();
    void salvataggio_fallito_lascia_tutto_data();
    void salvataggio_fallito_lascia_tutto();

private:
    // Owns the current row's folder. Replacing or destroying the QTemporaryDir deletes the folder
    // with everything in it.
    std::unique_ptr<QTemporaryDir> dir_;
    // Only joins the names: nothing is created or checked, so it also serves for paths meant to be
    // missing. It needs the folder made by init().
    QString in_dir(const QString& nome) const { return dir_->filePath(nome); }
};

void test_file_parametri::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void test_file_parametri::file_predefinito_di_239_byte() {
    // A row takes 14 + 14 characters for its first two zones, then the third item, a blank and CR
    // LF. Three rows end in a one-digit number (33 bytes) and four in a three-character one (35
    // bytes): 99 + 140 = 239.
    QCOMPARE(file_predefinito.size(), 239);
    QCOMPARE(testo_parametri(parametri_predefiniti()), file_predefinito);
    const QString percorso = in_dir("predefinito.qvl");
    QVERIFY(scrivi_parametri(percorso, parametri_predefiniti()));
    // Comparing the bytes on disk, and not just the text in memory, would reveal any translation
    // of line ends during the write.
    QCOMPARE(contenuto(percorso), file_predefinito);
}

// Only the first item varies, so each expected row shows where its length pushes the two that
// follow.
void test_file_parametri::zone_di_stampa_data() {
    QTest::addColumn<double>("ingr");
    QTest::addColumn<QByteArray>("riga");
    // 17 characters and a blank end in column 18: the next item starts at 29
    QTest::newRow("17-character text pushes the next item to column 29")
        << -0.743643887037151 << QByteArray("-.743643887037151           -.5            0 ");
    // 13 characters and a blank end exactly at column 14: no further zone
    QTest::newRow("13-character text keeps the next item at column 15")
        << -0.12345678901 << QByteArray("-.12345678901 -.5            0 ");
    // The 14 characters fill the first zone and the blank after the item falls in column 15. The
    // second zone has then begun, so the next item goes to 29 and the third to 43.
    QTest::newRow("14-character text moves the next item to column 29")
        << -0.123456789012 << QByteArray("-.123456789012              -.5            0 ");
    // The leading blank counts too: " 1E-20" is six characters, and eight blanks bring the next
    // item to column 15.
    QTest::newRow("exponent form") << 1e-20 << QByteArray(" 1E-20        -.5            0 ");
}

void test_file_parametri::zone_di_stampa() {
    QFETCH(double, ingr);
    QFETCH(QByteArray, riga);
    insieme_parametri p = parametri_predefiniti();
    p.ingr = ingr;
    const QByteArray testo = testo_parametri(p);
    QCOMPARE(testo.left(testo.indexOf("\r\n")), riga);
    // A wide item shifts only its own row; the column count starts again after each line end.
    QCOMPARE(testo.mid(testo.indexOf("\r\n")), file_predefinito.mid(file_predefinito.indexOf("\r\n")));

    // the reader does not depend on the columns
    const QString percorso = in_dir("zone.qvl");
    QVERIFY(scrivi_parametri(percorso, p));
    insieme_parametri letto;
    QVERIFY(leggi_parametri(percorso, letto));
    QCOMPARE(letto, p);
}

void test_file_parametri::scrittura_e_rilettura() {
    insieme_parametri p = insieme_diverso();
    // The sum is 0.30000000000000004 as a double and is written as .3, so the set read back can't
    // equal p itself.
    p.centroy = 0.1 + 0.2;  // more than 15 digits: comes back rounded
    // Rounding DBL_MAX to 15 digits in the usual way would pass the double range. Together with
    // the smallest subnormal below, it covers both ends of what the text must carry.
    p.vel1 = DBL_MAX;
    p.zreal = std::numeric_limits<double>::denorm_min();
    const QString percorso = in_dir("andata.qvl");
    QVERIFY(scrivi_parametri(percorso, p));
    insieme_parametri letto = parametri_predefiniti();
    QVERIFY(leggi_parametri(percorso, letto));
    // The expected set sends each of the eight doubles through the same number text as the file
    // does. The integers are left alone, since their text is exact.
    insieme_parametri atteso = p;
    for (double* v : {&atteso.ingr, &atteso.centrox, &atteso.centroy, &atteso.zreal, &atteso.zimm, &atteso.vel1,
                      &atteso.vel2, &atteso.vel3})
        *v = val_testo(num_testo(*v));
    QCOMPARE(letto.centroy, 0.3);
    QCOMPARE(letto, atteso);

    // a second write replaces the whole file, no old line survives
    QVERIFY(scrivi_parametri(percorso, parametri_predefiniti()));
    // The text written before is longer than the default one, with items pushed into further
    // zones, so a file not cut to its new length would end in leftover bytes.
    QCOMPARE(contenuto(percorso), file_predefinito);
}

// Each row spells the default set in another way, so one comparison serves them all. The target
// starts out as insieme_diverso(), which proves that every field was really filled.
void test_file_parametri::lettura_tollerante_data() {
    QTest::addColumn<QByteArray>("testo");
    QTest::newRow("as written") << file_predefinito;
    QTest::newRow("one number a line, CR LF") << unisci("\r\n", "\r\n");
    QTest::newRow("one number a line, LF") << unisci("\n", "\n");
    QTest::newRow("separated by a lone CR") << unisci("\r");
    QTest::newRow("all on one line, no line end") << unisci(" ");
    QTest::newRow("tabs and runs of blanks") << unisci(" \t  ");
    QTest::newRow("blank lines and leading blanks") << "\r\n\r\n   " + unisci("\r\n\r\n  ");
    QTest::newRow("text after the 21st number") << file_predefinito + "any text, 1,2 abc\r\n\x01\xff";
    // The tail is a single run without blanks, far longer than massimo_item. It must not be
    // measured as an item, because reading is over after the 21st.
    QTest::newRow("three megabytes after the 21st number") << file_predefinito + QByteArray(3 << 20, 'x');
    QTest::newRow("21st number ends the file") << unisci(" ");
    // "4.3" plus massimo_item - 3 zeros is exactly massimo_item characters. With the row of
    // massimo_item + 1 zeros among the failures, this fixes the limit as inclusive.
    QTest::newRow("an item of the longest length")
        << con_item(17, ("4.3" + QByteArray(massimo_item - 3, '0')).constData());
    QTest::newRow("byte order mark on a line of its own") << "\xEF\xBB\xBF\r\n" + file_predefinito;
    // The mark takes nothing from the item's allowance: "1." plus massimo_item - 2 zeros still has
    // the full length and is accepted.
    QTest::newRow("byte order mark, then an item of the longest length")
        << "\xEF\xBB\xBF\r\n" + con_item(1, ("1." + QByteArray(massimo_item - 2, '0')).constData());
    QTest::newRow("22nd item glued to garbage") << unisci(" ", " 7xyz");
    // The mark is skipped only at the very start. The same three bytes in front of item 2 are an
    // error, as the failing rows show.
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + file_predefinito;
    // Integers are judged by value and not by spelling: items 6 to 8 are written 1E0, 2.55e2 and
    // 255. and still count as whole numbers.
    QTest::newRow("other spellings of the same numbers")
        << QByteArray("1.0 -0.5 +0 0e5 -0 1E0 2.55e2 255. 255 255 255 255 0 0 0 3 4.30 53E-1 1 100 1e2");
}

void test_file_parametri::lettura_tollerante() {
    QFETCH(QByteArray, testo);
    const QString percorso = in_dir("tollerante.qvl");
    scrivi(percorso, testo);
    insieme_parametri p = insieme_diverso();
    const esito e = leggi_parametri(percorso, p);
    QVERIFY2(e, qPrintable(e.errore));
    QCOMPARE(p, parametri_predefiniti());
}

// The error column holds only the reason; the test adds the common prefix with the path.
void test_file_parametri::lettura_fallita_lascia_tutto_data() {
    QTest::addColumn<QByteArray>("testo");  // "<none>": no file; "<dir>": a folder
    QTest::addColumn<QString>("errore");
    QTest::newRow("no such file") << QByteArray("<none>") << "FILE INESISTENTE";
    QTest::newRow("a folder") << QByteArray("<dir>") << "È UNA CARTELLA";
    QTest::newRow("empty file") << QByteArray() << "MENO DI 21 NUMERI";
    QTest::newRow("only blanks and line ends") << QByteArray(" \r\n \r\n") << "MENO DI 21 NUMERI";
    // Cutting at the last "100" removes item 21 and leaves exactly 20 numbers, the nearest miss.
    QTest::newRow("20 numbers") << file_predefinito.left(file_predefinito.lastIndexOf("100")) << "MENO DI 21 NUMERI";
    QTest::newRow("a word for a float") << con_item(2, "abc") << "ELEMENTO 2 (abc) NON È UN NUMERO";
    QTest::newRow("a comma as decimal point") << con_item(17, "4,3") << "ELEMENTO 17 (4,3) NON È UN NUMERO";
    QTest::newRow("a number glued to text") << con_item(1, "12abc") << "ELEMENTO 1 (12abc) NON È UN NUMERO";
    QTest::newRow("an exponent without digits") << con_item(3, "1E") << "ELEMENTO 3 (1E) NON È UN NUMERO";
    QTest::newRow("a lone sign") << con_item(4, "-") << "ELEMENTO 4 (-) NON È UN NUMERO";
    // A comma doesn't separate items: it stays attached, so the first item read is "1," and the
    // load ends there.
    QTest::newRow("a comma between items") << QByteArray("1, -.5, 0") + unisci(" ").mid(8) << "ELEMENTO 1 (1,) NON È UN NUMERO";
    QTest::newRow("a fraction for an integer") << con_item(6, "1.5") << "ELEMENTO 6 (1.5) NON È UN INTERO";
    // One past the largest 16-bit value; the next row is one past the smallest. 32767 and -32768
    // are accepted in the table of kept values.
    QTest::newRow("above 16 bits") << con_item(7, "32768") << "ELEMENTO 7 (32768) FUORI DAI 16 BIT";
    QTest::newRow("below 16 bits") << con_item(21, "-32769") << "ELEMENTO 21 (-32769) FUORI DAI 16 BIT";
    // 1E300 is a whole number, so the complaint is about the range and not about a fraction.
    QTest::newRow("far beyond 16 bits") << con_item(20, "1E300") << "ELEMENTO 20 (1E300) FUORI DAI 16 BIT";
    QTest::newRow("a byte order mark after the first item") << con_item(2, "\xEF\xBB\xBF-.5") << "ELEMENTO 2 (??" "?-.5) NON È UN NUMERO";
    QTest::newRow("a control character") << con_item(5, "0\x01") << "ELEMENTO 5 (0?) NON È UN NUMERO";
    // The item's value is plain zero, so only its length can be at fault. The message quotes its
    // beginning and ends in "..." instead of repeating it whole.
    QTest::newRow("an item longer than any number needs")
        << con_item(3, QByteArray(massimo_item + 1, '0').constData()) << "ELEMENTO 3 (000000000000000000000000...) TROPPO LUNGO";
}

void test_file_parametri::lettura_fallita_lascia_tutto() {
    QFETCH(QByteArray, testo);
    QFETCH(QString, errore);
    const QString percorso = in_dir("rotto.qvl");
    if (testo == "<dir>")
        QVERIFY(QDir(dir_->path()).mkdir("rotto.qvl"));
    else if (testo != "<none>")
        scrivi(percorso, testo);
    // Taken once the input is in place, so any later difference comes from the load. Hidden
    // entries are included because a temporary file may be hidden.
    const QStringList prima = QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    insieme_parametri p = insieme_diverso();
    const esito e = leggi_parametri(percorso, p);
    QVERIFY(!e);
    // The two-argument arg() fills both places in one pass, so a percent sign inside the path is
    // not taken for a placeholder.
    QCOMPARE(e.errore, QString("IMPOSSIBILE LEGGERE %1: %2").arg(QDir::toNativeSeparators(percorso), errore));
    QCOMPARE(p, insieme_diverso());
    if (testo != "<dir>" && testo != "<none>") QCOMPARE(contenuto(percorso), testo);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), prima);
}

void test_file_parametri::valori_tenuti_come_letti_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QByteArray>("valore");
    // Storing a whole set in a table column works through QVariant, which is why the type is
    // declared as a metatype at the top.
    QTest::addColumn<insieme_parametri>("atteso");
    // Starts from the defaults and lets cambia alter the one field expected to differ. Its type is
    // auto because every lambda passed in has a type of its own.
    auto riga = [](const char* tag, int item, const char* valore, auto cambia) {
        insieme_parametri p = parametri_predefiniti();
        cambia(p);
        QTest::newRow(tag) << item << QByteArray(valore) << p;
    };
    riga("red above 255 stays", 7, "300", [](auto& p) { p.rp = 300; });
    riga("green below 0 stays", 8, "-5", [](auto& p) { p.vp = -5; });
    riga("inside blue 32767 stays", 15, "32767", [](auto& p) { p.bi = 32767; });
    riga("odd red -32768 stays", 10, "-32768", [](auto& p) { p.rd = -32768; });
    riga("perm 0 stays", 19, "0", [](auto& p) { p.perm = 0; });
    riga("perm 9 stays", 19, "9", [](auto& p) { p.perm = 9; });
    riga("sat 300 stays", 20, "300", [](auto& p) { p.sat = 300; });
    riga("lum -1 stays", 21, "-1", [](auto& p) { p.lum = -1; });
    riga("modo 7 stays", 6, "7", [](auto& p) { p.modo = 7; });
    riga("whole value written 1E2 is 100", 20, "1E2", [](auto& p) { p.sat = 100; });
    riga("negative zero for an integer is 0", 21, "-0", [](auto& p) { p.lum = 0; });
    // Floats and integers part ways here: a float out of range becomes the largest double with its
    // sign, while an integer out of range makes the load fail.
    riga("float beyond the double range -> largest double", 1, "1E999", [](auto& p) { p.ingr = DBL_MAX; });
    riga("negative float beyond the range", 16, "-1E400", [](auto& p) { p.vel1 = -DBL_MAX; });
}

// Whatever the controls allow, a file's 16-bit values come in as they are,
// and go out again the same on the next save.
void test_file_parametri::valori_tenuti_come_letti() {
    QFETCH(int, item);
    QFETCH(QByteArray, valore);
    QFETCH(insieme_parametri, atteso);
    const QString percorso = in_dir("limiti.qvl");
    scrivi(percorso, con_item(item, valore.constData()));
    insieme_parametri p = insieme_diverso();
    QVERIFY(leggi_parametri(percorso, p));
    QCOMPARE(p, atteso);

    // the same values from memory
    insieme_parametri m = insieme_diverso();
    // Reading from memory must follow the same rules as reading a file, so the same text has to
    // give the same set.
    QVERIFY(leggi_parametri_dati(con_item(item, valore.constData()).toStdString(), m));
    QCOMPARE(m, atteso);

    // saved and loaded again: the same text, so the same integers and the
    // floats to their 15 digits
    QVERIFY(scrivi_parametri(in_dir("di_nuovo.qvl"), p));
    insieme_parametri di_nuovo = insieme_diverso();
    QVERIFY(leggi_parametri(in_dir("di_nuovo.qvl"), di_nuovo));
    // Texts are compared because the sets can differ: DBL_MAX is saved as 1.79769313486231E+308,
    // which reads back slightly smaller, yet writes again as the same text.
    QCOMPARE(contenuto(in_dir("di_nuovo.qvl")), testo_parametri(atteso));
    QCOMPARE(testo_parametri(di_nuovo), testo_parametri(atteso));
}

// The rule is to drop the last three characters and append "bmp", without looking for a dot:
// "prova" loses "ova" and becomes "prbmp". The appended part is lower case whatever the case of
// the original.
void test_file_parametri::percorso_bmp_data() {
    QTest::addColumn<QString>("percorso");
    QTest::addColumn<QString>("bmp");
    QTest::newRow("c:\\quintavelo\\a.qvl") << "c:\\quintavelo\\a.qvl" << "c:\\quintavelo\\a.bmp";
    QTest::newRow("D:\\X.QVL") << "D:\\X.QVL" << "D:\\X.bmp";
    QTest::newRow("c:\\quintavelo\\a.txt") << "c:\\quintavelo\\a.txt" << "c:\\quintavelo\\a.bmp";
    QTest::newRow("without extension") << "c:\\quintavelo\\prova" << "c:\\quintavelo\\prbmp";
    QTest::newRow("/home/u/vista.qvl") << "/home/u/vista.qvl" << "/home/u/vista.bmp";
    QTest::newRow("three characters") << "abc" << "bmp";
    // With fewer than three characters there is nothing to replace, and the result is an empty
    // path.
    QTest::newRow("two characters have none") << "ab" << "";
    QTest::newRow("empty has none") << "" << "";
    // The last character takes two UTF-16 units. Counted as one, the three dropped are ".", "q"
    // and itself, leaving "/x/a"; counting units would keep the dot and give "/x/a.bmp".
    QTest::newRow("a character beyond 16 bits counts once") << QString("/x/a.q") + QString::fromUtf8("\xF0\x9F\x98\x80")
                                                           << "/x/abmp";
}

void test_file_parametri::percorso_bmp() {
    QFETCH(QString, percorso);
    QFETCH(QString, bmp);
    // The namespace is spelled out because the test slot of the same name hides the function
    // inside this class.
    QCOMPARE(quintavelo::percorso_bmp(percorso).byte(), bmp.toUtf8());
}

// A name is bytes: one that is not UTF-8 keeps every byte, and a byte that
// begins no UTF-8 sequence counts as one character.
void test_file_parametri::percorso_bmp_di_byte_data() {
    QTest::addColumn<QByteArray>("percorso");
    QTest::addColumn<QByteArray>("bmp");
    QTest::newRow("invalid bytes before the extension") << QByteArray("/x/\xff\xfe.qvl") << QByteArray("/x/\xff\xfe.bmp");
    QTest::newRow("three invalid bytes at the end") << QByteArray("/x/a\xff\xfe\xfd") << QByteArray("/x/abmp");
    QTest::newRow("a lone continuation byte is one character") << QByteArray("/x/ab\x80") << QByteArray("/x/bmp");
    QTest::newRow("a two-byte character is one") << QByteArray("/x/ab\xc3\xa8") << QByteArray("/x/bmp");
    // The two bytes of the unfinished sequence count as two characters, so "c" is the third one
    // dropped and "/x/ab" remains.
    QTest::newRow("a cut sequence is one character a byte") << QByteArray("/x/abc\xe2\x82") << QByteArray("/x/abbmp");
}

void test_file_parametri::percorso_bmp_di_byte() {
    QFETCH(QByteArray, percorso);
    QFETCH(QByteArray, bmp);
    // The path is built straight from bytes. Going through QString would replace the invalid ones,
    // and they could not be recovered.
    QCOMPARE(quintavelo::percorso_bmp(percorso_file::da_byte(percorso)).byte(), bmp);
}

// A name is refused when its picture would have the same path, or when fewer than three characters
// follow the last slash.
void test_file_parametri::nomi_rifiutati_data() {
    QTest::addColumn<QString>("percorso");
    QTest::addColumn<QString>("errore");  // empty: accepted
    QTest::newRow("a.qvl accepted") << "/tmp/a.qvl" << "";
    QTest::newRow("prova accepted") << "/tmp/prova" << "";
    QTest::newRow("three-character name accepted") << "/tmp/abc" << "";
    QTest::newRow("name ending in bmp") << "/tmp/a.bmp" << "IL NOME FINISCE PER \"bmp\", L'IMMAGINE PRENDEREBBE IL POSTO DEI PARAMETRI";
    // The comparison with "bmp" respects case: the picture's path always ends in lower case, so it
    // matches only a name that does too.
    QTest::newRow("X.BMP accepted: its picture X.bmp is another file") << "/tmp/X.BMP" << "";
    QTest::newRow("a.Bmp accepted") << "/tmp/a.Bmp" << "";
    QTest::newRow("name ending in bmp, no extension") << "/tmp/provabmp" << "IL NOME FINISCE PER \"bmp\", L'IMMAGINE PRENDEREBBE IL POSTO DEI PARAMETRI";
    // Dropping three characters would eat the slash: "/tmp/ab" would give "/tmpbmp", a picture in
    // another folder.
    QTest::newRow("two-character file name") << "/tmp/ab" << "NOME DEL FILE DI MENO DI TRE CARATTERI";
    QTest::newRow("one-character file name") << "/tmp/a" << "NOME DEL FILE DI MENO DI TRE CARATTERI";
    QTest::newRow("a folder's path") << "/tmp/" << "NOME DEL FILE DI MENO DI TRE CARATTERI";
    // Here the whole path is under three characters. Its file name is too short as well, so the
    // message shows that the path's length is checked first.
    QTest::newRow("two characters") << "ab" << "NOME TROPPO CORTO";
}

void test_file_parametri::nomi_rifiutati() {
    QFETCH(QString, percorso);
    QFETCH(QString, errore);
    const esito e = controlla_nome(percorso);
    QCOMPARE(bool(e), errore.isEmpty());
    if (!errore.isEmpty()) QCOMPARE(e.errore, QString("IMPOSSIBILE SALVARE %1: %2").arg(percorso, errore));
}

void test_file_parametri::salvataggio_scrive_entrambi_i_file() {
    const QString percorso = in_dir("vista.qvl");
    const QImage prima = immagine_prova(5, 3, qRgb(200, 100, 50));
    QVERIFY(salva_vista(percorso, parametri_predefiniti(), prima));
    QCOMPARE(contenuto(percorso), file_predefinito);
    const QByteArray bmp = contenuto(in_dir("vista.bmp"));
    QCOMPARE(bmp, bmp_immagine(prima));
    // 24-bit BMP, rows padded to 4 bytes, fixed resolution
    QCOMPARE(bmp.left(2), "BM");
    // 54 bytes are the two BMP headers. A row of 5 pixels takes 15 bytes, padded to 16, and 3 rows
    // add 48, for 102 in all.
    QCOMPARE(bmp.size(), 54 + 3 * 16);
    // Offset 28 in a BMP holds the bits per pixel, and offset 38 the horizontal resolution in
    // pixels per metre; 3780 is about 96 dots per inch.
    QCOMPARE(bmp[28], char(24));
    QCOMPARE(qFromLittleEndian<qint32>(bmp.constData() + 38), 3780);
    // QImage equality also compares the pixel format, so the loaded picture is converted to that
    // of the original first.
    QCOMPARE(QImage(in_dir("vista.bmp")).convertToFormat(QImage::Format_RGB32), prima);

    // a second save under the same name replaces both files
    const QImage dopo = immagine_prova(4, 4, qRgb(1, 2, 3));
    QVERIFY(salva_vista(percorso, insieme_diverso(), dopo));
    QCOMPARE(contenuto(percorso), testo_parametri(insieme_diverso()));
    // The 4 by 4 picture also comes to 54 + 4 * 12 = 102 bytes, so the size could not tell the new
    // file from the old; the content does.
    QCOMPARE(contenuto(in_dir("vista.bmp")), bmp_immagine(dopo));

    // a name without extension: the picture's name takes its last three characters
    QVERIFY(salva_vista(in_dir("prova"), parametri_predefiniti(), prima));
    QCOMPARE(contenuto(in_dir("prova")), file_predefinito);
    QCOMPARE(contenuto(in_dir("prbmp")), bmp_immagine(prima));
}

// The parameter file is complete before the picture is tried; a picture that
// cannot be written is reported by its own name and leaves no stray file.
void test_file_parametri::immagine_non_scrivibile() {
    // the picture's place is taken by a folder: the save fails as a whole,
    // and the old parameter file keeps its content
    QVERIFY(QDir(dir_->path()).mkdir("vista.bmp"));
    QVERIFY(scrivi_file(in_dir("vista.qvl"), "vecchio"));
    insieme_parametri p = parametri_predefiniti();
    p.centrox = 0.25;
    // The parameter path alone could be written without trouble. The failure comes from the
    // picture's path, and the message must name that one.
    const esito e = salva_vista(in_dir("vista.qvl"), p, immagine_prova(2, 2, qRgb(0, 0, 0)));
    QVERIFY(!e);
    QCOMPARE(e.errore, QString("IMPOSSIBILE SCRIVERE %1: È UNA CARTELLA").arg(QDir::toNativeSeparators(in_dir("vista.bmp"))));
    QCOMPARE(contenuto(in_dir("vista.qvl")), QByteArray("vecchio"));
    // entryList() sorts by name, so the expected list is in that order. A temporary file left next
    // to the targets would appear as an extra entry.
    QCOMPARE(QDir(dir_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{"vista.bmp", "vista.qvl"}));
    // A temporary file could also have ended up inside the folder that blocks the picture, which
    // the listing above would not show.
    QVERIFY(QDir(in_dir("vista.bmp")).isEmpty());
}

void test_file_parametri::salvataggio_fallito_lascia_tutto_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("errore");  // with %1 for the folder
    QTest::newRow("no such folder") << "manca/a.qvl" << "IMPOSSIBILE SCRIVERE %1/manca/a.qvl: CARTELLA INESISTENTE";
    // A regular file in the place of a parent folder gives the same message as a folder that
    // doesn't exist.
    QTest::newRow("a folder under a regular file")
        << "vecchio.txt/a.qvl" << "IMPOSSIBILE SCRIVERE %1/vecchio.txt/a.qvl: CARTELLA INESISTENTE";
    QTest::newRow("parameter path is a folder") << "cartella.qvl" << "IMPOSSIBILE SCRIVERE %1/cartella.qvl: È UNA CARTELLA";
    QTest::newRow("name ending in bmp")
        << "vecchio.bmp" << "IMPOSSIBILE SALVARE %1/vecchio.bmp: IL NOME FINISCE PER \"bmp\", L'IMMAGINE PRENDEREBBE IL POSTO DEI PARAMETRI";
    QTest::newRow("two-character name") << "ve" << "IMPOSSIBILE SALVARE %1/ve: NOME DEL FILE DI MENO DI TRE CARATTERI";
    // "<null>" is a marker and not a file name: the test then uses the valid path vecchio.qvl with
    // a null QImage, so the picture is the only reason to refuse.
    QTest::newRow("empty picture") << "<null>" << "IMPOSSIBILE SALVARE %1/vecchio.qvl: IMMAGINE VUOTA";
}

void test_file_parametri::salvataggio_fallito_lascia_tutto() {
    QFETCH(QString, nome);
    QFETCH(QString, errore);
    // files of an earlier save, a stray text file and a folder named like a parameter file
    scrivi(in_dir("vecchio.qvl"), "old parameters");
    scrivi(in_dir("vecchio.bmp"), "old picture");
    scrivi(in_dir("vecchio.txt"), "old text");
    scrivi(in_dir("ve"), "old two");
    QVERIFY(QDir(dir_->path()).mkdir("cartella.qvl"));
    const QDir dir(dir_->path());
    const auto filtro = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden;
    // The listing comes after all the preparation, so it must be identical once the save has
    // failed.
    const QStringList prima = dir.entryList(filtro);

    const bool nulla = nome == "<null>";
    const QString percorso = in_dir(nulla ? "vecchio.qvl" : nome);
    const esito e = salva_vista(percorso, parametri_predefiniti(), nulla ? QImage() : immagine_prova(3, 3, qRgb(9, 9, 9)));
    QVERIFY(!e);
    QCOMPARE(e.errore, errore.arg(QDir::toNativeSeparators(dir_->path())));

    QCOMPARE(dir.entryList(filtro), prima);  // no temporary file left behind
    QCOMPARE(contenuto(in_dir("vecchio.qvl")), "old parameters");
    QCOMPARE(contenuto(in_dir("vecchio.bmp")), "old picture");
    QCOMPARE(contenuto(in_dir("vecchio.txt")), "old text");
    QCOMPARE(contenuto(in_dir("ve")), "old two");
    // The folder that stands on the parameter path must also stay empty, since the listing of the
    // parent doesn't look inside it.
    QVERIFY(QDir(in_dir("cartella.qvl")).isEmpty());
}

// A core application without a window system is enough, as QImage works without one. The moc
// output is included after the class because Q_OBJECT is used in a source file.
QTEST_GUILESS_MAIN(test_file_parametri)
#include "test_file_parametri.moc"
