/*
 * Drives the drill screen MainFrm end to end under Qt Test. Each case starts a drill at a level,
 * types keys into the form, fires its timer signals by hand, and reads labels, palette colours,
 * visibility and the shared Hensuu1 state. Time comes from the fake clock and problem choice from
 * fake random values, so a tick sees exactly the seconds the case advanced. init supplies a pupil,
 * pass and minimum times and a sound table, and it swaps finishDrill for a counter, so the cases
 * see whether and how often the drill ends. SoundWithEvents lets a case run ticks or a nested
 * event loop in the middle of a sound, reaching the re-entrant orders that waiting for a real
 * sound allows.
 */
#include "core/handoffs.h"
#include "core/hensuu1.h"
#include "core/levels.h"
#include "core/screen_host.h"
#include "drill/MainFrm.h"
#include "drill/sounds.h"
#include "test_support.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// A sound output that can let something happen while a sound plays, as timer ticks
// and keys do while the real one waits for the end of the sound.
class SoundWithEvents : public FakeSoundOutput {
public:
    // Called with the wave file path before the play is recorded. When unset, play only records.
    std::function<void(const QString &)> whilePlaying;
    SoundResult play(const QString &waveFile) override
    {
        if (whilePlaying)
            whilePlaying(waveFile);
        return FakeSoundOutput::play(waveFile);
    }
};

// Row colours are compared through the Window role of the widget's palette.
QColor background(const QWidget *widget) { return widget->palette().color(QPalette::Window); }

} // namespace

class TestMainFrm : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void opensWithAFreshProblem();
    void tenRightAnswersEndTheSetOnce();
    void wrongAnswerMarksRowsAndNeedsPlusTwice();
    void wrongAnswerOnTheLastProblemDoesNotEndTheSet();
    void arrowKeysWalkTheRows();
    void fullFieldRefusesKeysWithTheWarningSound();
    void timeOutWhileTheWarningSoundPlays();
    void lastAnswerTypedWhileTheClockTicks();
    void timeOutEndsTheDrillOnce();
    void hugeMinimumTimeKeepsTheDrillGoing_data();
    void hugeMinimumTimeKeepsTheDrillGoing();
    void tenthAnswerAndTimeOutOnTheSameTick();
    void lampsGoOutAtTheirThresholds();
    void penaltyShowsAtTheNextTick();
    void clockAndMinutesAcrossMidnight();
    void hintsComeByThemselves();

private:
    MainFrm *start(int level);
    void tick();
    void type(const QString &keys);
    void answer(const QStringList &rows); // rows 2.. of the problem, Space after each
    void answerRight();

    // Built afresh in init and deleted in cleanup, so each case starts with its own fakes.
    FakeEnvironment *m_fakes = nullptr;
    SoundWithEvents m_sound;
    // QPointer turns null if the form is destroyed during a case, and deleting null in cleanup
    // does nothing.
    QPointer<MainFrm> m_form;
    // Counts finishDrill calls; the cases expect it to stay at 1 to show the drill ends once.
    int m_finished = 0;
};

void TestMainFrm::init()
{
    m_fakes = new FakeEnvironment;
    // Drops the played list and any whilePlaying hook left by the previous case.
    m_sound = {};
    env().sound = &m_sound;
    m_finished = 0;
    // The catalogue supplies the level names and the identity supplies the program texts the form
    // shows.
    FillLevelCatalogue();
    SetProgramIdentity();
    Hensuu1 &h = hensuu1();
    h.currentPupil = 12;
    h.currentPupilName = QStringLiteral(" 山田　花子　 ");
    h.schoolName = QStringLiteral("本町教室");
    // The minutes label counts whole minutes since loginTime; clockAndMinutesAcrossMidnight traces
    // this with numbers.
    h.loginTime = 10 * 3600 - 150;
    for (int level = 1; level <= 3; ++level) {
        // Pass is at 60 s and the minimum at 120 s on levels 1–3, so the time limit comes out at 5
        // × 120 = 600 s. Best times of 99999 put those lamp rows far beyond any elapsed time here.
        h.passTime[level] = 60;
        h.minimumTime[level] = 120;
        h.bestTimeAll[level] = 99999;
        h.bestTime[level][12] = 99999;
    }
    h.soundFolder = QStringLiteral("/school/音フォルダ/");
    // These are the right and wrong answer sounds. With the folder above, they play as
    // /school/音フォルダ/pinpon.wav and buu.wav.
    fillSoundTable(QStringLiteral("正解音2,pinpon,*,間違い音2,buu,*"));
    // As the end of the drill does: it runs once, and from then on the screen is still.
    handoffs().finishDrill = [this] {
        ++m_finished;
        hensuu1().drillEndState[1] = 1;
    };
    ScreenHost::instance().start(WindowMode::Windowed);
}

