// SPDX-License-Identifier: GPL-3.0-or-later
// `quintavelo [FILE]`, --help, --version and usage errors: what the line is
// read as, and the program run with them, with no display to open a window
// on (a window it tried to open would end it with Qt's own failure).

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include "app/avvio.h"
#include "app/linea_comando.h"

using namespace quintavelo;

namespace {

using azione = linea_comando::azione;

// Builds the argc and argv a real start would give: the program name comes first and is counted,
// the closing null pointer is not. The arguments stay raw bytes throughout, which the row with a
// name outside UTF-8 relies on. The pointers lead into copia, so it has to outlive the call.
linea_comando leggi(const QList<QByteArray>& argomenti) {
    QList<QByteArray> copia = argomenti;
    copia.prepend("quintavelo");
    std::vector<char*> argv;
    for (QByteArray& a : copia) argv.push_back(a.data());
    argv.push_back(nullptr);
    return leggi_linea_comando(int(copia.size()), argv.data());
}

}  // namespace

// Tests the command line at two levels, each with a table of rows. letta calls the parser inside
// this process and checks the action, the file and the text it returns. eseguito starts the built
// program and checks what only a real run shows: the exit code, which stream the text goes to, and
// its language.
class test_linea_comando : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once, before the first row of either test.
    void initTestCase() { imposta_identita(); }
    void letta_data();
    void letta();
    void eseguito_data();
    void eseguito();
};

// The action is held as an int, cast the same way here and in letta. nel_testo is a fragment to be
// found anywhere in the text, so an empty one matches any text.
void test_linea_comando::letta_data() {
    QTest::addColumn<QList<QByteArray>>("argomenti");
    QTest::addColumn<int>("cosa");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("nel_testo");
    const int finestra = int(azione::finestra), testo = int(azione::testo), errore = int(azione::errore);
    QTest::newRow("nothing: the window as ever") << QList<QByteArray>{} << finestra << QByteArray() << QString();
    QTest::newRow("one file") << QList<QByteArray>{"vista.qvl"} << finestra << QByteArray("vista.qvl") << QString();
    QTest::newRow("a name that starts with a dash, after --")
        << QList<QByteArray>{"--", "-x.qvl"} << finestra << QByteArray("-x.qvl") << QString();
    // The byte E0 opens a three-byte sequence in UTF-8, and a full stop cannot continue it, so a
    // round trip through QString would lose the byte.
    QTest::newRow("a name that is not UTF-8 keeps its bytes")
        << QList<QByteArray>{"vist\xe0.qvl"} << finestra << QByteArray("vist\xe0.qvl") << QString();
    // -platform and -style each take the next argument as their value, while -reverse takes none.
    // Of the six arguments only vista.qvl is left as a file; counting a value such as offscreen as
    // one would give the error for two files.
    QTest::newRow("Qt's own options are left to Qt")
        << QList<QByteArray>{"-platform", "offscreen", "-style", "fusion", "-reverse", "vista.qvl"} << finestra
        << QByteArray("vista.qvl") << QString();
    QTest::newRow("--help") << QList<QByteArray>{"--help"} << testo << QByteArray() << " [options] [FILE]\n";
    // Help wins over a file named before it, and the file then comes back empty.
    QTest::newRow("-h, with a file") << QList<QByteArray>{"vista.qvl", "-h"} << testo << QByteArray() << "[FILE]";
    QTest::newRow("--version") << QList<QByteArray>{"--version"} << testo << QByteArray() << "quintavelo " QUINTAVELO_VERSIONE "\n";
    QTest::newRow("an unknown option") << QList<QByteArray>{"--bogus", "vista.qvl"} << errore << QByteArray()
                                       << "quintavelo: Unknown option 'bogus'.\nUsage: quintavelo [options] [FILE]\n";
    QTest::newRow("two files") << QList<QByteArray>{"a.qvl", "b.qvl"} << errore << QByteArray()
                               << "quintavelo: one file at most, not 2\nUsage: quintavelo [options] [FILE]\n";
    QTest::newRow("a Qt option without its value") << QList<QByteArray>{"-platform"} << errore << QByteArray()
                                                   << "quintavelo: Missing value after '-platform'.\n";
}

