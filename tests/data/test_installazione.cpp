// SPDX-License-Identifier: GPL-3.0-or-later
// `cmake --install` into a scratch prefix: every file in its place and
// nothing else, icons of the right size and design, a desktop entry, file
// type and metainfo that name what is installed, the package's documents,
// and programs that run from there.

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

const QString id = QStringLiteral("org.quintavelo.quintavelo");
const QList<int> lati_icone = {16, 32, 48, 64, 128, 256};

// Every file the install puts in place, relative to the prefix.
QStringList file_attesi() {
    QStringList f = {"bin/quintavelo",
                     "bin/quintavelo-render",
                     QStringLiteral(QUINTAVELO_MODULO_QT),
                     QStringLiteral(QUINTAVELO_MODULO_FILM),
                     "share/applications/" + id + ".desktop",
                     "share/metainfo/" + id + ".metainfo.xml",
                     "share/mime/packages/" + id + ".xml",
                     "share/thumbnailers/" + id + ".thumbnailer",
                     "share/icons/hicolor/scalable/apps/" + id + ".svg",
                     "share/man/man1/quintavelo.1.gz",
                     "share/man/man1/quintavelo-render.1.gz",
                     "share/doc/quintavelo/copyright",
                     "share/doc/quintavelo/changelog.gz",
                     "share/quintavelo/translations/quintavelo_it.qm"};
    for (int n : lati_icone) f << QString("share/icons/hicolor/%1x%1/apps/%2.png").arg(n).arg(id);
    f.sort();
    return f;
}

QByteArray leggi(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The value of key in a group of a desktop file.
QString chiave_desktop(const QByteArray& testo, const QString& chiave, const QString& gruppo = "Desktop Entry") {
    bool nel_gruppo = false;
    for (const QByteArray& riga : testo.split('\n')) {
        const QString r = QString::fromUtf8(riga).trimmed();
        if (r.startsWith('[')) nel_gruppo = r == '[' + gruppo + ']';
        else if (nel_gruppo && r.startsWith(chiave + '=')) return r.mid(chiave.size() + 1);
    }
    return {};
}

struct esecuzione {
    int stato = -1;
    QByteArray out, err;
};

esecuzione esegui(const QString& programma, const QStringList& argomenti, const QString& cartella = {},
                  const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(ambiente);
    if (!cartella.isEmpty()) p.setWorkingDirectory(cartella);
    p.start(programma, argomenti);
    esecuzione e;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit) return e;
    e.stato = p.exitCode();
    e.out = p.readAllStandardOutput();
    e.err = p.readAllStandardError();
    return e;
}

// A file compressed with gzip, as its text.
QByteArray leggi_gz(const QString& percorso) {
    const esecuzione e = esegui("gzip", {"-dc", percorso});
    return e.stato == 0 ? e.out : QByteArray("<not gzip>");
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
    void tipo_di_file();
    void miniature_data();
    void miniature();
    void metainfo();
    void documenti_del_pacchetto();
    void render_installato();
    void traduzioni_installate_data();
    void traduzioni_installate();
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
    QTest::addColumn<QStringList>("non_collegate");
    QTest::newRow("window") << "bin/quintavelo" << QStringList();
    // what its modules load when a run asks for it
    QTest::newRow("renderer") << "bin/quintavelo-render"
                              << QStringList{"libQt6Gui", "libavcodec", "libavformat", "libswscale", "libavutil"};
}