void TestMainFrm::cleanup()
{
    delete m_form;
    m_form = nullptr;
    delete m_fakes;
    m_fakes = nullptr;
}

MainFrm *TestMainFrm::start(int level)
{
    hensuu1().currentLevel = static_cast<int16_t>(level);
    // StartDrill builds the form for currentLevel. shown() gives the drill form on display, or
    // null once another screen has replaced it.
    StartDrill();
    m_form = MainFrm::shown();
    return m_form;
}

// Emits the timer's timeout signal directly, so one call is one tick with no real wait. The
// seconds it sees come from the fake clock.
void TestMainFrm::tick() { QMetaObject::invokeMethod(m_form->sTimer1, "timeout"); }

void TestMainFrm::type(const QString &keys)
{
    // Backspace is written as \b, and every other character is sent by its Latin-1 code, so only
    // Latin-1 keys can be typed this way.
    for (QChar key : keys) {
        if (key == u'\b')
            QTest::keyClick(m_form, Qt::Key_Backspace);
        else
            QTest::keyClick(m_form, key.toLatin1());
    }
}

void TestMainFrm::answer(const QStringList &rows)
{
    for (const QString &row : rows)
        type(keysTyping(row) + u' ');
}

void TestMainFrm::answerRight()
{
    QStringList rows;
    // Row 1 shows the problem, so the pupil's rows run from 2 to stepCount, each copied from the
    // sheet's right text.
    for (int position = 2; position <= m_form->sheet().stepCount(); ++position)
        rows << m_form->sheet().stepText(position);
    answer(rows);
}

