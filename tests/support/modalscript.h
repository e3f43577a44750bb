#pragma once
// Runs a script on a modal form of the real screen as soon as it shows.
// Header-only: it needs the widgets, which the logic's test support does not link.

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// Runs script on the modal dialog with this objectName as soon as it shows.
// A failed check closes the dialog so that the test ends.
inline void onDialog(const QString &name, const std::function<void(QDialog *)> &script)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [name, script, poll] {
        auto *w = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!w || w->objectName() != name || !w->isVisible()) {
            QTimer::singleShot(5, *poll);
            return;
        }
        script(w);
        if (QTest::currentTestFailed() && w->isVisible())
            w->done(0);
    };
    QTimer::singleShot(0, *poll);
}
