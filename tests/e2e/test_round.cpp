// One pupil's round through the whole program, driven by keys alone: start-up, the
// name, level 1, ten problems, the end screen, the menu and back to the names.
#include "app/wiring.h"
#include "core/Firstfrm.h"
#include "core/hensuu1.h"
#include "core/screen_host.h"
#include "drill/MainFrm.h"
#include "drill/answer_entry.h"
#include "menu/seisekitime1.h"
#include "pupils/name_list.h"
#include "pupils/namesel.h"
#include "results/FrmSyuuryou.h"
#include "results/results_file.h"
#include "test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

namespace {
// A clock on a fixed school day whose seconds run with real time, so that the
// program's own timers and waits behave as in a classroom.
class RunningClock : public Clock {
public:
    // Starting the timer here makes all three readings count from the moment the clock is built.
    RunningClock() { m_timer.start(); }
    QDate today() const override { return {2026, 12, 9}; }
    // Seconds since midnight, starting at 15:00 (54000 s) and adding real elapsed time: 2.5 s
    // after construction it returns 54002.5.
    double timeOfDay() const override { return 15 * 3600 + m_timer.elapsed() / 1000.0; }
    // Reads the same timer as timeOfDay, so the monotonic and wall readings always advance
    // together.
    int64_t monotonicMs() const override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

// Null whenever the screen on show is not a T, which lets QTRY_VERIFY poll it until the program
// changes screens.
template <typename T> T *shown() { return qobject_cast<T *>(ScreenHost::instance().current()); }

void press(const QString &keys)
{
    // The target is chosen again for every character, because one key can move the focus or open
    // another screen before the next key is sent.
    for (QChar key : keys) {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : ScreenHost::instance().current();
        // Only Latin-1 characters can be sent this way, so the typed answers must come out in that
        // range.
        QTest::keyClick(target, key.toLatin1());
    }
}

// Named keys such as Return and Down go to the same target that press would pick.
void pressKey(Qt::Key key)
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : ScreenHost::instance().current();
    QTest::keyClick(target, key);
}
} // namespace

class TestRound : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pupilDrillsLevelOneAndSeesTheNewCounts();
    void minutesSinceLogin_data();
    void minutesSinceLogin();
};