void TestMainFrm::opensWithAFreshProblem()
{
    hensuu1().todayCount[1][12] = 2;
    hensuu1().todayCount[2][12] = 1;
    m_fakes->random.values = {0.0, 0.0, 0.3, 0.6}; // pattern 1: 2＋3×4
    MainFrm *form = start(1);
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("Kelvane"));
    QCOMPARE(form->InputLabel2[1]->text(), QStringLiteral("2＋3×4"));
    QVERIFY(form->InputLabel2[1]->isVisible());
    QCOMPARE(background(form->InputLabel2[1]), form->colorGiven);
    // Row 1 holds the problem, row 2 has the cursor, and row 3 is the last field of this three-row
    // pattern, so row 4 stays hidden.
    QCOMPARE(background(form->InputLabel2[2]), form->colorCursor);
    QCOMPARE(background(form->InputLabel2[3]), form->colorField);
    QVERIFY(form->InputLabel2[3]->isVisible());
    QVERIFY(!form->InputLabel2[4]->isVisible());
    QVERIFY(form->Label1[2]->isVisible() && form->Label1[3]->isVisible() && !form->Label1[4]->isVisible());
    for (int row = 2; row <= 5; ++row) {
        QVERIFY(!form->HyoujiLabel[row]->isVisible());
        QVERIFY(!form->HintoLabel[row]->isVisible());
    }
    QVERIFY(!form->seikaihyoujiLabel->isVisible());
    QVERIFY(!form->sPicture2->isVisible());
    QVERIFY(!form->Label4->isVisible());
    QVERIFY(!form->Commandkakunin->isVisible());
    QCOMPARE(form->Label2->text(),
             QStringLiteral("*=\"×\"　/=\"÷\"  z=\"(\" 　x=\")\"   スペース=移動、決定   \"←→\"=移動"));
    QCOMPARE(form->Label3->text(), QStringLiteral("順に計算しなさい"));
    QCOMPARE(form->Label5->text(), QStringLiteral("間違うと３０秒追加"));

    QCOMPARE(form->sLabel2->text(), QStringLiteral("Ranvex"));
    QCOMPARE(form->sLabel2->font().pointSizeF(), 16.8);
    QCOMPARE(form->sLabel13->text(), QStringLiteral("2"));
    QCOMPARE(form->sLabel12->text(), QStringLiteral("4"));
    QCOMPARE(form->sLabel11->text(), QStringLiteral("3"));
    QCOMPARE(form->sLabel8->text(), QStringLiteral("レベル１"));
    QCOMPARE(form->sLabel14->text(), QStringLiteral("本町教室"));
    // The expected name loses the ASCII spaces around it but keeps the trailing ideographic space.
    QCOMPARE(form->sLabel7->text(), QStringLiteral("山田　花子　"));
    QCOMPARE(form->sLabel9->text(), QStringLiteral("10"));
    QCOMPARE(form->sLabel10->text(), QStringLiteral("0"));
    // Five times the 120 s minimum is 600 s, and a set has ten problems.
    QCOMPARE(hensuu1().timeLimit, 600);
    QCOMPARE(hensuu1().problemCount, 10);
    QCOMPARE(form->sShape2->width(), 0);
    QCOMPARE(form->sShape3->width(), twips(kGaugeWidth / 10)); // 60 s of 600
    // The 120 s minimum is a fifth of the 600 s limit.
    QCOMPARE(form->sShape4->width(), twips(kGaugeWidth / 5));
    QVERIFY(form->sTimer1->isActive());
    QVERIFY(form->sTimer2->isActive());
    for (int lamp = kFirstLamp; lamp <= kLastLamp; ++lamp)
        QVERIFY(form->sPicture3[lamp]->isVisible());
}

void TestMainFrm::tenRightAnswersEndTheSetOnce()
{
    MainFrm *form = start(3);
    for (int problem = 1; problem <= 10; ++problem) {
        QCOMPARE(m_finished, 0);
        // Level 3 draws only patterns 7 to 12.
        QVERIFY(form->sheet().pattern() >= 7 && form->sheet().pattern() <= 12);
        answerRight();
        QCOMPARE(hensuu1().correctCount, problem);
        QCOMPARE(form->sLabel9->text(), QString::number(10 - problem));
        // judgingBusy is back at 0 after each judgment. tenthAnswerAndTimeOutOnTheSameTick relies
        // on this flag holding back a time-out.
        QCOMPARE(hensuu1().judgingBusy, 0);
    }
    // Ten right answers end the set exactly once, as a completion: timedOut stays 0 and the clock
    // timer stops.
    QCOMPARE(m_finished, 1);
    QCOMPARE(hensuu1().drillEndState[0], 1);
    QCOMPARE(hensuu1().timedOut, 0);
    QVERIFY(!form->sTimer1->isActive());
    QCOMPARE(m_sound.played, QStringList(10, QStringLiteral("/school/音フォルダ/pinpon.wav")));

    // The screen takes no more answers.
    const QString before = form->InputLabel2[2]->text();
    type("12 34 ");
    QCOMPARE(form->InputLabel2[2]->text(), before);
    QCOMPARE(m_finished, 1);
    tick();
    QCOMPARE(m_finished, 1);
}