// Executable by everyone, and without a run path (into the build tree or a
// bundled library folder): they use the system's libraries. The renderer
// links none of the large libraries its modules bring, which would cost
// every run their mapping at its start.
void test_installazione::programmi_eseguibili() {
    QFETCH(QString, programma);
    QFETCH(QStringList, non_collegate);
    const QFileInfo f(installato(programma));
    QVERIFY(f.isExecutable());
    QVERIFY(f.permission(QFileDevice::ExeOther));
    const esecuzione dinamica = esegui("readelf", {"--dynamic", "--wide", f.filePath()});
    if (dinamica.stato < 0) QSKIP("readelf is not installed");
    QCOMPARE(dinamica.stato, 0);
    QVERIFY(dinamica.out.contains("(NEEDED)"));
    QVERIFY2(!dinamica.out.contains("(RPATH)") && !dinamica.out.contains("(RUNPATH)"), dinamica.out.constData());
    for (const QString& l : non_collegate) QVERIFY2(!dinamica.out.contains("[" + l.toUtf8()), qPrintable(l));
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

// Exec and Icon name what is installed, under the desktop entry's own id;
// the entry opens the parameter file's type, in one main category, and its
// window class is the one the window takes from the program's name.
void test_installazione::voce_desktop() {
    const QByteArray voce = leggi(installato("share/applications/" + id + ".desktop"));
    QCOMPARE(chiave_desktop(voce, "Type"), QStringLiteral("Application"));
    const QString exec = chiave_desktop(voce, "Exec");
    QCOMPARE(exec, QStringLiteral("quintavelo %f"));
    QVERIFY(QFileInfo(installato("bin/" + exec.section(' ', 0, 0))).isExecutable());
    const QString icona = chiave_desktop(voce, "Icon");
    QCOMPARE(icona, id);
    for (int n : lati_icone)
        QVERIFY(QFileInfo::exists(installato(QString("share/icons/hicolor/%1x%1/apps/%2.png").arg(n).arg(icona))));
    QCOMPARE(chiave_desktop(voce, "Categories"), QStringLiteral("Graphics;"));
    QCOMPARE(chiave_desktop(voce, "MimeType"), QStringLiteral("application/x-quintavelo;"));
    QCOMPARE(chiave_desktop(voce, "StartupWMClass"), QStringLiteral("quintavelo"));
}

// The file type, put through update-mime-database in a folder of its own:
// no complaint, and Qt, reading the same database as file managers, then
// knows *.qvl as a kind of text with the program's icon, in both languages.
void test_installazione::tipo_di_file() {
    const QString pacchetto = installato("share/mime/packages/" + id + ".xml");
    QXmlStreamReader xml(leggi(pacchetto));
    QStringList commenti;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("comment")) {
            const QString lingua = xml.attributes().value("http://www.w3.org/XML/1998/namespace", "lang").toString();
            commenti << lingua + '=' + xml.readElementText();
        }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(commenti, QStringList({"=QUINTAVELO view", "it=Vista di QUINTAVELO"}));

    QTemporaryDir dati;
    QVERIFY(dati.isValid());
    QVERIFY(QDir().mkpath(dati.filePath("mime/packages")));
    QVERIFY(QFile::copy(pacchetto, dati.filePath("mime/packages/" + id + ".xml")));
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("XDG_DATA_DIRS", dati.path());  // so that it does not say the folder is not searched
    const esecuzione e = esegui("update-mime-database", {dati.filePath("mime")}, {}, ambiente);
    if (e.stato < 0) QSKIP("update-mime-database is not installed");
    QCOMPARE(e.stato, 0);
    QCOMPARE(e.err, QByteArray());
    QCOMPARE(leggi(dati.filePath("mime/subclasses")), QByteArray("application/x-quintavelo text/plain\n"));
    QCOMPARE(leggi(dati.filePath("mime/icons")), QByteArray("application/x-quintavelo:" + id.toUtf8() + "\n"));
    QVERIFY(leggi(dati.filePath("mime/globs2")).contains("\n50:application/x-quintavelo:*.qvl\n"));

    // Qt reads the MIME folders once per process, at the first look-up.
    qputenv("XDG_DATA_DIRS", QFile::encodeName(dati.path()) + ":/usr/share");
    const QMimeType tipo = QMimeDatabase().mimeTypeForFile("vista.qvl", QMimeDatabase::MatchExtension);
    QCOMPARE(tipo.name(), QStringLiteral("application/x-quintavelo"));
    QVERIFY(tipo.inherits("text/plain"));
    QCOMPARE(tipo.iconName(), id);
}

void test_installazione::miniature_data() {
    QTest::addColumn<QString>("lato");  // %s: the size the file manager asks for
    QTest::addColumn<bool>("rotto");  // a .qvl that cannot be read
    for (const char* lato : {"128", "256", "1024"}) QTest::newRow(lato) << QString(lato) << false;
    QTest::newRow("128, a broken file") << "128" << true;
}

