// SPDX-License-Identifier: GPL-3.0-or-later
// SALVA and CARICA through the window: the file dialog, the files written,
// the set loaded and shown, and failures that change nothing.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cerrno>

#include "files/file_parametri.h"
#include "immagine/salvataggio.h"
#include "files/scrittura.h"
#include "finestra_prova.h"
#include "window/tassello_colore.h"

using namespace quintavelo;
using namespace quintavelo::prova;

namespace {

// A window whose dialog gives the queued answers and whose messages are kept.
class finestra_file : public finestra_prova {
public:
    // Both hooks replace modal windows, which would otherwise hold up the test. They capture this,
    // so the object must stay where it was built for as long as its window can call them.
    finestra_file() {
        w->file.imposta_dialogo([this](QWidget*, bool salvataggio) {
            varianti << salvataggio;
            // With no answer queued the dialog gives an empty path, which the window takes as a
            // cancelled dialog; annulla depends on this.
            return risposte.isEmpty() ? QString() : risposte.takeFirst();
        });
        w->file.imposta_messaggio([this](QWidget*, const QString& t) { messaggi << t; });
    }
    // The answer is queued before the click, because the command asks for it while the click is
    // being handled. An answer that is not taken would stay first in the queue for the next
    // command.
    void salva(const QString& percorso) {
        risposte << percorso;
        QTest::mouseClick(c("salva"), Qt::LeftButton);
    }
    void carica(const QString& percorso) {
        risposte << percorso;
        QTest::mouseClick(c("carica"), Qt::LeftButton);
    }
    QStringList risposte;
    QList<bool> varianti;
    QStringList messaggi;
};

// A file that cannot be opened reads as empty, so comparing it with the expected, non-empty
// contents fails without a separate check that it exists.
QByteArray leggi(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void scrivi(const QString& percorso, const QByteArray& dati) {
    QFile f(percorso);
    // QVERIFY returns from this helper only. The test is marked as failed, but its caller carries
    // on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(dati);
}

}  // namespace

// The tests share one temporary folder and have to remove what they put there, because
// salva_due_volte and annulla check its complete list of files. Tests that leave other things
// behind, or need a folder of their own, make a separate QTemporaryDir.
class test_salva_carica : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void salva_data();
    void salva();
    void salva_due_volte();
    void salva_con_avviso();
    void salva_durante_render();
    void andata_e_ritorno();
    void carica_schema_senza_colore_con_pannello_zebra();
    void carica_fuori_intervallo_data();
    void carica_fuori_intervallo();
    void carica_colori_fuori_dai_cursori_data();
    void carica_colori_fuori_dai_cursori();
    void annulla();
    void fallimenti_data();
    void fallimenti();
    void dialogo_predefinito_data();
    void dialogo_predefinito();
    void messaggio_predefinito();
    void nome_con_caratteri_di_controllo();

private:
    // The folder and whatever is still in it are deleted when the test object is destroyed.
    QTemporaryDir cartella_;
    QString in(const QString& nome) const { return cartella_.filePath(nome); }
};

void test_salva_carica::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    // A starting folder left in the settings by an earlier run would change the result of the row
    // that expects the home folder.
    QSettings().remove(QLatin1String(comandi_file::chiave_cartella));
    QVERIFY(cartella_.isValid());
}

// The rows show the picture's name made by putting bmp in place of the last three characters:
// a.qvl gives a.bmp, and prova, which has no extension, keeps "pr" and gives prbmp.
void test_salva_carica::salva_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("immagine");
    QTest::addColumn<bool>("render_prima");
    QTest::newRow("a.qvl writes a.bmp beside it") << "a.qvl" << "a.bmp" << true;
    QTest::newRow("an upper-case extension: X.QVL writes X.bmp") << "X.QVL" << "X.bmp" << true;
    QTest::newRow("a name without extension is used as typed: prova, prbmp") << "prova" << "prbmp" << true;
    QTest::newRow("before any render: the defaults and a black picture") << "vuota.qvl" << "vuota.bmp" << false;
}