void TestMainFrm::wrongAnswerMarksRowsAndNeedsPlusTwice()
{
    MainFrm *form = start(2);
    const AnswerSheet &sheet = form->sheet();
    // Level 2 problems have four rows: the problem, two working rows and the answer.
    QCOMPARE(sheet.stepCount(), 4);
    const QString row2 = sheet.stepText(2), row3 = sheet.stepText(3), answerRow = sheet.stepText(4);
    m_fakes->clock.advance(3);
    // A stray 1 on row 3 makes the set judged wrong, 3 s into the drill.
    answer({row2, row3 + "1", answerRow});

    QCOMPARE(hensuu1().judgeResult, 2);
    QCOMPARE(hensuu1().wrongAnswerState, 1);
    QCOMPARE(background(form->InputLabel2[1]), form->colorGiven);
    QCOMPARE(background(form->InputLabel2[2]), form->colorField);
    // Only the wrong row is coloured and shown with its right text in HyoujiLabel; the correct row
    // 2 stays plain.
    QCOMPARE(background(form->InputLabel2[3]), form->colorWrong);
    QCOMPARE(background(form->InputLabel2[4]), form->colorField);
    QVERIFY(!form->HyoujiLabel[2]->isVisible());
    QVERIFY(form->HyoujiLabel[3]->isVisible());
    QCOMPARE(form->HyoujiLabel[3]->text(), row3);
    QVERIFY(!form->HyoujiLabel[4]->isVisible());
    // Both hints at once, although their time had not come.
    QVERIFY(form->HintoLabel[2]->isVisible());
    QVERIFY(form->HintoLabel[3]->isVisible());
    QCOMPARE(form->HintoLabel[3]->text(), QStringLiteral("かっこの中を先に"));
    QVERIFY(!form->HintoTimer1[2]->isActive());
    QVERIFY(form->seikaihyoujiLabel->isVisible());
    QCOMPARE(m_sound.played, QStringList{QStringLiteral("/school/音フォルダ/buu.wav")});
    QCOMPARE(hensuu1().correctCount, 0);
    QCOMPARE(form->sLabel9->text(), QStringLiteral("10"));
    QCOMPARE(hensuu1().judgingBusy, 0);

    // The 30 seconds show at the next tick.
    m_fakes->clock.advance(1);
    tick();
    // 3 s before answering, plus the 30 s penalty, plus 1 s more gives 34.
    QCOMPARE(hensuu1().elapsedSeconds, 34);
    QCOMPARE(form->sLabel10->text(), QStringLiteral("34"));

    // Typing does nothing now; "+" must come twice in a row.
    type("+5+");
    // A key other than "+" breaks the pair, so after "+5+" only the last "+" counts and the state
    // is 2. A Space then drops it back to 1.
    QCOMPARE(hensuu1().wrongAnswerState, 2);
    QCOMPARE(form->InputLabel2[3]->text(), row3 + "1");
    QVERIFY(form->seikaihyoujiLabel->isVisible());
    type(" ");
    QCOMPARE(hensuu1().wrongAnswerState, 1);
    m_fakes->random.values = {0.0, 0.0, 0.0, 0.0, 0.0}; // pattern 4: 2＋(2＋2×2)
    type("++");
    QCOMPARE(hensuu1().wrongAnswerState, 0);
    QVERIFY(!form->seikaihyoujiLabel->isVisible());
    QCOMPARE(form->InputLabel2[1]->text(), QStringLiteral("2＋(2＋2×2)"));
    for (int row = 2; row <= 4; ++row) {
        QVERIFY(form->InputLabel2[row]->text().isEmpty());
        QVERIFY(!form->HyoujiLabel[row]->isVisible());
        QVERIFY(!form->HintoLabel[row]->isVisible());
        QCOMPARE(background(form->InputLabel2[row]), row == 2 ? form->colorCursor : form->colorField);
    }
    // The new problem restarts the hint timers at 5 s for row 2 and 10 s for row 3.
    QVERIFY(form->HintoTimer1[2]->isActive());
    QCOMPARE(form->HintoTimer1[2]->interval(), 5000);
    QCOMPARE(form->HintoTimer1[3]->interval(), 10000);
    answerRight();
    QCOMPARE(hensuu1().correctCount, 1);
    // The right answer after the wrong one is the first to count; the wrong one added nothing.
    QCOMPARE(m_finished, 0);
}

