// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own dialogs and buttons speak Italian; the window's texts stay
// exactly its own.

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

#include "app/traduzioni.h"
#include "finestra_prova.h"

using namespace quintavelo;
using namespace quintavelo::prova;

namespace {

// Every text the window shows, by control.
QStringList testi(const qvl_base& w) {
    // Each entry after the title is prefixed with the control's object name, so a mismatch points
    // to the control. QStringList equality also counts order and length, so an added or missing
    // control shows too.
    QStringList t{w.windowTitle()};
    for (QLineEdit* e : w.findChildren<QLineEdit*>()) t << e->objectName() + '=' + e->text();
    // The base class takes in push and radio buttons alike.
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) t << b->objectName() + '=' + b->text();
    for (QGroupBox* g : w.findChildren<QGroupBox*>()) t << g->objectName() + '=' + g->title();
    return t;
}

}  // namespace

// Qt Test runs initTestCase before the other slots. Translators belong to the application, so what
// it installs stays in force for every later slot.
class test_traduzioni : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void dialogo_in_italiano_data();
    void dialogo_in_italiano();
    void pulsanti_dei_messaggi();
    void testi_propri_invariati();

private:
    QStringList testi_senza_;  // before the translations were installed
};

void test_traduzioni::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    // Must come before the load below: taken after it, this would hold translated texts and the
    // last test would compare like with like.
    testi_senza_ = testi(qvl_base());
    QVERIFY2(carica_traduzioni_qt(*QCoreApplication::instance()), "qtbase_it.qm is missing");
}

void test_traduzioni::dialogo_in_italiano_data() {
    QTest::addColumn<bool>("salvataggio");
    QTest::addColumn<QString>("titolo");
    QTest::addColumn<QString>("conferma");
    // text() keeps the & that marks the shortcut letter, so the expected strings carry it.
    QTest::newRow("SALVA opens \"Salva come\" with \"Salva\"") << true << "Salva come" << "&Salva";
    QTest::newRow("CARICA opens \"Apri\" with \"Apri\"") << false << "Apri" << "&Apri";
}

void test_traduzioni::dialogo_in_italiano() {
    QFETCH(bool, salvataggio);
    QFETCH(QString, titolo);
    QFETCH(QString, conferma);
    finestra_prova f;
    // Filled inside the callback and compared after it, because a failed check there would leave
    // only the lambda, not the test.
    QString titolo_visto, conferma_vista, annulla_visto;
    QStringList filtri;
    con_dialogo<QFileDialog>([&] { QTest::mouseClick(f.c(salvataggio ? "salva" : "carica"), Qt::LeftButton); },
                             [&](QFileDialog* d) {
                                 titolo_visto = d->windowTitle();
                                 filtri = d->nameFilters();
                                 auto* pulsanti = d->findChild<QDialogButtonBox*>();
                                 QVERIFY(pulsanti);
                                 conferma_vista = pulsanti
                                                      ->button(salvataggio ? QDialogButtonBox::Save
                                                                           : QDialogButtonBox::Open)
                                                      ->text();
                                 annulla_visto = pulsanti->button(QDialogButtonBox::Cancel)->text();
                                 // Rejecting closes the dialog with no file chosen.
                                 d->reject();
                             });
    QCOMPARE(titolo_visto, titolo);
    QCOMPARE(conferma_vista, conferma);
    QCOMPARE(annulla_visto, QStringLiteral("Annulla"));
    // the file type is the program's own text
    QCOMPARE(filtri, QStringList{"files quintavelo(*.qvl)"});
    // the replace question of the save variant
    QCOMPARE(QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?"),
             QStringLiteral("%1 esiste già.\nVuoi sostituirlo?"));
}

void test_traduzioni::pulsanti_dei_messaggi() {
    // The constructor creates the buttons, so their texts can be read without showing the box.
    QMessageBox m(QMessageBox::Warning, QStringLiteral("QUINTAVELO"), QStringLiteral("X"),
                  QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(m.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
    QCOMPARE(m.button(QMessageBox::Cancel)->text(), QStringLiteral("Annulla"));
    QCOMPARE(m.button(QMessageBox::Yes)->text(), QStringLiteral("&Sì"));
    // The English text is the same, as with OK; only Annulla and Sì prove the translation.
    QCOMPARE(m.button(QMessageBox::No)->text(), QStringLiteral("&No"));
}

void test_traduzioni::testi_propri_invariati() {
    // This window is built after the translators are installed, the saved list before.
    QCOMPARE(testi(qvl_base()), testi_senza_);
}

// Creates the QApplication before the slots run, so instance() is valid in initTestCase.
QTEST_MAIN(test_traduzioni)
#include "test_traduzioni.moc"