void test_salva_carica::salva() {
    QFETCH(QString, nome);
    QFETCH(QString, immagine);
    QFETCH(bool, render_prima);
    finestra_file f;
    if (render_prima) {
        f.campo("vis_centrox")->setText("-.7");
        QTest::mouseClick(f.c("disegna"), Qt::LeftButton);
        // A render hides the panel, and a click on the window brings it back before SALVA is
        // pressed.
        QTest::mouseClick(f.w.get(), Qt::LeftButton);
    }
    // Taken after the render and before the save, so that the comparisons at the end see only what
    // the save itself changed.
    const stato_finestra prima(f);
    f.salva(in(nome));
    QCOMPARE(f.varianti, QList<bool>{true});
    QVERIFY(f.messaggi.isEmpty());
    QCOMPARE(leggi(in(nome)), testo_parametri(f.p()));
    QCOMPARE(leggi(in(immagine)), bmp_immagine(f.immagine()));
    if (!render_prima) QCOMPARE(leggi(in(nome)), testo_parametri(parametri_predefiniti()));
    // no render, no change; the panel is hidden
    QVERIFY(!f.c("frame_com")->isVisible());
    QCOMPARE(f.p(), prima.p);
    QCOMPARE(f.immagine(), prima.immagine);
    QCOMPARE(f.bip(), prima.bip);
    // remove returns false for a missing file, so this also confirms both names while it empties
    // the folder for the tests that follow.
    QVERIFY(QFile::remove(in(nome)) && QFile::remove(in(immagine)));
}

// The second save replaces an existing pair. The enlargement field is changed and the picture
// drawn in between, so old contents left in either file would not match.
void test_salva_carica::salva_due_volte() {
    finestra_file f;
    f.salva(in("due.qvl"));
    f.campo("vis_ingr")->setText("3");
    QTest::mouseClick(f.c("disegna"), Qt::LeftButton);
    QTest::mouseClick(f.w.get(), Qt::LeftButton);
    f.salva(in("due.qvl"));
    QCOMPARE(leggi(in("due.qvl")), testo_parametri(f.p()));
    QCOMPARE(leggi(in("due.bmp")), bmp_immagine(f.immagine()));
    // entryList sorts by name, which puts due.bmp first. The list covers the whole shared folder,
    // so files left by an earlier test would fail here.
    QCOMPARE(QDir(cartella_.path()).entryList(QDir::Files), (QStringList{"due.bmp", "due.qvl"}));
    QVERIFY(QFile::remove(in("due.qvl")) && QFile::remove(in("due.bmp")));
}

void test_salva_carica::salva_con_avviso() {
    finestra_file f;
    // The first save only creates the pair, so that the second one has files to replace and spare
    // copies to remove.
    f.salva(in("riserva.qvl"));
    f.campo("vis_ingr")->setText("4");
    QTest::mouseClick(f.w.get(), Qt::LeftButton);
    // replacing the pair, the second spare copy cannot be removed
    int rimozioni = 0;
    // The hook answers with an errno value, 0 meaning no failure. The counter goes up only for
    // unlinkat, because && stops at any other name: the first removal gets 0, the second EACCES,
    // later ones 0 again.
    imposta_guasti([&](const char* chiamata, const QByteArray&) {
        return qstrcmp(chiamata, "unlinkat") == 0 && ++rimozioni == 2 ? EACCES : 0;
    });
    f.salva(in("riserva.qvl"));
    // The hook is taken out before the first check. A failed check leaves the function, and the
    // hook would then still refer to the local counter.
    imposta_guasti({});
    QCOMPARE(f.messaggi.size(), 1);
    QVERIFY2(f.messaggi.first().startsWith(QLatin1String("FILE SCRITTI")), qPrintable(f.messaggi.first()));
    // the save itself went through
    QVERIFY(!f.c("frame_com")->isVisible());
    QCOMPARE(leggi(in("riserva.qvl")), testo_parametri(f.p()));
    QCOMPARE(leggi(in("riserva.bmp")), bmp_immagine(f.immagine()));
    // The spare copy that could not be removed is still in the folder, so all files go, hidden
    // ones included, and not just the pair.
    for (const QString& n : QDir(cartella_.path()).entryList(QDir::Files | QDir::Hidden))
        QVERIFY(QFile::remove(in(n)));
}