void TestMainFrm::wrongAnswerOnTheLastProblemDoesNotEndTheSet()
{
    MainFrm *form = start(1);
    for (int problem = 1; problem <= 9; ++problem)
        answerRight();
    // A wrong answer on the tenth problem only costs time, and the set goes on until that problem
    // is answered right.
    answer({"1", "2"});
    QCOMPARE(hensuu1().judgeResult, 2);
    QCOMPARE(m_finished, 0);
    QCOMPARE(form->sLabel9->text(), QStringLiteral("1"));
    type("++");
    answerRight();
    QCOMPARE(m_finished, 1);
    QCOMPARE(hensuu1().correctCount, 10);
}

void TestMainFrm::arrowKeysWalkTheRows()
{
    MainFrm *form = start(2);
    type("12");
    // Left from row 2 wraps to the last row, 4, and Right from 4 wraps back to 2. Each row keeps
    // its own text.
    QTest::keyClick(form, Qt::Key_Left);
    QCOMPARE(form->sheet().cursorPos(), 4);
    QCOMPARE(background(form->InputLabel2[4]), form->colorCursor);
    QCOMPARE(background(form->InputLabel2[2]), form->colorField);
    type("7");
    QTest::keyClick(form, Qt::Key_Right);
    QCOMPARE(form->sheet().cursorPos(), 2);
    type("3");
    QCOMPARE(form->InputLabel2[2]->text(), QStringLiteral("123"));
    QCOMPARE(form->InputLabel2[4]->text(), QStringLiteral("7"));
    // Down clears only the cursor row. Up clears every working row and puts the cursor back on row
    // 2, leaving the problem as it was.
    QTest::keyClick(form, Qt::Key_Down);
    QVERIFY(form->InputLabel2[2]->text().isEmpty());
    QCOMPARE(form->InputLabel2[4]->text(), QStringLiteral("7"));
    type("5 6");
    QTest::keyClick(form, Qt::Key_Up);
    for (int row = 2; row <= 4; ++row)
        QVERIFY(form->InputLabel2[row]->text().isEmpty());
    QCOMPARE(form->sheet().cursorPos(), 2);
    QCOMPARE(form->InputLabel2[1]->text(), form->sheet().stepText(1));
    // The Space on a row before the answer row moves on without judging.
    type(" ");
    QCOMPARE(form->sheet().cursorPos(), 3);
    QCOMPARE(hensuu1().judgeResult, 0);
    QVERIFY(m_sound.played.isEmpty());
}

void TestMainFrm::fullFieldRefusesKeysWithTheWarningSound()
{
    MainFrm *form = start(1);
    // Twenty characters fill a field, and up to that point no warning plays.
    type(QString(20, u'9'));
    QVERIFY(m_sound.played.isEmpty());
    // Both the 21st digit and the "+" are refused, each with one warning sound, and the field
    // keeps its twenty nines.
    type("9+");
    QCOMPARE(form->InputLabel2[2]->text(), QString(20, u'9'));
    QCOMPARE(m_sound.played, QStringList(2, QStringLiteral("/school/音フォルダ/警告1.wav")));
    // Backspace still works on a full field and plays nothing: two nines go, then the 1 fits.
    type("\b\b1");
    QCOMPARE(form->InputLabel2[2]->text(), QString(18, u'9') + u'1');
    QCOMPARE(m_sound.played.size(), 2);
}

void TestMainFrm::timeOutWhileTheWarningSoundPlays()
{
    start(1);
    type(QString(20, u'9'));
    // The end of the drill replaces the screen; the sound's own event loop lets the
    // old screen go before the key that played the sound has returned.
    handoffs().finishDrill = [this] {
        ++m_finished;
        hensuu1().drillEndState[1] = 1;
        ScreenHost::instance().show(new Screen);
    };
    // During the warning sound, time jumps past the limit and a nested loop lets a tick run. That
    // tick ends the drill and replaces the form while the key handler is still inside play().
    m_sound.whilePlaying = [this](const QString &) {
        m_fakes->clock.advance(600);
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [this] { tick(); });
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    };
    // The key comes from the program's event loop, as a pupil's key does.
    QEventLoop program;
    QTimer::singleShot(0, &program, [&] {
        type("9");
        program.quit();
    });
    program.exec();
    // Even though the key handler resumes after the screen changed, the drill ends once and no
    // drill form is shown.
    QCOMPARE(m_finished, 1);
    QVERIFY(!MainFrm::shown());
}

