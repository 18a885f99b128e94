#pragma once
// A framed panel with its caption: the command panel and its three
// sub-panels. It lies on top of the picture and covers it where it stands.

#include <QGroupBox>

namespace quintavelo {

class pannello : public QGroupBox {
    Q_OBJECT
public:
    pannello(QWidget* genitore, const char* nome, const char* didascalia, QRect r, QColor sfondo,
             QColor colore_didascalia);
};

}  // namespace quintavelo