// Saves while a render is under way: the file must hold the unfinished picture, and the render
// must go on to its proper end.
void test_salva_carica::salva_durante_render() {
    finestra_file f;
    QImage a_meta;
    // at the first yield: show the panel, save the rows drawn so far
    QTimer::singleShot(0, f.w.get(), [&] {
        QTest::mouseClick(f.w.get(), Qt::LeftButton);
        a_meta = f.immagine();
        f.salva(in("meta.qvl"));
    });
    QTest::mouseClick(f.c("disegna"), Qt::LeftButton);
    // One beep means that the save neither started a second render nor kept the first from
    // finishing.
    QCOMPARE(f.bip(), 1);
    QVERIFY(!a_meta.isNull());
    QCOMPARE(leggi(in("meta.bmp")), bmp_immagine(a_meta));
    // Guards the test itself: if the two pictures were equal, the save would not have happened in
    // the middle of the render. The null check above it shows that the timer ran at all.
    QVERIFY(a_meta != f.immagine());
    QCOMPARE(f.immagine(), render_riferimento(120, 100, parametri_predefiniti()));
    QVERIFY(QFile::remove(in("meta.qvl")) && QFile::remove(in("meta.bmp")));
}

// Sets values through the controls of one window, saves, loads in a second window and saves again.
// Only the file joins the two windows, so a parameter that is not written or not read stays at its
// default and shows up.
void test_salva_carica::andata_e_ritorno() {
    finestra_file a;
    a.campo("vis_ingr")->setText("2.5");
    a.campo("vis_centrox")->setText("-.75");
    a.campo("vis_centroy")->setText(".1");
    a.campo("vis_zreal")->setText(".01");
    a.campo("vis_zimm")->setText("-.02");
    // COLORE opens the panel of the current scheme, so the zebra colours are set while the
    // starting scheme still holds, before MULTICOLOR COS is chosen.
    QTest::mouseClick(a.c("colore"), Qt::LeftButton);  // zebra panel
    a.c<QSlider>("reg_rp")->setValue(10);
    a.c<QSlider>("reg_vd")->setValue(0);
    a.c<QSlider>("reg_bi")->setValue(77);
    QTest::mouseClick(a.c("coord"), Qt::LeftButton);
    QTest::mouseClick(a.c("scegli_mulcos"), Qt::LeftButton);
    QTest::mouseClick(a.c("colore"), Qt::LeftButton);  // multicolour panel
    // The speeds are typed after the panel has opened, because opening it fills these fields from
    // the set and would replace earlier text.
    a.campo("vis_vel1")->setText("1.5");
    a.campo("vis_vel2")->setText("-2");
    a.campo("vis_vel3")->setText("7.25");
    a.c<QSlider>("sel_perm")->setValue(5);
    a.c<QSlider>("reg_sat")->setValue(60);
    a.c<QSlider>("reg_lum")->setValue(140);
    QTest::mouseClick(a.c("disegna"), Qt::LeftButton);
    QTest::mouseClick(a.w.get(), Qt::LeftButton);
    a.salva(in("viaggio.qvl"));

    finestra_file b;
    b.carica(in("viaggio.qvl"));
    QCOMPARE(b.varianti, QList<bool>{false});
    QVERIFY(b.messaggi.isEmpty());
    QCOMPARE(b.p(), a.p());
    // shown in the swatches, sliders, displays and fields
    QCOMPARE(b.c<tassello_colore>("vis_pari")->colore(), QColor(10, 255, 255));
    QCOMPARE(b.c<tassello_colore>("vis_disp")->colore(), QColor(255, 0, 255));
    QCOMPARE(b.c<tassello_colore>("vis_ins")->colore(), QColor(0, 0, 77));
    // The sliders are found by type and matched by object name, so one added to the window later
    // is covered without a change here.
    for (QSlider* s : a.w->findChildren<QSlider*>())
        QCOMPARE(b.c<QSlider>(s->objectName().toLatin1())->value(), s->value());
    for (const char* n : {"vis_ingr", "vis_centrox", "vis_centroy", "vis_zreal", "vis_zimm", "vis_perm", "vis_sat",
                          "vis_lum"})
        QCOMPARE(b.campo(n)->text(), a.campo(n)->text());
    // the saved scheme's option is selected, the render ran: the same picture
    QVERIFY(b.c<QRadioButton>("scegli_mulcos")->isChecked());
    QVERIFY(b.c("colore")->isEnabled());
    QVERIFY(!b.c("frame_com")->isVisible());
    QCOMPARE(b.bip(), 1);
    QCOMPARE(b.immagine(), a.immagine());
    // the speed fields keep their text until COLORE opens their panel
    QCOMPARE(b.campo("vis_vel1")->text(), QString());
    // The load ended in a render, which hid the panel; the click on the window brings it back so
    // that COLORE can be reached.
    QTest::mouseClick(b.w.get(), Qt::LeftButton);
    QTest::mouseClick(b.c("colore"), Qt::LeftButton);
    QCOMPARE(b.campo("vis_vel3")->text(), QStringLiteral(" 7.25"));
    QCOMPARE(b.p(), a.p());

    // and saved again, byte for byte the same files
    b.salva(in("ritorno.qvl"));
    QCOMPARE(leggi(in("ritorno.qvl")), leggi(in("viaggio.qvl")));
    QCOMPARE(leggi(in("ritorno.bmp")), leggi(in("viaggio.bmp")));
    for (const char* n : {"viaggio.qvl", "viaggio.bmp", "ritorno.qvl", "ritorno.bmp"}) QVERIFY(QFile::remove(in(n)));
}

