// SPDX-License-Identifier: GPL-3.0-or-later
// `cmake --install` into a scratch prefix: every file in its place and
// nothing else, icons of the right size and design, a desktop entry and
// metainfo that name what is installed, and programs that run from there.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

const QString id = QStringLiteral("org.quintavelo.quintavelo");
const QList<int> lati_icone = {16, 32, 48, 64, 128, 256};

// Every file the install puts in place, relative to the prefix.
QStringList file_attesi() {
    QStringList f = {"bin/quintavelo",
                     "bin/quintavelo-render",
                     "share/applications/" + id + ".desktop",
                     "share/metainfo/" + id + ".metainfo.xml",
                     "share/icons/hicolor/scalable/apps/" + id + ".svg",
                     "share/man/man1/quintavelo.1",
                     "share/man/man1/quintavelo-render.1"};
    for (int n : lati_icone) f << QString("share/icons/hicolor/%1x%1/apps/%2.png").arg(n).arg(id);
    f.sort();
    return f;
}

QByteArray leggi(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The value of key in the [Desktop Entry] group of a desktop file.
QString chiave_desktop(const QByteArray& testo, const QString& chiave) {
    bool nel_gruppo = false;
    for (const QByteArray& riga : testo.split('\n')) {
        const QString r = QString::fromUtf8(riga).trimmed();
        if (r.startsWith('[')) nel_gruppo = r == "[Desktop Entry]";
        else if (nel_gruppo && r.startsWith(chiave + '=')) return r.mid(chiave.size() + 1);
    }
    return {};
}

struct esecuzione {
    int stato = -1;
    QByteArray out, err;
};

esecuzione esegui(const QString& programma, const QStringList& argomenti, const QString& cartella = {}) {
    QProcess p;
    if (!cartella.isEmpty()) p.setWorkingDirectory(cartella);
    p.start(programma, argomenti);
    esecuzione e;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) return e;
    e.stato = p.exitCode();
    e.out = p.readAllStandardOutput();
    e.err = p.readAllStandardError();
    return e;
}

}  // namespace

class test_installazione : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void ogni_file_e_nient_altro();
    void programmi_eseguibili_data();
    void programmi_eseguibili();
    void icone_data();
    void icone();
    void icona_scalabile();
    void voce_desktop();
    void metainfo();
    void render_installato();
    void pagina_manuale_di_ogni_opzione();

private:
    QTemporaryDir prefisso_;
    QString installato(const QString& relativo) const { return prefisso_.filePath(relativo); }
};

void test_installazione::initTestCase() {
    QVERIFY(prefisso_.isValid());
    const esecuzione e =
        esegui(QStringLiteral(QUINTAVELO_CMAKE), {"--install", QStringLiteral(QUINTAVELO_BUILD), "--prefix", prefisso_.path()});
    QVERIFY2(e.stato == 0, e.err.constData());
}

void test_installazione::ogni_file_e_nient_altro() {
    QStringList trovati;
    QDirIterator it(prefisso_.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) trovati << QDir(prefisso_.path()).relativeFilePath(it.next());
    trovati.sort();
    QCOMPARE(trovati, file_attesi());
    for (const QString& f : trovati) QVERIFY2(QFileInfo(installato(f)).size() > 0, qPrintable(f));
}

void test_installazione::programmi_eseguibili_data() {
    QTest::addColumn<QString>("programma");
    QTest::newRow("window") << "bin/quintavelo";
    QTest::newRow("renderer") << "bin/quintavelo-render";
}

// Executable by everyone, and without a run path (into the build tree or a
// bundled library folder): they use the system's libraries.
void test_installazione::programmi_eseguibili() {
    QFETCH(QString, programma);
    const QFileInfo f(installato(programma));
    QVERIFY(f.isExecutable());
    QVERIFY(f.permission(QFileDevice::ExeOther));
    const esecuzione dinamica = esegui("readelf", {"--dynamic", "--wide", f.filePath()});
    if (dinamica.stato < 0) QSKIP("readelf is not installed");
    QCOMPARE(dinamica.stato, 0);
    QVERIFY(dinamica.out.contains("(NEEDED)"));
    QVERIFY2(!dinamica.out.contains("(RPATH)") && !dinamica.out.contains("(RUNPATH)"), dinamica.out.constData());
}

void test_installazione::icone_data() {
    QTest::addColumn<int>("lato");
    for (int n : lati_icone) QTest::newRow(qPrintable(QString("%1 x %1").arg(n))) << n;
}

// The same design at every size: transparent corners, a black disc, a yellow
// wedge above the centre, black straight below it between the two lower
// wedges, yellow down to the left and to the right.
void test_installazione::icone() {
    QFETCH(int, lato);
    const QString percorso = installato(QString("share/icons/hicolor/%1x%1/apps/%2.png").arg(lato).arg(id));
    if (lato <= 32)  // the window's own icons, as they are
        QCOMPARE(leggi(percorso), leggi(QString(QUINTAVELO_SORGENTI "/window/icone/quintavelo%1.png").arg(lato)));
    const QImage icona = QImage(percorso).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icona.size(), QSize(lato, lato));
    const auto colore = [&](double x, double y) { return icona.pixel(int(x * lato), int(y * lato)); };
    const QRgb nero = qRgba(0, 0, 0, 255), giallo = qRgba(255, 255, 0, 255);
    for (const QPointF angolo : {QPointF(0, 0), QPointF(0.97, 0), QPointF(0, 0.97), QPointF(0.97, 0.97)})
        QCOMPARE(qAlpha(colore(angolo.x(), angolo.y())), 0);
    QCOMPARE(colore(0.5, 0.2), giallo);
    QCOMPARE(colore(0.5, 0.8), nero);
    QCOMPARE(colore(0.5, 0.04), nero);  // the rim above the top wedge
    QCOMPARE(colore(0.25, 0.6), giallo);
    QCOMPARE(colore(0.75, 0.6), giallo);
    QCOMPARE(colore(0.25, 0.35), nero);
}

