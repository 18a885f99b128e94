// SPDX-License-Identifier: GPL-3.0-or-later
// `quintavelo FILE`: the window starts as ever, then does with the file what
// "CARICA" does once a file is chosen; a file it cannot read leaves the
// window as after start-up, with the message "CARICA" shows.

#include <QRadioButton>
#include <QTemporaryDir>

#include "app/avvio.h"
#include "files/file_parametri.h"
#include "finestra_prova.h"

using namespace quintavelo;
using namespace quintavelo::prova;

namespace {

// A window at its start-up size whose messages are kept, and whose dialog
// answers with one name.
class finestra_avvio : public finestra_prova {
public:
    explicit finestra_avvio(const QString& risposta = {}) : finestra_prova(qvl_base().width(), qvl_base().height()) {
        w->file.imposta_messaggio([this](QWidget*, const QString& t) { messaggi << t; });
        w->file.imposta_dialogo([risposta](QWidget*, bool) { return risposta; });
    }
    QStringList messaggi;
};

const char* const nomi_opzioni[] = {"scegli_zebra", "scegli_qbpos", "scegli_qbneg", "scegli_mulsin", "scegli_mulcos"};

}  // namespace

class test_avvio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(cartella_.isValid()); }
    void apre_il_file_data();
    void apre_il_file();
    void file_illeggibile_data();
    void file_illeggibile();
    void senza_file();

private:
    QTemporaryDir cartella_;
};

void test_avvio::apre_il_file_data() {
    QTest::addColumn<int>("modo");
    QTest::newRow("MULTICOLOR SIN, off the defaults") << 4;
    QTest::newRow("QBCOL -, which leaves COLORE disabled") << 3;
}

// The view drawn at the window's size is the renderer's picture of the
// file; controls, panels and the beep are those of CARICA with the same
// file; the window becoming active later does not take the scheme back to
// ZEBRA, whose option held the focus at start-up.
void test_avvio::apre_il_file() {
    QFETCH(int, modo);
    insieme_parametri p = parametri_predefiniti();
    p.modo = static_cast<std::int16_t>(modo);
    p.ingr = 3.1;
    p.centrox = -0.7436438870371;
    p.centroy = 0.1318259042053;
    p.vel1 = 2.5;
    p.perm = 4;
    p.sat = 80;
    const QString file = cartella_.filePath(QString("vista%1.qvl").arg(modo));
    QVERIFY(scrivi_parametri(file, p));

    finestra_avvio f;
    QVERIFY(f.esposta);
    apri_all_avvio(*f.w, file);
    QTRY_COMPARE(f.bip(), 1);
    QVERIFY(f.messaggi.isEmpty());

    insieme_parametri atteso = p;
    for (double* v : {&atteso.ingr, &atteso.centrox, &atteso.centroy, &atteso.zreal, &atteso.zimm}) *v = mostrato(*v);
    QCOMPARE(f.p(), atteso);
    QCOMPARE(f.immagine(), render_riferimento(f.w->width(), f.w->height(), atteso));

    finestra_avvio con_carica(file);
    QTest::mouseClick(con_carica.c("carica"), Qt::LeftButton);
    QVERIFY(stato_finestra(f) == stato_finestra(con_carica));

    f.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
    QCOMPARE(f.p().modo, modo);
    QVERIFY(f.c<QRadioButton>(nomi_opzioni[modo - 1])->isChecked());
    // shown again, the panel hands the focus back without choosing
    QTest::mouseClick(f.w.get(), Qt::LeftButton);
    QVERIFY(f.c("frame_com")->isVisible());
    QCOMPARE(f.p().modo, modo);
}

void test_avvio::file_illeggibile_data() {
    QTest::addColumn<QByteArray>("contenuto");  // "-": no such file
    QTest::newRow("missing") << QByteArray("-");
    QTest::newRow("not 21 numbers") << QByteArray(" 1 2 3\r\n");
    QTest::newRow("a picture") << QByteArray("BM\x36\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00", 14);
}

void test_avvio::file_illeggibile() {
    QFETCH(QByteArray, contenuto);
    const QString file = cartella_.filePath("rotto.qvl");
    QFile::remove(file);
    if (contenuto != "-") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenuto);
    }
    finestra_avvio appena_aperta;
    finestra_avvio f;
    apri_all_avvio(*f.w, file);
    QTRY_COMPARE(f.messaggi.size(), 1);

    finestra_avvio con_carica(file);
    QTest::mouseClick(con_carica.c("carica"), Qt::LeftButton);
    QCOMPARE(f.messaggi, con_carica.messaggi);
    QVERIFY(stato_finestra(f) == stato_finestra(appena_aperta));
    QVERIFY(tutta_nera(f.immagine()));
    QVERIFY(f.c("frame_com")->isVisible());
    QVERIFY(f.c<QRadioButton>("scegli_zebra")->isChecked());
}

void test_avvio::senza_file() {
    finestra_avvio appena_aperta;
    finestra_avvio f;
    apri_all_avvio(*f.w, percorso_file());
    QCoreApplication::processEvents();
    QVERIFY(stato_finestra(f) == stato_finestra(appena_aperta));
}

QTEST_MAIN(test_avvio)
#include "test_avvio.moc"