// The thumbnailer entry's command, run as a file manager runs it: %i the
// file, %o a PNG to write, %s the longest side asked for; its first word is
// the installed renderer. A PNG no larger than asked, or for a file that
// cannot be read a failure and no file.
void test_installazione::miniature() {
    QFETCH(QString, lato);
    QFETCH(bool, rotto);
    const QByteArray voce = leggi(installato("share/thumbnailers/" + id + ".thumbnailer"));
    const QString gruppo = "Thumbnailer Entry";
    QCOMPARE(chiave_desktop(voce, "MimeType", gruppo), QStringLiteral("application/x-quintavelo;"));
    const QString prova = chiave_desktop(voce, "TryExec", gruppo);
    QVERIFY(QFileInfo(installato("bin/" + prova)).isExecutable());
    QStringList comando = chiave_desktop(voce, "Exec", gruppo).split(' ', Qt::SkipEmptyParts);
    QVERIFY(comando.size() > 1);
    QCOMPARE(comando.first(), prova);

    QTemporaryDir cartella;
    QVERIFY(cartella.isValid());
    const QString vista = cartella.filePath("una vista.qvl"), miniatura = cartella.filePath("miniatura.png");
    QFile f(vista);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(rotto ? QByteArray(" 1 2 3\r\n") : QByteArray(" 1.5 -.5 0\r\n 0 0 4\r\n 255 255 255\r\n 255 255 255\r\n"
                                                              " 0 0 0\r\n 2.5 4.3 5.3\r\n 4 80 100\r\n"));
    f.close();
    for (QString& parola : comando) {
        parola.replace("%i", vista);
        parola.replace("%o", miniatura);
        parola.replace("%s", lato);
    }
    const esecuzione e = esegui(installato("bin/" + comando.takeFirst()), comando);
    if (rotto) {
        QVERIFY(e.stato > 0);
        QVERIFY(!QFileInfo::exists(miniatura));
        return;
    }
    QCOMPARE(e.stato, 0);
    QVERIFY(leggi(miniatura).startsWith("\x89PNG\r\n\x1a\n"));
    const QImage im(miniatura);
    QCOMPARE(std::max(im.width(), im.height()), lato.toInt());
    QCOMPARE(im.size(), QSize(lato.toInt(), (lato.toInt() * 400 + 240) / 480));
}

// The metainfo names the installed desktop entry, binaries and file type,
// the licence, the program's version, and no address at all.
void test_installazione::metainfo() {
    const QByteArray testo = leggi(installato("share/metainfo/" + id + ".metainfo.xml"));
    QXmlStreamReader xml(testo);
    QString id_letto, lanciabile, versione, licenza;
    QStringList binari, tipi;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto nome = xml.name();
        if (nome == QStringLiteral("release")) versione = xml.attributes().value("version").toString();
        else if (nome == QStringLiteral("id")) id_letto = xml.readElementText();
        else if (nome == QStringLiteral("launchable")) lanciabile = xml.readElementText();
        else if (nome == QStringLiteral("binary")) binari << xml.readElementText();
        else if (nome == QStringLiteral("mediatype")) tipi << xml.readElementText();
        else if (nome == QStringLiteral("project_license")) licenza = xml.readElementText();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(id_letto, id);
    QVERIFY(QFileInfo::exists(installato("share/applications/" + lanciabile)));
    for (const QString& b : binari) QVERIFY2(QFileInfo(installato("bin/" + b)).isExecutable(), qPrintable(b));
    QCOMPARE(binari.size(), 2);
    QCOMPARE(tipi, QStringList("application/x-quintavelo"));
    QCOMPARE(licenza, QStringLiteral("GPL-3.0-or-later"));
    QCOMPARE(versione, QStringLiteral(QUINTAVELO_VERSIONE));
    QVERIFY(!testo.contains("http") && !testo.contains('@'));
}

