#pragma once
// The operator's "QR Pix" ("pnlQrPix"): the Pix code of the payment over the
// whole window, for a bar with one screen turned to the customer, until a tap.

#include <QString>
#include <QWidget>

class QLabel;

namespace quorbit {

class PixCodeView;

class PixOverlay : public QWidget {
    Q_OBJECT
public:
    explicit PixOverlay(QWidget *window);
    // Covers the window with the code and its amount; with a warning, the
    // warning in place of the code.
    void showCode(const QString &payload, const QString &amount, const QString &warning = QString());
    QString payload() const;
    QString warning() const;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PixCodeView *m_code = nullptr;
    QLabel *lblPixValor = nullptr;
    QLabel *lblQrPixAviso = nullptr;
};

}  // namespace quorbit
