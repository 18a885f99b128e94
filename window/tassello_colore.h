// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A colour swatch: a filled rectangle or oval with no border.

#include <QColor>
#include <QWidget>

namespace quintavelo {

class tassello_colore : public QWidget {
    Q_OBJECT
public:
    enum class forma { rettangolo, ovale };

    tassello_colore(QWidget* genitore, const char* nome, forma f, QRect r, QColor c);

    void imposta_colore(const QColor& c);
    QColor colore() const { return colore_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    forma forma_;
    QColor colore_;
};

}  // namespace quintavelo