void TestRound::pupilDrillsLevelOneAndSeesTheNewCounts()
{
    FakeEnvironment fakes;
    RunningClock clock;
    // Points the program's clock at the running one for this test, so its timers and waits use
    // real seconds on the fixed day.
    env().clock = &clock;
    TestClassroom classroom;
    classroom.writeConfiguration();
    // Two pupils in the roster; the second one is the pupil who plays the round.
    classroom.writeText(classroom.sharedFolder() + "新名簿.txt",
                        "1,2014,0,0,\"青木　ひなた\",0,\"\",\"\"\n"
                        "2,2012,0,0,\"石田　蓮\",0,\"\",\"\"\n");
    classroom.writeText(classroom.sharedFolder() + "音フォルダ/新音ファイル.txt",
                        "正解音2,pinpon,*\n間違い音2,bubu,*\n自己最高音2,yatta,*\n不合格音1,zannen,*\n");
    // Wiring comes after the files are written, so the subsystems find the roster and the sound
    // list in place.
    wireSubsystems();

    ScreenHost &host = ScreenHost::instance();
    host.start(WindowMode::Windowed);
    host.activateWindow();
    // Key clicks reach the program only once its window is active, so the test waits up to a
    // minute for that.
    QVERIFY(QTest::qWaitForWindowActive(&host, 60'000));
    auto *splash = new Firstfrm(classroom.programFolder());
    host.show(splash);
    QCOMPARE(host.windowTitle(), QStringLiteral("Ranvex"));
    splash->start();
    QTRY_VERIFY_WITH_TIMEOUT(shown<namesel>(), 60'000);
    // The taskbar names the form on screen.
    QCOMPARE(host.windowTitle(), QStringLiteral("kelvane"));

    // The name list has the focus: Down picks the oldest pupil, Enter confirms.
    namesel *names = shown<namesel>();
    QVERIFY(names->List1->hasFocus());
    pressKey(Qt::Key_Down);
    QCOMPARE(names->Label1->text(), QStringLiteral("中2 石田　蓮　　"));
    pressKey(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(shown<seisekitime1>(), 60'000);
    seisekitime1 *menu = shown<seisekitime1>();
    QCOMPARE(hensuu1().currentPupil, int16_t(2));
    QCOMPARE(menu->Label14[1]->text(), QStringLiteral("-----"));

    press("1");
    QTRY_VERIFY_WITH_TIMEOUT(shown<MainFrm>(), 60'000);
    QCOMPARE(host.windowTitle(), QStringLiteral("Kelvane"));
    // Each of the ten problems is answered by typing every step from position 2 up to stepCount,
    // with a space after each step.
    for (int problem = 1; problem <= 10; ++problem) {
        MainFrm *drill = shown<MainFrm>();
        QVERIFY2(drill, qPrintable(QStringLiteral("problem %1").arg(problem)));
        for (int position = 2; position <= drill->sheet().stepCount(); ++position)
            press(keysTyping(drill->sheet().stepText(position)) + ' ');
    }

    QTRY_VERIFY_WITH_TIMEOUT(shown<FrmSyuuryou>(), 60'000);
    QCOMPARE(host.windowTitle(), QStringLiteral("終了"));
    QByteArray bytes;
    // After one round the results file holds exactly one record, for pupil 2 on level 1, with a
    // time under a minute.
    QVERIFY(readResultsBytes(classroom.dataFolder() + "成績累積データ.dat", bytes).ok());
    QCOMPARE(recordCountOf(bytes), 1);
    const ResultRecord record = recordAt(bytes, 1);
    QCOMPARE(record.pupil, int16_t(2));
    QCOMPARE(record.level, int16_t(1));
    QVERIFY(record.resultTime < 60);

    // Enter presses "メニューへ", which has the focus once the end screen is ready.
    FrmSyuuryou *end = shown<FrmSyuuryou>();
    // Return is pressed only when Command4 is shown, enabled and focused; pressed any earlier, it
    // would reach a different widget.
    QTRY_VERIFY_WITH_TIMEOUT(
        end->Command4->isVisible() && end->Command4->isEnabled() && end->Command4->hasFocus(), 60'000);
    pressKey(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(shown<seisekitime1>(), 60'000);
    menu = shown<seisekitime1>();
    // The labels are read only after menuReady reaches 1, because that is when the menu has
    // finished filling them.
    QTRY_COMPARE_WITH_TIMEOUT(menu->menuReady, int16_t(1), 60'000);
    const int points = hensuu1().todayPoints[1][2];
    QVERIFY(points > 0);
    // With a single round, the menu's line for level 1 shows one attempt and the points that
    // hensuu1 now holds.
    QCOMPARE(menu->Label14[1]->text(), QStringLiteral("1回/%1点").arg(points));
    QCOMPARE(menu->Label18->text(), QStringLiteral("本日総回数＝1回"));
    QCOMPARE(host.windowTitle(), QStringLiteral("kelvane"));

    press("0");
    QTRY_VERIFY_WITH_TIMEOUT(shown<namesel>(), 60'000);
    names = shown<namesel>();
    // The name line adds today's points and the points so far; after one round both are the same
    // number.
    QCOMPARE(names->List1->item(1)->text(),
             QStringLiteral("中2 石田　蓮　　") + todayPointsText(points) + "/" + pointsSoFarText(points));
    // The whole round must pass without a single dialog.
    QCOMPARE(fakes.dialogs.messages.size(), 0);
}

void TestRound::minutesSinceLogin_data()
{
    QTest::addColumn<double>("loginAt");
    QTest::addColumn<double>("drillAt");
    QTest::addColumn<QString>("drillMinutes");
    // The name is confirmed at loginAt and the menu opens in that same moment.
    QTest::newRow("menu within the second the login was rounded up to") << 36000.6 << 36059.0 << "0";
    // The login at 36000.4 counts as 36000; the drill 120 s later shows 2 minutes.
    QTest::newRow("menu in the rounded-down half") << 36000.4 << 36120.0 << "2";
    // Across midnight: a login at 86390.6 counts as 86391, and the drill at 86690 (86400 + 290) is
    // 299 s later, which is 4 whole minutes.
    QTest::newRow("drill after midnight") << 86390.6 << 86400.0 + 290 << "4";
}

// What the level menu and the drill screen show of the time since the name was confirmed.
void TestRound::minutesSinceLogin()
{
    QFETCH(double, loginAt);
    QFETCH(double, drillAt);
    QFETCH(QString, drillMinutes);
    FakeEnvironment fakes;
    TestClassroom classroom;
    classroom.loadConfiguration();
    classroom.writeBytes(classroom.dataFolder() + "成績累積データ.dat", {});
    classroom.writeText(classroom.sharedFolder() + "新名簿.txt", "1,2014,0,0,\"青木　ひなた\",0,\"\",\"\"\n");
    wireSubsystems();
    ScreenHost &host = ScreenHost::instance();
    host.start(WindowMode::Windowed);
    // The fake clock is set before confirm, so the login is stamped at loginAt.
    fakes.clock.seconds = loginAt;

    auto *names = new namesel;
    host.show(names);
    names->List1->setCurrentRow(1);
    names->confirm();
    QTRY_VERIFY_WITH_TIMEOUT(shown<seisekitime1>(), 60'000);
    QTRY_COMPARE_WITH_TIMEOUT(shown<seisekitime1>()->menuReady, int16_t(1), 60'000);
    QCOMPARE(shown<seisekitime1>()->Label17->text(), QStringLiteral("起動後0分"));

    // Advancing by the difference brings the time of day to drillAt, so the drill screen sees
    // exactly that gap since login.
    fakes.clock.advance(drillAt - loginAt);
    press("1");
    QTRY_VERIFY_WITH_TIMEOUT(shown<MainFrm>(), 60'000);
    QCOMPARE(shown<MainFrm>()->sLabel13->text(), drillMinutes);
    // Stops the drill screen's timer so it cannot fire after the row has finished.
    shown<MainFrm>()->sTimer1->stop();
}

QTEST_MAIN(TestRound)
#include "test_round.moc"
