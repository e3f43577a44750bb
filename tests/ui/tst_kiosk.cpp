// The terminal in a kiosk session: no window manager places the window, so
// shown full screen it takes its screen's geometry itself. The offscreen
// platform has no window manager either; here it gets two screens, a
// 1366 x 768 one and a 1920 x 1080 one beside it.

#include "ui/shell/mainwindow.h"

#include "tests/support/screenfixture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QtTest>

using namespace quorbit;

class TstKiosk : public QObject {
    Q_OBJECT
public:
    static void initMain()
    {
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        if (!platform.isEmpty() && platform != "offscreen")
            return;
        const QString config = QDir::temp().filePath(QStringLiteral("quorbit-kiosk-screens.json"));
        QFile f(config);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(R"({"screens": [
                {"name": "small", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
                {"name": "large", "x": 1366, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
            ]})");
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    }

private Q_SLOTS:
    void fullScreenCoversItsScreen();
};

void TstKiosk::fullScreenCoversItsScreen()
{
    QScreen *small = QGuiApplication::screenAt(QPoint(10, 10));
    QScreen *large = QGuiApplication::screenAt(QPoint(1400, 10));
    QVERIFY(small && large);
    QCOMPARE(small->geometry(), QRect(0, 0, 1366, 768));

    // Built at the windowed size, as on a desktop.
    ScreenFixture s({}, 1416, 788);
    QVERIFY(s.started);
    s.w->windowHandle()->setScreen(small);
    // Not full screen (tests, screenshots), it keeps the size it was given.
    QCOMPARE(s.w->size(), QSize(1416, 788));
    s.w->showFullScreen();
    QTRY_COMPARE(s.w->geometry(), small->geometry());
    QTRY_COMPARE(s.w->frameGeometry(), small->geometry());

    // Moved to the other screen, it takes that one.
    s.w->windowHandle()->setScreen(large);
    QTRY_COMPARE(s.w->geometry(), large->geometry());
    QTRY_COMPARE(s.w->frameGeometry(), large->geometry());
}

QTEST_MAIN(TstKiosk)
#include "tst_kiosk.moc"
