// What opening a setup file costs: the read and the building of the setup
// view's widgets (laid out and painted once, offscreen), for setups at and
// beyond the loader's limits, and for a realistic one. Each case runs in a
// child process of its own, so its peak memory (VmHWM) is its own.
//
//   setup_open_bench [benchmark options]   every case, then a summary
//   setup_open_bench --open FILE           one open in this process; prints
//                                          one "result ..." line
//   setup_open_bench --paste FILE          FILE as an output on the clipboard:
//                                          what the Paste menu item asks of
//                                          it, then the paste; one "result"
//
// Run it through bench/run-setup-open-bench.sh. The goal: whatever the
// loader accepts opens (or pastes) in under 5 s and under 512 MB, and saves
// (the save reads its own bytes back) within the same; what it refuses, it
// refuses at once.

#include "midi/MIDIPortIOManager.h"
#include "midi/MIDIPortInfo.h"
#include "midi/ShownName.h"
#include "midi/StatusManager.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "model/MIMEUtils.h"
#include "model/SetupCapacity.h"
#include "model/SetupFileReaderWriter.h"
#include "model/SetupXml.h"
#include "model/SetupXmlScanner.h"
#include "processing/InitializerRegistry.h"
#include "processing/TransformRegistry.h"
#include "setupview/CurrentRoutingSetupWidget.h"
#include "widgets/ApplicationLook.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double GoalSeconds = 5.0;
constexpr double GoalMegabytes = 512.0;

// ---- the files ------------------------------------------------------------------

struct Shape
{
    int inputs = 1;
    int outputsPerInput = 1;
    int patchesPerOutput = 1;
    int transformsPerPatch = 0;
    // Program Change, then Volume, then Note On ... in turn.
    int initializersPerPatch = 0;
    // Every transform of this kind; empty: a mix of the kinds a player uses.
    QString transformKind;
    int nameLength = 0;                // 0: short names
    QChar nameFill = QLatin1Char('x'); // what long names are made of
    // Ports with names as long as the system gives (see LongPortLength).
    bool longPortNames = false;
    // Every transform with a value map of this value; negative: none
    // written (the kinds' defaults).
    int mapValue = -1;
};

struct Case
{
    std::string name;
    Shape shape;
    QString path;
    // The text of the file; empty: setupText(shape).
    std::function<QByteArray()> text;
    qint64 bytes = 0; // the file's size, once written
    // The file is an output payload, put on the clipboard and pasted.
    bool paste = false;
};

// The longest full port name JACK gives (jack_port_name_size(), 320 bytes
// with the terminating zero); other MIDI systems give shorter ones. The
// largest file names such ports, made of the character that costs the
// most bytes to write.
constexpr int LongPortLength = 319;

QString longPortName(const char* base)
{
    const QString start = QString::fromLatin1(base);
    return start + QString(LongPortLength - start.size(), QLatin1Char('"'));
}

QString portName(const Shape& shape, const char* base, const char* longBase)
{
    return shape.longPortNames ? longPortName(longBase) : QString::fromLatin1(base);
}

// An attribute value as the setup writer writes it.
QByteArray attributeText(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'"')
            out += QLatin1String("&quot;");
        else if (c == u'\t')
            out += QLatin1String("&#x9;");
        else if (c == u'\n')
            out += QLatin1String("&#xa;");
        else if (c == u'\r')
            out += QLatin1String("&#xd;");
        else
            out += c;
    }
    return out.toUtf8();
}

QString nameFor(const QString& base, int index, int length, QChar fill)
{
    QString name = base + QLatin1Char(' ') + QString::number(index + 1);
    if (length > name.size())
        name += QString(length - name.size(), fill);
    return name;
}

QByteArray transformElement(const QString& kind, int mapValue)
{
    QByteArray map;
    if (mapValue >= 0)
        map = " valueMapping=\"" + attributeText(QString(128, QChar(mapValue))) + "\"";
    return "      <MIDIDataTransform name=\"" + kind.toUtf8() +
           "\" showingInnards=\"1\" bypass=\"0\" byte1=\"0\" byte2=\"127\" byte3=\"0\" "
           "int1=\"2\" int2=\"0\"" +
           map + "/>\n";
}

// The text a saved setup has (short of the value maps, which read as the
// kinds' defaults when absent): every list open, ports named.
// One input with one output and patch, and beside it as many elements of
// no kind the readers know, with as many attributes, as the parser takes:
// QDom holds them all although nothing is made of them.
QByteArray parserLimitsText()
{
    const SetupXmlLimits limits;
    const qint64 elements = limits.maxNodes - 16;
    const qint64 attributesEach = qMax<qint64>(1, (limits.maxAttributes - 64) / elements);
    QByteArray filler = "<filler";
    for (qint64 a = 0; a < attributesEach; ++a)
        filler += " a" + QByteArray::number(a) + "=\"" + QByteArray::number(a) + "\"";
    filler += "/>\n";
    QByteArray text = "<!DOCTYPE MIDIRoutingSetupDocument>\n<MIDIRoutingSetup name=\"bench\">\n"
                      " <MIDIRoutes>\n  <MIDIRoute name=\"Input 1\"><MIDIOutputs><MIDIOutput>"
                      "<MIDIPatchTargets><MIDIPatchTarget/></MIDIPatchTargets></MIDIOutput>"
                      "</MIDIOutputs></MIDIRoute>\n </MIDIRoutes>\n";
    text.reserve(text.size() + filler.size() * elements + 32);
    for (qint64 e = 0; e < elements; ++e)
        text += filler;
    text += "</MIDIRoutingSetup>\n";
    return text;
}

