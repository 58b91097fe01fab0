// The integer parameters of transforms and initializers have no range in a
// setup file, and a hand-edited file may hold any int there. Whatever it
// holds, nothing computes past the range of int (the fuzz target's
// UndefinedBehaviorSanitizer build reports any such overflow), the transform
// keeps the value as read so the file saves back unchanged, and a total that
// no note can reach behaves like any out-of-range one.

#include "TransformPassRunner.h"
#include "model/MIDIPatchInitializer.h"
#include "processing/InitializerRegistry.h"

#include <QDomDocument>
#include <QTest>

#include <memory>

namespace {

QDomElement elementFrom(QDomDocument& doc, const QString& xml)
{
    doc.setContent(xml);
    return doc.documentElement();
}

// The named attributes as the object writes them back, "name=value".
QStringList writtenBack(QDomElement written, const QStringList& names)
{
    QStringList values;
    for (const QString& name : names)
        values << name + "=" + written.attribute(name);
    return values;
}

} // namespace

class ExtremeParameterValuesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerBuiltInTransforms();
        registerBuiltInInitializers();
    }

    void extremeStoredValues_data()
    {
        // element: a transform's or initializer's element as a file holds it;
        // steps: messages played through the transform (see runSteps), or
        // "" for an initializer; sent: what a transform sends for them, or
        // the initializer's message; kept: attributes as written back.
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QStringList>("kept");

        const auto transpose = [](const QString& int1, const QString& int2) {
            return QString("<MIDIDataTransform name='Transpose' int1='%1' int2='%2'/>")
                .arg(int1, int2);
        };
        const QString noteAndRelease = "90 3C 64 ; 80 3C 00 ; C0 05";
        const QString dropped = "- ; - ; C0 05";

        // Fault guarded: int2 × 12 overflowed int.
        QTest::newRow("octaves times 12 past int")
            << transpose("0", "300000000") << noteAndRelease << dropped
            << "Transpose Up 300000000 Octaves" << QStringList{"int1=0", "int2=300000000"};
        // Fault guarded: note + total overflowed int.
        QTest::newRow("largest semitones")
            << transpose("2147483647", "0") << noteAndRelease << dropped
            << "Transpose Up 2147483647 Semitones" << QStringList{"int1=2147483647", "int2=0"};
        // Fault guarded: the description took the magnitude of the most
        // negative int, which int cannot hold.
        QTest::newRow("smallest semitones")
            << transpose("-2147483648", "0") << noteAndRelease << dropped
            << "Transpose Down 2147483648 Semitones" << QStringList{"int1=-2147483648", "int2=0"};
        QTest::newRow("smallest octaves")
            << transpose("0", "-2147483648") << noteAndRelease << dropped
            << "Transpose Down 2147483648 Octaves" << QStringList{"int1=0", "int2=-2147483648"};
        // Fault guarded: the sum of the two extremes overflowed int.
        QTest::newRow("largest octaves, smallest semitones")
            << transpose("-2147483648", "2147483647") << noteAndRelease << dropped
            << "Transpose Up 2147483647 Octaves and Down 2147483648 Semitones"
            << QStringList{"int1=-2147483648", "int2=2147483647"};
        // Fault guarded: computed in int, the octaves wrapped; the true total
        // is 4 semitones up.
        QTest::newRow("a total back in range")
            << transpose("-2147483648", "178956971") << noteAndRelease
            << "90 40 64 ; 80 40 00 ; C0 05"
            << "Transpose Up 178956971 Octaves and Down 2147483648 Semitones"
            << QStringList{"int1=-2147483648", "int2=178956971"};
        // Fault guarded: computed in int, a total past the range of int
        // wrapped round to a small one and moved the note by that; a total
        // that no note can reach drops it. Each of these wraps to an amount
        // that would move note 60 to another note in range.
        QTest::newRow("2^32 + 4 semitones, wrapping to 4 up")
            << transpose("8", "357913941") << noteAndRelease << dropped
            << "Transpose Up 357913941 Octaves and 8 Semitones"
            << QStringList{"int1=8", "int2=357913941"};
        QTest::newRow("2^32 - 5 semitones, wrapping to 5 down")
            << transpose("-1", "357913941") << noteAndRelease << dropped
            << "Transpose Up 357913941 Octaves and Down 1 Semitone"
            << QStringList{"int1=-1", "int2=357913941"};
        QTest::newRow("-2^32 - 4 semitones, wrapping to 4 down")
            << transpose("-8", "-357913941") << noteAndRelease << dropped
            << "Transpose Down 357913941 Octaves and 8 Semitones"
            << QStringList{"int1=-8", "int2=-357913941"};
        // Fault guarded: a total just past the widest move must still drop
        // the note from the other end of the range.
        QTest::newRow("128 semitones down from the top")
            << transpose("-128", "0") << "90 7F 64 ; 80 7F 00"
            << "- ; -"
            << "Transpose Down 128 Semitones" << QStringList{"int1=-128", "int2=0"};
        QTest::newRow("127 semitones down from the top")
            << transpose("-127", "0") << "90 7F 64 ; 80 7F 00"
            << "90 00 64 ; 80 00 00"
            << "Transpose Down 127 Semitones" << QStringList{"int1=-127", "int2=0"};
        // A number past int is no number: it reads as 0.
        QTest::newRow("past int") << transpose("99999999999", "-99999999999") << "90 3C 64"
                                  << "90 3C 64"
                                  << "(no transpose)" << QStringList{"int1=0", "int2=0"};

        // Fault guarded: a value outside the 14 bits wrapped to another bend.
        QTest::newRow("pitch bend, largest int")
            << "<MIDIPatchInitializer name='Pitch Bend' int1='2147483647'/>"
            << ""
            << "E0 7F 7F"
            << "Pitch Bend: 16383" << QStringList{"int1=16383"};
        QTest::newRow("pitch bend, smallest int")
            << "<MIDIPatchInitializer name='Pitch Bend' int1='-2147483648'/>"
            << ""
            << "E0 00 00"
            << "Pitch Bend: 0" << QStringList{"int1=0"};
    }

    void extremeStoredValues()
    {
        QFETCH(QString, element);
        QFETCH(QString, steps);
        QFETCH(QStringList, kept);
        QDomDocument doc;
        const QDomElement elem = elementFrom(doc, element);
        const QString kind = elem.attribute("name");
        QStringList names;
        for (const QString& attribute : kept)
            names << attribute.section(u'=', 0, 0);

        if (elem.tagName() == "MIDIPatchInitializer") {
            std::unique_ptr<MIDIPatchInitializer> initializer(
                createMIDIPatchInitializerOfType(kind, nullptr));
            QVERIFY(initializer);
            initializer->initFromDomElement(elem);
            QTEST(hexFromMessage(*initializer->getInitializationMessage()), "sent");
            QTEST(initializer->getDescriptionString(), "description");
            QDomDocument out;
            QCOMPARE(writtenBack(initializer->toDomElement(out), names), kept);
            return;
        }

        std::unique_ptr<MIDIDataTransform> transform(createMIDIDataTransformOfType(kind, nullptr));
        QVERIFY(transform);
        transform->initFromDomElement(elem);
        QTEST(transform->getDescriptionString(), "description");
        QDomDocument out;
        QCOMPARE(writtenBack(transform->toDomElement(out), names), kept);
        TransformPassRunner runner(std::move(transform));
        QTEST(runner.runSteps(steps), "sent");
    }
};

QTEST_MAIN(ExtremeParameterValuesTest)
#include "ExtremeParameterValuesTest.moc"