void TestMainFrm::lastAnswerTypedWhileTheClockTicks()
{
    start(1);
    for (int problem = 1; problem <= 9; ++problem)
        answerRight();
    handoffs().finishDrill = [this] {
        ++m_finished;
        hensuu1().drillEndState[1] = 1;
        ScreenHost::instance().show(new Screen);
    };
    // The last Space waits in the queue; the tick lets it run in the middle of its work.
    const QString keys =
        keysTyping(m_form->sheet().stepText(2)) + u' ' + keysTyping(m_form->sheet().stepText(3));
    type(keys);
    QEventLoop program;
    // postEvent queues the Space instead of delivering it now, and the clock advance and tick
    // follow within the same slot.
    QTimer::singleShot(0, &program, [&] {
        QCoreApplication::postEvent(m_form,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " "));
        m_fakes->clock.advance(1);
        tick();
        program.quit();
    });
    program.exec();
    // The tenth answer still counts and the drill ends exactly once.
    QCOMPARE(m_finished, 1);
    QCOMPARE(hensuu1().correctCount, 10);
    QVERIFY(!MainFrm::shown());
}

void TestMainFrm::timeOutEndsTheDrillOnce()
{
    MainFrm *form = start(1);
    // One second before the limit nothing ends, and the gauge shows 599 s at the drill's scale.
    m_fakes->clock.advance(599);
    tick();
    QCOMPARE(m_finished, 0);
    QCOMPARE(form->sShape2->width(), twips(gaugeWidthOf(599, hensuu1().gaugeScale)));
    m_fakes->clock.advance(1);
    // At 600 s the drill ends as a time-out, the timer stops, and the gauge reaches the width of
    // sShape5.
    tick();
    QCOMPARE(m_finished, 1);
    QCOMPARE(hensuu1().timedOut, 1);
    QCOMPARE(hensuu1().elapsedSeconds, 600);
    QVERIFY(!form->sTimer1->isActive());
    QCOMPARE(form->sShape2->width(), form->sShape5->width());
    tick();
    QCOMPARE(m_finished, 1);
    // Nothing more is typed or judged.
    answerRight();
    // After a time-out the typed rows are ignored: nothing is counted, typed or played.
    QCOMPARE(hensuu1().correctCount, 0);
    QVERIFY(form->InputLabel2[2]->text().isEmpty());
    QVERIFY(m_sound.played.isEmpty());
}

void TestMainFrm::hugeMinimumTimeKeepsTheDrillGoing_data()
{
    QTest::addColumn<int>("minimumTime");
    QTest::addColumn<int>("timeLimit");
    // 5 × 429496729 = 2147483645 still fits in an int. One more overflows, so that limit is held
    // at INT32_MAX.
    QTest::newRow("five times fits") << 429496729 << 2147483645;
    QTest::newRow("five times does not fit") << 429496730 << INT32_MAX;
    // A minimum of INT32_MAX also gives a limit of INT32_MAX.
    QTest::newRow("1e10 in the table, read as the largest") << INT32_MAX << INT32_MAX;
}

void TestMainFrm::hugeMinimumTimeKeepsTheDrillGoing()
{
    QFETCH(int, minimumTime);
    QFETCH(int, timeLimit);
    hensuu1().minimumTime[1] = minimumTime;
    MainFrm *form = start(1);
    QCOMPARE(hensuu1().timeLimit, timeLimit);
    m_fakes->clock.advance(1);
    tick();
    QCOMPARE(m_finished, 0);
    QVERIFY(form->sTimer1->isActive());
    // One second of so large a limit draws no gauge width, and the drill keeps going.
    QCOMPARE(form->sShape2->width(), 0);
}