// One input with one output and patch, and beside it `elements` elements
// of no kind the readers know, each with `attributes` attributes of
// `valueLength` characters: the parser builds a node for each element and
// each attribute, and keeps every value, though nothing is made of them.
QByteArray foreignElementsText(int elements, int attributes, int valueLength)
{
    QByteArray element = "<f";
    for (int a = 0; a < attributes; ++a)
        element += ' ' + QByteArray(1, char('a' + a)) + "=\"" + QByteArray(valueLength, 'v') + '"';
    element += "/>\n";
    QByteArray text = "<!DOCTYPE MIDIRoutingSetupDocument>\n<MIDIRoutingSetup name=\"bench\">\n"
                      " <MIDIRoutes>\n  <MIDIRoute name=\"Input 1\"><MIDIOutputs><MIDIOutput>"
                      "<MIDIPatchTargets><MIDIPatchTarget/></MIDIPatchTargets></MIDIOutput>"
                      "</MIDIOutputs></MIDIRoute>\n </MIDIRoutes>\n";
    text.reserve(text.size() + qint64(element.size()) * elements + 32);
    for (int e = 0; e < elements; ++e)
        text += element;
    return text + "</MIDIRoutingSetup>\n";
}

// As much as the parser may build, in about as many bytes as a file may
// have: elements of no kind the readers know, each with one long value.
QByteArray parserBuiltText()
{
    const SetupXmlLimits limits;
    using S = SetupXmlScanner;
    // <f a="..."/> and a line feed: the element, the tag, the name.
    const qint64 eachBuilt =
        S::ElementBytes + S::AttributeTableBytes + S::AttributeBytes + 2 * S::CharacterBytes;
    const qint64 eachBytes = 10;
    const qint64 room = 64 * 1024; // for the setup around them
    // Both limits at once: n * (eachBuilt + 2 * length) and n * (eachBytes
    // + length) each just within its own.
    const qint64 elements = (limits.maxBuiltBytes - S::CharacterBytes * limits.maxBytes) /
                            (eachBuilt - S::CharacterBytes * eachBytes);
    const qint64 length =
        qMin((limits.maxBytes - room) / elements - eachBytes,
             (limits.maxBuiltBytes - room - elements * eachBuilt) / (S::CharacterBytes * elements));
    return foreignElementsText(int(elements), 1, int(length));
}

// A setup whose root element, or an attribute of it, has a name of `bytes`
// letters.
QByteArray longMarkupNameText(bool attribute, qint64 bytes)
{
    const QByteArray name(bytes, 'n');
    return "<!DOCTYPE MIDIRoutingSetupDocument>\n<" +
           (attribute ? "MIDIRoutingSetup " + name + "=\"x\"" : name) + "/>\n";
}

// As many bytes as the loader takes, nearly all of them in the values of
// attributes that are no names (which the document keeps, character for
// character) of a few transforms.
QByteArray parserBytesText()
{
    const SetupXmlLimits limits;
    const int transforms = 200;
    const QByteArray start =
        "<!DOCTYPE MIDIRoutingSetupDocument>\n<MIDIRoutingSetup name=\"bench\">\n"
        " <MIDIRoutes>\n  <MIDIRoute name=\"Input 1\"><MIDIOutputs><MIDIOutput>"
        "<MIDIPatchTargets><MIDIPatchTarget><MIDIDataTransforms>\n";
    const QByteArray end = "</MIDIDataTransforms></MIDIPatchTarget></MIDIPatchTargets></MIDIOutput>"
                           "</MIDIOutputs></MIDIRoute>\n </MIDIRoutes>\n</MIDIRoutingSetup>\n";
    const QByteArray element = "<MIDIDataTransform name=\"Transpose\" valueMapping=\"\"/>\n";
    const qint64 valueLength =
        (limits.maxBytes - start.size() - end.size()) / transforms - element.size();
    const QByteArray filled = "<MIDIDataTransform name=\"Transpose\" valueMapping=\"" +
                              QByteArray(valueLength, 'v') + "\"/>\n";
    QByteArray text = start;
    text.reserve(start.size() + filled.size() * transforms + end.size());
    for (int t = 0; t < transforms; ++t)
        text += filled;
    return text + end;
}