void test_salva_carica::carica_schema_senza_colore_con_pannello_zebra() {
    insieme_parametri p = parametri_predefiniti();
    p.modo = 2;
    // Written directly and not through SALVA, so no picture goes with it and one file is all there
    // is to remove at the end.
    QVERIFY(scrivi_parametri(in("qb.qvl"), p));
    finestra_file f;
    // The zebra panel has to be open before the load. The loaded scheme 2 disables COLORE, which
    // could not open it afterwards.
    QTest::mouseClick(f.c("colore"), Qt::LeftButton);
    QVERIFY(f.c("Frame_zebra")->isVisible());
    f.carica(in("qb.qvl"));
    QVERIFY(f.c<QRadioButton>("scegli_qbpos")->isChecked());
    QVERIFY(!f.c("colore")->isEnabled());
    QCOMPARE(f.p().modo, 2);
    QVERIFY(!f.c("Frame_zebra")->isVisible());  // hidden with the whole panel
    QTest::mouseClick(f.w.get(), Qt::LeftButton);
    QVERIFY(f.c("Frame_zebra")->isVisible());  // still the sub-panel shown
    QVERIFY(!f.c("Frame_coord")->isVisible());
    QVERIFY(QFile::remove(in("qb.qvl")));
}

// A scheme without an option leaves the options as they were, so COLORE keeps the state the
// earlier choice gave it: enabled after ZEBRA or MULTICOLOR SIN, disabled after QBCOL -.
void test_salva_carica::carica_fuori_intervallo_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<QString>("opzione_prima");
    QTest::addColumn<bool>("colore");        // COLORE enabled after the load
    QTest::addColumn<QString>("pannello");  // shown by COLORE afterwards
    QTest::newRow("scheme 7 touches no option; COLORE opens the multicolour panel")
        << 7 << "scegli_zebra" << true << "Frame_multi";
    QTest::newRow("scheme 0 touches no option; COLORE does nothing") << 0 << "scegli_mulsin" << true << "Frame_coord";
    QTest::newRow("scheme 9 leaves COLORE disabled after QBCOL -") << 9 << "scegli_qbneg" << false << "Frame_coord";
}

