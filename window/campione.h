#pragma once
// A colour swatch: a filled rectangle or oval with no border.

#include <QColor>
#include <QWidget>

namespace quintavelo {

class campione : public QWidget {
    Q_OBJECT
public:
    enum class forma { rettangolo, ovale };

    campione(forma f, QWidget* genitore);

    void imposta_colore(const QColor& c);
    QColor colore() const { return colore_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    forma forma_;
    QColor colore_{Qt::black};
};

}  // namespace quintavelo