// One input with one output and patch, and `padding` filling the file to
// as many bytes as the loader takes.
QByteArray paddedText(const std::string& padding)
{
    const SetupXmlLimits limits;
    const QByteArray start = "<!DOCTYPE MIDIRoutingSetupDocument>\n<MIDIRoutingSetup name=\"bench\"";
    const QByteArray body = ">\n <MIDIRoutes>\n  <MIDIRoute name=\"Input 1\"><MIDIOutputs><MIDIOutput>"
                            "<MIDIPatchTargets><MIDIPatchTarget/></MIDIPatchTargets></MIDIOutput>"
                            "</MIDIOutputs></MIDIRoute>\n </MIDIRoutes>\n";
    const QByteArray end = "</MIDIRoutingSetup>\n";
    QByteArray open;
    QByteArray close;
    char fill = 'p';
    if (padding == "comment") {
        open = "<!--";
        close = "-->\n";
    } else if (padding == "white space") {
        fill = ' ';
    } else if (padding == "attribute value") {
        open = " padding=\"";
        close = "\"";
    }
    const qint64 room =
        limits.maxBytes - start.size() - body.size() - end.size() - open.size() - close.size();
    QByteArray text;
    text.reserve(limits.maxBytes);
    if (padding == "attribute value")
        return text + start + open + QByteArray(room, fill) + close + body + end;
    return text + start + body + open + QByteArray(room, fill) + close + end;
}

// 90,000 elements named in a document type that gives each a thousand
// attributes by default.
QByteArray attributeDefaultsText()
{
    QByteArray text = "<!DOCTYPE MIDIRoutingSetupDocument [<!ATTLIST x";
    for (int a = 0; a < 1000; ++a)
        text += " a" + QByteArray::number(a) + " CDATA \"v\"";
    text += ">]>\n<MIDIRoutingSetup><MIDIRoutes/>";
    for (int e = 0; e < 90000; ++e)
        text += "<x/>";
    return text + "</MIDIRoutingSetup>\n";
}

QByteArray referencesText()
{
    QByteArray name;
    for (int i = 0; i < 300; ++i)
        name += "&#x1F3B9;";
    return "<!DOCTYPE MIDIRoutingSetupDocument>\n<MIDIRoutingSetup><MIDIRoutes><MIDIRoute name=\"" +
           name + "\"><MIDIOutputs><MIDIOutput><MIDIPatchTargets><MIDIPatchTarget/>"
                  "</MIDIPatchTargets></MIDIOutput></MIDIOutputs></MIDIRoute></MIDIRoutes>"
                  "</MIDIRoutingSetup>\n";
}

// A setup file, or an output payload, with elements of its own beside
// what the readers read, each holding `fill`, to about `bytes` in all; its
// document type as `documentType` gives it.
QByteArray withElementsOfItsOwn(bool payload, const QByteArray& documentType,
                                const QByteArray& fill, qint64 bytes)
{
    const QByteArray element = "<x>" + fill + "</x>\n";
    const QByteArray output = "<MIDIOutput name=\"Bomb\">\n";
    const QByteArray outputEnd = "<MIDIPatchTargets><MIDIPatchTarget/></MIDIPatchTargets>"
                                 "</MIDIOutput>\n";
    QByteArray text = "<!DOCTYPE " + documentType + ">\n";
    if (!payload)
        text += "<MIDIRoutingSetup name=\"bench\"><MIDIRoutes><MIDIRoute name=\"Input 1\">"
                "<MIDIOutputs>";
    text += output;
    text.reserve(bytes + 4096);
    while (text.size() + element.size() < bytes)
        text += element;
    text += outputEnd;
    if (!payload)
        text += "</MIDIOutputs></MIDIRoute></MIDIRoutes></MIDIRoutingSetup>\n";
    return text;
}

// What an outside attack found: a document type naming a definition
// outside the file makes the parser take each reference to an undeclared
// entity as a node of its own; runs of 87,000 of them, each just short of
// the length of one text.
QByteArray outsideReferencesText(bool payload, qint64 bytes)
{
    QByteArray run;
    for (int i = 0; i < 87000; ++i)
        run += "&a;";
    return withElementsOfItsOwn(
        payload,
        payload ? "MIDIOutput_XML SYSTEM \"x.dtd\"" : "MIDIRoutingSetupDocument SYSTEM \"x.dtd\"",
        run, bytes);
}

// One-character CDATA sections, 19,000 to an element.
QByteArray cdataFloodText(bool payload, qint64 bytes)
{
    QByteArray sections;
    for (int i = 0; i < 19000; ++i)
        sections += "<![CDATA[c]]>";
    return withElementsOfItsOwn(payload,
                                payload ? "MIDIOutput_XML" : "MIDIRoutingSetupDocument",
                                sections, bytes);
}