void test_salva_carica::carica_fuori_intervallo() {
    QFETCH(int, modo);
    QFETCH(QString, opzione_prima);
    QFETCH(bool, colore);
    QFETCH(QString, pannello);
    // colours, permutation and percentages beyond what the controls give
    scrivi(in("fuori.qvl"), QStringLiteral(" 1 -.5 0\r\n 0 0 %1\r\n 300 -20 255\r\n 255 255 255\r\n"
                                           " 0 0 256\r\n 3 4.3 5.3\r\n 9 -5 250\r\n")
                                .arg(modo)
                                .toLatin1());
    finestra_file f;
    QTest::mouseClick(f.c(opzione_prima.toLatin1()), Qt::LeftButton);
    f.carica(in("fuori.qvl"));
    // Values outside the controls' ranges are no error: the file is accepted and the numbers are
    // kept as they stand.
    QVERIFY(f.messaggi.isEmpty());
    // every value as in the file; the sliders stand at their nearest ends
    QCOMPARE(f.p().modo, modo);
    QCOMPARE(f.p().rp, 300);
    QCOMPARE(f.p().vp, -20);
    QCOMPARE(f.p().bi, 256);
    QCOMPARE(f.p().perm, 9);
    QCOMPARE(f.p().sat, -5);
    QCOMPARE(f.p().lum, 250);
    QCOMPARE(f.c<QSlider>("reg_rp")->value(), 255);
    QCOMPARE(f.c<QSlider>("reg_vp")->value(), 0);
    QCOMPARE(f.c<QSlider>("sel_perm")->value(), 6);
    QCOMPARE(f.c<QSlider>("reg_sat")->value(), 0);
    QCOMPARE(f.c<QSlider>("reg_lum")->value(), 200);
    QCOMPARE(f.campo("vis_perm")->text(), QString());
    QCOMPARE(f.campo("vis_sat")->text(), QStringLiteral("-5"));
    QCOMPARE(f.campo("vis_lum")->text(), QStringLiteral(" 250"));
    QCOMPARE(f.c<tassello_colore>("vis_pari")->colore(), QColor(255, 0, 255));
    // The 256 is painted as 255. Cut down to a byte it would have turned into 0 and the oval would
    // be black.
    QCOMPARE(f.c<tassello_colore>("vis_ins")->colore(), QColor(0, 0, 255));
    QVERIFY(f.c<QRadioButton>(opzione_prima.toLatin1())->isChecked());
    QCOMPARE(f.c("colore")->isEnabled(), colore);
    QCOMPARE(f.bip(), 1);
    QTest::mouseClick(f.w.get(), Qt::LeftButton);
    f.p().modo = static_cast<std::int16_t>(modo);
    // With COLORE disabled there is nothing to press, and the coordinate panel, shown from the
    // start, is the one expected.
    if (colore) QTest::mouseClick(f.c("colore"), Qt::LeftButton);
    QVERIFY(f.c(pannello.toLatin1())->isVisible());
    // saved back with the values as loaded
    const insieme_parametri caricati = f.p();
    QTest::mouseClick(f.c("coord"), Qt::LeftButton);
    f.salva(in("ancora.qvl"));
    QCOMPARE(leggi(in("ancora.qvl")), testo_parametri(caricati));
    for (const char* n : {"fuori.qvl", "ancora.qvl", "ancora.bmp"}) QVERIFY(QFile::remove(in(n)));
}

void test_salva_carica::carica_colori_fuori_dai_cursori_data() {
    QTest::addColumn<QByteArray>("ultime_righe");  // speeds, then perm, sat, lum
    QTest::addColumn<QString>("cursore");          // moved by the user afterwards
    QTest::newRow("MULTICOLOR SIN with saturation 300 renders with 300, not 200")
        << QByteArray(" 3 4.3 5.3\r\n 2 300 100\r\n") << "reg_sat";
    QTest::newRow("MULTICOLOR SIN with luminance 250 and saturation -50")
        << QByteArray(" 3 4.3 5.3\r\n 4 -50 250\r\n") << "reg_lum";
}