void test_linea_comando::letta() {
    QFETCH(QList<QByteArray>, argomenti);
    QFETCH(int, cosa);
    QFETCH(QByteArray, file);
    QFETCH(QString, nel_testo);
    const linea_comando l = leggi(argomenti);
    QCOMPARE(int(l.cosa), cosa);
    QCOMPARE(l.file.byte(), file);
    QVERIFY2(l.testo.contains(nel_testo), qPrintable(l.testo));
    // The fragment check passes on any text when nel_testo is empty, so the window rows need this
    // one to prove that nothing would be printed.
    if (cosa == int(azione::finestra)) QCOMPARE(l.testo, QString());
    // under 80 columns, but for the usage line of the help, which names the
    // program as it was started
    for (const QString& riga : l.testo.split('\n'))
        if (!riga.startsWith("Usage: /")) QVERIFY2(riga.size() < 80, qPrintable(riga));
}

// Each row expects text on one stream and silence on the other: help and version go to standard
// output with status 0, usage errors to standard error with status 1. The Italian rows repeat
// three of the cases to show that both the message and the usage line are translated.
void test_linea_comando::eseguito_data() {
    QTest::addColumn<QStringList>("argomenti");
    QTest::addColumn<int>("stato");
    QTest::addColumn<QString>("uscita");  // what standard output starts with
    QTest::addColumn<QString>("errore");  // what standard error starts with
    QTest::addColumn<QString>("lingua");  // LC_ALL
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Usage: " << QString() << "C";
    QTest::newRow("--help in Italian") << QStringList{"--help"} << 0 << "Utilizzo: " << QString() << "it_IT.UTF-8";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << "quintavelo " QUINTAVELO_VERSIONE "\n" << QString()
                               << "C";
    QTest::newRow("an unknown option") << QStringList{"--bogus"} << 1 << QString()
                                       << "quintavelo: Unknown option 'bogus'.\nUsage: quintavelo [options] [FILE]\n"
                                       << "C";
    QTest::newRow("an unknown option, in Italian")
        << QStringList{"--bogus"} << 1 << QString()
        << "quintavelo: Opzione sconosciuta 'bogus'.\nUtilizzo: quintavelo [opzioni] [FILE]\n" << "it_IT.UTF-8";
    QTest::newRow("two files") << QStringList{"a.qvl", "b.qvl"} << 1 << QString()
                               << "quintavelo: one file at most, not 2\nUsage: quintavelo [options] [FILE]\n" << "C";
    QTest::newRow("two files, in Italian") << QStringList{"a.qvl", "b.qvl"} << 1 << QString()
                                           << "quintavelo: al massimo un file, non 2\nUtilizzo: quintavelo [opzioni] [FILE]\n"
                                           << "it_IT.UTF-8";
}

void test_linea_comando::eseguito() {
    QFETCH(QStringList, argomenti);
    QFETCH(int, stato);
    QFETCH(QString, uscita);
    QFETCH(QString, errore);
    QFETCH(QString, lingua);
    QProcess p;
    // Starts from the inherited environment, so that settings the program may need to load its
    // libraries survive; just the display and language variables are changed.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // no platform a window could open on
    ambiente.insert("QT_QPA_PLATFORM", "nessuna");
    ambiente.remove("DISPLAY");
    ambiente.remove("WAYLAND_DISPLAY");
    // LC_ALL outranks LANG and the other LC_ variables, so the language of the machine running the
    // tests does not decide the outcome.
    ambiente.insert("LC_ALL", lingua);
    p.setProcessEnvironment(ambiente);
    p.start(QStringLiteral(QUINTAVELO_FINESTRA), argomenti);
    // Also false when the program could not be started, so a wrong path fails here just as a run
    // longer than a minute does.
    QVERIFY(p.waitForFinished(60000));
    // Comes before the exit code, which means something only after a normal exit. A program that
    // tried to open a window would abort for want of a platform and be caught here.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QCOMPARE(p.exitCode(), stato);
    // An empty expectation demands an empty stream. It needs its own branch because startsWith
    // with an empty string is true for any output.
    QVERIFY2(uscita.isEmpty() ? out.isEmpty() : out.startsWith(uscita), qPrintable(out));
    QVERIFY2(errore.isEmpty() ? err.isEmpty() : err.startsWith(errore), qPrintable(err));
}

// A main without a GUI application: the test itself then needs no display either, and QProcess
// works with the core application alone.
QTEST_GUILESS_MAIN(test_linea_comando)
#include "test_linea_comando.moc"