// Inputs of eight outputs nested in each other, the innermost holding a
// thousand patches of one transform each.
QByteArray nestedOutputsText(int inputs)
{
    QByteArray patches;
    for (int p = 0; p < 1000; ++p)
        patches += "<MIDIPatchTarget name=\"P\"><MIDIDataTransforms><MIDIDataTransform "
                   "name=\"Transpose\"/></MIDIDataTransforms></MIDIPatchTarget>\n";
    QByteArray input = "<MIDIRoute name=\"In\"><MIDIOutputs>";
    for (int o = 0; o < 8; ++o)
        input += "<MIDIOutput name=\"O\">";
    input += "<MIDIPatchTargets>\n" + patches + "</MIDIPatchTargets>";
    for (int o = 0; o < 8; ++o)
        input += "</MIDIOutput>";
    input += "</MIDIOutputs></MIDIRoute>\n";
    QByteArray text = "<!DOCTYPE MIDIRoutingSetupDocument>\n<MIDIRoutingSetup><MIDIRoutes>\n";
    for (int i = 0; i < inputs; ++i)
        text += input;
    return text + "</MIDIRoutes></MIDIRoutingSetup>\n";
}

QByteArray setupText(const Shape& shape)
{
    static const QStringList mix = {QStringLiteral("Transpose"), QStringLiteral("Velocity Map"),
                                    QStringLiteral("CC Map"), QStringLiteral("Note Filter"),
                                    QStringLiteral("Velocity Filter")};
    const auto name = [&shape](const char* base, int index) {
        return attributeText(nameFor(QLatin1String(base), index, shape.nameLength, shape.nameFill));
    };
    const QByteArray inputPort = attributeText(portName(shape, "Keys In", "Keys "));
    const QByteArray outputPorts[] = {attributeText(portName(shape, "Synth A", "Synth A ")),
                                      attributeText(portName(shape, "Synth B", "Synth B "))};
    QByteArray text = "<!DOCTYPE MIDIRoutingSetupDocument>\n"
                      "<MIDIRoutingSetup name=\"bench\" showingInnards=\"1\" "
                      "activeRouteName=\"" +
                      name("Input", 0) + "\" documentVersion=\"1.0\">\n <MIDIRoutes>\n";
    int transformIndex = 0;
    for (int i = 0; i < shape.inputs; ++i) {
        text += "  <MIDIRoute name=\"" + name("Input", i) +
                "\" showingInnards=\"1\" midiPortName=\"" + inputPort +
                "\" midiChannelIndex=\"0\" outputActivationMethod=\"1\" "
                "outputActivationSpecificity=\"0\" colorLabelIndex=\"-1\">\n"
                "   <MIDIOutputs>\n";
        for (int o = 0; o < shape.outputsPerInput; ++o) {
            text += "    <MIDIOutput name=\"" + name("Output", o) +
                    "\" showingInnards=\"1\" isActive=\"" + (o == 0 ? "1" : "0") +
                    "\" mainActivationValue=\"" + QByteArray::number(o % 128) +
                    "\" activationRangeValue=\"" + QByteArray::number(o % 128) +
                    "\" colorLabelIndex=\"-1\">\n     <MIDIPatchTargets>\n";
            for (int p = 0; p < shape.patchesPerOutput; ++p) {
                text += "      <MIDIPatchTarget name=\"" + name("Patch", p) +
                        "\" showingInnards=\"1\" muted=\"0\" midiOutputPortName=\"" +
                        outputPorts[p % 2] + "\" midiChannelIndex=\"" + QByteArray::number(p % 16) +
                        "\" messageDelayType=\"0\" messageDelay=\"0\" colorLabelIndex=\"-1\">\n"
                        "       <MIDIPatchInitializers>\n";
                static const char* const initializerKinds[] = {"Program Change", "Volume",
                                                               "Note On"};
                for (int i = 0; i < shape.initializersPerPatch; ++i)
                    text += QByteArray("        <MIDIPatchInitializer name=\"") +
                            initializerKinds[i % 3] +
                            "\" showingInnards=\"1\" byte1=\"" + QByteArray::number(o % 128) +
                            "\" byte2=\"100\" byte3=\"0\" int1=\"0\"/>\n";
                text += "       </MIDIPatchInitializers>\n       <MIDIDataTransforms>\n";
                for (int t = 0; t < shape.transformsPerPatch; ++t) {
                    const QString kind = shape.transformKind.isEmpty()
                                             ? mix.at(transformIndex % mix.size())
                                             : shape.transformKind;
                    text += transformElement(kind, shape.mapValue);
                    ++transformIndex;
                }
                text += "       </MIDIDataTransforms>\n      </MIDIPatchTarget>\n";
            }
            text += "     </MIDIPatchTargets>\n    </MIDIOutput>\n";
        }
        text += "   </MIDIOutputs>\n  </MIDIRoute>\n";
    }
    text += " </MIDIRoutes>\n</MIDIRoutingSetup>\n";
    return text;
}

qint64 objectCount(const Shape& s)
{
    const qint64 outputs = qint64(s.inputs) * s.outputsPerInput;
    const qint64 patches = outputs * s.patchesPerOutput;
    return s.inputs + outputs + patches + patches * (s.transformsPerPatch + s.initializersPerPatch);
}