// Follows saturation and luminance beyond the sliders' 0 to 200 through the load, the render, one
// step of a slider, the recolour and the save.
void test_salva_carica::carica_colori_fuori_dai_cursori() {
    QFETCH(QByteArray, ultime_righe);
    QFETCH(QString, cursore);
    scrivi(in("vivace.qvl"),
           " 1 -.5 0\r\n 0 0 4\r\n 255 255 255\r\n 255 255 255\r\n 0 0 0\r\n" + ultime_righe);
    insieme_parametri nel_file = parametri_predefiniti();
    QVERIFY(leggi_parametri(in("vivace.qvl"), nel_file));
    insieme_parametri ai_cursori = nel_file;  // what the sliders' ends would give
    // Gives the set that a window taking its values from the sliders would use: saturation 300
    // becomes 200, -50 becomes 0, and luminance 250 becomes 200.
    ai_cursori.sat = std::clamp<std::int16_t>(nel_file.sat, 0, 200);
    ai_cursori.lum = std::clamp<std::int16_t>(nel_file.lum, 0, 200);
    // Makes sure that the two sets draw different pictures. Otherwise the comparison after the
    // load could not tell which of them was used.
    QVERIFY(render_riferimento(120, 100, nel_file) != render_riferimento(120, 100, ai_cursori));

    finestra_file f;
    f.carica(in("vivace.qvl"));
    QVERIFY(f.messaggi.isEmpty());
    QCOMPARE(f.p(), nel_file);
    QCOMPARE(f.immagine(), render_riferimento(120, 100, nel_file));

    // the user moves the slider one step from its end: the set takes its value
    QTest::mouseClick(f.w.get(), Qt::LeftButton);
    QTest::mouseClick(f.c("colore"), Qt::LeftButton);
    auto* s = f.c<QSlider>(cursore.toLatin1());
    const int fine = s->value();
    // The key has to lead away from the end, as a key towards it would not move the slider. In
    // both rows the slider stands at 200, so Left takes it to 199.
    QTest::keyClick(s, fine == 0 ? Qt::Key_Right : Qt::Key_Left);
    insieme_parametri mosso = nel_file;
    (cursore == QLatin1String("reg_sat") ? mosso.sat : mosso.lum) = static_cast<std::int16_t>(s->value());
    // Only the moved field may change. In the second row lum becomes 199 while sat keeps the -50
    // from the file.
    QCOMPARE(f.p(), mosso);
    // the recolour and the save use it, and the other value as loaded
    QTest::mouseClick(f.c("aggiorna"), Qt::LeftButton);
    // The expected picture comes from a separate engine taken through the same steps: a full
    // drawing with the loaded set, then agg_cols with the moved one. The surface is declared first
    // because the engine is built on it.
    superficie_immagine atteso(120, 100);
    motore m(atteso);
    m.parametri = nel_file;
    m.disegno();
    m.parametri = mosso;
    m.agg_cols();
    QCOMPARE(f.immagine(), atteso.immagine());
    QTest::mouseClick(f.w.get(), Qt::LeftButton);
    f.salva(in("mosso.qvl"));
    QCOMPARE(leggi(in("mosso.qvl")), testo_parametri(mosso));
    for (const char* n : {"vivace.qvl", "mosso.qvl", "mosso.bmp"}) QVERIFY(QFile::remove(in(n)));
}

// No answers are queued, so both dialogs return an empty path, and the window must then be exactly
// as before, its panel still showing.
void test_salva_carica::annulla() {
    finestra_file f;
    QTest::mouseClick(f.c("disegna"), Qt::LeftButton);
    QTest::mouseClick(f.w.get(), Qt::LeftButton);
    const stato_finestra prima(f);
    QTest::mouseClick(f.c("salva"), Qt::LeftButton);
    QTest::mouseClick(f.c("carica"), Qt::LeftButton);
    QCOMPARE(f.varianti, (QList<bool>{true, false}));
    QVERIFY(f.messaggi.isEmpty());
    QVERIFY(stato_finestra(f) == prima);
    QVERIFY(f.c("frame_com")->isVisible());
    // Holds only if the tests run earlier have removed their files from the shared folder.
    QVERIFY(QDir(cartella_.path()).entryList(QDir::Files).isEmpty());
}

void test_salva_carica::fallimenti_data() {
    QTest::addColumn<bool>("salvataggio");
    QTest::addColumn<QString>("nome");
    // A second marker, "/", asks for a folder in the place of the file. Any other value is written
    // as the file's contents.
    QTest::addColumn<QByteArray>("contenuto");  // of the file there beforehand ("-": none)
    QTest::newRow("load of a missing file") << false << "manca.qvl" << QByteArray("-");
    QTest::newRow("load of a file without 21 numbers")
        << false << "corto.qvl" << QByteArray(" 1 2 3\r\n 4 5\r\n");
    // The text has all 21 places filled, so the word in the eighth is the one thing wrong with it.
    // The row after this does the same with a scheme of 1.5.
    QTest::newRow("load of a file with a word among the numbers")
        << false << "parola.qvl" << QByteArray(" 1 -.5 0\r\n 0 0 1\r\n 255 abc 255\r\n 255 255 255\r\n 0 0 0\r\n"
                                               " 3 4.3 5.3\r\n 1 100 100\r\n")
       ;
    QTest::newRow("load of a fractional scheme number")
        << false << "frazione.qvl" << QByteArray(" 1 -.5 0\r\n 0 0 1.5\r\n 255 255 255\r\n 255 255 255\r\n 0 0 0\r\n"
                                                 " 3 4.3 5.3\r\n 1 100 100\r\n")
       ;
    QTest::newRow("load of a folder") << false << "cartella.qvl" << QByteArray("/");
    QTest::newRow("save into a missing folder") << true << "manca/a.qvl" << QByteArray("-");
    // Putting bmp over the last three characters gives foto.bmp again, so both files would have
    // the same name. The old contents must still be there afterwards.
    QTest::newRow("save under a name ending in bmp, which the picture would replace")
        << true << "foto.bmp" << QByteArray("vecchia foto");
    QTest::newRow("save under a one-letter name, whose picture would leave the folder")
        << true << "z" << QByteArray("-");
}