// The copyright in Debian's machine-readable form, pointing to the system's
// copy of the licence; the changelog in Debian's form, its newest entry this
// version on its release day.
void test_installazione::documenti_del_pacchetto() {
    const QString copyright = QString::fromUtf8(leggi(installato("share/doc/quintavelo/copyright")));
    QVERIFY(copyright.startsWith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    QVERIFY(copyright.contains("\nFiles: *\n"));
    QCOMPARE(copyright.count("\nLicense: GPL-3+\n"), 2);
    QVERIFY(copyright.contains("\"/usr/share/common-licenses/GPL-3\""));

    const QStringList righe = QString::fromUtf8(leggi_gz(installato("share/doc/quintavelo/changelog.gz"))).split('\n');
    QCOMPARE(righe.first(), QStringLiteral("quintavelo (" QUINTAVELO_VERSIONE ") unstable; urgency=medium"));
    const QString firma = righe.mid(1).filter(QRegularExpression("^ -- ")).value(0);
    const QDate giorno = QDate::fromString(QStringLiteral(QUINTAVELO_DATA), Qt::ISODate);
    QVERIFY(giorno.isValid());
    const QString data = QLocale::c().toString(giorno, "ddd, dd MMM yyyy") + " 00:00:00 +0000";
    QVERIFY2(QRegularExpression("^ -- [^<>]+ <[^@<> ]+@[^@<> ]+\\.[a-z]+>  " + QRegularExpression::escape(data) + "$")
                 .match(firma).hasMatch(),
             qPrintable(firma));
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
    // a format of Qt's writers, through the module installed beside it
    const esecuzione jpeg = esegui(installato("bin/quintavelo-render"), {"--size", "8x8", "--picture", "prova.jpg"},
                                   cartella.path());
    QCOMPARE(jpeg.stato, 0);
    QCOMPARE(jpeg.err, QByteArray());
    QCOMPARE(QImage(cartella.filePath("prova.jpg")).size(), QSize(8, 8));
}

void test_installazione::traduzioni_installate_data() {
    QTest::addColumn<QString>("programma");
    QTest::addColumn<QString>("lingua");  // LC_ALL
    QTest::addColumn<QString>("inizio");  // of standard error
    QTest::newRow("window, English") << "bin/quintavelo" << "C.UTF-8" << "quintavelo: Unknown option";
    QTest::newRow("window, Italian") << "bin/quintavelo" << "it_IT.UTF-8" << "quintavelo: Opzione sconosciuta";
    QTest::newRow("renderer, English") << "bin/quintavelo-render" << "C.UTF-8" << "unknown option: --bogus";
    QTest::newRow("renderer, Italian") << "bin/quintavelo-render" << "it_IT.UTF-8" << "OPZIONE SCONOSCIUTA: --bogus";
}

// The installed programs find their translations from where they are.
void test_installazione::traduzioni_installate() {
    QFETCH(QString, programma);
    QFETCH(QString, lingua);
    QFETCH(QString, inizio);
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("LC_ALL", lingua);
    ambiente.remove("LANGUAGE");
    const esecuzione e = esegui(installato(programma), {"--bogus"}, {}, ambiente);
    QCOMPARE(e.stato, 1);
    QVERIFY2(QString::fromUtf8(e.err).startsWith(inizio), e.err.constData());
}

// The manual page has an entry for every option that --help lists and for
// no other, and one for every exit status.
void test_installazione::pagina_manuale_di_ogni_opzione() {
    const esecuzione aiuto = esegui(installato("bin/quintavelo-render"), {"--help"});
    QCOMPARE(aiuto.stato, 0);
    const QString pagina = QString::fromUtf8(leggi_gz(installato("share/man/man1/quintavelo-render.1.gz")));
    // a name's hyphens written "\\-" in the page, as minus signs
    const auto nomi = [](const QRegularExpression& forma, const QString& testo) {
        QStringList n;
        for (const auto& m : forma.globalMatch(testo))
            // a page writes an option's inner dashes as \- too
            if (const QString o = m.captured(1).replace("\\-", "-"); !n.contains(o)) n << o;
        n.sort();
        return n;
    };
    const QStringList in_aiuto = nomi(QRegularExpression("(?<![\\w-])--([a-z][a-z-]*)"), QString::fromUtf8(aiuto.out));
    // an entry: a paragraph tag line that starts with the option
    const QStringList in_pagina = nomi(
        QRegularExpression("^\\.TP\\n\\.B[IR]? (?:\\\\-[a-z] \", \" )?\\\\-\\\\-([a-z](?:[a-z]|\\\\-)*)",
                           QRegularExpression::MultilineOption),
        pagina);
    QVERIFY(in_aiuto.contains("size"));
    QVERIFY(in_aiuto.contains("help"));
    QCOMPARE(in_pagina, in_aiuto);
    const qsizetype stato_uscita = pagina.indexOf(".SH EXIT STATUS");
    QVERIFY(stato_uscita > 0);
    for (const char* s : {"0", "1", "2"})
        QVERIFY2(pagina.indexOf(QString(".TP\n.B %1\n").arg(s), stato_uscita) > 0, s);
    QVERIFY(pagina.contains(".SH EXAMPLES"));
    QVERIFY(pagina.contains(QStringLiteral(QUINTAVELO_VERSIONE)));
}

QTEST_GUILESS_MAIN(test_installazione)
#include "test_installazione.moc"