std::vector<Case> makeCases()
{
    const SetupXmlLimits limits;
    const int list = limits.maxItemsPerList;
    const QString filter = QStringLiteral("Velocity Filter");
    std::vector<Case> cases;
    const auto add = [&cases](const std::string& name, Shape shape) {
        cases.push_back({name, shape, QString(), {}});
    };
    const auto addText = [&cases](const std::string& name, std::function<QByteArray()> text) {
        cases.push_back({name, Shape(), QString(), std::move(text)});
    };
    // The transforms in lists as long as a patch may hold, as many patches
    // of them in each input as an input may hold ("Velocity Filter", the
    // kind with the most per-note state).
    for (int total : {1000, 10000, 100000}) {
        Shape s;
        s.transformsPerPatch = qMin(total, list);
        const int patches = total / s.transformsPerPatch;
        const int patchesPerInput =
            qMax(1, int((limits.maxObjectsPerInput - 1) / (s.transformsPerPatch + 1)));
        s.patchesPerOutput = qMin(patches, patchesPerInput);
        s.inputs = patches / s.patchesPerOutput;
        s.transformKind = filter;
        add("transforms/" + std::to_string(total), s);
    }
    {
        Shape s;
        s.inputs = list;
        add("inputs/" + std::to_string(list), s);
    }
    {
        Shape s;
        s.outputsPerInput = list;
        add("outputs/" + std::to_string(list), s);
    }
    {
        Shape s;
        s.patchesPerOutput = list;
        add("patches/" + std::to_string(list) + " in one output", s);
    }
    {
        // As many patches as one input may hold, all in the view at once.
        Shape s;
        s.outputsPerInput = 2;
        s.patchesPerOutput = int(limits.maxOutputsAndPatchesPerInput / 2) - 1;
        add("patches/" + std::to_string(s.outputsPerInput * list) + " in one input", s);
    }
    {
        // As many objects as a setup may hold, as many as an input may hold
        // in each input.
        Shape s;
        s.patchesPerOutput = 4;
        s.transformsPerPatch = 3;
        s.outputsPerInput = int(qMin(limits.maxObjectsPerInput / (1 + 4 * 4),
                                     limits.maxOutputsAndPatchesPerInput / (1 + 4)));
        s.inputs = int(limits.maxObjects / (1 + s.outputsPerInput * 17));
        add("objects/" + std::to_string(objectCount(s)) + " in " + std::to_string(s.inputs) +
                " inputs",
            s);
        // The same with every name at the length limit, in three-byte
        // characters.
        s.nameFill = QChar(0x97F3);
        s.nameLength = limits.maxNameLength;
        add("objects/" + std::to_string(objectCount(s)) + ", names of " +
                std::to_string(s.nameLength) + " characters",
            s);
    }
    {
        // An input switched by Program Change, with an output for every
        // program, each of four patches of four transforms.
        Shape s;
        s.outputsPerInput = 128;
        s.patchesPerOutput = 4;
        s.transformsPerPatch = 4;
        add("program change/128x4x4", s);
    }
    {
        // A full bank of programs with rich patches: an output for each
        // program, eight patches of two initializers and six transforms.
        Shape s;
        s.outputsPerInput = 128;
        s.patchesPerOutput = 8;
        s.initializersPerPatch = 2;
        s.transformsPerPatch = 6;
        add("program bank/128x8x(2+6), " + std::to_string(objectCount(s) - 1) + " in one input",
            s);
    }
    {
        // The largest setup within the object limits: as many patches as
        // the objects allow (a patch has the most bytes of any object: its
        // name and its port's), every name at the length limit and every
        // port name as long as JACK gives, all of the character the writer
        // spends most on ('"', written "&quot;"). Its file is beyond the
        // bytes a setup file may have: the window does not save it, and the
        // loader refuses it unread.
        Shape s;
        s.inputs = 12;
        s.outputsPerInput = 3;
        s.patchesPerOutput = int((limits.maxObjects - 12 - 12 * 3) / (12 * 3));
        s.nameLength = limits.maxNameLength;
        s.nameFill = QLatin1Char('"');
        s.longPortNames = true;
        add("largest/" + std::to_string(objectCount(s)) + " objects, all names long", s);
        // The largest file the window saves from such a setup: ordinary
        // port names, every name at the length limit in three-byte
        // characters.
        s.longPortNames = false;
        s.nameFill = QChar(0x97F3);
        add("largest/" + std::to_string(objectCount(s)) + " objects, names long, ports usual", s);
        s.nameFill = QLatin1Char('"');
        // The same with the most transforms, each with a value map of '"'.
        s.outputsPerInput = 1;
        s.patchesPerOutput = 3;
        s.transformsPerPatch = qMin(list, int((limits.maxObjectsPerInput - 1 - 3) / 3));
        s.inputs = int(limits.maxObjects / (1 + 1 + 3 + 3 * s.transformsPerPatch));
        s.transformKind = QStringLiteral("CC Map");
        s.mapValue = '"';
        add("largest/" + std::to_string(objectCount(s)) + " objects, transforms with maps", s);
    }
    {
        Shape s;
        s.inputs = 50;
        s.outputsPerInput = 8;
        s.patchesPerOutput = 4;
        s.transformsPerPatch = 3;
        add("realistic/50x8x4x3", s);
        s.nameLength = limits.maxNameLength;
        add("realistic/50x8x4x3, names at the length limit", s);
    }
    addText("parser/" + std::to_string(limits.maxNodes) + " elements, " +
                std::to_string(limits.maxAttributes) + " attributes",
            parserLimitsText);
    addText("parser/" + std::to_string(limits.maxBytes / (1024 * 1024)) +
                " MB of attribute values",
            parserBytesText);
    // What an outside attack found beside a setup: as many elements as the
    // nodes leave room for, each with three values as long as the bytes
    // leave room for (100,000 nodes, 299,981 attributes, 50.3 MB), or with
    // one short value; and names of elements and attributes far longer than
    // any setup has.
    addText("parser/99993 elements of 3 values of 161 characters",
            [] { return foreignElementsText(99993, 3, 161); });
    addText("parser/99993 elements of 1 value of 1 character",
            [] { return foreignElementsText(99993, 1, 1); });
    addText("parser/as much as the parser may build, 48 MB", parserBuiltText);
    addText("hostile/a root element named with 45 MB",
            [] { return longMarkupNameText(false, 45 * 1024 * 1024); });
    addText("hostile/an attribute named with 45 MB",
            [] { return longMarkupNameText(true, 45 * 1024 * 1024); });
    // A one-input setup padded to as many bytes as the loader takes with
    // what the readers never look at, all in one piece.
    for (const char* padding : {"comment", "white space", "text", "attribute value"}) {
        addText("padded/" + std::to_string(limits.maxBytes / (1024 * 1024)) + " MB, one " +
                    padding,
                [padding] { return paddedText(padding); });
    }
    // What a hostile author tries: attribute defaults declared in the
    // document type, which the parser puts on every element it names; a
    // name of character references, twice as long once read; elements
    // nested where the writer never puts them.
    addText("hostile/attribute defaults, 375 KB", attributeDefaultsText);
    addText("hostile/a name of 300 references", referencesText);
    addText("hostile/outputs nested 8 deep, 1000 patches", [] { return nestedOutputsText(1); });
    addText("hostile/5 inputs of outputs nested 8 deep", [] { return nestedOutputsText(5); });
    // The two bombs of an outside attack, as files and as payloads.
    constexpr qint64 MB = 1024 * 1024;
    addText("hostile/outside definition, references, 47 MB",
            [] { return outsideReferencesText(false, 47 * MB); });
    addText("hostile/CDATA flood, 47 MB", [] { return cdataFloodText(false, 47 * MB); });
    cases.push_back({"paste/outside definition, references, 4.6 MB", Shape(), QString(),
                     [] { return outsideReferencesText(true, 46 * MB / 10); }, 0, true});
    cases.push_back({"paste/CDATA flood, 47 MB", Shape(), QString(),
                     [] { return cdataFloodText(true, 47 * MB); }, 0, true});
    {
        // Names holding U+FFFF, as a port a JACK program names so gives
        // them: written raw, read through a stand-in, checked by the save.
        Shape s;
        s.inputs = 50;
        s.outputsPerInput = 8;
        s.patchesPerOutput = 4;
        s.transformsPerPatch = 3;
        s.nameLength = 24;
        s.nameFill = QChar(0xFFFF);
        add("save/50x8x4x3, names holding U+FFFF", s);
    }
    {
        // The patch that crashed the program while its strip was painted.
        Shape s;
        s.transformsPerPatch = 50000;
        s.transformKind = QStringLiteral("Transpose");
        add("refused/50000 transforms in one patch", s);
    }
    {
        Shape s;
        s.outputsPerInput = list + 1;
        add("refused/" + std::to_string(list + 1) + " outputs", s);
    }
    return cases;
}