void test_salva_carica::fallimenti() {
    QFETCH(bool, salvataggio);
    QFETCH(QString, nome);
    QFETCH(QByteArray, contenuto);
    // Each row gets its own folder, so the lists taken before and after can be compared whole.
    // They include folders, which would show up a missing one that the save had created.
    QTemporaryDir dir;
    const QString percorso = dir.filePath(nome);
    if (contenuto == "/")
        QVERIFY(QDir().mkpath(percorso));
    else if (contenuto != "-")
        scrivi(percorso, contenuto);
    const QStringList file_prima = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    finestra_file f;
    // Moves the window away from its defaults in a field, a slider, a panel and the picture. A
    // failed load that reset any of these would otherwise look like no change.
    f.campo("vis_centroy")->setText(".4");
    QTest::mouseClick(f.c("colore"), Qt::LeftButton);
    f.c<QSlider>("reg_rd")->setValue(99);
    QTest::mouseClick(f.c("disegna"), Qt::LeftButton);
    QTest::mouseClick(f.w.get(), Qt::LeftButton);
    const stato_finestra prima(f);

    if (salvataggio)
        f.salva(percorso);
    else
        f.carica(percorso);
    QCOMPARE(f.messaggi.size(), 1);
    // in the window's capitals, naming the file
    const QString m = f.messaggi.first();
    // The prefix for a save stops after the S, so it leaves room for different wordings,
    // IMPOSSIBILE SCRIVERE being one.
    QVERIFY2(m.startsWith(QLatin1String(salvataggio ? "IMPOSSIBILE S" : "IMPOSSIBILE LEGGERE")), qPrintable(m));
    QVERIFY2(m.contains(QDir::toNativeSeparators(percorso)), qPrintable(m));
    // nothing changed: parameters, controls, panels, picture, files
    QVERIFY(stato_finestra(f) == prima);
    QVERIFY(f.c("frame_com")->isVisible());
    QVERIFY(f.c("Frame_zebra")->isVisible());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), file_prima);
    // A file that was there beforehand must keep its contents, whether it was to be read or
    // replaced. The two markers stand for no file and for a folder, so they have nothing to
    // compare.
    if (contenuto != "-" && contenuto != "/") QCOMPARE(leggi(percorso), contenuto);
}

void test_salva_carica::dialogo_predefinito_data() {
    QTest::addColumn<bool>("salvataggio");
    QTest::addColumn<bool>("cartella_impostata");
    QTest::newRow("save dialog, default folder missing: home") << true << false;
    QTest::newRow("open dialog, folder from the setting") << false << true;
}

