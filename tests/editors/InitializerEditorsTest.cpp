/*
 * Tests the initializer editor dialog and the editor widgets that createEditorForInitializer
 * builds for each kind. Built-in transforms and initializers are registered once, so
 * makeInitializer can create each kind by name. parameters turns an initializer's three values
 * into one comparable string. The modal tests arm whenModalDialogShows before calling
 * editMIDIPatchInitializer, which blocks until the dialog closes, so the callback plays the user.
 * The gesture rows drive the combo, slider and entry, or change the model directly, then check the
 * stored values, what the controls show and how many message sends were requested.
 */
#include "EditorTestKit.h"

#include "editors/InitializerEditors.h"
#include "model/MIDIPatchInitializer.h"
#include "processing/InitializerRegistry.h"
#include "processing/TransformRegistry.h"
#include "widgets/DropShadowLabel.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

namespace {

// Takes ownership of what the factory creates. The result is null when the kind is not registered,
// which the unknown row relies on.
std::unique_ptr<MIDIPatchInitializer> makeInitializer(const QString& kind)
{
    return std::unique_ptr<MIDIPatchInitializer>(createMIDIPatchInitializerOfType(kind, nullptr));
}

// "byte1=5 byte2=64 int1=0": the initializer's parameters as text.
QString parameters(MIDIPatchInitializer* i)
{
    return QString("byte1=%1 byte2=%2 int1=%3")
        .arg(i->getByte1())
        .arg(i->getByte2())
        .arg(i->getInt1());
}

} // namespace

class InitializerEditorsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerBuiltInTransforms();
        registerBuiltInInitializers();
    }

    void dialogShowsKindAndEditor_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("editorClass");
        QTest::newRow("Note On") << "Note On"
                                 << "NoteOnInitializerEditorWidget";
        QTest::newRow("Note Off") << "Note Off"
                                  << "NoteOffInitializerEditorWidget";
        QTest::newRow("Program Change") << "Program Change"
                                        << "ProgChgInitializerEditorWidget";
        QTest::newRow("Volume") << "Volume"
                                << "VolumeInitializerEditorWidget";
        QTest::newRow("CC") << "CC"
                            << "CCInitializerEditorWidget";
        QTest::newRow("Pitch Bend") << "Pitch Bend"
                                    << "PitchBendInitializerEditorWidget";
        QTest::newRow("unknown") << "Sysex"
                                 << "";
    }

    void dialogShowsKindAndEditor()
    {
        QFETCH(QString, kind);
        QFETCH(QString, editorClass);
        std::unique_ptr<MIDIPatchInitializer> owned = makeInitializer(kind);
        MIDIPatchInitializer stray(kind, nullptr);
        // When the factory returns null, a plain initializer carrying the kind name is edited
        // instead.
        MIDIPatchInitializer* mpi = owned ? owned.get() : &stray;
        std::unique_ptr<QDialog> dialog(createInitializerEditorDialog(mpi, nullptr));

        const bool known = !editorClass.isEmpty();
        // An unknown kind gets a fixed title text and no icon, yet the name label still shows the
        // raw kind.
        const QString shown = known ? kind : "(unknown initializer type)";
        QCOMPARE(dialog->windowTitle(), "Edit " + shown);
        QCOMPARE(dialog->windowIcon().isNull(), !known);

        auto* main = qobject_cast<QVBoxLayout*>(dialog->layout());
        QVERIFY(main);
        QCOMPARE(main->count(), 5); // header, 10 px, editor, 7 px, buttons
        // Fixed spacer heights: 10 below the header and 7 above the buttons.
        QCOMPARE(main->itemAt(1)->spacerItem()->sizeHint().height(), 10);
        QCOMPARE(main->itemAt(3)->spacerItem()->sizeHint().height(), 7);
        auto* header = main->itemAt(0)->layout();
        auto* icon = qobject_cast<QLabel*>(header->itemAt(0)->widget());
        auto* name = qobject_cast<DropShadowLabel*>(header->itemAt(1)->widget());
        QVERIFY(icon && name);
        // The icon label has zero size when there is no icon.
        QCOMPARE(icon->size(), known ? QSize(16, 16) : QSize(0, 0));
        QCOMPARE(name->text(), kind);
        QVERIFY(name->font().bold());
        QCOMPARE(name->toolTip(), QString("Initializer Name"));
        QCOMPARE(name->whatsThis(),
                 QString("<b>Initializer name label.</b>  Gives the name/type of this "
                         "initializer."));

        QWidget* body = main->itemAt(2)->widget();
        if (known) {
            QCOMPARE(body->metaObject()->className(), editorClass);
        } else {
            QCOMPARE(qobject_cast<QLabel*>(body)->text(), QString("(unknown initializer type)"));
        }

        auto* buttons = qobject_cast<QDialogButtonBox*>(main->itemAt(4)->widget());
        QVERIFY(buttons->centerButtons());
        QCOMPARE(buttons->buttons().size(), 1);
        QPushButton* close = buttons->button(QDialogButtonBox::Close);
        QCOMPARE(close->toolTip(), QString("Close"));
        QCOMPARE(close->whatsThis(),
                 QString("<b>Close button.</b>  Closes this intializer editor."));

        // The minimum and maximum sizes both equal the size hint, so the dialog cannot be resized.
        QCOMPARE(dialog->minimumSize(), dialog->sizeHint());
        QCOMPARE(dialog->maximumSize(), dialog->sizeHint());
    }

    // Every way of closing ends the modal run, keeps the edits and releases
    // the dialog.
    void editRunsModallyUntilClosed_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close button") << "button";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("window close") << "close";
    }

    // The callback works inside the modal run. After editMIDIPatchInitializer returns, the dialog
    // must be hidden, have no parent and be awaiting deletion.
    void editRunsModallyUntilClosed()
    {
        QFETCH(QString, how);
        std::unique_ptr<MIDIPatchInitializer> mpi = makeInitializer("CC");
        QWidget parent;
        parent.show();
        QPointer<QWidget> seen;
        whenModalDialogShows([&](QWidget* modal) {
            seen = modal;
            QCOMPARE(modal->parentWidget(), &parent);
            QVERIFY(modal->isModal());
            // CC combo indexes equal controller numbers, so item 74 writes byte1 74.
            chooseItem(nthChild<QComboBox>(modal), 74);
            if (how == "button") {
                QTest::mouseClick(
                    nthChild<QDialogButtonBox>(modal)->button(QDialogButtonBox::Close),
                    Qt::LeftButton);
            } else if (how == "escape") {
                QTest::keyClick(modal, Qt::Key_Escape);
            } else {
                modal->close();
            }
        });
        editMIDIPatchInitializer(mpi.get(), &parent);
        QVERIFY(seen);
        QVERIFY(!seen->isVisible());
        QVERIFY(!seen->parentWidget());
        QCOMPARE(int(mpi->getByte1()), 74);
        // Flushing deferred deletions destroys the dialog, which clears the QPointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!seen);
    }

    // Regression: Return that finished the value entry went on to the dialog
    // and pressed Close, so a typed value shut the editor.
    void returnInTheEntryKeepsTheDialogOpen()
    {
        std::unique_ptr<MIDIPatchInitializer> mpi = makeInitializer("CC");
        QWidget parent;
        parent.show();
        bool openAfterReturn = false;
        whenModalDialogShows([&](QWidget* modal) {
            // The dialog must be the active window for the key clicks to reach the focused entry.
            modal->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(modal));
            auto* entry = nthChild<ValueEntryLineEdit>(modal);
            entry->setFocus();
            typeIntoEntry(entry, "64");
            // Read before Escape closes the dialog.
            openAfterReturn = modal->isVisible();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        editMIDIPatchInitializer(mpi.get(), &parent);
        QVERIFY(openAfterReturn);
        // The typed 64 is kept, while Escape does the closing.
        QCOMPARE(int(mpi->getByte2()), 64);
    }

    // Regression: the setup view may rebuild the item that parents the
    // dialog while it runs (an input switched by MIDI); releasing the dialog
    // afterwards used a deleted object.
    void parentDeletedWhileDialogRuns()
    {
        // No edit is made, so byte1 keeps the Note On default of 12. Reaching the check shows that
        // the run returned after the parent was deleted.
        std::unique_ptr<MIDIPatchInitializer> mpi = makeInitializer("Note On");
        auto* parent = new QWidget;
        parent->show();
        // Deletes the parent from inside the modal run, while the dialog is still shown.
        whenModalDialogShows([parent](QWidget*) { delete parent; });
        editMIDIPatchInitializer(mpi.get(), parent);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(int(mpi->getByte1()), 12);
    }

    void editorRows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("row");
        // Note On and Note Off list all 128 notes and CC lists 120 controllers. Pitch Bend nests
        // its controls in an inner layout followed by a note label.
        QTest::newRow("Note On") << "Note On"
                                 << "'Send Note' [combo:128] 'With Velocity' [slider] [entry]";
        QTest::newRow("Note Off") << "Note Off"
                                  << "'Turn Off Note' [combo:128]";
        QTest::newRow("Program Change") << "Program Change"
                                        << "'Send PC#' [combo:128]";
        QTest::newRow("Volume") << "Volume"
                                << "'Send Volume' [slider] [entry]";
        QTest::newRow("CC") << "CC"
                            << "'Send' [combo:120] 'With Value' [slider] [entry]";
        QTest::newRow("Pitch Bend")
            << "Pitch Bend"
            << "('Send Pitch Bend Value Of' [slider] [entry]) '(8192 is \"zero\", 0 is max bend "
               "down, 16383 is max bend up)'";
    }

    void editorRows()
    {
        QFETCH(QString, kind);
        QFETCH(QString, row);
        std::unique_ptr<MIDIPatchInitializer> mpi = makeInitializer(kind);
        QWidget parent;
        QWidget* editor = createEditorForInitializer(mpi.get(), &parent);
        QCOMPARE(describeLayout(editor->layout()), row);
        // Every slider has a fixed width of 125 px.
        for (QSlider* slider : editor->findChildren<QSlider*>())
            QCOMPARE(slider->width(), 125);
        // Building an editor only reads the initializer, so it stays unmodified.
        QVERIFY(!mpi->isModified());
    }

    // Gestures: "combo=N" (the user's choice), "slider=N", "entry=TEXT"
    // (typed, then Return), "text=TEXT" (text put in by other means, then a
    // finished edit), "model:byte2=N", "model:int1=N". After them the
    // initializer holds `parameters`, the slider and entry show `shown`, and
    // `sends` messages were requested.
    void editorsWriteAndFollow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("gestures");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("sends");

        // A new CC holds byte1 11 and byte2 127. Choosing item 5 writes byte1 and requests one
        // send.
        QTest::newRow("cc list") << "CC" << QStringList{"combo=5"} << "byte1=5 byte2=127 int1=0"
                                 << "127 127" << 1;
        // Picking the item that is already shown still writes and sends, because activated fires
        // for it.
        QTest::newRow("cc same item writes again")
            << "CC" << QStringList{"combo=11"} << "byte1=11 byte2=127 int1=0"
            << "127 127" << 1;
        // Each slider move writes and sends, so two moves give two sends and the last value wins.
        QTest::newRow("cc slider")
            << "CC" << QStringList{"slider=40", "slider=41"} << "byte1=11 byte2=41 int1=0"
            << "41 41" << 2;
        // Regression: the model's report moved the slider, which wrote and
        // sent the typed value a second time.
        QTest::newRow("cc entry writes once")
            << "CC" << QStringList{"entry=64"} << "byte1=11 byte2=64 int1=0"
            << "64 64" << 1;
        // Out-of-range text never finishes an edit.
        QTest::newRow("cc entry refuses 128")
            << "CC" << QStringList{"entry=128"} << "byte1=11 byte2=127 int1=0"
            << "127 128" << 0;
        // The text is set directly and the edit finished by hand. The unreadable text is replaced
        // by the model's 127, with no write and no send.
        QTest::newRow("cc unreadable text restored")
            << "CC" << QStringList{"text=abc"} << "byte1=11 byte2=127 int1=0"
            << "127 127" << 0;
        // A change made on the model moves the slider and the entry and requests one send.
        QTest::newRow("cc follows model")
            << "CC" << QStringList{"model:byte2=30"} << "byte1=11 byte2=30 int1=0"
            << "30 30" << 1;
        QTest::newRow("note on list")
            << "Note On" << QStringList{"combo=60"} << "byte1=60 byte2=127 int1=0"
            << "127 127" << 1;
        QTest::newRow("note on velocity")
            << "Note On" << QStringList{"entry=100", "slider=90"} << "byte1=12 byte2=90 int1=0"
            << "90 90" << 2;
        // Note Off and Program Change have neither slider nor entry, so shown is empty and the
        // display check is skipped.
        QTest::newRow("note off list")
            << "Note Off" << QStringList{"combo=61"} << "byte1=61 byte2=0 int1=0"
            << "" << 1;
        // Program items are zero-based values shown counted from 1, so item 127 is program 128 and
        // writes byte1 127.
        QTest::newRow("program list")
            << "Program Change" << QStringList{"combo=0", "combo=127"} << "byte1=127 byte2=0 int1=0"
            << "" << 2;
        // Volume writes its value to byte2, and byte1 stays at controller 7.
        QTest::newRow("volume") << "Volume" << QStringList{"entry=0", "model:byte2=100"}
                                << "byte1=7 byte2=100 int1=0"
                                << "100 100" << 2;
        // Pitch Bend keeps its value in int1, which starts at 8192. Typing 0 writes int1 0.
        QTest::newRow("pitch bend entry")
            << "Pitch Bend" << QStringList{"entry=0"} << "byte1=0 byte2=0 int1=0"
            << "0 0" << 1;
        // 16384 is one past the 14-bit maximum of 16383, so the entry refuses it and int1 stays
        // 8192.
        QTest::newRow("pitch bend refuses 16384")
            << "Pitch Bend" << QStringList{"entry=16384"} << "byte1=0 byte2=0 int1=8192"
            << "8192 16384" << 0;
        QTest::newRow("pitch bend slider and model")
            << "Pitch Bend" << QStringList{"slider=100", "model:int1=16383"}
            << "byte1=0 byte2=0 int1=16383"
            << "16383 16383" << 2;
    }

    void editorsWriteAndFollow()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, gestures);
        QFETCH(QString, parameters);
        QFETCH(QString, shown);
        QFETCH(int, sends);
        std::unique_ptr<MIDIPatchInitializer> mpi = makeInitializer(kind);
        QWidget window;
        // The window is shown and exposed before the gestures, some of which are key clicks.
        QWidget* editor = createEditorForInitializer(mpi.get(), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The spy starts after the editor is built, so only sends caused by the gestures are
        // counted.
        QSignalSpy sent(mpi.get(), &MIDIPatchInitializer::messageDeliveryRequested);
        auto* combo = nthChild<QComboBox>(editor);
        auto* slider = nthChild<QSlider>(editor);
        auto* entry = nthChild<ValueEntryLineEdit>(editor);
        for (const QString& gesture : gestures) {
            // section splits at the first '=' only, so "model:byte2=30" gives "model:byte2" and
            // "30", and a value containing '=' stays whole.
            const QString what = gesture.section('=', 0, 0);
            const QString value = gesture.section('=', 1);
            if (what == "combo") {
                chooseItem(combo, value.toInt());
            } else if (what == "slider") {
                slider->setValue(value.toInt());
            } else if (what == "entry") {
                typeIntoEntry(entry, value);
            } else if (what == "text") {
                // setText bypasses the keyboard path, so editingFinished is emitted by hand to
                // finish the edit.
                entry->setText(value);
                emit entry->editingFinished();
            } else if (what == "model:byte2") {
                mpi->setByte2(BYTE(value.toInt()));
            } else if (what == "model:int1") {
                mpi->setInt1(value.toInt());
            }
        }
        // Qualified to reach the helper, because the local string named parameters hides it.
        QCOMPARE(::parameters(mpi.get()), parameters);
        if (!shown.isEmpty())
            QCOMPARE(QString("%1 %2").arg(slider->value()).arg(entry->text()), shown);
        QCOMPARE(sent.count(), sends);
    }

    void lists_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("byte1");
        QTest::addColumn<int>("currentIndex");
        QTest::addColumn<QString>("firstItem");
        QTest::addColumn<QString>("lastItem");
        // CC lists only 0 to 119, so byte1 120 selects no item and the index is -1.
        QTest::newRow("cc 120 shows no item") << "CC" << 120 << -1 << "CC0"
                                              << "CC119";
        QTest::newRow("cc 119") << "CC" << 119 << 119 << "CC0"
                                << "CC119";
        QTest::newRow("program counted from 1") << "Program Change" << 0 << 0 << "1"
                                                << "128";
        QTest::newRow("note names") << "Note On" << 60 << 60 << "C-1"
                                    << "G9";
    }

    void lists()
    {
        QFETCH(QString, kind);
        QFETCH(int, byte1);
        QFETCH(int, currentIndex);
        QFETCH(QString, firstItem);
        QFETCH(QString, lastItem);
        std::unique_ptr<MIDIPatchInitializer> mpi = makeInitializer(kind);
        mpi->setByte1(BYTE(byte1));
        QWidget parent;
        auto* combo = nthChild<QComboBox>(createEditorForInitializer(mpi.get(), &parent));
        QCOMPARE(combo->currentIndex(), currentIndex);
        QCOMPARE(combo->itemText(0), firstItem);
        QCOMPARE(combo->itemText(combo->count() - 1), lastItem);
        // Items carry no data, so the item index itself is the value written.
        QVERIFY(!combo->itemData(0).isValid());
        // For every kind in these rows, item 3 writes byte1 3.
        chooseItem(combo, 3);
        QCOMPARE(int(mpi->getByte1()), 3);
    }

    void newPitchBendOpensCentred()
    {
        // A new Pitch Bend holds 8192, the centre of 0 to 16383. The slider, its maximum and the
        // entry all show this, and the note below is one point smaller than the editor's font and
        // centred.
        std::unique_ptr<MIDIPatchInitializer> mpi = makeInitializer("Pitch Bend");
        QWidget parent;
        QWidget* editor = createEditorForInitializer(mpi.get(), &parent);
        QCOMPARE(nthChild<QSlider>(editor)->value(), 8192);
        QCOMPARE(nthChild<QSlider>(editor)->maximum(), 16383);
        QCOMPARE(nthChild<ValueEntryLineEdit>(editor)->text(), QString("8192"));
        auto* note = editor->layout()->itemAt(1)->widget();
        QCOMPARE(note->font().pointSize(), editor->font().pointSize() - 1);
        QCOMPARE(qobject_cast<QLabel*>(note)->alignment(), Qt::AlignCenter);
    }
};

QTEST_MAIN(InitializerEditorsTest)
#include "InitializerEditorsTest.moc"