// ---- one open, in a child process ---------------------------------------------------

long statusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = status.readAll();
    const qsizetype at = text.indexOf(field);
    if (at < 0)
        return -1;
    return text.mid(at + qstrlen(field)).trimmed().split(' ').value(0).toLong();
}

// The peak so far is forgotten: what VmHWM says next is the peak from now.
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

void ignoreSends(int, const midiMessage_t&, void*) {}

void setUpChild()
{
    styleTheApplication();
    registerBuiltInTransforms();
    registerBuiltInInitializers();
    MIDIPortInfo::setInstanceBeforeFirstUse(
        new MIDIPortInfo({QStringLiteral("Keys In"), longPortName("Keys ")},
                         {QStringLiteral("Synth A"), QStringLiteral("Synth B"),
                          longPortName("Synth A "), longPortName("Synth B ")}));
    MIDIPortIOManager::GetInstance()->setSendTap(&ignoreSends, nullptr);
}

void printResult(bool opened, double seconds, long peak, long baseline, int messages,
                 qint64 objects, bool reopens, double saveSeconds, long savePeak,
                 const QString& error)
{
    std::printf("result opened=%d seconds=%.4f peakKB=%ld baselineKB=%ld messages=%d "
                "objects=%lld reopens=%d saveSeconds=%.4f savePeakKB=%ld error=%s\n",
                opened ? 1 : 0, seconds, peak, baseline, messages,
                static_cast<long long>(objects), reopens ? 1 : 0, saveSeconds, savePeak,
                qPrintable(error));
    std::fflush(stdout);
}

