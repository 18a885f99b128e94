// SPDX-License-Identifier: GPL-3.0-or-later
// CommonDialog1 as the user meets it: columns that can be read, what the
// user made of it kept from one showing to the next, each showing empty in
// the initial folder, and nothing of Qt's dialog record written.

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QScreen>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>

#include "finestra_prova.h"
#include "window/comandi_file.h"

using namespace quintavelo;
using namespace quintavelo::prova;

namespace {

// What one showing of the window's own dialog looked like.
struct visto {
    QSize dimensione;
    QList<int> colonne;
    QStringList titoli;
    int larghezza_vista = 0;
    QFileDialog::ViewMode modo{};
    QString cartella, nome, titolo;
    QStringList storia;
    QRect dove, schermo;
};

// Opens the dialog with the window's command, looks at it, lets cambia act
// on it, and cancels.
visto mostra(finestra_prova& f, bool salvataggio, const std::function<void(QFileDialog*)>& cambia = {}) {
    visto v;
    con_dialogo<QFileDialog>([&] { QTest::mouseClick(f.c(salvataggio ? "salva" : "carica"), Qt::LeftButton); },
                             [&](QFileDialog* d) {
                                 auto* vista = d->findChild<QTreeView*>(QStringLiteral("treeView"));
                                 QHeaderView* h = vista->header();
                                 for (int i = 0; i < 4; ++i) {
                                     v.colonne << h->sectionSize(i);
                                     v.titoli << h->model()->headerData(i, Qt::Horizontal).toString();
                                 }
                                 v.larghezza_vista = vista->viewport()->width();
                                 v.dimensione = d->size();
                                 v.modo = d->viewMode();
                                 v.cartella = d->directory().absolutePath();
                                 v.nome = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                                 v.titolo = d->windowTitle();
                                 v.storia = d->history();
                                 v.dove = d->frameGeometry();
                                 v.schermo = d->screen()->availableGeometry();
                                 if (cambia) cambia(d);
                                 d->reject();
                             },
                             true);
    return v;
}

QString file_di_qt() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QtProject")).fileName();
}

}  // namespace

class test_dialogo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void colonne_leggibili();
    void tenuto_per_la_sessione();
    void nessun_file_di_qt();

private:
    QTemporaryDir iniziale_;
};

void test_dialogo::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(iniziale_.isValid());
    QSettings().setValue(QLatin1String(comandi_file::chiave_cartella), iniziale_.path());
    QFile(file_di_qt()).remove();
}

// Every column is as wide as its title and a typical entry (a name of 40
// letters, a size, a text file's type, a date in the user's format), and
// all four fit side by side in the view without scrolling, the dialog over
// the window and on the screen.
void test_dialogo::colonne_leggibili() {
    finestra_prova f;
    QTreeView misura;
    const QFontMetrics fm = misura.fontMetrics();
    const visto v = mostra(f, false);
    QCOMPARE(v.modo, QFileDialog::Detail);
    QCOMPARE(v.titoli.size(), 4);
    const QString voci[] = {QString(40, 'x'), QLocale().formattedDataSize(1023 * 1024 + 921),
                            QMimeDatabase().mimeTypeForName("text/plain").comment(),
                            QLocale().toString(QDateTime(QDate(2026, 12, 30), QTime(23, 59)), QLocale::ShortFormat)};
    int insieme = 0;
    for (int i = 0; i < 4; ++i) {
        QVERIFY2(v.colonne[i] >= fm.horizontalAdvance(v.titoli[i] + "MM"), qPrintable(v.titoli[i]));
        QVERIFY2(v.colonne[i] > fm.horizontalAdvance(voci[i]), qPrintable(voci[i]));
        insieme += v.colonne[i];
    }
    QVERIFY2(insieme <= v.larghezza_vista, qPrintable(QString("%1 > %2").arg(insieme).arg(v.larghezza_vista)));
    QVERIFY(v.schermo.contains(v.dove));
    QVERIFY(v.dove.contains(f.w->frameGeometry().center()));
}

// A bigger dialog, a wider name column and the list view stay for the next
// showing, of either command; the folder, the name and the history start
// afresh each time, and each command keeps its own title.
void test_dialogo::tenuto_per_la_sessione() {
    finestra_prova f;
    const visto prima = mostra(f, true, [](QFileDialog* d) {
        d->resize(d->size() + QSize(123, 45));
        d->findChild<QTreeView*>(QStringLiteral("treeView"))->header()->resizeSection(0, 333);
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText("scritto.qvl");
        d->setDirectory(QDir::rootPath());
        d->setViewMode(QFileDialog::List);
    });
    const visto dopo = mostra(f, false);
    QCOMPARE(dopo.dimensione, prima.dimensione + QSize(123, 45));
    QCOMPARE(dopo.colonne[0], 333);
    QCOMPARE(dopo.modo, QFileDialog::List);
    for (const visto& v : {prima, dopo}) {
        QCOMPARE(QDir(v.cartella).canonicalPath(), QDir(iniziale_.path()).canonicalPath());
        QCOMPARE(v.nome, QString());
        QVERIFY2(v.storia.size() <= 1, qPrintable(v.storia.join(", ")));
    }
    QCOMPARE(prima.titolo, QFileDialog::tr("Save As"));
    QCOMPARE(dopo.titolo, QFileDialog::tr("Open"));
    // a fresh window's dialog starts as the program made it
    finestra_prova altra;
    QCOMPARE(mostra(altra, false).modo, QFileDialog::Detail);
}

// Qt's own dialog would write its history and layout when destroyed (as a
// dialog of Qt's own shows); the window's never does, and its setting is
// still read.
void test_dialogo::nessun_file_di_qt() {
    QFile::remove(file_di_qt());
    {
        finestra_prova f;
        mostra(f, true);
        mostra(f, false);
    }
    QVERIFY2(!QFileInfo::exists(file_di_qt()), qPrintable(file_di_qt()));
    QCOMPARE(comandi_file::cartella_iniziale(), iniziale_.path());
    { QFileDialog di_qt; }
    QVERIFY2(QFileInfo::exists(file_di_qt()), "a plain QFileDialog wrote nothing: the check above shows nothing");
    QFile::remove(file_di_qt());
}

QTEST_MAIN(test_dialogo)
#include "test_dialogo.moc"
