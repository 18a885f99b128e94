#include "window/pannello.h"

#include "window/controlli.h"

namespace quintavelo {

pannello::pannello(QWidget* genitore, const char* nome, const char* didascalia, QRect r, QColor sfondo,
                   QColor colore_didascalia)
    : QGroupBox(QString::fromLatin1(didascalia), genitore) {
    setObjectName(QString::fromLatin1(nome));
    setGeometry(r);
    setFont(carattere_pesante(9.75));
    setAutoFillBackground(true);
    // A press on a panel's empty part is not a press on the picture.
    setAttribute(Qt::WA_NoMousePropagation);
    QPalette p = genitore->palette();
    p.setColor(QPalette::Window, sfondo);
    p.setColor(QPalette::WindowText, colore_didascalia);
    p.setColor(QPalette::Text, colore_didascalia);
    setPalette(p);
}

}  // namespace quintavelo