// The file's bytes as an output on the clipboard: what the Edit menu asks
// of it to enable and name its Paste item, then the paste into the current
// setup's input.
int pasteOnce(int argc, char** argv, const QString& path)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpChild();
    QString lastError;
    int messages = 0;
    QObject::connect(StatusManager::GetInstance(), &StatusManager::errorMessagePosted,
                     [&](const QString& message) {
                         ++messages;
                         lastError = message;
                     });
    MIDIRoutingSetup* setup =
        MIDIRoutingSetupManager::GetInstance()->createNewRoutingSetup(true, QString());
    MIDIRoute* input = setup->createNewMIDIRoute(false);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    {
        auto* data = new QMimeData;
        data->setData(QLatin1String(MIDIOutputMimeType), file.readAll());
        QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
    }
    QCoreApplication::processEvents();
    const long baseline = statusKilobytes("VmHWM:");

    QElapsedTimer timer;
    timer.start();
    const bool offered = doesClipboardHaveMIDIOutput();
    const QString name = getClipboardMIDIOutputName();
    const double menuSeconds = timer.nsecsElapsed() / 1e9;
    qint64 objects = 0;
    MIDIOutput* pasted = offered ? createMIDIOutputFromClipboard(input) : nullptr;
    if (pasted) {
        input->addMIDIOutput(pasted);
        objects = SetupCapacity::objectsOf(pasted);
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    const long peak = statusKilobytes("VmHWM:");
    const QString error = !offered ? QStringLiteral("not offered")
                          : pasted ? QString()
                                   : lastError.section(QLatin1Char('\n'), -1);
    std::fprintf(stderr, "menu: %.3f s, name \"%s\"\n", menuSeconds,
                 qPrintable(shownName(name)));
    printResult(pasted, seconds, peak, baseline, messages, objects, pasted != nullptr, 0, 0,
                error);
    std::_Exit(0);
}

int openOnce(int argc, char** argv, const QString& path)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpChild();
    int messages = 0;
    QObject::connect(StatusManager::GetInstance(), &StatusManager::errorMessagePosted,
                     [&messages] { ++messages; });

    // The main window's central area at the main window's size.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new CurrentRoutingSetupWidget(&window);
    layout->addWidget(view);
    window.resize(900, 700);
    window.show();
    QCoreApplication::processEvents();
    const long baseline = statusKilobytes("VmHWM:");

    QElapsedTimer timer;
    timer.start();
    auto* setup = new MIDIRoutingSetup(QString(), nullptr);
    SetupFileReaderWriter* files = SetupFileReaderWriter::GetInstance();
    const bool opened = files->readSetupFromDisk(setup, path);
    const double readSeconds = timer.nsecsElapsed() / 1e9;
    const long readPeak = statusKilobytes("VmHWM:");
    QString error;
    if (opened) {
        MIDIRoutingSetupManager::GetInstance()->setCurrentRoutingSetup(setup, true);
        // Layout requests climb one level per turn of the event loop.
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        (void)window.grab(); // paints every item the panes show
    } else {
        error = files->getLastErrorString().section(QLatin1Char('\n'), -1);
        delete setup;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    const long peak = statusKilobytes("VmHWM:");
    // What opened saves (its own figures: the save reads what it writes
    // back before it replaces anything), and opens again as it was.
    qint64 objects = 0;
    bool reopens = false;
    double saveSeconds = 0;
    long savePeak = 0;
    if (opened) {
        objects = SetupCapacity::objectsOf(setup);
        QTemporaryDir dir;
        const QString saved = dir.filePath(QStringLiteral("saved.ms"));
        const bool peakReset = resetPeak();
        timer.restart();
        const bool wasSaved = files->saveSetupToDisk(setup, saved);
        saveSeconds = timer.nsecsElapsed() / 1e9;
        savePeak = peakReset ? statusKilobytes("VmHWM:") : -1;
        if (wasSaved) {
            auto* again = new MIDIRoutingSetup(QString(), nullptr);
            reopens = files->readSetupFromDisk(again, saved) &&
                      SetupCapacity::objectsOf(again) == objects;
        }
        if (!reopens)
            error = files->getLastErrorString().section(QLatin1Char('\n'), -1);
    }
    std::fprintf(stderr, "read: %.3f s, peak %ld KB\n", readSeconds, readPeak);
    printResult(opened, seconds, peak, baseline, messages, objects, reopens, saveSeconds,
                savePeak, error);
    // Tearing the view down is not part of opening.
    std::_Exit(0);
}

// ---- the cases, as benchmarks ----------------------------------------------------------

struct Outcome
{
    bool ran = false;
    bool opened = false;
    double seconds = 0;
    double peakMB = 0;
    double baselineMB = 0;
    qint64 objects = 0;
    bool reopens = false;
    double saveSeconds = 0;
    double savePeakMB = 0;
    QString error;
};

std::map<std::string, Outcome> outcomes;
QString self;