void TestMainFrm::tenthAnswerAndTimeOutOnTheSameTick()
{
    MainFrm *form = start(1);
    for (int problem = 1; problem <= 9; ++problem)
        answerRight();
    // The time runs out while the tenth right answer's sound plays.
    m_sound.whilePlaying = [&](const QString &) {
        m_fakes->clock.advance(600);
        tick();
        QCOMPARE(m_finished, 0); // held back while the answer is judged
    };
    answerRight();
    // The set ends once, as ten right answers rather than a time-out, and a later tick changes
    // neither.
    QCOMPARE(m_finished, 1);
    QCOMPARE(hensuu1().timedOut, 0);
    QCOMPARE(hensuu1().drillEndState[0], 1);
    m_sound.whilePlaying = nullptr;
    tick();
    QCOMPARE(m_finished, 1);
    QCOMPARE(hensuu1().timedOut, 0);
    Q_UNUSED(form);
}

void TestMainFrm::lampsGoOutAtTheirThresholds()
{
    Hensuu1 &h = hensuu1();
    h.bestTimeAll[1] = 20;
    h.bestTime[1][12] = 40;
    MainFrm *form = start(1);
    // Counts the visible lamps among the ten that start at first.
    const auto litIn = [form](int first) {
        int lit = 0;
        for (int lamp = first; lamp < first + 10; ++lamp)
            lit += form->sPicture3[lamp]->isVisible();
        return lit;
    };
    // Each row of ten lamps goes out one per second over the ten seconds up to its threshold. Best
    // time 20 s gives 10 lit at 10 s and 5 at 15 s; your best 40 s gives 5 at 35 s; pass 60 s
    // gives 9 at 51 s.
    const struct {
        int second, best, yourBest, pass;
    } steps[] = {{10, 10, 10, 10}, {11, 9, 10, 10}, {15, 5, 10, 10}, {20, 0, 10, 10}, {35, 0, 5, 10},
                 {40, 0, 0, 10},   {51, 0, 0, 9},   {60, 0, 0, 0},   {111, 0, 0, 0}};
    for (const auto &step : steps) {
        // Advances by the gap to the step's second, since elapsedSeconds only moves at a tick.
        m_fakes->clock.advance(step.second - h.elapsedSeconds);
        tick();
        QCOMPARE(h.elapsedSeconds, step.second);
        QCOMPARE(litIn(kBestLamps), step.best);
        QCOMPARE(litIn(kYourBestLamps), step.yourBest);
        QCOMPARE(litIn(kPassLamps), step.pass);
    }
}

void TestMainFrm::penaltyShowsAtTheNextTick()
{
    MainFrm *form = start(1);
    // At 25 s a wrong answer adds 30 s, and one more second gives 56. With the pass time at 60,
    // the row keeps 60 − 56 = 4 lamps.
    m_fakes->clock.advance(25);
    tick();
    answer({"1", "2"}); // wrong
    m_fakes->clock.advance(1);
    tick();
    QCOMPARE(hensuu1().elapsedSeconds, 56);
    int passLit = 0;
    for (int lamp = kPassLamps; lamp < kPassLamps + 10; ++lamp)
        passLit += form->sPicture3[lamp]->isVisible();
    QCOMPARE(passLit, 4); // six went out together

    // A wrong answer that jumps over the pass time puts the whole row out.
    m_fakes->clock.advance(1);
    tick();
    // "++" moves to the next problem. Then 57 + 30 + 1 = 88, which is past the pass time.
    type("++");
    answer({"1", "2"});
    m_fakes->clock.advance(1);
    tick();
    QCOMPARE(hensuu1().elapsedSeconds, 88);
    for (int lamp = kPassLamps; lamp < kPassLamps + 10; ++lamp)
        QVERIFY(!form->sPicture3[lamp]->isVisible());
    // Wrong answers enough to pass the time limit end the drill at the next tick.
    for (int i = 0; i < 17; ++i) {
        type("++");
        answer({"1", "2"});
    }
    m_fakes->clock.advance(1);
    tick();
    QCOMPARE(hensuu1().elapsedSeconds, 29 + 19 * 30);
    QCOMPARE(m_finished, 0);
    // One more wrong answer gives 599 + 30 + 1 = 630, and the tick ends the drill as a time-out.
    type("++");
    answer({"1", "2"});
    m_fakes->clock.advance(1);
    tick();
    QCOMPARE(m_finished, 1);
    QCOMPARE(hensuu1().timedOut, 1);
}

