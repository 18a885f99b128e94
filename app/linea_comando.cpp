// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/linea_comando.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

namespace quintavelo {

namespace {

// the command line's words, translated as tools/README.md tells
struct testi_linea {
    Q_DECLARE_TR_FUNCTIONS(linea_comando)
};

// The options QGuiApplication and QApplication read for themselves: hidden
// here, and left in argv for them.
void opzioni_di_qt(QCommandLineParser& p) {
    for (const char* nome : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                             "geometry", "qwindowicon", "icon", "qwindowtitle", "title", "session", "display",
                             "name", "style", "stylesheet", "qmljsdebugger"}) {
        QCommandLineOption o(QString::fromLatin1(nome), QString(), QStringLiteral("value"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        p.addOption(o);
    }
    for (const char* nome : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        QCommandLineOption o(QString::fromLatin1(nome));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        p.addOption(o);
    }
}

QString uso() {
    return testi_linea::tr("Usage: quintavelo [options] [FILE]") + '\n' +
           testi_linea::tr("Try \"quintavelo --help\" for more information.") + '\n';
}

}  // namespace

linea_comando leggi_linea_comando(int argc, char** argv) {
    QStringList argomenti;
    for (int i = 0; i < argc; ++i) argomenti << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser p;
    // Qt's options are words after one dash: -platform, not -p -l -a ...
    p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    p.setApplicationDescription(testi_linea::tr("Explore the escape-time picture of z <- z^2 + c.\n"
                                   "With a FILE, the window opens it as CARICA does once a file is chosen:\n"
                                   "it shows the file's parameters and draws its view."));
    // not Qt's own help and version options, whose words Qt's translations
    // lack in part
    const QCommandLineOption aiuto({QStringLiteral("h"), QStringLiteral("help")}, testi_linea::tr("Show this help and exit."));
    const QCommandLineOption versione({QStringLiteral("v"), QStringLiteral("version")},
                                      testi_linea::tr("Show the version and exit."));
    p.addOption(aiuto);
    p.addOption(versione);
    p.addPositionalArgument(QStringLiteral("FILE"), testi_linea::tr("A parameter file (.qvl) to open."), QStringLiteral("[FILE]"));
    opzioni_di_qt(p);

    linea_comando l;
    const bool con_testi = QCoreApplication::instance() != nullptr;
    if (!p.parse(argomenti)) {
        l.cosa = linea_comando::azione::errore;
        if (con_testi) l.testo = QStringLiteral("quintavelo: ") + p.errorText() + '\n' + uso();
        return l;
    }
    if (p.isSet(aiuto)) {
        l.cosa = linea_comando::azione::testo;
        if (con_testi) l.testo = p.helpText();
        return l;
    }
    if (p.isSet(versione)) {
        l.cosa = linea_comando::azione::testo;
        l.testo = QStringLiteral("quintavelo %1\n").arg(QCoreApplication::applicationVersion());
        return l;
    }
    const QStringList file = p.positionalArguments();
    if (file.size() > 1) {
        l.cosa = linea_comando::azione::errore;
        if (con_testi)
            l.testo = QStringLiteral("quintavelo: ") + testi_linea::tr("one file at most, not %1").arg(file.size()) + '\n' + uso();
        return l;
    }
    if (file.size() == 1) {
        // The name's bytes as given (a name that is not valid text in the
        // locale too): the last argument that reads as the name.
        for (int i = argc - 1; i > 0; --i)
            if (argomenti[i] == file.first()) {
                l.file = percorso_file::da_byte(QByteArray(argv[i]));
                break;
            }
    }
    return l;
}

}  // namespace quintavelo