Outcome runChild(const Case& c)
{
    Outcome outcome;
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(self, {c.paste ? QStringLiteral("--paste") : QStringLiteral("--open"), c.path});
    if (!child.waitForFinished(-1))
        return outcome;
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    static const QRegularExpression line(
        QStringLiteral("result opened=(\\d) seconds=([\\d.]+) peakKB=(-?\\d+) baselineKB=(-?\\d+) "
                       "messages=\\d+ objects=(\\d+) reopens=(\\d) saveSeconds=([\\d.]+) "
                       "savePeakKB=(-?\\d+) error=(.*)"));
    const QRegularExpressionMatch m = line.match(out);
    if (!m.hasMatch())
        return outcome;
    outcome.ran = true;
    outcome.opened = m.captured(1) == QLatin1String("1");
    outcome.seconds = m.captured(2).toDouble();
    outcome.peakMB = m.captured(3).toDouble() / 1024;
    outcome.baselineMB = m.captured(4).toDouble() / 1024;
    outcome.objects = m.captured(5).toLongLong();
    outcome.reopens = m.captured(6) == QLatin1String("1");
    outcome.saveSeconds = m.captured(7).toDouble();
    outcome.savePeakMB = m.captured(8).toDouble() / 1024;
    outcome.error = m.captured(9).trimmed();
    return outcome;
}

void openCase(benchmark::State& state, const Case& c)
{
    Outcome outcome;
    for (auto _ : state) {
        outcome = runChild(c);
        if (!outcome.ran) {
            state.SkipWithError("the child process gave no result");
            return;
        }
        state.SetIterationTime(outcome.seconds);
    }
    state.counters["objects"] = double(outcome.objects);
    state.counters["opened"] = outcome.opened ? 1 : 0;
    state.counters["peak_MB"] = outcome.peakMB;
    state.counters["baseline_MB"] = outcome.baselineMB;
    outcomes[c.name] = outcome;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--open")
        return openOnce(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && std::string(argv[1]) == "--paste")
        return pasteOnce(argc, argv, QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    self = QCoreApplication::applicationFilePath();
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    std::vector<Case> cases = makeCases();
    for (Case& c : cases) {
        c.path = dir.filePath(QString::number(&c - cases.data()) + QStringLiteral(".ms"));
        QFile file(c.path);
        const QByteArray text = c.text ? c.text() : setupText(c.shape);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(c.path));
            return 1;
        }
        c.bytes = text.size();
    }
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark(("open/" + c.name).c_str(),
                                     [&c](benchmark::State& state) { openCase(state, c); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const SetupXmlLimits limits;
    std::printf("\nLimits: %d items per list, %lld objects in all, %lld in one input of which "
                "%lld outputs and patches, names of %d characters; what the parser builds, "
                "%lld MB.\n",
                limits.maxItemsPerList, static_cast<long long>(limits.maxObjects),
                static_cast<long long>(limits.maxObjectsPerInput),
                static_cast<long long>(limits.maxOutputsAndPatchesPerInput), limits.maxNameLength,
                static_cast<long long>(limits.maxBuiltBytes / (1024 * 1024)));
    std::printf("%-52s %9s %8s %9s %8s %9s %8s %8s  %s\n", "case", "objects", "file MB",
                "seconds", "peak MB", "base MB", "save s", "save MB", "outcome");
    bool withinGoal = true;
    for (const Case& c : cases) {
        const auto found = outcomes.find(c.name);
        if (found == outcomes.end())
            continue;
        const Outcome& o = found->second;
        // What the loader accepts must open (or paste) within the goal, and
        // save within it and reopen; what it refuses, it refuses within the
        // goal too.
        const bool over = o.seconds > GoalSeconds || o.peakMB > GoalMegabytes ||
                          o.saveSeconds > GoalSeconds || o.savePeakMB > GoalMegabytes ||
                          (o.opened && !o.reopens);
        withinGoal = withinGoal && !over;
        QString outcome;
        if (c.paste)
            outcome = o.opened ? QStringLiteral("pasted") : "refused: " + o.error;
        else
            outcome = !o.opened   ? "refused: " + o.error
                      : o.reopens ? QStringLiteral("opened, saved, reopened")
                                  : "opened, NOT reopened: " + o.error;
        const bool saved = o.opened && !c.paste;
        std::printf("%-52s %9lld %8.1f %9.3f %8.1f %9.1f %8s %8s  %s%s\n", c.name.c_str(),
                    static_cast<long long>(o.objects), c.bytes / (1024.0 * 1024.0), o.seconds,
                    o.peakMB, o.baselineMB,
                    saved ? qPrintable(QString::number(o.saveSeconds, 'f', 3)) : "-",
                    saved ? qPrintable(QString::number(o.savePeakMB, 'f', 1)) : "-",
                    qPrintable(outcome), over ? "  OVER THE GOAL" : "");
    }
    std::printf("Goal (under %.0f s and %.0f MB for each open, paste and save, every opened case "
                "saved and reopened): "
                "%s\n",
                GoalSeconds, GoalMegabytes, withinGoal ? "met" : "NOT met");
    return 0;
}