void TestMainFrm::clockAndMinutesAcrossMidnight()
{
    // The clock is 30 s before midnight and login was 90 s before, so 60 s since login shows as 1
    // minute.
    m_fakes->clock.seconds = 86400 - 30;
    hensuu1().loginTime = 86400 - 90;
    MainFrm *form = start(1);
    QCOMPARE(form->sLabel13->text(), QStringLiteral("1"));
    // After 100 s the clock has wrapped past midnight, yet elapsed time is still 100. The 160 s
    // since login shows as 2 minutes.
    m_fakes->clock.advance(100);
    QVERIFY(m_fakes->clock.seconds < 100); // past midnight
    tick();
    QCOMPARE(hensuu1().elapsedSeconds, 100);
    QCOMPARE(form->sLabel10->text(), QStringLiteral("100"));
    QMetaObject::invokeMethod(form->sTimer2, "timeout");
    QCOMPARE(form->sLabel13->text(), QStringLiteral("2"));
    // 600 s in total reaches the limit.
    m_fakes->clock.advance(500);
    tick();
    QCOMPARE(m_finished, 1); // the time limit holds across midnight too
}

void TestMainFrm::hintsComeByThemselves()
{
    m_fakes->random.values = {0.0}; // pattern 1: only row 2 has a hint
    MainFrm *form = start(1);
    QCOMPARE(form->HintoTimer1[2]->interval(), 5000);
    QCOMPARE(form->HintoTimer1[3]->interval(), 10000);
    // Row 3's timer runs even though this pattern has no hint on row 3.
    QVERIFY(form->HintoTimer1[3]->isActive());
    QVERIFY(!form->HintoTimer1[4]->isActive());
    // A fired hint timer shows its row's hint and then stops.
    QMetaObject::invokeMethod(form->HintoTimer1[2], "timeout");
    QVERIFY(form->HintoLabel[2]->isVisible());
    QCOMPARE(form->HintoLabel[2]->text(), QStringLiteral("かけ算を先に"));
    QVERIFY(!form->HintoTimer1[2]->isActive());
    QMetaObject::invokeMethod(form->HintoTimer1[3], "timeout");
    QVERIFY(!form->HintoLabel[3]->isVisible()); // no hint on row 3 of level 1

    // The next problem starts without hints, and its timers afresh.
    m_fakes->random.values = {0.0, 0.5}; // the right answer's sound, then pattern 2
    answerRight();
    // answerRight starts the next problem with its hints hidden and its timers restarted.
    QVERIFY(!form->HintoLabel[2]->isVisible());
    QVERIFY(form->HintoTimer1[2]->isActive());
    QCOMPARE(form->HintoTimer1[2]->interval(), 5000);
    QMetaObject::invokeMethod(form->HintoTimer1[2], "timeout");
    QVERIFY(form->HintoLabel[2]->isVisible());
    QCOMPARE(form->HintoLabel[2]->text(), QStringLiteral("かっこの中を先に"));
    // On level 1 the cursor's hint goes to the hidden label.
    QTest::keyClick(form, Qt::Key_Left);
    QTest::keyClick(form, Qt::Key_Left);
    QCOMPARE(form->Label4->text(), QStringLiteral("かけ算を先に"));
    QVERIFY(!form->Label4->isVisible());
}

// This main gives the widget application the form needs in order to be shown.
QTEST_MAIN(TestMainFrm)
#include "test_mainfrm.moc"
