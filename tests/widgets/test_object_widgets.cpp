/*
 * Tests the small widgets that show or edit a MIDI object's fields. The main part covers the
 * in-place name editor of MIDIObjNameLabel: it can be opened by a double-click or through
 * EditRequestManager, and closed by Return, by moving the focus or by Escape. The rest covers the
 * byte slider, the note-name combo and how it follows the middle-C preference, the two shared
 * integer validators and the fixed-item combos. init wipes the preferences before every test, so a
 * preference set in one test, such as the middle-C name, does not carry into the next. Each
 * name-editor row gives the name the object must end with, and from that name the test works out
 * the expected rename count and modified flag.
 */
#include "midi/AppPrefs.h"
#include "midi/EditRequestManager.h"
#include "model/BaseMIDIObject.h"
#include "model/SetupCapacity.h"
#include "widgets/ApplicationLook.h"
#include "widgets/ByteValueSlider.h"
#include "widgets/CCValIntValidator.h"
#include "widgets/CCValueCombo.h"
#include "widgets/MIDIObjNameLabel.h"
#include "widgets/MilliSecDelayValIntValidator.h"
#include "widgets/NoteNameCombo.h"
#include "widgets/ProgramChangeOrKeyswitchCombo.h"
#include "widgets/ProgramChangeSelectorCombo.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// Long enough to be elided in a 140-pixel bold title font, so a test can check that the label
// shows it cut while the editor holds it whole.
const QString kLongName = QStringLiteral("Strings Section Left Hand Legato");

// A window holding a name label and a second field to move the focus to; it
// counts the mouse presses that reach it.
class NameLabelWindow : public QWidget
{
public:
    explicit NameLabelWindow(BaseMIDIObject* object)
    {
        auto* layout = new QVBoxLayout(this);
        label = new MIDIObjNameLabel(object);
        QFont font = getTitleFont();
        font.setBold(true);
        label->setFont(font);
        // The fixed 140 width keeps the long name elided in every row, and gives the rectangle the
        // open editor must fill.
        label->setFixedWidth(140);
        elsewhere = new QLineEdit;
        layout->addWidget(label);
        layout->addWidget(elsewhere);
    }

    // While the editor is open it is a child QLineEdit of the label; null means no editor is open.
    QLineEdit* editor() const { return label->findChild<QLineEdit*>(); }

    MIDIObjNameLabel* label;
    QLineEdit* elsewhere;
    int pressesReceived = 0;

protected:
    // Counts the presses the label passes on to its parent; a single click on the name must arrive
    // here exactly once.
    void mousePressEvent(QMouseEvent*) override { ++pressesReceived; }
};

// The text a tool tip shows: Qt renders it as rich text when it looks like
// markup.
QString shownToolTipText(const QString& toolTip)
{
    // A tip that is not rich text is compared as it is. A tip that looks like markup is reduced to
    // its plain text, which is the name as typed when the label escaped the markup.
    return Qt::mightBeRichText(toolTip) ? QTextDocumentFragment::fromHtml(toolTip).toPlainText()
                                        : toolTip;
}

// How the editor is opened, what is done in it and how it is closed; each row of the name-editor
// test combines one of each.
enum class Opening
{
    DoubleClick,
    EditRequest
};
enum class Edit
{
    None,
    Type,
    Clear,
    PastePastTheLimit
};
enum class Ending
{
    Return,
    FocusElsewhere,
    Escape
};

} // namespace

Q_DECLARE_METATYPE(Opening)
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(std::function<QComboBox*()>)

class TestObjectWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { styleTheApplication(); }
    void init() { removeAllPrefValues(); }

    void nameEditorRenamesOnceAndCloses_data()
    {
        QTest::addColumn<Opening>("opening");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<QString>("expectedName");

        const QString renamed = QStringLiteral("Brass");
        QTest::newRow("typed, Return")
            << Opening::DoubleClick << Edit::Type << Ending::Return << renamed;
        QTest::newRow("cleared, Return: empty name")
            << Opening::DoubleClick << Edit::Clear << Ending::Return << QString("");
        // Return on an unchanged name is not a rename, so no nameChangedTo is emitted and the
        // object stays unmodified.
        QTest::newRow("unchanged, Return")
            << Opening::DoubleClick << Edit::None << Ending::Return << kLongName;
        QTest::newRow("typed, focus elsewhere")
            << Opening::DoubleClick << Edit::Type << Ending::FocusElsewhere << renamed;
        // Qt 6 gives no editingFinished here: the editor must close on the
        // focus loss itself.
        QTest::newRow("unchanged, focus elsewhere")
            << Opening::DoubleClick << Edit::None << Ending::FocusElsewhere << kLongName;
        QTest::newRow("typed, Escape: cancelled")
            << Opening::DoubleClick << Edit::Type << Ending::Escape << kLongName;
        QTest::newRow("edit request, typed, Return")
            << Opening::EditRequest << Edit::Type << Ending::Return << renamed;
        // A longer name made a setup that saved, and then never opened again.
        QTest::newRow("pasted past the name length, Return: cut at the length")
            << Opening::DoubleClick << Edit::PastePastTheLimit << Ending::Return
            << QString(SetupCapacity::maxNameLength(), QLatin1Char('n'));
    }

    void nameEditorRenamesOnceAndCloses()
    {
        QFETCH(Opening, opening);
        QFETCH(Edit, edit);
        QFETCH(Ending, ending);
        QFETCH(QString, expectedName);

        BaseMIDIObject object(kLongName, nullptr);
        NameLabelWindow window(&object);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Shown elided, but edited whole.
        QVERIFY(window.label->text() != kLongName);
        QSignalSpy renames(&object, &BaseMIDIObject::nameChangedTo);

        if (opening == Opening::DoubleClick) {
            QTest::mouseDClick(window.label, Qt::LeftButton);
        } else {
            EditRequestManager::GetInstance()->requestObjectNameEdit(&object);
        }
        // A QPointer, so that after DeferredDelete the check can tell the editor was deleted and
        // not just hidden.
        QPointer<QLineEdit> editor = window.editor();
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->text(), kLongName);
        QCOMPARE(editor->selectedText(), kLongName);
        // The editor covers the label exactly and uses its font, so it sits where the name was
        // shown.
        QCOMPARE(editor->geometry(), window.label->rect());
        QCOMPARE(editor->font(), window.label->font());
        QVERIFY(editor->hasFocus());

        if (edit == Edit::Type) {
            QTest::keyClicks(editor, "Brass");
        } else if (edit == Edit::Clear) {
            QTest::keyClick(editor, Qt::Key_Backspace);
        } else if (edit == Edit::PastePastTheLimit) {
            // The pasted text is 100 characters over the limit; the row expects exactly
            // maxNameLength characters to remain, all of them "n".
            QGuiApplication::clipboard()->setText(
                QString(SetupCapacity::maxNameLength() + 100, QLatin1Char('n')));
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        }
        switch (ending) {
        case Ending::Return:
            QTest::keyClick(editor, Qt::Key_Return);
            break;
        case Ending::FocusElsewhere:
            window.elsewhere->setFocus();
            break;
        case Ending::Escape:
            QTest::keyClick(editor, Qt::Key_Escape);
            break;
        }

        // Every change, the empty name included, gives one nameChangedTo and marks the object
        // modified. Escape or no change gives neither.
        QCOMPARE(object.getName(), expectedName);
        QCOMPARE(renames.count(), expectedName == kLongName ? 0 : 1);
        QCOMPARE(object.isModified(), expectedName != kLongName);
        QVERIFY(!window.editor());
        // The editor is detached from the label at once, but it is only hidden until the posted
        // DeferredDelete events are delivered; only then does the QPointer become null.
        QVERIFY(!editor->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!editor);
    }

    void secondRequestKeepsTheOpenEditor()
    {
        BaseMIDIObject object("Lead", nullptr);
        NameLabelWindow window(&object);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseDClick(window.label, Qt::LeftButton);
        QLineEdit* editor = window.editor();
        QVERIFY(editor);
        QTest::keyClicks(editor, "Pad");
        // The request reuses the open editor and selects all of its current text, which is the
        // typed "Pad" and not the name "Lead".
        EditRequestManager::GetInstance()->requestObjectNameEdit(&object);
        QCOMPARE(window.label->findChildren<QLineEdit*>().size(), 1);
        QCOMPARE(window.editor(), editor);
        QCOMPARE(editor->selectedText(), QString("Pad"));
    }

    void labelFollowsTheObjectAndIgnoresOtherRequests()
    {
        BaseMIDIObject object("Lead", nullptr);
        BaseMIDIObject other("Bass", nullptr);
        MIDIObjNameLabel first(&object);
        MIDIObjNameLabel second(&object);
        first.resize(200, 30);
        second.resize(200, 30);

        object.setName("Choir");
        QCOMPARE(first.text(), QString("Choir"));
        QCOMPARE(second.text(), QString("Choir"));

        // Both labels on one object follow its renames, and an edit request for another object
        // opens an editor on neither.
        EditRequestManager::GetInstance()->requestObjectNameEdit(&other);
        QVERIFY(!first.findChild<QLineEdit*>());
        QVERIFY(!second.findChild<QLineEdit*>());
    }

    void nameShowsAsPlainTextAndPassesPressesOn()
    {
        BaseMIDIObject object("<b>Lead</b>", nullptr);
        NameLabelWindow window(&object);
        window.label->setFixedWidth(300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.label->text(), QString("<b>Lead</b>"));
        // Plain-text format keeps the tags in the name visible instead of rendering them.
        QCOMPARE(window.label->textFormat(), Qt::PlainText);
        // A single click does not open the editor, and the press still reaches the window.
        QTest::mouseClick(window.label, Qt::LeftButton);
        QCOMPARE(window.pressesReceived, 1);
        QVERIFY(!window.editor());

        // Elided, the full name in the tool tip shows as typed too.
        object.setName("<b>Strings Section Left Hand Legato</b>");
        window.label->setFixedWidth(100);
        QVERIFY(!window.label->toolTip().isEmpty());
        QCOMPARE(shownToolTipText(window.label->toolTip()), object.getName());
    }

    void byteSliderReportsRealChangesOnly()
    {
        ByteValueSlider slider(Qt::Horizontal);
        QCOMPARE(slider.minimum(), 0);
        QCOMPARE(slider.maximum(), 127);
        QVERIFY(slider.hasTracking());
        QSignalSpy spy(&slider, &ByteValueSlider::byteValueChangedTo);

        // Setting the same value twice emits once, and the signal carries the new value as a BYTE.
        slider.setByteValue(64);
        slider.setByteValue(64);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<BYTE>(), BYTE(64));

        // A drag reports every value on the way.
        slider.setSliderDown(true);
        slider.setSliderPosition(65);
        slider.setSliderPosition(66);
        // Tracking is on, so each position change while the handle is down emits. The release at
        // 66 adds nothing, which makes 3 signals in all.
        slider.setSliderDown(false);
        QCOMPARE(spy.count(), 3);
        QCOMPARE(spy.at(2).at(0).value<BYTE>(), BYTE(66));
    }

    void noteNameComboFollowsMiddleCNaming()
    {
        NoteNameCombo combo;
        QCOMPARE(combo.height(), 21);
        QCOMPARE(combo.count(), 128);
        QCOMPARE(combo.currentIndex(), -1);
        QCOMPARE(combo.itemText(0), QString("C-1"));
        // The item index is the MIDI note number. With default naming, 0 is C-1, 61 is C#4 and 127
        // is G9 (ten octaves of 12 plus 7).
        QCOMPARE(combo.itemText(61), QString("C#4"));
        QCOMPARE(combo.itemText(127), QString("G9"));

        combo.setCurrentIndex(60);
        QCOMPARE(combo.currentText(), QString("C4"));
        QSignalSpy activated(&combo, &QComboBox::activated);
        QSignalSpy indexChanges(&combo, &QComboBox::currentIndexChanged);

        // Changing a preference that has nothing to do with note names must not rebuild the combo
        // or move its index.
        setBoolPrefValue(QLatin1String(PrefKeys::KeyboardShowNoteVelocities), false);
        QCOMPARE(indexChanges.count(), 0);

        // Naming middle C "C3" moves every label down one octave, so note 0 becomes C-2. The count
        // and the selection stay, and activated is not emitted because the user chose nothing.
        setStringPrefValue(QLatin1String(PrefKeys::MiddleCName), "C3");
        QCOMPARE(combo.count(), 128);
        QCOMPARE(combo.currentIndex(), 60);
        QCOMPARE(combo.currentText(), QString("C3"));
        QCOMPARE(combo.itemText(0), QString("C-2"));
        QCOMPARE(activated.count(), 0);
    }

    void validatorsAcceptTheirRange_data()
    {
        QTest::addColumn<bool>("delay");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("acceptable");
        // The delay validator accepts 0 to 500 and the controller validator 0 to 127. One past
        // either end, or text that is not a number, is not Acceptable.
        QTest::newRow("delay 0") << true << "0" << true;
        QTest::newRow("delay 500") << true << "500" << true;
        QTest::newRow("delay 501") << true << "501" << false;
        QTest::newRow("delay -1") << true << "-1" << false;
        QTest::newRow("delay text") << true << "ten" << false;
        QTest::newRow("CC 0") << false << "0" << true;
        QTest::newRow("CC 127") << false << "127" << true;
        QTest::newRow("CC 128") << false << "128" << false;
        QTest::newRow("CC -1") << false << "-1" << false;
    }

    void validatorsAcceptTheirRange()
    {
        QFETCH(bool, delay);
        QFETCH(QString, text);
        QFETCH(bool, acceptable);
        QIntValidator* validator =
            delay ? static_cast<QIntValidator*>(MilliSecDelayValIntValidator::GetInstance())
                  : static_cast<QIntValidator*>(CCValIntValidator::GetInstance());
        // validate takes the position by reference, so it needs a variable even though its value
        // is never read here.
        int pos = 0;
        QCOMPARE(validator->validate(text, pos) == QValidator::Acceptable, acceptable);
    }

    void validatorsAreShared()
    {
        // Each GetInstance call returns the same object, so line edits given a validator share one
        // instance.
        QCOMPARE(MilliSecDelayValIntValidator::GetInstance(),
                 MilliSecDelayValIntValidator::GetInstance());
        QCOMPARE(CCValIntValidator::GetInstance(), CCValIntValidator::GetInstance());
        QLineEdit first;
        QLineEdit second;
        first.setValidator(MilliSecDelayValIntValidator::GetInstance());
        second.setValidator(MilliSecDelayValIntValidator::GetInstance());
        QCOMPARE(first.validator(), second.validator());
    }

    void fixedItemCombos_data()
    {
        QTest::addColumn<std::function<QComboBox*()>>("make");
        QTest::addColumn<QStringList>("someItems"); // first, second, last
        QTest::addColumn<int>("count");
        // The keyswitch-or-program combo holds only "Key" and "PC#", so its second and last items
        // are the same item. The program selector counts 1 to 128, while the controller combo
        // counts 0 to 127.
        QTest::newRow("keyswitch or program change") << std::function<QComboBox*()>([] {
            return new ProgramChangeOrKeyswitchCombo(nullptr);
        }) << QStringList({"Key", "PC#", "PC#"}) << 2;
        QTest::newRow("controller values")
            << std::function<QComboBox*()>([] { return new CCValueCombo(nullptr); })
            << QStringList({"0", "1", "127"}) << 128;
        QTest::newRow("programs") << std::function<QComboBox*()>(
                                         [] { return new ProgramChangeSelectorCombo(nullptr); })
                                  << QStringList({"1", "2", "128"}) << 128;
    }

    void fixedItemCombos()
    {
        QFETCH(std::function<QComboBox*()>, make);
        QFETCH(QStringList, someItems);
        QFETCH(int, count);
        // The factory returns a combo with no parent, so the unique_ptr here owns and deletes it.
        std::unique_ptr<QComboBox> combo(make());
        // Both kinds share the fixed 21-pixel height the note-name combo has.
        QCOMPARE(combo->height(), 21);
        QCOMPARE(combo->count(), count);
        QCOMPARE(combo->itemText(0), someItems.at(0));
        QCOMPARE(combo->itemText(1), someItems.at(1));
        QCOMPARE(combo->itemText(count - 1), someItems.at(2));
        QVERIFY(!combo->itemData(0).isValid());
    }
};

QTEST_MAIN(TestObjectWidgets)
#include "test_object_widgets.moc"
