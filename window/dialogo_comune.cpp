// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/dialogo_comune.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTreeView>
#include <algorithm>

namespace quintavelo {

namespace {

// Qt's own file dialog reads its history, last folder and layout from
// QtProject.conf when it is made and writes them back when it is
// destroyed, whatever the program. Around those two moments the user's
// settings folder is an empty scratch folder of its own, removed at once
// (where none can be made, Qt's file is used as Qt does).
class senza_stato_di_qt {
public:
    senza_stato_di_qt()
        : prima_(QFileInfo(QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QtProject"))
                               .fileName())
                     .absolutePath()) {
        if (vuota_.isValid()) QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, vuota_.path());
    }
    ~senza_stato_di_qt() {
        if (vuota_.isValid()) QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, prima_);
    }
    senza_stato_di_qt(const senza_stato_di_qt&) = delete;
    senza_stato_di_qt& operator=(const senza_stato_di_qt&) = delete;

private:
    QString prima_;
    QTemporaryDir vuota_;
};

// Columns wide enough for a long name, a size, a type and a date in the
// dialog's own words; then, once laid out at its first showing, the dialog
// wide enough for all four beside its side bar, within the screen.
class misura : public QObject {
public:
    explicit misura(QFileDialog& d) : QObject(&d), d_(d) {
        d.setViewMode(QFileDialog::Detail);
        vista_ = d.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!vista_) return;  // a platform's own dialog lays itself out
        QHeaderView* intestazione = vista_->header();
        const QFontMetrics fm = vista_->fontMetrics();
        const QFontMetrics fm_intestazione = intestazione->fontMetrics();
        const QLocale locale = vista_->locale();
        // the type: as the shared MIME database words it, for a view (once
        // installed), a text file and a folder
        QString tipo;
        const QMimeDatabase tipi;
        for (const char* t : {"application/x-quintavelo", "text/plain", "inode/directory"})
            if (const QString c = tipi.mimeTypeForName(QString::fromLatin1(t)).comment();
                fm.horizontalAdvance(c) > fm.horizontalAdvance(tipo))
                tipo = c;
        const QString esempi[] = {
            QString(40, QLatin1Char('x')),  // a name of 40 letters or so
            locale.formattedDataSize(1023 * 1024 + 921),
            tipo,
            locale.toString(QDateTime(QDate(2026, 12, 30), QTime(23, 59)), QLocale::ShortFormat),
        };
        const int margine = fm.horizontalAdvance(QStringLiteral("MM"));
        for (int i = 0; i < 4 && i < intestazione->count(); ++i) {
            const QString titolo = intestazione->model()->headerData(i, Qt::Horizontal).toString();
            // the header's text and its sort mark, or the column's example
            const int w = std::max(fm_intestazione.horizontalAdvance(titolo + QStringLiteral("MMM")),
                                   fm.horizontalAdvance(esempi[i]) + margine);
            intestazione->resizeSection(i, w);
            colonne_ += w;
        }
        d.resize(std::max(d.width(), colonne_), std::max(d.height(), 24 * fm.height()));
        d.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::Show) return false;
        d_.removeEventFilter(this);
        // the view's share of the width now known: the rest is the side bar's
        const int manca = colonne_ + vista_->verticalScrollBar()->sizeHint().width() - vista_->viewport()->width();
        const QScreen* schermo = d_.screen();
        if (manca <= 0 || !schermo) return false;
        // wider, and centred again over the window, on the screen
        const QRect area = schermo->availableGeometry();
        QRect r(QPoint(), QSize(d_.width() + manca, d_.height()).boundedTo(area.size()));
        r.moveCenter(d_.parentWidget() ? d_.parentWidget()->window()->frameGeometry().center() : area.center());
        r.moveLeft(std::clamp(r.left(), area.left(), area.right() + 1 - r.width()));
        r.moveTop(std::clamp(r.top(), area.top(), area.bottom() + 1 - r.height()));
        d_.resize(r.size());
        d_.move(r.topLeft());
        return false;
    }

private:
    QFileDialog& d_;
    QTreeView* vista_ = nullptr;
    int colonne_ = 0;
};

}  // namespace

dialogo_comune::~dialogo_comune() {
    const senza_stato_di_qt protezione;
    delete d_;
}

QString dialogo_comune::scegli(bool salvataggio, const QString& cartella) {
    if (!d_) {
        const senza_stato_di_qt protezione;
        d_ = new QFileDialog(&genitore_);
        d_->setObjectName(QStringLiteral("CommonDialog1"));
        d_->setNameFilter(QStringLiteral("files quintavelo(*.qvl)"));
        // no default suffix: a name typed without extension is used as typed
        new misura(*d_);
    }
    d_->setAcceptMode(salvataggio ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d_->setFileMode(salvataggio ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // No path is remembered between commands.
    d_->setHistory({});
    d_->setDirectory(cartella);
    // a name typed at the last showing goes (selectFile alone would not
    // clear the name box that had the focus)
    if (auto* nome = d_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) nome->clear();
    d_->selectFile(QString());
    if (d_->exec() != QDialog::Accepted) return {};
    const QStringList scelti = d_->selectedFiles();
    return scelti.isEmpty() ? QString() : scelti.first();
}

}  // namespace quintavelo
