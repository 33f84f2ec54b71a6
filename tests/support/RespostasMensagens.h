#pragma once

// Answers the message boxes that open while it lives, in order, and keeps their texts; a box
// beyond the answers given gets `padrao`.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

namespace fluxo::test {

class RespostasMensagens {
  public:
    explicit RespostasMensagens(QList<QMessageBox::StandardButton> respostas,
                                QMessageBox::StandardButton padrao = QMessageBox::Ok)
        : respostas_(std::move(respostas)) {
        QObject::connect(&timer_, &QTimer::timeout, [this, padrao] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            textos << box->text();
            const auto r = respostas_.isEmpty() ? padrao : respostas_.takeFirst();
            if (QAbstractButton* b = box->button(r))
                b->click();
            else
                box->reject();
        });
        timer_.start(10);
    }
    QStringList textos;

  private:
    QList<QMessageBox::StandardButton> respostas_;
    QTimer timer_;
};

}  // namespace fluxo::test
