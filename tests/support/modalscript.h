#pragma once
// Runs a script on a modal form of the real screen as soon as it shows.
// Header-only: it needs the widgets, which the logic's test support does not link.

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace quorbit {

// Runs script on the next modal form that `accept` takes, as soon as it
// shows. A failed check closes the form so that the test ends.
inline void onNextModal(const std::function<bool(QWidget *)> &accept, const std::function<void(QWidget *)> &script)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [accept, script, poll] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || !accept(w)) {
            QTimer::singleShot(5, *poll);
            return;
        }
        script(w);
        if (auto *d = qobject_cast<QDialog *>(w); d && QTest::currentTestFailed() && d->isVisible())
            d->done(0);
    };
    QTimer::singleShot(0, *poll);
}

// Runs script on the next modal form, whatever it is, as soon as it shows.
inline void onModal(const std::function<void(QWidget *)> &script)
{
    onNextModal([](QWidget *) { return true; }, script);
}

// Runs script on the modal dialog with this objectName as soon as it shows.
inline void onDialog(const QString &name, const std::function<void(QDialog *)> &script)
{
    onNextModal([name](QWidget *w) { return qobject_cast<QDialog *>(w) && w->objectName() == name; },
                [script](QWidget *w) { script(static_cast<QDialog *>(w)); });
}

}  // namespace quorbit