void test_installazione::icona_scalabile() {
    QXmlStreamReader xml(leggi(installato("share/icons/hicolor/scalable/apps/" + id + ".svg")));
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name(), QStringLiteral("svg"));
    QCOMPARE(xml.attributes().value("viewBox"), QStringLiteral("0 0 256 256"));
    int spicchi = 0;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("path")) ++spicchi;
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(spicchi, 3);
}

// Exec and Icon name what is installed, under the desktop entry's own id.
void test_installazione::voce_desktop() {
    const QByteArray voce = leggi(installato("share/applications/" + id + ".desktop"));
    QCOMPARE(chiave_desktop(voce, "Type"), QStringLiteral("Application"));
    const QString exec = chiave_desktop(voce, "Exec");
    QCOMPARE(exec, QStringLiteral("quintavelo"));
    QVERIFY(QFileInfo(installato("bin/" + exec)).isExecutable());
    const QString icona = chiave_desktop(voce, "Icon");
    QCOMPARE(icona, id);
    for (int n : lati_icone)
        QVERIFY(QFileInfo::exists(installato(QString("share/icons/hicolor/%1x%1/apps/%2.png").arg(n).arg(icona))));
    const QStringList categorie = chiave_desktop(voce, "Categories").split(';', Qt::SkipEmptyParts);
    QVERIFY(categorie.contains("Graphics"));
    QVERIFY(categorie.contains("Education"));
}

// The metainfo names the installed desktop entry and binaries, its release
// is the program's version and its screenshot one kept in data/schermate.
void test_installazione::metainfo() {
    QXmlStreamReader xml(leggi(installato("share/metainfo/" + id + ".metainfo.xml")));
    QString id_letto, lanciabile, versione, schermata;
    QStringList binari;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto nome = xml.name();
        if (nome == QStringLiteral("release")) versione = xml.attributes().value("version").toString();
        else if (nome == QStringLiteral("id")) id_letto = xml.readElementText();
        else if (nome == QStringLiteral("launchable")) lanciabile = xml.readElementText();
        else if (nome == QStringLiteral("binary")) binari << xml.readElementText();
        else if (nome == QStringLiteral("image")) schermata = xml.readElementText();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(id_letto, id);
    QVERIFY(QFileInfo::exists(installato("share/applications/" + lanciabile)));
    for (const QString& b : binari) QVERIFY2(QFileInfo(installato("bin/" + b)).isExecutable(), qPrintable(b));
    QCOMPARE(binari.size(), 2);
    QCOMPARE(versione, QStringLiteral(QUINTAVELO_VERSIONE));
    // published from the repository's copy
    QVERIFY(schermata.startsWith("https://"));
    const QString copia = QStringLiteral(QUINTAVELO_SORGENTI "/data/schermate/") + QUrl(schermata).fileName();
    QVERIFY2(!QImage(copia).isNull(), qPrintable(copia));
}

// The installed renderer runs from the prefix, in a folder of its own.
void test_installazione::render_installato() {
    QTemporaryDir cartella;
    QVERIFY(cartella.isValid());
    const esecuzione e = esegui(installato("bin/quintavelo-render"), {"--size", "8x8", "--save", "prova.qvl"}, cartella.path());
    QCOMPARE(e.stato, 0);
    QCOMPARE(e.err, QByteArray());
    QCOMPARE(QImage(cartella.filePath("prova.bmp")).size(), QSize(8, 8));
    QVERIFY(QFileInfo(cartella.filePath("prova.qvl")).size() > 0);
}

// The manual page has an entry for every option that --help lists and for
// no other, and one for every exit status.
void test_installazione::pagina_manuale_di_ogni_opzione() {
    const esecuzione aiuto = esegui(installato("bin/quintavelo-render"), {"--help"});
    QCOMPARE(aiuto.stato, 0);
    const QString pagina = QString::fromUtf8(leggi(installato("share/man/man1/quintavelo-render.1")));
    const auto nomi = [](const QRegularExpression& forma, const QString& testo) {
        QStringList n;
        for (const auto& m : forma.globalMatch(testo))
            if (!n.contains(m.captured(1))) n << m.captured(1);
        n.sort();
        return n;
    };
    const QStringList in_aiuto = nomi(QRegularExpression("(?<![\\w-])--([a-z][a-z-]*)"), QString::fromUtf8(aiuto.out));
    // an entry: a paragraph tag line that starts with the option
    const QStringList in_pagina = nomi(
        QRegularExpression("^\\.TP\\n\\.B[IR]? (?:\\\\-[a-z] \", \" )?\\\\-\\\\-([a-z][a-z-]*)", QRegularExpression::MultilineOption),
        pagina);
    QVERIFY(in_aiuto.contains("size"));
    QVERIFY(in_aiuto.contains("help"));
    QCOMPARE(in_pagina, in_aiuto);
    const int stato_uscita = pagina.indexOf(".SH EXIT STATUS");
    QVERIFY(stato_uscita > 0);
    for (const char* s : {"0", "1", "2"})
        QVERIFY2(pagina.indexOf(QString(".TP\n.B %1\n").arg(s), stato_uscita) > 0, s);
    QVERIFY(pagina.contains(".SH EXAMPLES"));
    QVERIFY(pagina.contains(QStringLiteral(QUINTAVELO_VERSIONE)));
}

QTEST_GUILESS_MAIN(test_installazione)
#include "test_installazione.moc"
