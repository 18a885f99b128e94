// SPDX-License-Identifier: GPL-3.0-or-later
// Frame name patterns: one number field, where it may stand, and the names
// of the frames' parameter files.

#include <QTest>

#include "tools/film/nomi_fotogrammi.h"

using namespace quintavelo;

class test_nomi_fotogrammi : public QObject {
    Q_OBJECT
private slots:
    void modelli_data();
    void modelli();
    void parametri_nominati_come_i_fotogrammi_data();
    void parametri_nominati_come_i_fotogrammi();
};

// Each row gives a pattern, the names expected for frames 7 and 12345, and the extension. An empty
// name for 7 marks a pattern that must be refused, and the columns after it are then not looked
// at.
void test_nomi_fotogrammi::modelli_data() {
    QTest::addColumn<QByteArray>("modello");
    QTest::addColumn<QByteArray>("nome_7");      // empty: refused
    QTest::addColumn<QByteArray>("nome_12345");
    QTest::addColumn<QByteArray>("estensione");
    QTest::newRow("frame-%05d.png") << QByteArray("frame-%05d.png") << QByteArray("frame-00007.png")
                                    << QByteArray("frame-12345.png") << QByteArray("png");
    // The name keeps the case of the pattern while the extension is reported in lower case: JPG in
    // the name, jpg from estensione().
    QTest::newRow("%d: as wide as the number") << QByteArray("out/f%d.JPG") << QByteArray("out/f7.JPG")
                                               << QByteArray("out/f12345.JPG") << QByteArray("jpg");
    // The width is a minimum and never cuts digits: 7 is padded to three places, 12345 keeps all
    // five.
    QTest::newRow("%3d: padded with blanks") << QByteArray("f%3d.bmp") << QByteArray("f  7.bmp")
                                             << QByteArray("f12345.bmp") << QByteArray("bmp");
    QTest::newRow("%% is a percent sign") << QByteArray("100%%-%04d.png") << QByteArray("100%-0007.png")
                                          << QByteArray("100%-12345.png") << QByteArray("png");
    // The extension is looked for in the last part of the path only. The dot in a.b belongs to the
    // folder, so this name has none.
    QTest::newRow("a dot in a folder's name") << QByteArray("a.b/%02d") << QByteArray("a.b/07")
                                              << QByteArray("a.b/12345") << QByteArray();
    QTest::newRow("no number field") << QByteArray("frame.png") << QByteArray() << QByteArray() << QByteArray();
    // A doubled percent sign stands for itself and does not count as the number field, so this
    // pattern has no field at all.
    QTest::newRow("only %%") << QByteArray("frame%%.png") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("two number fields") << QByteArray("%03d-%03d.png") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("%s") << QByteArray("%s.png") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("a lone % at the end") << QByteArray("frame%") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("%x") << QByteArray("%04x.png") << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("width beyond 20") << QByteArray("%021d.png") << QByteArray() << QByteArray() << QByteArray();
    // With the number in the folder, every frame would have the same file name in a different
    // folder; the field must stand in the last part of the path.
    QTest::newRow("the field in a folder's name") << QByteArray("run%02d/frame.png") << QByteArray() << QByteArray()
                                                  << QByteArray();
}

void test_nomi_fotogrammi::modelli() {
    QFETCH(QByteArray, modello);
    QFETCH(QByteArray, nome_7);
    QFETCH(QByteArray, nome_12345);
    QFETCH(QByteArray, estensione);
    nomi_fotogrammi n;
    const esito e = nomi_fotogrammi::leggi(percorso_file::da_byte(modello), n);
    // An esito converts to true on success, so this one line checks both the accepted and the
    // refused rows.
    QCOMPARE(bool(e), !nome_7.isEmpty());
    if (!e) {
        // The message has to quote the pattern as it was given. The names and the extension are
        // checked only after a success.
        QVERIFY(e.errore.contains(QString::fromUtf8(modello)));
        return;
    }
    QCOMPARE(n.nome(7).byte(), nome_7);
    QCOMPARE(n.nome(12345).byte(), nome_12345);
    QCOMPARE(n.estensione(), estensione);
}

void test_nomi_fotogrammi::parametri_nominati_come_i_fotogrammi_data() {
    QTest::addColumn<QByteArray>("modello");
    QTest::addColumn<QByteArray>("cartella");
    QTest::addColumn<QByteArray>("atteso");
    // The folder of the picture pattern is replaced, not kept below the new one: out/ is gone from
    // the result.
    QTest::newRow("in a folder") << QByteArray("out/frame-%05d.png") << QByteArray("params")
                                 << QByteArray("params/frame-00003.qvl");
    // A slash already at the end of the folder is not doubled.
    QTest::newRow("folder given with its slash") << QByteArray("frame-%05d.png") << QByteArray("/tmp/p/")
                                                 << QByteArray("/tmp/p/frame-00003.qvl");
    QTest::newRow("no extension: one added") << QByteArray("f%d") << QByteArray("p") << QByteArray("p/f3.qvl");
    // Only the last extension is exchanged: .tiff becomes .qvl, while the dot inside v1.2 is part
    // of the name and stays.
    QTest::newRow("dots before the field stay") << QByteArray("v1.2-%02d.tiff") << QByteArray("p")
                                                << QByteArray("p/v1.2-03.qvl");
}

void test_nomi_fotogrammi::parametri_nominati_come_i_fotogrammi() {
    QFETCH(QByteArray, modello);
    QFETCH(QByteArray, cartella);
    QFETCH(QByteArray, atteso);
    nomi_fotogrammi n;
    QVERIFY(nomi_fotogrammi::leggi(percorso_file::da_byte(modello), n));
    // The extension is passed without its dot, and the number keeps the width given in the
    // pattern, so frame 3 of %05d becomes 00003.
    QCOMPARE(n.in_cartella(cartella, "qvl").nome(3).byte(), atteso);
}

QTEST_GUILESS_MAIN(test_nomi_fotogrammi)
#include "test_nomi_fotogrammi.moc"
