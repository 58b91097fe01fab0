#include "../processing/TransformPassRunner.h"
#include "EditorTestKit.h"

#include "editors/MessageInspectorWidget.h"
#include "midi/LiveDisplayNotifier.h"
#include "support/LiveDisplays.h"
#include "processing/InitializerRegistry.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <thread>

namespace {

QPlainTextEdit* logOf(QWidget* editor)
{
    return nthChild<QPlainTextEdit>(editor);
}

QString noteOnLine(int channel, const QString& note, int velocity)
{
    midiMessage_t message{BYTE(0x90 | (channel - 1)), 0, BYTE(velocity)};
    for (int n = 0; n < 128; ++n)
        if (QLatin1String(getMIDINoteName(BYTE(n))) == note)
            message[1] = BYTE(n);
    return getMessageDescription(&message);
}

QString description(midiMessage_t message)
{
    return getMessageDescription(&message);
}

// Counts the notices the displays' notifier receives, and the queued calls
// any other object does.
class NoticeCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == LiveDisplayNotifier::GetInstance() || event->type() == QEvent::MetaCall)
            ++count;
        return false;
    }
};

} // namespace

class MessageInspectorWidgetTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerBuiltInTransforms();
        registerBuiltInInitializers();
    }

    // Each test starts with the displays' notifier idle, so its first
    // request is told on the next turn.
    void init() { waitForLiveDisplays(); }

    void opensOnTheLastPass()
    {
        TransformPassRunner chain("Inspector");
        chain.at(0)->setModified(false);
        QWidget parent;
        QFont parentFont = parent.font();
        parentFont.setPointSize(14);
        parent.setFont(parentFont);
        {
            QWidget* editor = createEditorForTransform(chain.at(0), &parent);
            QCOMPARE(editor->metaObject()->className(), "MessageInspectorWidget");
            QVERIFY(editor->layout()->contentsMargins().isNull());
            QVERIFY(logOf(editor)->isReadOnly());
            QCOMPARE(logOf(editor)->font().pointSize(), 13);
            QCOMPARE(logOf(editor)->toPlainText(), QString());
            delete editor;
        }
        chain.passHex("90 3C 40");
        chain.passHex("90 3E 41");
        QWidget* editor = createEditorForTransform(chain.at(0), &parent);
        QCOMPARE(logOf(editor)->toPlainText(), noteOnLine(1, "D4", 65));
        QVERIFY(!chain.at(0)->isModified());
    }

    // Each pass's text is appended once its notice reaches the event loop;
    // passes left with no message, and a bypassed inspector, add nothing.
    void appendsEveryPassWithMessages_data()
    {
        QTest::addColumn<QString>("chain");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("lines");
        const QString c4 = noteOnLine(1, "C4", 64);
        QTest::newRow("two passes")
            << "Inspector" << QStringList{"90 3C 40", "90 3C 40"} << QStringList{c4, c4};
        QTest::newRow("generated message follows")
            << "Velocity To CC > Inspector" << QStringList{"90 3C 40"}
            << QStringList{c4, description(midiMessage_t{0xB0, 11, 64})};
        QTest::newRow("emptied pass")
            << "Ignore All Notes > Inspector" << QStringList{"90 3C 40"} << QStringList{};
        QTest::newRow("bypassed") << "Inspector" << QStringList{"@bypass", "90 3C 40"}
                                  << QStringList{};
    }

    void appendsEveryPassWithMessages()
    {
        QFETCH(QString, chain);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, lines);
        TransformPassRunner runner(chain);
        QVERIFY(runner.isValid());
        QWidget parent;
        const int inspectorIndex = int(chain.count(" > "));
        QPlainTextEdit* log = logOf(createEditorForTransform(runner.at(inspectorIndex), &parent));
        runner.runSteps(steps.join(';'));
        QCOMPARE(log->toPlainText(), QString());
        waitForLiveDisplays();
        QCOMPARE(log->toPlainText(), lines.join('\n'));
        QCOMPARE(log->document()->blockCount(), qMax(1, int(lines.size())));
    }

    // Passes on a receive thread reach the log in their order.
    void passesFromAReceiveThread()
    {
        TransformPassRunner runner("Inspector");
        QWidget parent;
        QPlainTextEdit* log = logOf(createEditorForTransform(runner.at(0), &parent));
        std::thread receiver([&runner] {
            for (int velocity = 1; velocity <= 20; ++velocity)
                runner.pass(midiMessage_t{0x91, 0x3C, BYTE(velocity)});
        });
        receiver.join();
        QTRY_COMPARE(log->document()->blockCount(), 20);
        for (int velocity = 1; velocity <= 20; ++velocity)
            QCOMPARE(log->document()->findBlockByNumber(velocity - 1).text(),
                     noteOnLine(2, "C4", velocity));
    }

    // The log follows its end while the reader has not scrolled away, also
    // when a turn brings many wrapped lines at once and the oldest go.
    void logFollowsTheEnd()
    {
        TransformPassRunner runner("Inspector");
        QWidget* editor = createEditorForTransform(runner.at(0), nullptr);
        std::unique_ptr<QWidget> owner(editor);
        editor->resize(150, 200);
        editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        QScrollBar* bar = logOf(editor)->verticalScrollBar();
        for (int turn = 0; turn < 8; ++turn) {
            for (int i = 0; i < 800; ++i)
                runner.pass(midiMessage_t{0xB0, BYTE(turn), BYTE(i)});
            waitForLiveDisplays();
            QCOMPARE(bar->value(), bar->maximum());
        }
    }

    // The log keeps the most recent lines, not every line since it opened.
    void logKeepsTheLatestLines()
    {
        TransformPassRunner runner("Inspector");
        QWidget parent;
        auto* inspector = qobject_cast<MessageInspector*>(runner.at(0));
        QPlainTextEdit* log = logOf(createEditorForTransform(inspector, &parent));
        const int total = MessageInspectorWidget::MaxLogLines + 10;
        for (int i = 1; i <= total; ++i)
            emit inspector->mostRecentMessageDescriptionsChangedTo(QString::number(i));
        waitForLiveDisplays();
        QCOMPARE(log->document()->blockCount(), MessageInspectorWidget::MaxLogLines);
        QCOMPARE(log->document()->lastBlock().text(), QString::number(total));
        QCOMPARE(log->document()->firstBlock().text(), QString::number(11));
    }

    // Regression: each pass queued its own event to the window, so a stream
    // faster than the window piled up events (and memory) without bound and
    // froze it. A flood from a receive thread now waits as one notice, and
    // the log still ends with the latest lines, each as its pass described.
    void aFloodWaitsAsOneNotice()
    {
        TransformPassRunner runner("Inspector");
        QWidget parent;
        QWidget* editor = createEditorForTransform(runner.at(0), &parent);
        QPlainTextEdit* log = logOf(editor);
        NoticeCounter notices;
        editor->installEventFilter(&notices);
        LiveDisplayNotifier::GetInstance()->installEventFilter(&notices);
        // A distinct line per pass: channel, controller and value vary.
        auto message = [](int i) {
            return midiMessage_t{BYTE(0xB0 | (i % 16)), BYTE((i / 16) % 128), BYTE(i / 2048)};
        };
        const int lines = MessageInspectorWidget::MaxLogLines;
        const int total = 2 * lines + 7;
        std::thread receiver([&] {
            for (int i = 0; i < total; ++i)
                runner.pass(message(i));
        });
        receiver.join();
        waitForLiveDisplays();
        QCOMPARE(notices.count, 1);
        QCOMPARE(log->document()->blockCount(), lines);
        QCOMPARE(log->document()->firstBlock().text(), description(message(total - lines)));
        QCOMPARE(log->document()->findBlockByNumber(lines / 2).text(),
                 description(message(total - lines + lines / 2)));
        QCOMPARE(log->document()->lastBlock().text(), description(message(total - 1)));

        // The next pass is told again.
        runner.pass(message(0));
        waitForLiveDisplays();
        QCOMPARE(notices.count, 2);
        QCOMPARE(log->document()->lastBlock().text(), description(message(0)));
    }
};

QTEST_MAIN(MessageInspectorWidgetTest)
#include "MessageInspectorWidgetTest.moc"
