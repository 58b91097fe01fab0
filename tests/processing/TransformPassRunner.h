#pragma once

// Test support: a transform chain run the way a patch runs it for one
// incoming message. The patch's copy of the message goes first into the pass
// list (its channel set unless the patch is on any channel), every transform
// that is not bypassed gets transformWhatYouCan in chain order, and the list
// is sent last first. The pass holds the routing lock, as the engine does.
//
// Chains and edits are written as text so tables stay readable:
//   chain:  "CC Copy {byte1=1 byte2=5} > CC Map {byte1=5 map[50]=7}"
//   params: byte1..3=N, int1=N, int2=N, map[i]=v, filter=N, accept=N,
//           bypass, unbypass
//   bytes:  "B0 01 32" (hex)

#include "midi/MIDIUtils.h"
#include "midi/RoutingLock.h"
#include "model/MIDIDataTransform.h"
#include "processing/TransformImplementations.h"
#include "processing/TransformRegistry.h"
#include "support/HexMessages.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <memory>
#include <vector>

// Applies one "name=value" (or flag) parameter to a transform.
inline bool applyTransformParameter(MIDIDataTransform* t, const QString& param)
{
    static const QRegularExpression mapEntry(R"(^map\[(\d+)\]=(\d+)$)");
    const QRegularExpressionMatch m = mapEntry.match(param);
    if (m.hasMatch()) {
        t->setMapValueAt(BYTE(m.captured(1).toInt()), BYTE(m.captured(2).toInt()));
        return true;
    }
    if (param == "bypass" || param == "unbypass") {
        t->setBypassed(param == "bypass");
        return true;
    }
    const QString key = param.section(u'=', 0, 0);
    const int value = param.section(u'=', 1).toInt();
    if (key == "byte1")
        t->setByte1(BYTE(value));
    else if (key == "byte2")
        t->setByte2(BYTE(value));
    else if (key == "byte3")
        t->setByte3(BYTE(value));
    else if (key == "int1")
        t->setInt1(value);
    else if (key == "int2")
        t->setInt2(value);
    else if (key == "filter" || key == "accept") {
        auto* filter = dynamic_cast<NoteFilter*>(t);
        if (!filter)
            return false;
        if (key == "filter")
            filter->filterOutNote(BYTE(value));
        else
            filter->acceptNote(BYTE(value));
    } else
        return false;
    return true;
}

class TransformPassRunner
{
public:
    // Builds the chain through the transform registry (which must be filled).
    explicit TransformPassRunner(const QString& chainText, BYTE channel = AnyMIDIChannel)
        : channel(channel)
    {
        workMessage.reserve(3);
        static const QRegularExpression part(R"(^\s*([^{]+?)\s*(?:\{([^}]*)\})?\s*$)");
        for (const QString& text : chainText.split(" > ", Qt::SkipEmptyParts)) {
            const QRegularExpressionMatch m = part.match(text);
            MIDIDataTransform* t =
                m.hasMatch() ? createMIDIDataTransformOfType(m.captured(1), nullptr) : nullptr;
            if (!t) {
                qWarning() << "unknown transform in chain:" << text;
                valid = false;
                continue;
            }
            chain.emplace_back(t);
            for (const QString& param : m.captured(2).split(u' ', Qt::SkipEmptyParts))
                valid &= applyTransformParameter(t, param);
        }
    }

    // A chain of one transform made elsewhere (read from an element, say).
    explicit TransformPassRunner(std::unique_ptr<MIDIDataTransform> only,
                                 BYTE channel = AnyMIDIChannel)
        : channel(channel)
    {
        workMessage.reserve(3);
        valid = only != nullptr;
        if (only)
            chain.push_back(std::move(only));
    }

    bool isValid() const { return valid && !chain.empty(); }
    MIDIDataTransform* at(int index) const { return chain.at(size_t(index)).get(); }

    // The messages a patch would send for this incoming message, in order.
    std::vector<midiMessage_t> pass(const midiMessage_t& incoming)
    {
        RoutingLock::Locker locker;
        copyMIDIMessage(const_cast<midiMessage_t*>(&incoming), &workMessage);
        if (channel != AnyMIDIChannel)
            setMIDIChannelIndex(&workMessage, channel);
        messageList.clear();
        messageList.push_back(&workMessage);
        for (size_t i = 0; i < chain.size(); ++i)
            if (!chain[i]->isBypassed())
                chain[i]->transformWhatYouCan(&messageList);
        std::vector<midiMessage_t> sent;
        for (size_t j = messageList.size(); j-- > 0;)
            sent.push_back(*messageList[j]);
        messageList.clear();
        return sent;
    }

    // "B0 0B 07, B0 01 32", or "-" when nothing is sent.
    QString passHex(const QString& incomingHex)
    {
        QStringList out;
        for (const midiMessage_t& m : pass(messageFromHex(incomingHex)))
            out << hexFromMessage(m);
        return out.isEmpty() ? QString("-") : out.join(", ");
    }

    // Runs "step ; step ; ...": a step is a message in hex, or an edit
    // "@param" (transform 0) or "@N:param" (transform N). Returns the output
    // of each message step joined by " ; ".
    QString runSteps(const QString& steps)
    {
        QStringList outputs;
        for (QString step : steps.split(u';')) {
            step = step.trimmed();
            if (step.startsWith(u'@')) {
                step.remove(0, 1);
                int index = 0;
                if (step.contains(u':')) {
                    index = step.section(u':', 0, 0).toInt();
                    step = step.section(u':', 1);
                }
                valid &= applyTransformParameter(at(index), step);
            } else {
                outputs << passHex(step);
            }
        }
        return outputs.join(" ; ");
    }

private:
    BYTE channel;
    bool valid = true;
    std::vector<std::unique_ptr<MIDIDataTransform>> chain;
    midiMessage_t workMessage;
    midiMessageList_t messageList;
};

// The tables the transform tests share. A pass table has the columns
// "chain", "steps" (see runSteps) and "sent"; a description table has
// "chain" and "description", the first transform's description. Call the
// add function from the _data function and the check as the whole test.
inline void addPassColumns()
{
    QTest::addColumn<QString>("chain");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("sent");
}

inline void checkPassRow()
{
    QFETCH(QString, chain);
    QFETCH(QString, steps);
    QFETCH(QString, sent);
    TransformPassRunner runner(chain);
    QVERIFY(runner.isValid());
    QCOMPARE(runner.runSteps(steps), sent);
}

inline void addDescriptionColumns()
{
    QTest::addColumn<QString>("chain");
    QTest::addColumn<QString>("description");
}

inline void checkDescriptionRow()
{
    QFETCH(QString, chain);
    QFETCH(QString, description);
    TransformPassRunner runner(chain);
    QVERIFY(runner.isValid());
    QCOMPARE(runner.at(0)->getDescriptionString(), description);
}