// Uses the window's own file dialog, with no hook in its place, to check how it is set up and that
// accepting it carries out the command.
void test_salva_carica::dialogo_predefinito() {
    QFETCH(bool, salvataggio);
    QFETCH(bool, cartella_impostata);
    QTemporaryDir iniziale;
    if (cartella_impostata) QSettings().setValue(QLatin1String(comandi_file::chiave_cartella), iniziale.path());
    const QString atteso = cartella_impostata ? iniziale.path() : QDir::homePath();
    QCOMPARE(comandi_file::cartella_iniziale(), atteso);

    const QString percorso = iniziale.filePath("scelto.qvl");
    // An open dialog needs a file that exists, while for a save the name must still be free.
    if (!salvataggio) QVERIFY(scrivi_parametri(percorso, parametri_predefiniti()));
    finestra_prova f;  // the window's own dialog
    // suffisso starts as "?" so that the empty string expected later proves that the dialog was
    // reached and read.
    QString nome_oggetto, nome_iniziale, suffisso = "?";
    QStringList filtri;
    QString cartella;
    QFileDialog::AcceptMode modo{};
    // The dialog is modal and the click does not return while it is open, so the second function
    // works on it in the meantime. It copies what it finds into locals, and most of the checks
    // wait until the dialog has closed.
    con_dialogo<QFileDialog>(
        [&] { QTest::mouseClick(f.c(salvataggio ? "salva" : "carica"), Qt::LeftButton); },
        [&](QFileDialog* d) {
            nome_oggetto = d->objectName();
            filtri = d->nameFilters();
            suffisso = d->defaultSuffix();
            cartella = d->directory().absolutePath();
            modo = d->acceptMode();
            // fileNameEdit is the object name of the line edit in Qt's own file dialog; a native
            // dialog has no such child.
            auto* nome = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(nome);
            nome_iniziale = nome->text();
            nome->setText(percorso);
            // accept is protected in QFileDialog but public in QDialog. It is virtual, so the call
            // through the base class still runs the file dialog's version.
            static_cast<QDialog*>(d)->accept();  // QFileDialog::accept, as the Save/Open button
        },
        true);
    // Removed before the checks below, since a failing one leaves the function and the setting
    // would remain for later tests.
    QSettings().remove(QLatin1String(comandi_file::chiave_cartella));

    QCOMPARE(nome_oggetto, QStringLiteral("CommonDialog1"));
    QCOMPARE(filtri, QStringList{"files quintavelo(*.qvl)"});
    QCOMPARE(suffisso, QString());
    QCOMPARE(nome_iniziale, QString());
    // Canonical paths resolve symbolic links, so a folder reached by two different spellings still
    // compares equal.
    QCOMPARE(QDir(cartella).canonicalPath(), QDir(atteso).canonicalPath());
    QCOMPARE(modo, salvataggio ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    QVERIFY(!f.c("frame_com")->isVisible());  // the command went through
    if (salvataggio) QCOMPARE(leggi(percorso), testo_parametri(parametri_predefiniti()));
    else QCOMPARE(f.bip(), 1);
}

void test_salva_carica::messaggio_predefinito() {
    finestra_prova f;
    // Only the file dialog is replaced here. The message box stays the window's own, and
    // con_dialogo reads and closes it.
    f.w->file.imposta_dialogo([&](QWidget*, bool) { return in("non_ce.qvl"); });
    QString titolo, testo;
    con_dialogo<QMessageBox>([&] { QTest::mouseClick(f.c("carica"), Qt::LeftButton); },
                             [&](QMessageBox* m) {
                                 titolo = m->windowTitle();
                                 testo = m->text();
                                 m->accept();
                             });
    QCOMPARE(titolo, QStringLiteral("QUINTAVELO"));
    // The window writes its messages in capitals, so the file name is looked for without regard to
    // case.
    QVERIFY2(testo.contains(QStringLiteral("NON_CE.QVL"), Qt::CaseInsensitive), qPrintable(testo));
    QVERIFY(f.c("frame_com")->isVisible());
    QCOMPARE(f.p(), parametri_predefiniti());
}

// A name with a newline, an escape sequence and markup: the window's own
// message shows it escaped, on one line, as plain text.
void test_salva_carica::nome_con_caratteri_di_controllo() {
    finestra_prova f;
    // The folder in this path does not exist, so the save fails and the name comes back in the
    // message. The newline and the escape character are real characters here, not their written
    // forms.
    const QString nome = in(QString::fromUtf8("manca\n<b>FILE SCRITTI</b>\x1b[31m/a.qvl"));
    f.w->file.imposta_dialogo([&](QWidget*, bool) { return nome; });
    QString testo;
    // Starts at a value other than the one expected, so the check at the end also proves that the
    // box was read.
    Qt::TextFormat formato = Qt::AutoText;
    con_dialogo<QMessageBox>([&] { QTest::mouseClick(f.c("salva"), Qt::LeftButton); },
                             [&](QMessageBox* m) {
                                 testo = m->text();
                                 formato = m->textFormat();
                                 m->accept();
                             });
    // The doubled backslashes are single ones in the string: the message must show a backslash and
    // n for the newline, and \x1b for the escape character. The tags stay as typed.
    QCOMPARE(testo, QString("IMPOSSIBILE SCRIVERE %1/manca\\n<b>FILE SCRITTI</b>\\x1b[31m/a.qvl: CARTELLA INESISTENTE").arg(cartella_.path()));
    // With PlainText the box shows the tags as characters. Under AutoText Qt may take such text
    // for markup and display it in bold.
    QCOMPARE(formato, Qt::PlainText);
}

QTEST_MAIN(test_salva_carica)
#include "test_salva_carica.moc"
